#pragma once

#include <string>

namespace tessera {

// A font at one pixel size, owned by the rasteriser that returned it; valid while that rasteriser lives.
struct CCTextFont;

enum class CCTextHAlign { Left, Center, Right };

// How text is painted. Colours are 0-1. Offsets are in canvas pixels: positive x right, positive y down.
struct CCTextStyle {
    float fill[3] = {1.f, 1.f, 1.f};
    bool stroke = false;
    float strokeColor[3] = {1.f, 1.f, 1.f};
    float strokeWidth = 0.f;  // line width in pixels, centred on the glyph outline
    bool shadow = false;
    float shadowDx = 0.f;
    float shadowDy = 0.f;
    float shadowBlur = 0.f;  // pixels; 0 is a sharp shadow
};

// Premultiplied RGBA8888 pixels, rows from the top, 4 × width bytes a row. The caller owns the memory.
struct CCTextCanvas {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// The engine's text drawing: finds fonts by name, measures and draws wrapped, aligned text into bitmaps.
// Lines wrap at spaces, and between characters in Chinese and Japanese text. Main thread only.
class CCTextRasterizer {
public:
    virtual ~CCTextRasterizer();

    // The font whose family, full, PostScript or file name is `name` (case and spaces ignored) at
    // `pixelSize`; null when no installed font has that name (never a look-alike substitute).
    virtual const CCTextFont* fontWithName(const std::string& name, float pixelSize) = 0;
    // The font used when a named one is missing; null only when no packaged font is installed.
    virtual const CCTextFont* systemFontOfSize(float pixelSize) = 0;

    // Size of the text wrapped into maxWidth, in whole pixels rounded up so no glyph is cut. Lines that would
    // pass maxHeight are not counted, but the first line always is; an empty text measures one empty line.
    virtual void sizeWithFont(const std::string& text, const CCTextFont* font, float maxWidth,
                              float maxHeight, float* width, float* height) = 0;

    // Draws the text, wrapped to the rectangle's width and each line aligned inside it, from the rectangle's
    // top (x, y in canvas pixels from the top-left). Lines that do not fit the rectangle's height are left
    // out. Paint is composited over what the canvas holds and clipped to it.
    virtual void drawInRect(const std::string& text, const CCTextFont* font, float x, float y, float width,
                            float height, CCTextHAlign align, const CCTextStyle& style,
                            CCTextCanvas& canvas) = 0;
};

// The rasteriser CCImage draws text with: FreeType and fontconfig with the packaged Latin and CJK fonts.
CCTextRasterizer* ccDefaultTextRasterizer();

}  // namespace tessera
