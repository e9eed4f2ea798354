/*
 * Decodes Base64 by shifting each alphabet value into a 24-bit group and writing three bytes for
 * every four characters, then turning a padded tail of two or three characters into one or two
 * bytes. The output stays in a malloc-owned holder until the end, so the early error return frees
 * it.
 */
#include "engine/base/base64.h"

#include <cstddef>
#include <cstdlib>

#include "engine/base/ccMallocBuffer.h"

namespace tessera {

namespace {

int alphabetValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    if (!out)
        return 0;
    *out = nullptr;
    // Four characters never give more than three bytes, so this covers every full group; for
    // example, 8 characters give a capacity of 7, of which at most 6 are written.
    const size_t capacity = static_cast<size_t>(inLength) * 3 / 4 + 1;
    ccMallocBuffer buffer(static_cast<unsigned char*>(std::malloc(capacity)));
    if (!buffer)
        return 0;

    size_t written = 0;
    unsigned int group = 0;
    int pending = 0;
    bool padded = false;
    // A null in skips the loop, so the result is 0 and out receives an empty buffer.
    for (unsigned int i = 0; in && i < inLength; ++i) {
        if (in[i] == '=') {
            padded = true;
            break;
        }
        int v = alphabetValue(in[i]);
        if (v < 0)
            continue;
        group = (group << 6) | static_cast<unsigned int>(v);
        if (++pending == 4) {
            buffer[written++] = static_cast<unsigned char>(group >> 16);
            buffer[written++] = static_cast<unsigned char>(group >> 8);
            buffer[written++] = static_cast<unsigned char>(group);
            group = 0;
            pending = 0;
        }
    }
    // Three leftover characters hold 18 bits, whose top 16 are two bytes; two hold 12 bits, whose
    // top 8 are one byte.
    if (padded) {
        if (pending == 1)
            return 0;
        if (pending == 3) {
            buffer[written++] = static_cast<unsigned char>(group >> 10);
            buffer[written++] = static_cast<unsigned char>(group >> 2);
        } else if (pending == 2) {
            buffer[written++] = static_cast<unsigned char>(group >> 4);
        }
    }
    *out = buffer.release();
    return static_cast<int>(written);
}

}  // namespace tessera
