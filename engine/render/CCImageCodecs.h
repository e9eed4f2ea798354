#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tessera {

// Limits on decoded pictures. Sides must fit the image's 16-bit fields; the pixel count bounds the memory a
// small compressed file can make us allocate (decompression bombs).
constexpr unsigned kImageMaxSide = 65535;
constexpr unsigned long long kImageMaxPixels = 8192ull * 8192ull;

// True when a picture of that size may be decoded; otherwise logs one line naming `what` and the size.
bool ccImageSizeAllowed(const char* what, unsigned long long width, unsigned long long height);

// A decoded picture: RGBA8888 rows from the top, alpha 255 where the source has none.
struct CCDecodedImage {
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    bool sourceHasAlpha = false;
    // The colour components are already multiplied by alpha.
    bool premultiplied = false;
};

// Recognises PNG, JPEG and TIFF by their leading bytes and decodes them. Colours come out premultiplied when
// the source has alpha. Bad, truncated or oversized data: false and one log line.
bool ccDecodeRecognisedImage(const unsigned char* data, size_t length, CCDecodedImage& out);

// WebP into straight (not premultiplied) RGBA.
bool ccDecodeWebp(const unsigned char* data, size_t length, CCDecodedImage& out);

// Encoders. `channels` is 4 (RGBA, straight alpha) or 3 (RGB). Rows from the top, packed.
bool ccEncodePng(const unsigned char* pixels, unsigned width, unsigned height, int channels,
                 std::vector<unsigned char>& out);
bool ccEncodeJpeg(const unsigned char* rgb, unsigned width, unsigned height, int quality,
                  std::vector<unsigned char>& out);

// Writes the bytes beside the path and renames them over it, so a reader never sees half a file.
bool ccWriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace tessera
