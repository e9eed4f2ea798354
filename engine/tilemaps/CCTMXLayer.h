#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCRefPtr.h"
#include "engine/render/CCSpriteBatchNode.h"

namespace tessera {

class CCDictionary;
class CCSprite;
class CCString;
class CCTMXLayerInfo;
class CCTMXMapInfo;
class CCTMXTilesetInfo;

// One tile layer of a TMX map: a sprite batch node over one tileset texture holding one quad per non-empty
// cell, in ascending cell order (cell index x + y x width). The quads are filled through one reused sprite;
// a real sprite exists only for a cell asked for with tileAt. Tile coordinates are (column, row), row 0 at
// the top; cell operations outside the layer, or after releaseMap, are refused with a log line (null / 0).
// The layer property "cc_vertexz" gives every tile a vertex z ("automatic": from its row, with the
// alpha-test program and the threshold "cc_alpha_func"). Main thread only.
class CCTMXLayer : public CCSpriteBatchNode {
public:
    CCTMXLayer();
    ~CCTMXLayer() override;

    // Autoreleased; null when the tileset image cannot be loaded (or no tileset is given).
    static CCTMXLayer* create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                              CCTMXMapInfo* mapInfo);
    // Copies the record's GIDs; the record keeps its own.
    bool initWithTileset(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    // Fills the atlas from the tiles; called once by the map (a later call is refused with a log line).
    void setupTiles();
    // Frees the tiles and the cell index; the layer still draws but no cell can be read or changed.
    void releaseMap();

    // The cell's GID without flag bits.
    unsigned int tileGIDAt(const CCPoint& tileCoordinate);
    // The cell's GID and its flag bits separately.
    unsigned int tileGIDAt(const CCPoint& tileCoordinate, unsigned int* flags);
    // The cell's sprite, made on first request and kept as a child; null for an empty cell.
    CCSprite* tileAt(const CCPoint& tileCoordinate);
    void setTileGID(unsigned int gid, const CCPoint& tileCoordinate);
    // flags: a combination of the three flip flags.
    void setTileGID(unsigned int gid, const CCPoint& tileCoordinate, unsigned int flags);
    void removeTileAt(const CCPoint& tileCoordinate);
    // The cell's lower-left corner in points within the layer.
    CCPoint positionAt(const CCPoint& tileCoordinate);
    CCString* propertyNamed(const char* propertyName);

    // Children come only from tileAt.
    using CCSpriteBatchNode::addChild;
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCSpriteBatchNode::removeChild;
    // Clears the child's cell too.
    void removeChild(CCNode* child, bool cleanup) override;

    virtual const CCSize& getLayerSize() { return m_tLayerSize; }
    // The size indexes the tiles: while the layer has them, a size other than theirs is refused (log line).
    virtual void setLayerSize(const CCSize& size);
    virtual const CCSize& getMapTileSize() { return m_tMapTileSize; }
    virtual void setMapTileSize(const CCSize& size) { m_tMapTileSize = size; }
    virtual unsigned int* getTiles() { return m_pTiles.get(); }
    // Takes ownership of a new[] array of width x height GIDs (the old one is freed).
    virtual void setTiles(unsigned int* tiles);
    virtual CCTMXTilesetInfo* getTileSet();
    virtual void setTileSet(CCTMXTilesetInfo* tileSet);
    virtual unsigned int getLayerOrientation() { return m_uLayerOrientation; }
    virtual void setLayerOrientation(unsigned int orientation) { m_uLayerOrientation = orientation; }
    virtual CCDictionary* getProperties();
    virtual void setProperties(CCDictionary* properties);

    const char* getLayerName() { return m_sLayerName.c_str(); }
    void setLayerName(const char* layerName) { m_sLayerName = layerName ? layerName : ""; }
    unsigned char getTileOpacity() const { return m_cOpacity; }
    // The cell of every quad, in atlas order.
    const std::vector<unsigned int>& getAtlasIndexArray() const { return m_atlasIndexArray; }

protected:
    // The cell index, or false (with a log line naming `operation`) outside the layer or without tiles.
    bool cellIndex(const CCPoint& pos, const char* operation, unsigned int* z);
    // False (log line) for a GID whose tile lies outside the tileset image.
    bool tileInTileset(unsigned int gid, const char* operation);
    CCPoint positionForOrthoAt(const CCPoint& pos);
    CCPoint positionForIsoAt(const CCPoint& pos);
    CCPoint positionForHexAt(const CCPoint& pos);
    CCPoint calculateLayerOffset(const CCPoint& offset);
    int vertexZForTile(const CCPoint& pos);
    void parseInternalProperties();
    CCSprite* reusableTileSprite(const CCRect& rect);
    void configureTileSprite(CCSprite* sprite, const CCPoint& pos, unsigned int gid);
    CCRect rectInPoints(unsigned int gid);
    // False when the atlas could not take the quad.
    bool appendTile(unsigned int gid, const CCPoint& pos);
    // z: the cell index from cellIndex, which also stands for fractional coordinates within the cell.
    void insertTile(unsigned int gid, unsigned int z);
    void updateTile(unsigned int gid, unsigned int z);
    // The whole coordinate of cell z.
    CCPoint cellAt(unsigned int z) const;
    // The quad of cell z, or -1 when the cell has none.
    int atlasIndexForExistingZ(unsigned int z);
    unsigned int atlasIndexForNewZ(unsigned int z);
    CCSprite* childForCell(unsigned int z);
    void shiftChildAtlasIndices(unsigned int from, int by);
    // One quad per non-empty cell while the layer has its tiles.
    unsigned int quadsKept() override;
    void rewriteQuads() override;

    CCSize m_tLayerSize;
    CCSize m_tMapTileSize;
    std::unique_ptr<unsigned int[]> m_pTiles;
    CCRefPtr<CCTMXTilesetInfo> m_pTileSet;
    unsigned int m_uLayerOrientation;
    CCRefPtr<CCDictionary> m_pProperties;
    std::string m_sLayerName;
    unsigned char m_cOpacity;
    int m_nVertexZvalue;
    bool m_bUseAutomaticVertexZ;
    CCRefPtr<CCSprite> m_pReusedTile;
    std::vector<unsigned int> m_atlasIndexArray;
    float m_fContentScaleFactor;
};

}  // namespace tessera
