#pragma once

#include <memory>

#include "engine/render/CCTextRasterizer.h"

namespace tessera {

// Text drawing with FreeType. Fonts are found by exact name among the fonts fontconfig lists (never by
// fontconfig's best match, which answers every name); the system font is DejaVu Sans, and glyphs a font lacks
// (Chinese in a Latin font) come from WenQuanYi Micro Hei, as the platform's font cascade would do.
class CCFreeTypeTextRasterizer : public CCTextRasterizer {
public:
    CCFreeTypeTextRasterizer();
    ~CCFreeTypeTextRasterizer() override;

    const CCTextFont* fontWithName(const std::string& name, float pixelSize) override;
    const CCTextFont* systemFontOfSize(float pixelSize) override;
    void sizeWithFont(const std::string& text, const CCTextFont* font, float maxWidth, float maxHeight,
                      float* width, float* height) override;
    void drawInRect(const std::string& text, const CCTextFont* font, float x, float y, float width,
                    float height, CCTextHAlign align, const CCTextStyle& style,
                    CCTextCanvas& canvas) override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tessera
