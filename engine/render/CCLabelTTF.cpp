/*
 * Renders a label's text as one texture through the text rasteriser and shows it as the sprite's
 * image. Each setter stores its new value and asks renderWithinBudget to measure the texture it
 * would make against the text budget. The setter then either renders or puts the old value back,
 * so a refused change leaves both the settings and the picture as they were. Point values become
 * whole pixels through the director's content scale factor, once for measuring and again when the
 * font definition is built.
 */
#include "engine/render/CCLabelTTF.h"

#include "engine/CCDirector.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccTextBudget.h"

namespace tessera {

namespace {
// Truncated toward zero, not rounded: 12.9 points at scale 1 render at 12 pixels. A script may set any size:
// values beyond the int range saturate, and not a number gives 0.
int wholePixels(float points, float scale) { return ccSaturatingCast<int>(points * scale); }
}  // namespace

// A bare constructor defaults to centre alignment and a white fill; init and initWithString set
// the alignments again before any rendering.
CCLabelTTF::CCLabelTTF()
    : m_tDimensions(), m_hAlignment(kCCTextAlignmentCenter), m_vAlignment(kCCVerticalTextAlignmentTop),
      m_pFontName(nullptr), m_fFontSize(0.0f), m_string(), m_shadowEnabled(false), m_shadowOffset(),
      m_shadowOpacity(0.0f), m_shadowBlur(0.0f), m_strokeEnabled(false), m_strokeColor{0, 0, 0},
      m_strokeSize(0.0f), m_textFillColor{255, 255, 255} {}

// The label owns the font name string, and deleting a null pointer does nothing, so a label that
// was never initialised needs no check here.
CCLabelTTF::~CCLabelTTF() { delete m_pFontName; }

// On a failed init the object is deleted directly, never autoreleased, and null is returned.
CCLabelTTF* CCLabelTTF::create() {
    auto* label = new CCLabelTTF();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize) {
    return create(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentCenter,
                  kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize,
                               const CCSize& dimensions, CCTextAlignment hAlignment) {
    return create(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize,
                               const CCSize& dimensions, CCTextAlignment hAlignment,
                               CCVerticalTextAlignment vAlignment) {
    auto* label = new CCLabelTTF();
    if (label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool CCLabelTTF::init() {
    return initWithString("", "Helvetica", 12, CCSizeZero, kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize) {
    return initWithString(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentLeft,
                          kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize,
                                const CCSize& dimensions, CCTextAlignment hAlignment) {
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize,
                                const CCSize& dimensions, CCTextAlignment hAlignment,
                                CCVerticalTextAlignment vAlignment) {
    // The sprite's own init must succeed first; the shader and settings are stored before
    // setString, so its first rendering already uses them.
    if (!CCSprite::init())
        return false;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // Replaces any name from an earlier init; a null name is stored as "".
    delete m_pFontName;
    m_pFontName = new std::string(fontName ? fontName : "");
    m_fFontSize = fontSize;
    // m_string starts empty, so an empty initial text matches it and nothing is rendered; the
    // sprite keeps whatever image CCSprite::init gave it.
    setString(string);
    return true;
}

void CCLabelTTF::setString(const char* label) { showString(label); }

// The text is compared with the shown one first, so setting the same string again costs no
// measuring or rendering.
bool CCLabelTTF::showString(const char* label) {
    const char* text = label ? label : "";
    if (m_string.compare(text) == 0)
        return true;
    // The old text is moved aside rather than copied and is moved back only when the budget
    // refuses the new one; true therefore means the new text is shown.
    std::string shown = std::move(m_string);
    m_string = text;
    if (renderWithinBudget())
        return true;
    m_string = std::move(shown);
    return false;
}

const char* CCLabelTTF::getString() { return m_string.c_str(); }

void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment) {
    if (alignment == m_hAlignment)
        return;
    m_hAlignment = alignment;
    // An empty text has nothing to lay out; the stored alignment is used at the next non-empty
    // setString.
    if (!m_string.empty())
        updateTexture();
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment verticalAlignment) {
    if (verticalAlignment == m_vAlignment)
        return;
    m_vAlignment = verticalAlignment;
    if (!m_string.empty())
        updateTexture();
}

void CCLabelTTF::setDimensions(const CCSize& dim) {
    // The comparison is exact, so any float difference in either side measures again.
    if (dim.width == m_tDimensions.width && dim.height == m_tDimensions.height)
        return;
    const CCSize shown = m_tDimensions;
    m_tDimensions = dim;
    // This follows the same rollback pattern as showString: the previous size comes back only when
    // a non-empty text was refused.
    if (!m_string.empty() && !renderWithinBudget())
        m_tDimensions = shown;
}

void CCLabelTTF::setFontSize(float fontSize) {
    if (m_fFontSize == fontSize)
        return;
    const float shown = m_fFontSize;
    m_fFontSize = fontSize;
    if (!m_string.empty() && !renderWithinBudget())
        m_fFontSize = shown;
}

const char* CCLabelTTF::getFontName() { return m_pFontName ? m_pFontName->c_str() : ""; }

void CCLabelTTF::setFontName(const char* fontName) {
    const char* name = fontName ? fontName : "";
    if (m_pFontName && m_pFontName->compare(name) == 0)
        return;
    // On refusal the swap puts the old name back and leaves the new one in shown, so the single
    // delete below frees whichever string lost; on success it frees the old name.
    std::string* shown = m_pFontName;
    m_pFontName = new std::string(name);
    if (!m_string.empty() && !renderWithinBudget())
        std::swap(shown, m_pFontName);
    delete shown;
}

bool CCLabelTTF::textureSizeOf(const char* text, const char* fontName, float fontSize,
                               const CCSize& dimensions, unsigned long long* pixelsWide,
                               unsigned long long* pixelsHigh) {
    // For example, a 20-point font at scale factor 2 is measured as 40 pixels, and a 100 by 50
    // point box as 200 by 100 pixels.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    return CCImage::sizeOfString(text, wholePixels(dimensions.width, scale),
                                 wholePixels(dimensions.height, scale), fontName,
                                 wholePixels(fontSize, scale), pixelsWide, pixelsHigh);
}

bool CCLabelTTF::renderWithinBudget() {
    unsigned long long wide = 0, high = 0;
    // Measured before anything is drawn: a huge text or font size is refused in the time a layout takes.
    if (textureSizeOf(m_string.c_str(), getFontName(), m_fFontSize, m_tDimensions, &wide, &high) &&
        !ccTextFitsBudget("CCLabelTTF", wide * high, wide, high))
        return false;
    // This is also reached when textureSizeOf returns false: no budget check is possible then, and
    // the rendering is left to fail on its own into an empty texture.
    updateTexture();
    return true;
}

ccFontDefinition CCLabelTTF::textDefinition() {
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    ccFontDefinition def;
    def.m_fontName = getFontName();
    def.m_fontSize = wholePixels(m_fFontSize, scale);
    def.m_alignment = m_hAlignment;
    def.m_vertAlignment = m_vAlignment;
    // Dimensions keep their fraction, unlike the truncated font size: 10.5 points at scale 2 give
    // 21.0. Offsets and stroke size below take the factor too, while blur and opacity pass through
    // unscaled.
    def.m_dimensions = CCSize(m_tDimensions.width * scale, m_tDimensions.height * scale);
    def.m_fontFillColor = m_textFillColor;
    def.m_shadow.m_shadowEnabled = m_shadowEnabled;
    if (m_shadowEnabled) {
        def.m_shadow.m_shadowOffset = CCSize(m_shadowOffset.width * scale, m_shadowOffset.height * scale);
        def.m_shadow.m_shadowBlur = m_shadowBlur;
        def.m_shadow.m_shadowOpacity = m_shadowOpacity;
    }
    def.m_stroke.m_strokeEnabled = m_strokeEnabled;
    if (m_strokeEnabled) {
        def.m_stroke.m_strokeColor = m_strokeColor;
        def.m_stroke.m_strokeSize = m_strokeSize * scale;
    }
    return def;
}

bool CCLabelTTF::updateTexture() {
    // A fresh texture is created for every rendering; the previous one is not reused.
    auto* tex = new CCTexture2D();
    ccFontDefinition def = textDefinition();
    // A failed rendering leaves an empty texture: the label then shows nothing, as an empty text would.
    tex->initWithString(m_string.c_str(), &def);
    // Measured before the release: a sprite in a batch node keeps the batch's texture and never takes this
    // one.
    CCRect rect(0, 0, tex->getContentSize().width, tex->getContentSize().height);
    setTexture(tex);
    tex->release();
    // The rectangle covers the whole rendered image, from the origin to its content size.
    setTextureRect(rect);
    return true;
}

}  // namespace tessera
