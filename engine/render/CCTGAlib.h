#pragma once

#include <cstddef>

namespace tessera {

// Load results kept in ccTGAImage::status.
enum {
    TGA_OK = 0,
    TGA_ERROR_FILE_OPEN = 1,
    TGA_ERROR_READING_FILE = 2,     // pixel data shorter than the header announces
    TGA_ERROR_INDEXED_COLOR = 3,    // colour-mapped picture (type 1)
    TGA_ERROR_MEMORY = 4,           // header too short, picture over the size limit, or no memory
    TGA_ERROR_COMPRESSED_FILE = 5,  // any other type, or a depth or size this reader does not take
};

// A TGA picture: rows from the bottom, red-green-blue(-alpha) for depths of 24 bits and more, 16-bit pixels
// as stored. Made by the loaders, freed by ccTGADestroy. Only status TGA_OK has valid pixels.
struct ccTGAImage {
    int status = TGA_OK;
    unsigned char type = 0;
    unsigned char pixelDepth = 0;
    short width = 0;
    short height = 0;
    unsigned char* imageData = nullptr;  // width × height × pixelDepth / 8 bytes (new[])
    int flipped = 0;                     // set while the rows are stored top-down
};

// Reads the file with the plain (not descrambling) read. Null when it cannot be read; otherwise a record
// whose status tells the result.
ccTGAImage* ccTGALoad(const char* fileName);
// The same from bytes in memory (not kept). Never null.
ccTGAImage* ccTGALoadFromData(const unsigned char* data, size_t length);

// Fills type (needs 3 bytes), width, height, depth (17 bytes) and the flipped flag (18 bytes); false as soon
// as the data is too short.
bool ccTGALoadHeader(const unsigned char* data, size_t length, ccTGAImage* info);
// Uncompressed pixels (types 2 and 3) into info->imageData; false when the data is shorter than announced.
bool ccTGALoadPixels(const unsigned char* data, size_t length, ccTGAImage* info);
// Exchanges the rows top for bottom and clears the flipped flag.
void ccTGAFlip(ccTGAImage* info);
// Frees the pixels and the record; null is ignored.
void ccTGADestroy(ccTGAImage* info);

}  // namespace tessera
