#pragma once

#include <vector>

#include "engine/base/CCObject.h"

namespace tessera {

// A decoded bitmap: 4 bytes a pixel (red, green, blue, alpha), rows from the top, packed. Made from an image
// file (read through the descrambling read), image bytes, raw RGBA pixels or a rendered text; saved as PNG or
// JPEG. Sides are at most 65535 pixels.
class CCImage : public CCObject {
public:
    enum EImageFormat {
        kFmtJpg = 0,
        kFmtPng = 1,
        kFmtTiff = 2,
        kFmtWebp = 3,
        kFmtRawData = 4,
        kFmtUnKnown = 5,
    };

    // Low nibble horizontal (1 left, 2 right, 3 centre), high nibble vertical (1 top, 2 bottom, 3 centre).
    enum ETextAlign {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    };

    CCImage();
    ~CCImage() override;

    // Resolves the path through the file utilities and reads it with the descrambling read.
    bool initWithImageFile(const char* path, EImageFormat format = kFmtPng);
    // As initWithImageFile with the path used as given.
    bool initWithImageFileThreadSafe(const char* fullpath, EImageFormat format = kFmtPng);
    // PNG, JPEG and TIFF are recognised from the data whatever the format says; WebP and raw data are taken
    // as named. Raw data must hold width × height × 4 bytes (length is checked). Colours are premultiplied
    // when the source has alpha (not for WebP or raw data). Bad data: false, one log line, the image
    // unchanged.
    bool initWithImageData(const void* data, int length, EImageFormat format = kFmtUnKnown, int width = 0,
                           int height = 0, int bitsPerComponent = 8);
    // Text rendered in white without shadow or stroke.
    bool initWithString(const char* text, int width = 0, int height = 0, ETextAlign align = kAlignCenter,
                        const char* fontName = nullptr, int size = 0);
    // Renders UTF-8 text into a premultiplied bitmap. width/height 0 fit the text; the font is found by its
    // name (folders and extension dropped), else the system font is used. Colours are 0-1; the shadow offset
    // is in pixels with positive y up; the shadow opacity is not used.
    bool initWithStringShadowStroke(const char* text, int width, int height, ETextAlign align,
                                    const char* fontName, int size, float textTintR = 1, float textTintG = 1,
                                    float textTintB = 1, bool shadow = false, float shadowOffsetX = 0,
                                    float shadowOffsetY = 0, float shadowOpacity = 0, float shadowBlur = 0,
                                    bool stroke = false, float strokeR = 1, float strokeG = 1,
                                    float strokeB = 1, float strokeSize = 1);

    // The sides in pixels of the bitmap initWithString(text, width, height, ..., fontName, size) would make,
    // measured without drawing (no shadow or stroke margins); 0 x 0 when it would be empty. False, with
    // nothing logged, when there is no text or no font takes the size: the rendering then fails on its own.
    static bool sizeOfString(const char* text, int width, int height, const char* fontName, int size,
                             unsigned long long* pixelsWide, unsigned long long* pixelsHigh);

    // PNG when the path contains ".png", else JPEG (quality 100). PNG keeps alpha (stored straight) unless
    // toRGB; JPEG is always RGB. Written atomically; false and a log line when the file cannot be written.
    bool saveToFile(const char* path, bool toRGB = true);

    // Null when no picture is held.
    unsigned char* getData() { return m_data.empty() ? nullptr : m_data.data(); }
    // Number of pixels (width × height), not bytes.
    int getDataLen() const { return static_cast<int>(m_nWidth) * static_cast<int>(m_nHeight); }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool isPremultipliedAlpha() const { return m_bPreMulti; }

    virtual unsigned short getWidth() const { return m_nWidth; }
    virtual unsigned short getHeight() const { return m_nHeight; }
    virtual int getBitsPerComponent() const { return m_nBitsPerComponent; }

private:
    // Takes over `pixels` (width × height × 4 bytes) and the fields in place of the old ones.
    void adopt(std::vector<unsigned char> pixels, unsigned width, unsigned height, int bits,
               bool premultiplied);

    unsigned short m_nWidth = 0;
    unsigned short m_nHeight = 0;
    int m_nBitsPerComponent = 0;
    std::vector<unsigned char> m_data;
    bool m_bHasAlpha = false;
    bool m_bPreMulti = false;
};

}  // namespace tessera
