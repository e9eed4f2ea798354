#pragma once

#include "engine/render/CCAtlasNode.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCDictionary;
struct ccTGAImage;

// A grid map laid out by a 24-bit TGA image: each pixel is one cell and its red value the tile drawn there
// (0 = empty), counted row by row from the top-left item of the tile sheet. One quad per non-empty cell,
// column by column from the left, bottom to top in each column. Pixel row y is map row y, drawn at
// y x item height. Cells outside the map are refused with a log line. Main thread only.
class CCTileMapAtlas : public CCAtlasNode {
public:
    CCTileMapAtlas();
    ~CCTileMapAtlas() override;

    // Autoreleased; null (log line) when the sheet or the map cannot be loaded, the map is not a 24-bit
    // TGA image, or it has more non-empty cells than one atlas holds.
    static CCTileMapAtlas* create(const char* tile, const char* mapFile, int tileWidth, int tileHeight);
    bool initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight);

    // The cell's value; black outside the map or after releaseMap.
    ccColor3B tileAt(const CCPoint& position);
    // Changes a non-empty cell in place; an empty cell, a red value of 0 or a cell outside the map is
    // refused.
    void setTile(const ccColor3B& tile, const CCPoint& position);
    // Frees the map image and the cell index; cells can no longer be read or changed.
    void releaseMap();
    void updateAtlasValues() override;

    virtual ccTGAImage* getTGAInfo() { return m_pTGAInfo; }
    // A plain store: the old image is neither freed nor checked.
    virtual void setTGAInfo(ccTGAImage* info) { m_pTGAInfo = info; }
    CCDictionary* getPosToAtlasIndex() { return m_pPosToAtlasIndex; }
    int getItemsToRender() const { return m_nItemsToRender; }

    // Whether a loaded image can serve as a map: status 0, 24 bits a pixel, pixels present.
    static bool isUsableMap(const ccTGAImage* info);
    // Cells whose red value is not 0.
    static int countItems(const ccTGAImage* info);

protected:
    void loadTGAfile(const char* file);
    void updateAtlasValueAt(const CCPoint& pos, const ccColor3B& value, unsigned int index);
    // The cell's pixel, or null outside the map or without one.
    ccColor3B* cellAt(const CCPoint& position, const char* operation);
    // False, with a log line naming the operation, when the atlas has no texture to map tiles into.
    bool hasTexture(const char* operation);

    ccTGAImage* m_pTGAInfo;
    CCRefPtr<CCDictionary> m_pPosToAtlasIndex;
    int m_nItemsToRender;
};

}  // namespace tessera
