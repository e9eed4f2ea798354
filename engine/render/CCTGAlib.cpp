/*
 * Decodes TGA pictures held in memory or read from a file into a ccTGAImage record.
 * ccTGALoadFromData reads the header, refuses types other than 2, 3 and 10 and unsupported depths
 * or sizes, finds where pixels start, checks the size limit and allocates zeroed pixels. It then
 * copies them raw or expands the run-length stream, and flips pictures stored top-down. Failures
 * after the record is made are reported in its status, and the caller frees it with ccTGADestroy
 * whatever that status is.
 */
#include "engine/render/CCTGAlib.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCImageCodecs.h"

namespace tessera {

namespace {

constexpr size_t kHeaderSize = 18;

// Pixels start after the header, the image ID and any colour map the file carries; files written with an ID
// field would otherwise decode shifted. Returns false when those fields pass the end of the data.
bool pixelOffset(const unsigned char* data, size_t length, size_t* offset) {
    if (length < kHeaderSize)
        return false;
    // Byte 0 is the image ID's length and byte 1 is 1 when a colour map follows, whose entry count
    // is bytes 5-6 little-endian and entry size byte 7 in bits, rounded up to whole bytes: 256
    // entries of 24 bits add 768 bytes.
    size_t off = kHeaderSize + data[0];
    if (data[1] == 1) {
        size_t entries = static_cast<size_t>(data[5]) | (static_cast<size_t>(data[6]) << 8);
        size_t entryBytes = (static_cast<size_t>(data[7]) + 7) / 8;
        off += entries * entryBytes;
    }
    if (off > length)
        return false;
    *offset = off;
    return true;
}

size_t pixelBytes(const ccTGAImage* info) {
    // Bytes per pixel are depth / 8, so a 4 by 3 picture at 16 bits needs 24 bytes.
    return static_cast<size_t>(info->width) * static_cast<size_t>(info->height) * (info->pixelDepth / 8);
}

void swapRedBlue(unsigned char* px, size_t count, int bytesPerPixel) {
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = px + i * bytesPerPixel;
        unsigned char t = p[0];
        p[0] = p[2];
        p[2] = t;
    }
}

void loadRunLength(const unsigned char* data, size_t length, size_t offset, ccTGAImage* info) {
    const int bpp = info->pixelDepth / 8;
    const size_t total = static_cast<size_t>(info->width) * static_cast<size_t>(info->height);
    size_t pos = offset;
    unsigned counter = 0;
    bool repeat = false;
    unsigned char pixel[4] = {0, 0, 0, 0};
    // Each pass produces one pixel or stops; running out of data ends the picture early (the rest stays
    // clear).
    for (size_t produced = 0; produced < total; ++produced) {
        bool readPixel;
        if (counter == 0) {
            if (pos >= length)
                return;
            // Packet header: the top bit marks a repeated pixel and the low seven bits count the
            // pixels after the first, so 0x83 gives four copies of one pixel and 0x02 three
            // literal pixels.
            unsigned char header = data[pos++];
            repeat = (header & 0x80) != 0;
            counter = header & 0x7F;
            readPixel = true;
        } else {
            --counter;
            // Inside a repeat packet the last pixel read is written again without consuming data.
            readPixel = !repeat;
        }
        if (readPixel) {
            if (pos + bpp > length)
                return;
            std::memcpy(pixel, data + pos, bpp);
            pos += bpp;
            // Stored order is blue, green, red; exchanging bytes 0 and 2 puts red first, while
            // 16-bit pixels stay as stored.
            if (bpp >= 3)
                std::swap(pixel[0], pixel[2]);
        }
        // produced stays below width × height, so each write lands inside the buffer pixelBytes
        // sized.
        std::memcpy(info->imageData + produced * bpp, pixel, bpp);
    }
}

}  // namespace

bool ccTGALoadHeader(const unsigned char* data, size_t length, ccTGAImage* info) {
    if (!data || !info || length < 3)
        return false;
    info->type = data[2];
    if (length < 17)
        return false;
    // Width and height are little-endian 16-bit values at bytes 12-15; byte 16 is bits per pixel
    // and bit 0x20 of byte 17 marks rows stored from the top.
    info->width = static_cast<short>(data[12] | (data[13] << 8));
    info->height = static_cast<short>(data[14] | (data[15] << 8));
    info->pixelDepth = data[16];
    if (length < kHeaderSize)
        return false;
    info->flipped = (data[17] & 0x20) ? 1 : 0;
    return true;
}

