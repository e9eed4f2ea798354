/*
 * Draws a grid of equal items from one texture through a texture atlas. initWithTexture builds the
 * atlas, matches the blend function and the opacity mode to the texture's alpha, works out how
 * many items fit per row and per column, and fetches the "u_color" uniform. draw then sets that
 * uniform from the displayed colour and opacity and draws the first m_uQuadsToDraw quads. The
 * colour as set is kept in m_tColorUnmodified. When opacity modifies RGB, the base node receives
 * that colour scaled by the displayed opacity, and setOpacity and setOpacityModifyRGB reapply it.
 */
#include "engine/render/CCAtlasNode.h"

#include "engine/base/CCLog.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

CCAtlasNode::CCAtlasNode()
    : m_uItemsPerRow(0), m_uItemsPerColumn(0), m_uItemWidth(0),
      m_uItemHeight(0), m_tColorUnmodified{255, 255, 255}, m_pTextureAtlas(nullptr),
      m_bIsOpacityModifyRGB(false), m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, m_uQuadsToDraw(0),
      m_nUniformColor(0), m_bIgnoreContentScaleFactor(false) {}

CCAtlasNode::~CCAtlasNode() = default;

CCAtlasNode* CCAtlasNode::create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                 unsigned int itemsToRender) {
    return ccCreate<CCAtlasNode>([&](CCAtlasNode* node) {
        return node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender);
    });
}

bool CCAtlasNode::initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                   unsigned int itemsToRender) {
    // A file that yields no texture is refused by initWithTexture.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(tile);
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool CCAtlasNode::initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender) {
    if (!texture) {
        CCLog("CCAtlasNode: refused a missing texture");
        return false;
    }
    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    // Defaults are reset first, so a re-init starts from white and (GL_ONE,
    // GL_ONE_MINUS_SRC_ALPHA). The update calls below then fit them to the texture.
    m_tColorUnmodified = ccc3(255, 255, 255);
    m_bIsOpacityModifyRGB = true;
    m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    setTextureAtlas(atlas);
    // The ref pointer holds the atlas, so this release only drops the reference made by new.
    atlas->release();

    // Must follow setTextureAtlas, because these three calls read the texture through the atlas.
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    m_uQuadsToDraw = itemsToRender;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture_uColor));
    // -1 when there is no shader program.
    m_nUniformColor = getShaderProgram()
                          ? ccGLFunctions().getUniformLocation(getShaderProgram()->getProgram(), "u_color")
                          : -1;
    return true;
}

void CCAtlasNode::calculateMaxItems() {
    // Without a texture (a script may take it away) the grid has no items.
    CCTexture2D* texture = getTexture();
    if (!texture) {
        m_uItemsPerColumn = m_uItemsPerRow = 0;
        return;
    }
    CCSize size = texture->getContentSize();
    // With the scale ignored, pixel size is used. A 512 px texture at content scale 2 is 256
    // points wide, so with 32-wide items it gives 16 items per row, not 8.
    if (m_bIgnoreContentScaleFactor)
        size = texture->getContentSizeInPixels();
    // A zero item size would divide by zero; such a grid has no items. The size in points is infinite or past
    // any int at a vanishing content scale.
    m_uItemsPerColumn =
        m_uItemHeight ? ccSaturatingCast<int>(size.height / static_cast<float>(m_uItemHeight)) : 0;
    m_uItemsPerRow = m_uItemWidth ? ccSaturatingCast<int>(size.width / static_cast<float>(m_uItemWidth)) : 0;
}

void CCAtlasNode::updateAtlasValues() {}

void CCAtlasNode::draw() {
    CCGLProgram* program = getShaderProgram();
    if (!program || !m_pTextureAtlas)
        return;
    ccDrawSetup(program).node(this, m_eGLServerState).blend(m_tBlendFunc).apply();
    // The displayed colour already has opacity folded in when opacity modifies RGB. Each channel
    // is scaled to 0..1.
    GLfloat colors[4] = {m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f,
                         m_displayedColor.b / 255.0f, m_displayedOpacity / 255.0f};
    program->setUniformLocationWith4fv(m_nUniformColor, colors, 1);
    // The atlas may have been shrunk since the count was set; quads past its capacity do not exist.
    unsigned int quads = m_uQuadsToDraw;
    if (quads > m_pTextureAtlas->getCapacity())
        quads = m_pTextureAtlas->getCapacity();
    m_pTextureAtlas->drawNumberOfQuads(quads, 0);
}

const ccColor3B& CCAtlasNode::getColor() {
    // The base node holds the opacity-scaled colour, so the colour as set is returned instead.
    if (m_bIsOpacityModifyRGB)
        return m_tColorUnmodified;
    return CCNodeRGBA::getColor();
}

void CCAtlasNode::setColor(const ccColor3B& color) {
    ccColor3B tmp = color;
    m_tColorUnmodified = color;
    if (m_bIsOpacityModifyRGB) {
        // Byte times byte is done in int, so it cannot overflow. Red 200 at opacity 128 gives
        // 25600 / 255 = 100.
        tmp.r = static_cast<GLubyte>(tmp.r * m_displayedOpacity / 255);
        tmp.g = static_cast<GLubyte>(tmp.g * m_displayedOpacity / 255);
        tmp.b = static_cast<GLubyte>(tmp.b * m_displayedOpacity / 255);
    }
    CCNodeRGBA::setColor(tmp);
}

void CCAtlasNode::setOpacity(unsigned char opacity) {
    CCNodeRGBA::setOpacity(opacity);
    if (m_bIsOpacityModifyRGB)
        setColor(m_tColorUnmodified);
}

void CCAtlasNode::setOpacityModifyRGB(bool value) {
    // Read before the flag changes, so the colour as set under the old mode is carried over to the
    // new one.
    ccColor3B oldColor = getColor();
    m_bIsOpacityModifyRGB = value;
    setColor(oldColor);
}

bool CCAtlasNode::isOpacityModifyRGB() { return m_bIsOpacityModifyRGB; }

void CCAtlasNode::updateOpacityModifyRGB() {
    // A texture with premultiplied alpha turns on folding opacity into RGB; without one, folding
    // is turned off.
    if (CCTexture2D* texture = getTexture())
        m_bIsOpacityModifyRGB = texture->hasPremultipliedAlpha();
}

void CCAtlasNode::updateBlendFunc() {
    CCTexture2D* texture = getTexture();
    // A texture with premultiplied alpha leaves the current blend function unchanged.
    if (texture && !texture->hasPremultipliedAlpha())
        m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void CCAtlasNode::setTextureAtlas(CCTextureAtlas* atlas) { m_pTextureAtlas = atlas; }

CCTexture2D* CCAtlasNode::getTexture() { return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr; }

void CCAtlasNode::setTexture(CCTexture2D* texture) {
    // Without an atlas the texture is ignored. A null texture is passed to the atlas, but the
    // blend function and opacity mode are left as they are. The item counts are not recomputed
    // here.
    if (!m_pTextureAtlas)
        return;
    m_pTextureAtlas->setTexture(texture);
    if (!texture)
        return;
    updateBlendFunc();
    updateOpacityModifyRGB();
}

}  // namespace tessera
