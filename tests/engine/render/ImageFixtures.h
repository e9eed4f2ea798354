#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/PngFile.h"

// Small picture files made in the test with the reference libraries, so decoding is checked against files of
// known content.
namespace tessera::test {

using Bytes = std::vector<unsigned char>;

struct PngSpec {
    unsigned width = 1;
    unsigned height = 1;
    int colorType = 6;  // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bitDepth = 8;
    Bytes samples;  // rows from the top, packed as the colour type and depth want (16-bit big-endian)
    Bytes palette;  // RGB triples for colour type 3
    Bytes trns;     // palette alphas (type 3)
};
Bytes makePng(const PngSpec& spec);

// components 1 (grey), 3 (RGB) or 4 (CMYK, stored inverted as Adobe writers do). Quality 100.
Bytes makeJpeg(unsigned width, unsigned height, int components, const Bytes& samples);

// RGB (3) or RGBA with unassociated alpha (4) TIFF, uncompressed.
Bytes makeTiff(unsigned width, unsigned height, int components, const Bytes& samples);

// Lossless WebP from RGBA.
Bytes makeWebp(unsigned width, unsigned height, const Bytes& rgba);

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);

// A fresh empty folder under the system temporary folder, removed by the destructor.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
};

// Writes an RGBA bitmap over a checkerboard to a PNG for a person to look at.
void dumpRgba(const std::string& path, const unsigned char* rgba, unsigned width, unsigned height,
              bool premultiplied);

}  // namespace tessera::test
