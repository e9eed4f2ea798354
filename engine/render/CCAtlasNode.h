#pragma once

#include <GLES2/gl2.h>

#include "engine/CCNodeRGBA.h"
#include "engine/base/CCRefPtr.h"
#include "engine/render/CCTextureProtocol.h"

namespace tessera {

class CCTextureAtlas;

// A node that shows a grid of equal items cut from one texture (characters of a label atlas, tiles of a tile
// map) through a texture atlas, tinted by the node's colour through the uniform "u_color". Subclasses fill
// the atlas's quads in updateAtlasValues. Main thread only (GL).
class CCAtlasNode : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCAtlasNode();
    ~CCAtlasNode() override;

    // Autoreleased; null when the tile file cannot be loaded.
    static CCAtlasNode* create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                               unsigned int itemsToRender);
    bool initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                          unsigned int itemsToRender);
    // False (with a log line) for a null texture or an atlas that cannot be made.
    bool initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                         unsigned int itemsToRender);

    void draw() override;

    // The colour as set; opacity is folded into the drawn colour when opacity modifies RGB.
    const ccColor3B& getColor() override;
    void setColor(const ccColor3B& color) override;
    void setOpacity(unsigned char opacity) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

    virtual CCTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    // Retains the new atlas, releases the old.
    virtual void setTextureAtlas(CCTextureAtlas* atlas);
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    virtual unsigned int getQuadsToDraw() { return m_uQuadsToDraw; }
    virtual void setQuadsToDraw(unsigned int quadsToDraw) { m_uQuadsToDraw = quadsToDraw; }
    // Nothing here; subclasses rebuild their quads.
    virtual void updateAtlasValues();
    CCTexture2D* getTexture() override;
    // The atlas's texture; a texture without premultiplied alpha switches to (GL_SRC_ALPHA, ...) blending.
    void setTexture(CCTexture2D* texture) override;

    void setIgnoreContentScaleFactor(bool ignore) { m_bIgnoreContentScaleFactor = ignore; }
    int getItemsPerRow() const { return m_uItemsPerRow; }
    int getItemsPerColumn() const { return m_uItemsPerColumn; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    int m_uItemsPerRow;
    int m_uItemsPerColumn;
    unsigned int m_uItemWidth;
    unsigned int m_uItemHeight;
    ccColor3B m_tColorUnmodified;
    CCRefPtr<CCTextureAtlas> m_pTextureAtlas;
    bool m_bIsOpacityModifyRGB;
    ccBlendFunc m_tBlendFunc;
    unsigned int m_uQuadsToDraw;
    GLint m_nUniformColor;
    bool m_bIgnoreContentScaleFactor;
};

}  // namespace tessera
