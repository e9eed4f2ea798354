/*
 * Draws a single line of 8-bit text from a grid-shaped character map, using one texture-atlas quad
 * per byte. Construction goes through create, which runs one of three initWithString overloads.
 * The file-name and plist forms both end in the texture form, which sizes the atlas to the text
 * and calls setString. setString grows the atlas when the text is longer than its quads, stores
 * the text, then calls updateAtlasValues to rewrite the texture coordinates, positions and colours
 * of the leading quads. Cell sizes are kept in points and turned into pixels only when texture
 * coordinates are computed.
 */
#include "engine/render/CCLabelAtlas.h"

#include <cstring>

#include "engine/base/CCDictionary.h"
#include "engine/CCDirector.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"

namespace tessera {

CCLabelAtlas::CCLabelAtlas() : m_sString(), m_uMapStartChar(0) {}

CCLabelAtlas::~CCLabelAtlas() { m_sString.clear(); }

// Returns an autoreleased label on success. On failure the half-built object is deleted here and
// the caller gets null, so the caller never has anything to release.
CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap) {
    auto* label = new CCLabelAtlas();
    if (label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* fntFile) {
    auto* label = new CCLabelAtlas();
    if (label->initWithString(string, fntFile)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool CCLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap) {
    // The texture comes from the shared cache, so labels using the same map file share one
    // texture. With no file name a null texture is passed on, and the atlas-node init decides what
    // happens.
    CCTexture2D* texture =
        charMapFile ? CCTextureCache::sharedTextureCache()->addImage(charMapFile) : nullptr;
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool CCLabelAtlas::initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap) {
    // Null text counts as empty, so strlen below is defined and the initial atlas capacity is the
    // text's byte length, zero for empty text.
    const char* text = string ? string : "";
    if (!CCAtlasNode::initWithTexture(texture, itemWidth, itemHeight,
                                      static_cast<unsigned int>(strlen(text))))
        return false;
    // The start character must be stored before setString, because setString fills the quads
    // through updateAtlasValues, which subtracts it from every byte.
    m_uMapStartChar = startCharMap;
    setString(text);
    return true;
}

bool CCLabelAtlas::initWithString(const char* string, const char* fntFile) {
    // A label without its character map would have no atlas to draw or fill: every failure here is refused.
    if (!fntFile || !*fntFile) {
        CCLog("Label atlas: no character-map description file given");
        return false;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    // The texture named in the description is resolved relative to the description's own
    // directory, and a path without a slash leaves the directory empty. For example,
    // fonts/digits.plist naming digits.png gives fonts/digits.png.
    const size_t slash = fullPath.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string() : fullPath.substr(0, slash) + "/";

    CCDictionary* dict = CCDictionary::createWithContentsOfFile(fullPath.c_str());
    if (!dict) {
        CCLogTagged(LogLevel::Error, "Label atlas", "%s: cannot read the character-map description", fntFile);
        return false;
    }
    static const char* const kKeys[] = {"textureFilename", "itemWidth", "itemHeight", "firstChar"};
    // Each of the four keys must hold a string object; valueForKey below is reached only after
    // every key has passed this check.
    for (const char* key : kKeys) {
        if (!dynamic_cast<CCString*>(dict->objectForKey(std::string(key)))) {
            CCLogTagged(LogLevel::Error, "Label atlas", "%s: the description has no \"%s\"", fntFile, key);
            return false;
        }
    }
    const std::string texturePath =
        directory + dict->valueForKey(std::string("textureFilename"))->getCString();
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    // The description gives pixels, and dividing by the content scale gives points: itemWidth 48
    // at scale 2 gives 24 points. The unsigned cast below truncates, so 25 pixels at scale 2 gives
    // 12.
    const float widthPoints =
        static_cast<float>(dict->valueForKey(std::string("itemWidth"))->intValue()) / scale;
    const float heightPoints =
        static_cast<float>(dict->valueForKey(std::string("itemHeight"))->intValue()) / scale;
    // Negative or absurd sizes would make the conversion to unsigned undefined.
    if (!(widthPoints >= 0.0f && widthPoints < 65536.0f && heightPoints >= 0.0f && heightPoints < 65536.0f)) {
        CCLogTagged(LogLevel::Error, "Label atlas", "%s: cell size %g x %g points is out of range", fntFile,
                    static_cast<double>(widthPoints), static_cast<double>(heightPoints));
        return false;
    }
    const unsigned int width = static_cast<unsigned int>(widthPoints);
    const unsigned int height = static_cast<unsigned int>(heightPoints);
    // A negative firstChar wraps to a large unsigned value. Only its low byte matters, because
    // updateAtlasValues masks the difference with 0xFF.
    const unsigned int startChar =
        static_cast<unsigned int>(dict->valueForKey(std::string("firstChar"))->intValue());

    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (!texture) {
        CCLogTagged(LogLevel::Error, "Label atlas", "%s: cannot load the character map %s", fntFile,
                    texturePath.c_str());
        return false;
    }
    return initWithString(string, texture, width, height, startChar);
}

void CCLabelAtlas::updateAtlasValues() {
    // Without an atlas or a texture there is nothing to size texture coordinates against, so the
    // quads are left as they are.
    if (!m_pTextureAtlas || !m_pTextureAtlas->getTexture())
        return;
    // The atlas may have refused to grow (see setString): only what it holds is filled.
    unsigned int n = static_cast<unsigned int>(m_sString.length());
    if (n > m_pTextureAtlas->getCapacity())
        n = m_pTextureAtlas->getCapacity();

    const unsigned char* s = reinterpret_cast<const unsigned char*>(m_sString.c_str());
    CCTexture2D* texture = m_pTextureAtlas->getTexture();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    // The cell size is stored in points, but texture coordinates need pixels, so it is scaled
    // unless the node ignores the content scale factor.
    const float itemWidthInPixels = m_bIgnoreContentScaleFactor ? static_cast<float>(m_uItemWidth)
                                                                : static_cast<float>(m_uItemWidth) * scale;
    const float itemHeightInPixels = m_bIgnoreContentScaleFactor ? static_cast<float>(m_uItemHeight)
                                                                 : static_cast<float>(m_uItemHeight) * scale;
    if (n == 0)
        return;

    // A map narrower than one cell still maps every byte somewhere instead of dividing by zero.
    const unsigned int perRow = m_uItemsPerRow > 0 ? static_cast<unsigned int>(m_uItemsPerRow) : 1u;
    ccV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    const ccColor4B c{m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};
    for (unsigned int i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps, so a byte below the start character lands high in the map.
        // With start '0' (48), '5' gives cell 5 and ' ' (32) gives cell 240.
        const unsigned char a = static_cast<unsigned char>((s[i] - m_uMapStartChar) & 0xFF);
        // Cells run left to right, then top to bottom. With 10 cells per row, cell 23 is column 3,
        // row 2, so its left edge is 3 cell widths in, as a fraction of the texture width.
        const float column = static_cast<float>(a % perRow);
        const float row = static_cast<float>(a / perRow);
        const float left = column * itemWidthInPixels / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        const float top = row * itemHeightInPixels / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;

        ccV3F_C4B_T2F_Quad& q = quads[i];
        q.tl.texCoords = ccTex2F{left, top};
        q.tr.texCoords = ccTex2F{right, top};
        q.bl.texCoords = ccTex2F{left, bottom};
        q.br.texCoords = ccTex2F{right, bottom};
        // Vertices stay in points and start at the node's origin: byte i fills the i-th cell width
        // along x, from y 0 up to the cell height.
        const float x0 = static_cast<float>(i * m_uItemWidth);
        const float x1 = static_cast<float>((i + 1) * m_uItemWidth);
        const float y1 = static_cast<float>(m_uItemHeight);
        q.bl.vertices = ccVertex3F{x0, 0, 0};
        q.br.vertices = ccVertex3F{x1, 0, 0};
        q.tl.vertices = ccVertex3F{x0, y1, 0};
        q.tr.vertices = ccVertex3F{x1, y1, 0};
        q.tl.colors = q.tr.colors = q.bl.colors = q.br.colors = c;
    }
    // Marked dirty so the atlas sends the rewritten quads again. The total quad count only grows
    // here; setString limits how many quads are drawn.
    m_pTextureAtlas->setDirty(true);
    const unsigned int totalQuads = m_pTextureAtlas->getTotalQuads();
    if (n > totalQuads)
        m_pTextureAtlas->increaseTotalQuadsWith(n - totalQuads);
}

void CCLabelAtlas::setString(const char* label) {
    const char* text = label ? label : "";
    unsigned int len = static_cast<unsigned int>(strlen(text));
    // The atlas is resized only when the text outgrows the quads in use, so a shorter text keeps
    // the larger atlas.
    if (m_pTextureAtlas && len > m_pTextureAtlas->getTotalQuads()) {
        if (!m_pTextureAtlas->resizeCapacity(len))
            CCLog("Label atlas: cannot hold %u characters; only the first %u are shown", len,
                  m_pTextureAtlas->getCapacity());
    }
    // Stored before updateAtlasValues, which reads m_sString rather than the argument.
    m_sString = text;
    updateAtlasValues();

    // The draw count is the text length capped at the atlas capacity, matching the quads
    // updateAtlasValues filled. The content size still spans every byte: 5 bytes of 24-point cells
    // give 120 points of width.
    const unsigned int shown =
        m_pTextureAtlas && len > m_pTextureAtlas->getCapacity() ? m_pTextureAtlas->getCapacity() : len;
    setContentSize(CCSize(static_cast<float>(len * m_uItemWidth), static_cast<float>(m_uItemHeight)));
    m_uQuadsToDraw = shown;
}

// The pointer belongs to m_sString and stays valid only until the next setString.
const char* CCLabelAtlas::getString() { return m_sString.c_str(); }

}  // namespace tessera
