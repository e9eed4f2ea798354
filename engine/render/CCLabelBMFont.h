#pragma once

#include <memory>
#include <string>

#include "engine/CCRGBAProtocol.h"
#include "engine/render/CCLabelProtocol.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/base/CCRefPtr.h"
#include "engine/render/ccFontDefinition.h"

namespace tessera {

class CCBMFontConfiguration;

// The wrap width that means no wrapping.
const float kCCLabelAutomaticWidth = -1.0f;

// A UTF-8 text in a bitmap font: a batch node over the font's page texture whose children are one glyph
// sprite per laid-out character, the sprite for string index i having tag i. Lays the text out with the
// font's line height, offsets, advances and kerning, wraps it at a width (at spaces or anywhere), aligns the
// lines, and hands its colour and opacity to the glyphs. Glyph sprites are reused across text changes. Font
// metrics are pixels; positions and sizes given to nodes are points. Main thread only.
class CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol, public CCRGBAProtocol {
public:
    CCLabelBMFont();
    ~CCLabelBMFont() override;

    // Empties the shared cache of font configurations.
    static void purgeCachedData();

    // Autoreleased, or null when the font cannot be loaded.
    static CCLabelBMFont* create();
    static CCLabelBMFont* create(const char* str, const char* fntFile);
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width,
                                 CCTextAlignment alignment);
    // width in points (0 or less: no wrapping); imageOffset in points, added to every glyph's rectangle.
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                 CCPoint imageOffset);

    bool init() override;
    bool initWithString(const char* str, const char* fntFile, float width = kCCLabelAutomaticWidth,
                        CCTextAlignment alignment = kCCTextAlignmentLeft, CCPoint imageOffset = CCPointZero);

    void setString(const char* newString) override;
    virtual void setString(const char* newString, bool needUpdateLabel);
    const char* getString() override;
    virtual void setCString(const char* label);
    virtual void updateLabel();
    virtual void setAlignment(CCTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    bool isOpacityModifyRGB() override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    unsigned char getOpacity() override;
    unsigned char getDisplayedOpacity() override;
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    // Always false, whatever was set; the stored flags still decide whether setColor and setOpacity reach the
    // glyphs.
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;
    const ccColor3B& getColor() override;
    const ccColor3B& getDisplayedColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    // UTF-16 text (zero-terminated, copied; null counts as empty).
    virtual void setString(const unsigned short* newString, bool needUpdateLabel);

    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setAnchorPoint(const CCPoint& var) override;

    // A name whose configuration cannot be loaded leaves the label unchanged (log line).
    void setFntFile(const char* fntFile);
    const char* getFntFile();

    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }
    float getWidth() const { return m_fWidth; }
    CCTextAlignment getAlignment() const { return m_pAlignment; }
    bool isLineBreakWithoutSpace() const { return m_bLineBreakWithoutSpaces; }

protected:
    // Lays the working text out into glyph sprites.
    void createFontChars();
    int kerningAmountForFirst(unsigned short first, unsigned short second);
    // The text as laid out, after wrapping; zero-terminated.
    std::unique_ptr<unsigned short[]> m_sString;
    std::string m_sFntFile;
    // The text as last set; zero-terminated.
    std::unique_ptr<unsigned short[]> m_sInitialString;
    std::string m_sInitialStringUTF8;
    CCTextAlignment m_pAlignment;
    float m_fWidth;
    CCRefPtr<CCBMFontConfiguration> m_pConfiguration;
    bool m_bLineBreakWithoutSpaces;
    CCPoint m_tImageOffset;
    unsigned char m_cDisplayedOpacity;
    unsigned char m_cRealOpacity;
    ccColor3B m_tDisplayedColor;
    ccColor3B m_tRealColor;
    bool m_bCascadeColorEnabled;
    bool m_bCascadeOpacityEnabled;
    bool m_bIsOpacityModifyRGB;
};

}  // namespace tessera
