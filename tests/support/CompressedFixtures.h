#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::test {

// Compressed data made inside tests, so no binary fixtures need to be stored.

std::string zlibCompress(const std::string& bytes);
std::string gzipCompress(const std::string& bytes);

// A CCZ file's bytes as they are meant to be read (before scrambling): the 16-byte header and a zlib stream.
// declaredLength defaults to the real length.
std::string makeCCZ(const std::string& bytes, uint16_t version = 2, uint16_t compression = 0,
                    int64_t declaredLength = -1);

struct ZipFixtureEntry {
    std::string name;   // entry name as stored; names ending in "/" are folders
    std::string bytes;
    bool deflate = true;
};

// Writes a zip archive with the entries in the given order; fails the test when it cannot.
void writeZipArchive(const std::string& path, const std::vector<ZipFixtureEntry>& entries);

// Overwrites a 32-bit little-endian field of an entry's central-directory record (offset from the record's
// start: 20 compressed size, 24 uncompressed size). Fails the test when the entry is not found.
void patchZipCentralField(std::string& archive, const std::string& entryName, size_t offset, uint32_t value);

}  // namespace tessera::test
