#pragma once

namespace tessera {

// In-memory inflation, gzip and CCZ files, and extraction of zip archives.
// Buffers from the inflaters of memory are made with new[] (free with delete[]); those of the gzip and CCZ
// file readers come from malloc (free with free()).
class ZipUtils {
public:
    // Inflates a zlib or gzip stream (recognised by its header) into a buffer that starts at outLengthHint
    // bytes and doubles as needed. Returns a zlib status, Z_OK (0) on success with out and outLength set.
    // On failure out is freed and set to null, outLength is 0; input that ends before the stream does fails
    // with Z_DATA_ERROR.
    static int ccInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                       unsigned int* outLength, unsigned int outLengthHint);
    // The same; returns the number of bytes produced, or 0 with out null on failure.
    static int ccInflateMemoryWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                       unsigned int outLengthHint);
    // ccInflateMemoryWithHint with a hint of 256 KB.
    static int ccInflateMemory(unsigned char* in, unsigned int inLength, unsigned char** out);

    // Reads a gzip file (path used as given) whole; the number of bytes, or -1 with out null. Files that are
    // not gzip streams, and truncated or corrupt ones, give -1.
    static int ccInflateGZipFile(const char* path, unsigned char** out);
    // Reads a CCZ file through the descrambling read of the file utilities and inflates it; the uncompressed
    // length, or -1 with out null (bad header, a declared length the stream cannot hold, corrupt data, or
    // data shorter than declared).
    static int ccInflateCCZFile(const char* path, unsigned char** out);

    // Extracts every entry of the archive under destDir (see ZipFile::extractAll). Entries with absolute
    // names, ".." parts or names of 256 bytes or more, repeated names, symbolic links, entries sharing their
    // data with others, entries that cannot be read and files that cannot be written are skipped (nothing is
    // written for them, and a file they would have replaced is kept) and make the result false. flags is not
    // used.
    static bool ExtractTo(const char* zipPath, const char* destDir, int flags);
};

}  // namespace tessera
