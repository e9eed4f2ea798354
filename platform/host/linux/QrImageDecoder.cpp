/*
 * Reads an image file whole into memory, decodes it with CCImage, flattens its pixels to 8-bit
 * luminance over white, and asks ZXing for a QR code in that grey image. Each failure leaves
 * `text` untouched and sets a short reason phrase through fail.
 */
#include "platform/host/linux/QrImageDecoder.h"

#include <ZXing/ReadBarcode.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "engine/render/CCImage.h"

namespace tessera::host {

namespace {

// Far above any photo of a code; a larger file is refused before it is read.
constexpr std::streamoff kMaxImageBytes = 64 * 1024 * 1024;

// Stores the reason only when the caller asked for one and returns false, so each check returns in
// one line.
bool fail(std::string* reason, const std::string& why) {
    if (reason)
        *reason = why;
    return false;
}

}  // namespace

bool decodeQrImageFile(const std::string& path, std::string* text, std::string* reason) {
    // Opening at the end (ate) lets tellg report the file size without a separate stat.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return fail(reason, "cannot be read");
    std::streamoff size = in.tellg();
    // A failed tellg gives -1; that and a zero size both end here.
    if (size <= 0)
        return fail(reason, "is empty or not a file");
    if (size > kMaxImageBytes)
        return fail(reason, "is larger than 64 MiB");
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return fail(reason, "cannot be read");

    // WebP is recognised by its RIFF header with "WEBP" at offset 8 and named explicitly; any
    // other format is left to CCImage to detect.
    bool webp = bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
                std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
    CCImage image;
    if (!image.initWithImageData(bytes.data(), static_cast<int>(bytes.size()),
                                 webp ? CCImage::kFmtWebp : CCImage::kFmtUnKnown))
        return fail(reason, "is not an image");

    // Luminance over a white background: a code drawn on a transparent sheet still reads dark on light.
    const int w = image.getWidth(), h = image.getHeight();
    const unsigned char* px = image.getData();
    const bool premultiplied = image.isPremultipliedAlpha();
    std::vector<uint8_t> lum(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Four bytes per pixel with alpha last, px advancing by four.
    for (size_t i = 0; i < lum.size(); ++i, px += 4) {
        int a = px[3], rgb[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = premultiplied ? px[c] + (255 - a) : (px[c] * a + 255 * (255 - a)) / 255;
        // Integer weights 0.299, 0.587 and 0.114; the clamp keeps the result within a byte.
        int y = (rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000;
        lum[i] = static_cast<uint8_t>(y > 255 ? 255 : y);
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    // Try-harder and try-rotate trade speed for finding codes that are small, skewed or turned.
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    ZXing::Result result =
        ZXing::ReadBarcode(ZXing::ImageView(lum.data(), w, h, ZXing::ImageFormat::Lum), hints);
    if (!result.isValid())
        return fail(reason, "holds no QR code");
    if (text)
        *text = result.text();
    return true;
}

}  // namespace tessera::host
