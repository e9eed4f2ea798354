/*
 * Holds one image as pixels of four bytes each, with its width, height and premultiplied flag, all
 * set through adopt. There are three sources: raw RGBA bytes, file or buffer data decoded by the
 * image codecs, and text drawn by the default text rasterizer. The text path finds a font,
 * measures each line, grows the box by the stroke and shadow margins, checks the size with
 * ccImageSizeAllowed, then draws into a zeroed canvas. saveToFile encodes the stored pixels back
 * to PNG or JPEG.
 */
#include "engine/render/CCImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/render/CCImageCodecs.h"
#include "engine/render/CCTextRasterizer.h"

namespace tessera {

CCImage::CCImage() = default;

CCImage::~CCImage() = default;

// Takes over the pixel vector without copying it. The sides are narrowed to unsigned short, so
// callers must pass sides that fit. Every source marks the image as having alpha.
void CCImage::adopt(std::vector<unsigned char> pixels, unsigned width, unsigned height, int bits,
                    bool premultiplied) {
    m_data = std::move(pixels);
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = bits;
    m_bHasAlpha = true;
    m_bPreMulti = premultiplied;
}

bool CCImage::initWithImageFile(const char* path, EImageFormat format) {
    if (!path)
        return false;
    // A relative name is first resolved through the file utilities, then the data is read by full
    // path.
    const std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    return initWithImageFileThreadSafe(full.c_str(), format);
}

bool CCImage::initWithImageFileThreadSafe(const char* fullpath, EImageFormat format) {
    if (!fullpath)
        return false;
    unsigned long size = 0;
    // The returned buffer is owned by the unique_ptr for every return path.
    const std::unique_ptr<unsigned char[]> data(
        CCFileUtils::sharedFileUtils()->getFileDataUnscrambled(fullpath, "rb", &size));
    bool ok = false;
    if (data && size == 0)
        CCLog("CCImage: %s is empty", fullpath);
    if (data && size > 0) {
        // initWithImageData takes an int length, so a file larger than INT32_MAX bytes is refused
        // here rather than cut short.
        if (size > static_cast<unsigned long>(INT32_MAX))
            CCLog("CCImage: %s is too large to decode", fullpath);
        else
            ok = initWithImageData(data.get(), static_cast<int>(size), format, 0, 0, 8);
    }
    return ok;
}

bool CCImage::initWithImageData(const void* data, int length, EImageFormat format, int width, int height,
                                int bitsPerComponent) {
    if (!data || length < 1) {
        CCLog("CCImage: no image data");
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Raw data is read as four bytes per pixel, row after row; bitsPerComponent is stored but does
    // not change that stride.
    if (format == kFmtRawData) {
        if (width <= 0 || height <= 0) {
            CCLog("CCImage: raw data needs a width and height above 0 (got %dx%d)", width, height);
            return false;
        }
        if (!ccImageSizeAllowed("CCImage: raw data", static_cast<unsigned>(width),
                                static_cast<unsigned>(height)))
            return false;
        // Example: 100x50 pixels need 100*50*4 = 20000 bytes, and any bytes past that are ignored.
        const size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        // The length is checked so a short buffer from a script cannot be read past its end.
        if (static_cast<size_t>(length) < need) {
            CCLog("CCImage: raw data of %d bytes is shorter than %dx%d pixels need (%zu)", length, width,
                  height, need);
            return false;
        }
        adopt(std::vector<unsigned char>(bytes, bytes + need), static_cast<unsigned>(width),
              static_cast<unsigned>(height), bitsPerComponent, false);
        return true;
    }

    CCDecodedImage decoded;
    // kFmtWebp goes to the WebP decoder; every other format value leaves ccDecodeRecognisedImage
    // to recognise the data from its bytes.
    bool ok = format == kFmtWebp ? ccDecodeWebp(bytes, static_cast<size_t>(length), decoded)
                                 : ccDecodeRecognisedImage(bytes, static_cast<size_t>(length), decoded);
    if (!ok)
        return false;
    adopt(std::move(decoded.pixels), decoded.width, decoded.height, 8, decoded.premultiplied);
    return true;
}

bool CCImage::initWithString(const char* text, int width, int height, ETextAlign align, const char* fontName,
                             int size) {
    // Plain text: tint 1,1,1 with no shadow and no stroke.
    return initWithStringShadowStroke(text, width, height, align, fontName, size, 1, 1, 1, false, 0, 0, 0, 0,
                                      false, 1, 1, 1, 1);
}

namespace {

// Strips any directory and one extension, so "fonts/MyFont.ttf" becomes "MyFont". A name such as
// ".hidden" keeps its leading dot, because the dot must come after position 0.
std::string bareFontName(const char* fontName) {
    std::string name = fontName ? fontName : "";
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    return name;
}

// The named font, else the system font; null when no font takes the size. Logs only when asked to.
const CCTextFont* textFont(CCTextRasterizer* rasterizer, const char* fontName, int size, bool log) {
    const std::string name = bareFontName(fontName);
    const CCTextFont* font = rasterizer->fontWithName(name, static_cast<float>(size));
    if (!font) {
        if (log && !name.empty())
            CCLog("CCImage: no font named \"%s\"; using the system font", name.c_str());
        font = rasterizer->systemFontOfSize(static_cast<float>(size));
    }
    if (!font && log)
        CCLog("CCImage: no font for size %d", size);
    return font;
}

// Each line is measured on its own, wrapped into the requested box.
void measureLines(CCTextRasterizer* rasterizer, const std::string& all, const CCTextFont* font, int width,
                  int height, float* textW, float* textH) {
    // A side of 0 or less lifts that constraint to 2^31 pixels.
    const float constraintW = width > 0 ? static_cast<float>(width) : 2147483648.f;
    const float constraintH = height > 0 ? static_cast<float>(height) : 2147483648.f;
    *textW = 0.f;
    *textH = 0.f;
    size_t from = 0;
    while (true) {
        // Splitting on '\n' means a trailing newline adds one more, empty line, whose height the
        // rasterizer decides. Widths take the maximum and heights add up, so lines measured as
        // 10x16 and 20x16 give 20x32.
        size_t nl = all.find('\n', from);
        std::string line = all.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        float lw = 0.f, lh = 0.f;
        rasterizer->sizeWithFont(line, font, constraintW, constraintH, &lw, &lh);
        *textW = std::max(*textW, lw);
        *textH += lh;
        if (nl == std::string::npos)
            break;
        from = nl + 1;
    }
}

// Returns the requested side when it is larger than the text, else the text's own size; a request
// of 0 or less always gives the text size. Example: request 100 with text 80.5 gives 100, and
// request 50 with text 80.5 gives 80.5.
float boxSide(int requested, float text) {
    return requested > 0 && static_cast<float>(requested) > text ? static_cast<float>(requested) : text;
}

}  // namespace

bool CCImage::sizeOfString(const char* text, int width, int height, const char* fontName, int size,
                           unsigned long long* pixelsWide, unsigned long long* pixelsHigh) {
    *pixelsWide = 0;
    *pixelsHigh = 0;
    if (!text)
        return false;
    CCTextRasterizer* rasterizer = ccDefaultTextRasterizer();
    const CCTextFont* font = textFont(rasterizer, fontName, size, false);
    if (!font)
        return false;
    float textW = 0.f, textH = 0.f;
    measureLines(rasterizer, text, font, width, height, &textW, &textH);
    // Sides are truncated toward zero. A side below 1, or NaN, returns true with both outputs left
    // at 0.
    const double w = std::trunc(static_cast<double>(boxSide(width, textW)));
    const double h = std::trunc(static_cast<double>(boxSide(height, textH)));
    if (!(w >= 1.0) || !(h >= 1.0))
        return true;
    // Past any texture's side either way; saturated so the caller's product cannot wrap.
    *pixelsWide = static_cast<unsigned long long>(std::min(w, 4294967295.0));
    *pixelsHigh = static_cast<unsigned long long>(std::min(h, 4294967295.0));
    return true;
}

bool CCImage::initWithStringShadowStroke(const char* text, int width, int height, ETextAlign align,
                                         const char* fontName, int size, float textTintR, float textTintG,
                                         float textTintB, bool shadow, float shadowOffsetX,
                                         float shadowOffsetY, float shadowOpacity, float shadowBlur,
                                         bool stroke, float strokeR, float strokeG, float strokeB,
                                         float strokeSize) {
    if (!text) {
        CCLog("CCImage: no text to render");
        return false;
    }
    CCTextRasterizer* rasterizer = ccDefaultTextRasterizer();
    const CCTextFont* font = textFont(rasterizer, fontName, size, true);
    if (!font)
        return false;
    const std::string all(text);
    float textW = 0.f, textH = 0.f;
    measureLines(rasterizer, all, font, width, height, &textW, &textH);

    // Bits 4 to 7 of align choose the vertical placement on the y-down canvas: 1 keeps the text at
    // the top, 3 centres it with the offset truncated, and any other value moves it to the bottom.
    // Example: height 100, text 40 and value 3 give offsetY 30.
    const int vertical = (align >> 4) & 0x0F;
    float offsetY = 0.f;
    // The text can only be moved when the requested height is larger than the text; otherwise
    // offsetY stays 0.
    if (static_cast<float>(height) > textH) {
        const float spare = static_cast<float>(height) - textH;
        offsetY = vertical == 1 ? 0.f : vertical == 3 ? std::trunc(spare / 2.f) : spare;
    }
    const float boxW = boxSide(width, textW);
    const float boxH = boxSide(height, textH);

    // The margins stay in double until the bitmap's size is allowed: a stroke or shadow offset may be NaN or
    // past any int.
    const double m = stroke ? ccSaturatingCast<int>(std::ceil(strokeSize)) : 0;
    double marginX = m, marginY = m;
    if (shadow) {
        marginX = std::max(m, std::fabs(static_cast<double>(ccSaturatingCast<int>(shadowOffsetX))));
        marginY = std::max(m, std::fabs(static_cast<double>(ccSaturatingCast<int>(shadowOffsetY))));
    }
    // A margin is added once per axis, not once per side. Example: boxW 80.5 with a stroke of 2.3
    // rounds up to a margin of 3, giving trunc(83.5) = 83; a shadow offset of -5 makes the x
    // margin 5, giving 85.
    const double bwd = std::trunc(static_cast<double>(boxW) + marginX);
    const double bhd = std::trunc(static_cast<double>(boxH) + marginY);
    if (!(bwd >= 1.0) || !(bhd >= 1.0)) {
        CCLog("CCImage: text \"%.40s\" gives an empty bitmap", text);
        return false;
    }
    // Checked before any conversion to int; when the size is refused, the image keeps its earlier
    // contents.
    if (!ccImageSizeAllowed("CCImage: text bitmap", ccSaturatingCast<unsigned long long>(bwd),
                            ccSaturatingCast<unsigned long long>(bhd)))
        return false;
    const int bw = static_cast<int>(bwd), bh = static_cast<int>(bhd);

    // The vector starts zero-filled, so pixels the rasterizer leaves alone stay fully transparent.
    std::vector<unsigned char> px(static_cast<size_t>(bw) * bh * 4);
    CCTextCanvas canvas;
    canvas.pixels = px.data();
    canvas.width = bw;
    canvas.height = bh;
    CCTextStyle style;
    style.fill[0] = textTintR;
    style.fill[1] = textTintG;
    style.fill[2] = textTintB;
    style.stroke = stroke;
    style.strokeColor[0] = strokeR;
    style.strokeColor[1] = strokeG;
    style.strokeColor[2] = strokeB;
    style.strokeWidth = strokeSize;
    style.shadow = shadow;
    // The shadow offset is given with y up; the canvas has y down.
    style.shadowDx = shadowOffsetX;
    style.shadowDy = -shadowOffsetY;
    style.shadowBlur = shadowBlur;
    (void)shadowOpacity;

    // The low four bits of align choose the horizontal placement: 2 is right, 3 is centred, and
    // anything else is left.
    const int horizontal = align & 0x0F;
    const CCTextHAlign h = horizontal == 2   ? CCTextHAlign::Right
                           : horizontal == 3 ? CCTextHAlign::Center
                                             : CCTextHAlign::Left;
    // The text rect moves away from the shadow so the shadow fits in the bitmap. A shadow to the
    // left (negative x) shifts the text right by the margin, and a shadow upward (positive y, y
    // up) shifts it down.
    const float rectX = shadow && shadowOffsetX < 0 ? static_cast<float>(marginX) : 0.f;
    const float rectY = offsetY + (shadow && shadowOffsetY > 0 ? static_cast<float>(marginY) : 0.f);
    rasterizer->drawInRect(all, font, rectX, rectY, boxW, boxH, h, style, canvas);

    // Marked as premultiplied, which saveToFile undoes when it writes RGBA PNG.
    adopt(std::move(px), static_cast<unsigned>(bw), static_cast<unsigned>(bh), 8, true);
    return true;
}

bool CCImage::saveToFile(const char* path, bool toRGB) {
    if (!path || m_data.empty() || m_nWidth == 0 || m_nHeight == 0) {
        CCLog("CCImage: nothing to save to %s", path ? path : "(no path)");
        return false;
    }
    const std::string file(path);
    // Any path that contains ".png" anywhere, not only at its end, is written as PNG; every other
    // path is written as JPEG.
    const bool png = file.find(".png") != std::string::npos;
    const size_t count = static_cast<size_t>(m_nWidth) * m_nHeight;
    std::vector<unsigned char> encoded;
    bool ok;
    if (png && !toRGB) {
        // PNG stores straight alpha, so premultiplied colours are divided back out.
        std::vector<unsigned char> rgba(m_data.begin(), m_data.begin() + count * 4);
        // Undoes premultiplication with rounding: each channel becomes (c*255 + a/2)/a, capped at
        // 255. Example: c 64 with a 128 gives (16320+64)/128 = 128. Alpha 0 is skipped to avoid
        // dividing by zero, and alpha 255 is skipped because nothing would change.
        if (m_bPreMulti) {
            for (size_t i = 0; i < count * 4; i += 4) {
                unsigned a = rgba[i + 3];
                if (a == 0 || a == 255)
                    continue;
                for (int c = 0; c < 3; ++c)
                    rgba[i + c] =
                        static_cast<unsigned char>(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
            }
        }
        ok = ccEncodePng(rgba.data(), m_nWidth, m_nHeight, 4, encoded);
    } else {
        // RGB output keeps the first three bytes of each stored pixel and does not undo
        // premultiplication.
        std::vector<unsigned char> rgb(count * 3);
        for (size_t i = 0; i < count; ++i)
            std::memcpy(&rgb[i * 3], &m_data[i * 4], 3);
        ok = png ? ccEncodePng(rgb.data(), m_nWidth, m_nHeight, 3, encoded)
                 : ccEncodeJpeg(rgb.data(), m_nWidth, m_nHeight, 100, encoded);
    }
    // The file is written only when encoding succeeded.
    return ok && ccWriteFileAtomically(file, encoded);
}

}  // namespace tessera
