/*
 * Inflates zlib or gzip data held in memory, reads whole gzip files and CCZ files, and extracts
 * zip archives through ZipFile. Any length the input declares is checked against a deflate
 * expansion bound before memory of that size is allocated. The memory inflater returns a new[]
 * buffer, while the gzip and CCZ readers return malloc blocks. Every reader leaves *out null when
 * it fails.
 */
#include "engine/base/ZipUtils.h"

#include <sys/stat.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/ZipFile.h"
#include "engine/base/ccMallocBuffer.h"

namespace tessera {

namespace {

// Deflate cannot expand data by more than this factor; a declared length beyond it cannot be true.
constexpr unsigned long kMaxDeflateRatio = 1032;

// A hint of 0 (an empty tile layer) would never grow by doubling.
constexpr unsigned int kSmallestInflateBuffer = 1024;

// Example: 100 compressed bytes allow at most 100 * 1032 + 64 = 103264 declared bytes.
bool declaredLengthFits(unsigned long declared, unsigned long compressed) {
    return declared <= compressed * kMaxDeflateRatio + 64;
}

}  // namespace

// Returns a zlib status. On success *out holds a new[] buffer whose first *outLength bytes are the
// inflated data, and the buffer may be larger than that. On failure *out is null and *outLength is
// 0.
int ZipUtils::ccInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                      unsigned int* outLength, unsigned int outLengthHint) {
    if (!out || !outLength)
        return Z_STREAM_ERROR;
    *out = nullptr;
    *outLength = 0;
    // Example: a hint of 0 starts at 1024 bytes, and a hint of 4096 starts at 4096.
    unsigned int bufferSize = outLengthHint < kSmallestInflateBuffer ? kSmallestInflateBuffer : outLengthHint;
    // Not zero-filled: inflate writes what is kept.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bufferSize]);
    if (!buffer)
        return Z_MEM_ERROR;

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    stream.next_in = in;
    // A null input counts as empty, so inflate makes no progress and the room check below returns
    // Z_DATA_ERROR.
    stream.avail_in = in ? inLength : 0;
    stream.next_out = buffer.get();
    stream.avail_out = bufferSize;

    // 15 + 32: a zlib or a gzip header is recognised by itself.
    int status = inflateInit2(&stream, 15 + 32);
    if (status != Z_OK)
        return status;

    for (;;) {
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            break;
        if (status == Z_NEED_DICT)
            status = Z_DATA_ERROR;
        // Z_BUF_ERROR is not fatal here. It means no progress could be made, and the room check
        // below decides between growing the buffer and reporting truncated input.
        if (status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
            inflateEnd(&stream);
            return status;
        }
        if (stream.avail_out > 0) {
            // Room left but no end of stream: the input ran out before the stream did.
            inflateEnd(&stream);
            return Z_DATA_ERROR;
        }
        // Doubling past UINT_MAX would wrap, and avail_out can only hold an unsigned int.
        if (bufferSize > UINT_MAX / 2) {
            inflateEnd(&stream);
            return Z_MEM_ERROR;
        }
        const unsigned int grown = bufferSize * 2;
        std::unique_ptr<unsigned char[]> bigger(new (std::nothrow) unsigned char[grown]);
        if (!bigger) {
            inflateEnd(&stream);
            return Z_MEM_ERROR;
        }
        // Only the bytes inflated so far are copied, and the stream resumes at the old end.
        // Example: a full 1024-byte buffer becomes 2048 bytes, with next_out at offset 1024 and
        // 1024 bytes free.
        std::memcpy(bigger.get(), buffer.get(), bufferSize);
        buffer = std::move(bigger);
        stream.next_out = buffer.get() + bufferSize;
        stream.avail_out = grown - bufferSize;
        bufferSize = grown;
    }

    // The bytes written are the buffer's size minus the room left, not the whole buffer.
    const unsigned int produced = bufferSize - stream.avail_out;
    status = inflateEnd(&stream);
    if (status != Z_OK)
        return status;
    *outLength = produced;
    *out = buffer.release();
    return Z_OK;
}

// Returns the inflated length, or 0 on failure. A successful empty result also returns 0, but then
// *out is not null.
int ZipUtils::ccInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                      unsigned int outLengthHint) {
    if (!out)
        return 0;
    unsigned int produced = 0;
    int status = ccInflateMemoryWithHint(in, inLength, out, &produced, outLengthHint);
    if (status != Z_OK)
        return 0;  // out was left null
    return static_cast<int>(produced);
}

int ZipUtils::ccInflateMemory(unsigned char* in, unsigned int inLength, unsigned char** out) {
    // The first buffer is 256 KB, and it doubles from there as needed.
    return ccInflateMemoryWithHint(in, inLength, out, 256 * 1024);
}

