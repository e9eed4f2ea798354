#pragma once

#include <string>

#include "engine/render/CCLabelProtocol.h"
#include "engine/render/CCSprite.h"
#include "engine/render/ccFontDefinition.h"

namespace tessera {

// A sprite whose texture is its text set in a system font. Each change of the text or of a font setting
// renders a new texture through CCTexture2D::initWithString (glyphs, line breaking inside the dimensions and
// alignment are the text rasteriser's); the label only scales its settings to pixels and decides when to
// render again. The rendering is always white: the colour a user sees is the sprite's colour and opacity.
// Main thread only.
class CCLabelTTF : public CCSprite, public CCLabelProtocol {
public:
    CCLabelTTF();
    ~CCLabelTTF() override;

    // Empty text, "Helvetica" 12, no dimensions, left, top. Autoreleased.
    static CCLabelTTF* create();
    // Centre, top. Sizes in points. Autoreleased, or null when initialisation fails.
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize,
                              const CCSize& dimensions, CCTextAlignment hAlignment);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize,
                              const CCSize& dimensions, CCTextAlignment hAlignment,
                              CCVerticalTextAlignment vAlignment);

    bool init() override;
    // Left, top.
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    // Renders only when the text differs from the one shown. Null counts as the empty text. A text whose
    // texture would pass the text budget (ccTextBudget.h) is refused with a log line, and the label keeps
    // the text it shows; so are the setters' values below.
    void setString(const char* label) override;
    // Owned by the label.
    const char* getString() override;

    // Each setter renders again only for a different value and only while the text is not empty.
    CCTextAlignment getHorizontalAlignment() { return m_hAlignment; }
    void setHorizontalAlignment(CCTextAlignment alignment);
    CCVerticalTextAlignment getVerticalAlignment() { return m_vAlignment; }
    void setVerticalAlignment(CCVerticalTextAlignment verticalAlignment);
    // Points; (0, 0) leaves the size to the text.
    CCSize getDimensions() { return m_tDimensions; }
    void setDimensions(const CCSize& dim);
    // Points.
    float getFontSize() { return m_fFontSize; }
    void setFontSize(float fontSize);
    // Never null: an unset name reads as "".
    const char* getFontName();
    void setFontName(const char* fontName);

    // The sides in pixels of the texture a rendering of the text at these settings (points) would make,
    // measured without drawing (0 x 0 when it would be empty); false when no font takes the size, the
    // rendering then failing on its own.
    static bool textureSizeOf(const char* text, const char* fontName, float fontSize,
                              const CCSize& dimensions, unsigned long long* pixelsWide,
                              unsigned long long* pixelsHigh);

protected:
    // setString that tells: false when the text was refused for the budget (the label unchanged).
    bool showString(const char* label);
    // Renders the current settings when they fit the text budget; false (logged) when they do not.
    bool renderWithinBudget();
    // The request a rendering hands to the texture: the settings in pixels (content scale factor applied),
    // no shadow, no stroke, the fill colour.
    ccFontDefinition textDefinition();
    bool updateTexture();

    CCSize m_tDimensions;
    CCTextAlignment m_hAlignment;
    CCVerticalTextAlignment m_vAlignment;
    std::string* m_pFontName;
    float m_fFontSize;
    std::string m_string;
    bool m_shadowEnabled;
    CCSize m_shadowOffset;
    float m_shadowOpacity;
    float m_shadowBlur;
    bool m_strokeEnabled;
    ccColor3B m_strokeColor;
    float m_strokeSize;
    ccColor3B m_textFillColor;
};

}  // namespace tessera