bool ccTGALoadPixels(const unsigned char* data, size_t length, ccTGAImage* info) {
    size_t offset = 0;
    if (!data || !info || !info->imageData || !pixelOffset(data, length, &offset))
        return false;
    const size_t bytes = pixelBytes(info);
    // pixelOffset keeps offset at most length, so this subtraction cannot wrap.
    if (bytes > length - offset)
        return false;
    std::memcpy(info->imageData, data + offset, bytes);
    const int bpp = info->pixelDepth / 8;
    if (bpp >= 3)
        swapRedBlue(info->imageData, bytes / bpp, bpp);
    return true;
}

void ccTGAFlip(ccTGAImage* info) {
    if (!info || !info->imageData || info->width <= 0 || info->height <= 0)
        return;
    const size_t row = static_cast<size_t>(info->width) * (info->pixelDepth / 8);
    // When the row buffer cannot be had the picture stays unflipped and flipped stays set, which
    // ccTGALoadFromData reports as a memory error.
    const std::unique_ptr<unsigned char[]> tmp(new (std::nothrow) unsigned char[row]);
    if (!tmp)
        return;
    // Rows y and height - 1 - y trade places; with an odd height the middle row stays.
    for (int y = 0; y < info->height / 2; ++y) {
        unsigned char* a = info->imageData + static_cast<size_t>(y) * row;
        unsigned char* b = info->imageData + static_cast<size_t>(info->height - 1 - y) * row;
        std::memcpy(tmp.get(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.get(), row);
    }
    info->flipped = 0;
}

void ccTGADestroy(ccTGAImage* info) {
    if (!info)
        return;
    delete[] info->imageData;
    delete info;
}

ccTGAImage* ccTGALoadFromData(const unsigned char* data, size_t length) {
    ccTGAImage* info = new ccTGAImage();
    if (!ccTGALoadHeader(data, length, info)) {
        CCLog("TGA: header shorter than 18 bytes (%zu)", length);
        info->status = TGA_ERROR_MEMORY;
        return info;
    }
    if (info->type != 2 && info->type != 3 && info->type != 10) {
        CCLog("TGA: image type %d is not supported", info->type);
        // Type 1 is reported as indexed colour, every other refused type as compressed.
        info->status = info->type == 1 ? TGA_ERROR_INDEXED_COLOR : TGA_ERROR_COMPRESSED_FILE;
        return info;
    }
    const unsigned depth = info->pixelDepth;
    // Type 3 (greyscale) takes 8 or 16 bits a pixel; types 2 and 10 take 16, 24 or 32.
    const bool depthOk =
        info->type == 3 ? (depth == 8 || depth == 16) : (depth == 16 || depth == 24 || depth == 32);
    if (!depthOk || info->width <= 0 || info->height <= 0) {
        CCLog("TGA: type %d with depth %u and size %dx%d is not supported", info->type, depth, info->width,
              info->height);
        info->status = TGA_ERROR_COMPRESSED_FILE;
        return info;
    }
    size_t offset = 0;
    if (!pixelOffset(data, length, &offset)) {
        CCLog("TGA: image ID or colour map passes the end of the data");
        info->status = TGA_ERROR_READING_FILE;
        return info;
    }
    // A run-length file of a few bytes may announce a huge picture.
    if (!ccImageSizeAllowed("TGA", static_cast<unsigned>(info->width), static_cast<unsigned>(info->height))) {
        info->status = TGA_ERROR_MEMORY;
        return info;
    }
    // The trailing () zero-fills the pixels, so a run-length stream that ends early leaves the
    // rest clear.
    info->imageData = new (std::nothrow) unsigned char[pixelBytes(info)]();
    if (!info->imageData) {
        info->status = TGA_ERROR_MEMORY;
        return info;
    }
    // Run-length decoding cannot fail: a short stream only leaves pixels zero, and the status
    // still becomes TGA_OK.
    if (info->type == 10) {
        loadRunLength(data, length, offset, info);
    } else if (!ccTGALoadPixels(data, length, info)) {
        CCLog("TGA: pixel data shorter than %dx%d at %u bits", info->width, info->height, depth);
        info->status = TGA_ERROR_READING_FILE;
        return info;
    }
    info->status = TGA_OK;
    if (info->flipped) {
        ccTGAFlip(info);
        if (info->flipped)
            info->status = TGA_ERROR_MEMORY;
    }
    return info;
}

}  // namespace tessera

namespace tessera {

ccTGAImage* ccTGALoad(const char* fileName) {
    if (!fileName)
        return nullptr;
    unsigned long size = 0;
    // The plain read: map pictures are not stored scrambled.
    const std::unique_ptr<unsigned char[]> data(
        CCFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size));
    if (!data) {
        CCLog("TGA: cannot read %s", fileName);
        return nullptr;
    }
    return ccTGALoadFromData(data.get(), size);
}

}  // namespace tessera