// Reads a whole gzip file into a malloc block. Returns its length, or -1 with *out null.
int ZipUtils::ccInflateGZipFile(const char* path, unsigned char** out) {
    if (!out)
        return -1;
    *out = nullptr;
    if (!path)
        return -1;
    // Opening a pipe or a device could block for ever; only regular files are opened.
    struct stat info;
    gzFile file = stat(path, &info) == 0 && S_ISREG(info.st_mode) ? gzopen(path, "rb") : nullptr;
    if (!file) {
        CCLog("ZipUtils: cannot open gzip file %s", path);
        return -1;
    }

    unsigned int request = 512 * 1024;
    size_t capacity = request;
    ccMallocBuffer buffer(static_cast<unsigned char*>(std::malloc(capacity)));
    if (!buffer) {
        gzclose(file);
        return -1;
    }
    size_t total = 0;
    bool failed = false;
    for (;;) {
        int got = gzread(file, buffer.get() + total, request);
        if (got < 0) {
            failed = true;
            break;
        }
        total += static_cast<size_t>(got);
        // A short read means the end of the file, or an error that gzerror reports below.
        if (static_cast<unsigned int>(got) != request)
            break;
        if (request > (INT_MAX - total) / 2) {
            failed = true;  // the result must fit the int it is returned in
            break;
        }
        // Requests of 512 KB, 1 MB, 2 MB ... appended to buffers of 512 KB, 1.5 MB, 3.5 MB ...
        request *= 2;
        // realloc keeps the contract of a buffer the caller frees with free().
        auto* grown = static_cast<unsigned char*>(std::realloc(buffer.get(), capacity + request));
        if (!grown) {
            failed = true;
            break;
        }
        (void)buffer.release();
        buffer.reset(grown);
        capacity += request;
    }

    int error = Z_OK;
    // gzclose frees the message, so it is copied first.
    const std::string message = gzerror(file, &error);
    // zlib reads non-gzip files as they are; this reader only accepts gzip streams.
    const bool plain = gzdirect(file) != 0;
    // An error that only gzerror reveals still fails the read, even when gzread returned a
    // non-negative count.
    if (!failed && error != Z_OK && error != Z_STREAM_END)
        failed = true;
    gzclose(file);
    if (failed || plain) {
        CCLog("ZipUtils: cannot read gzip file %s: %s", path, plain ? "not a gzip stream" : message.c_str());
        return -1;
    }
    *out = buffer.release();
    return static_cast<int>(total);
}

// The CCZ header is 16 bytes: the signature "CCZ!", a big-endian compression type at bytes 4–5,
// the version at 6–7 and the declared length at 12–15. Only type 0 is read, and its payload is
// passed to uncompress as a zlib stream.
int ZipUtils::ccInflateCCZFile(const char* path, unsigned char** out) {
    if (!out)
        return -1;
    *out = nullptr;
    if (!path)
        return -1;

    unsigned long fileLength = 0;
    std::unique_ptr<unsigned char[]> data(
        CCFileUtils::sharedFileUtils()->getFileDataUnscrambled(path, "rb", &fileLength));
    // Logs the reason and returns -1, with *out already null.
    auto fail = [&](const char* reason) {
        CCLog("ZipUtils: cannot read CCZ file %s: %s", path, reason);
        return -1;
    };
    if (!data || fileLength == 0)
        return fail("no data");
    if (fileLength < 16)
        return fail("shorter than the 16-byte header");
    if (std::memcmp(data.get(), "CCZ!", 4) != 0)
        return fail("signature is not CCZ!");
    const unsigned int compression = (data[4] << 8) | data[5];
    const unsigned int version = (data[6] << 8) | data[7];
    if (version > 2)
        return fail("unsupported version");
    if (compression != 0)
        return fail("unsupported compression type");
    // Example: bytes 00 01 00 00 give a declared length of 65536.
    const unsigned long declared =
        (static_cast<unsigned long>(data[12]) << 24) | (data[13] << 16) | (data[14] << 8) | data[15];
    const unsigned long streamLength = fileLength - 16;
    // The limit is INT_MAX because the length is returned as an int.
    if (declared > INT_MAX || !declaredLengthFits(declared, streamLength))
        return fail("declared length does not fit the data");

    // A declared length of 0 still gets a one-byte block, so a null from malloc can only mean it
    // is out of memory.
    ccMallocBuffer buffer(static_cast<unsigned char*>(std::malloc(declared ? declared : 1)));
    if (!buffer)
        return fail("out of memory");
    // uncompress takes the buffer's capacity in produced and writes back how many bytes it made.
    uLongf produced = declared;
    int status = uncompress(buffer.get(), &produced, data.get() + 16, streamLength);
    // A stream that ends early leaves produced short of declared. A stream longer than declared
    // runs out of room and fails with a non-OK status.
    if (status != Z_OK || produced != declared)
        return fail(status != Z_OK ? "corrupt or truncated stream" : "stream shorter than declared");
    *out = buffer.release();
    return static_cast<int>(declared);
}

// Opens the archive with no filter, so every entry is extracted. Returns false for a null
// argument, otherwise whatever extractAll decides.
bool ZipUtils::ExtractTo(const char* zipPath, const char* destDir, int flags) {
    if (!zipPath || !destDir) {
        CCLog("ZipUtils: ExtractTo needs an archive path and a destination folder");
        return false;
    }
    ZipFile zip(zipPath, "");
    return zip.extractAll(destDir);
}

}  // namespace tessera
