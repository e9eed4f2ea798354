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
    std::string name;  // entry name as stored; names ending in "/" are folders
    std::string bytes;
    bool deflate = true;
    // A Unix file mode (S_IFLNK | 0777 for a link whose bytes are its target), stored as a Unix archiver
    // stores it; 0 for none.
    uint32_t unixMode = 0;
};

// Writes a zip archive with the entries in the given order; fails the test when it cannot.
void writeZipArchive(const std::string& path, const std::vector<ZipFixtureEntry>& entries);

// Overwrites a 32-bit little-endian field of an entry's central-directory record (offset from the record's
// start: 20 compressed size, 24 uncompressed size). Fails the test when the entry is not found.
void patchZipCentralField(std::string& archive, const std::string& entryName, size_t offset, uint32_t value);

// Adds copies central-directory records that all point at the data of entryName, as a zip bomb built from
// overlapping entries does; the copies are named as entryName with its last four characters replaced by
// "0001", "0002", ... (entryName must end in four digits). Fails the test when the entry is not found.
void addEntriesSharingData(std::string& archive, const std::string& entryName, int copies);

}  // namespace tessera::test
