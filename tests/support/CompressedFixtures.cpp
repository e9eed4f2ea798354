/*
 * Makes compressed and archived test inputs: zlib and gzip streams through zlib's deflate, CCZ
 * files as a 16-byte header in front of a zlib stream, and zip archives through minizip. Two
 * helpers edit a finished archive's central directory in place, held as a string: one rewrites a
 * 4-byte field of one entry's record, the other appends renamed copies of that record.
 */
#include "tests/support/CompressedFixtures.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace tessera::test {

namespace {

// Compresses in one call at level 9. The output is sized by deflateBound, so Z_FINISH has room to
// end the stream. windowBits 15 gives a zlib wrapper, and 15+16 gives a gzip one.
std::string deflateWith(const std::string& bytes, int windowBits) {
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        ADD_FAILURE() << "deflateInit2 failed";
        return std::string();
    }
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        ADD_FAILURE() << "deflate did not finish";
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::string zlibCompress(const std::string& bytes) { return deflateWith(bytes, 15); }

std::string gzipCompress(const std::string& bytes) { return deflateWith(bytes, 15 + 16); }

std::string makeCCZ(const std::string& bytes, uint16_t version, uint16_t compression,
                    int64_t declaredLength) {
    // A negative declaredLength means the true length; any other value lets a test declare a wrong
    // one. The header is "CCZ!", then compression and version as big-endian 16-bit values, 4 zero
    // bytes, and the declared length big-endian, so 10 bytes gives 00 00 00 0A.
    const uint32_t declared =
        static_cast<uint32_t>(declaredLength < 0 ? static_cast<int64_t>(bytes.size()) : declaredLength);
    std::string out = "CCZ!";
    out += static_cast<char>(compression >> 8);
    out += static_cast<char>(compression & 0xFF);
    out += static_cast<char>(version >> 8);
    out += static_cast<char>(version & 0xFF);
    out += std::string(4, '\0');
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((declared >> shift) & 0xFF);
    return out + zlibCompress(bytes);
}

void writeZipArchive(const std::string& path, const std::vector<ZipFixtureEntry>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << "cannot create " << path;
    for (const ZipFixtureEntry& e : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        // The Unix mode goes in the high 16 bits of the external attributes.
        info.external_fa = static_cast<uLong>(e.unixMode) << 16;
        // Version made by: high byte 3 (Unix) when the entry carries a Unix mode.
        const uLong madeBy = e.unixMode ? (3u << 8) | 20 : 0;
        // Without deflate, the entry is stored with method 0 and level 0. -MAX_WBITS asks for raw
        // deflate data, with no zlib wrapper, as zip entries hold it.
        ASSERT_EQ(zipOpenNewFileInZip4(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       e.deflate ? Z_DEFLATED : 0, e.deflate ? 9 : 0, 0, -MAX_WBITS,
                                       DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0),
                  ZIP_OK)
            << e.name;
        if (!e.bytes.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, e.bytes.data(), static_cast<unsigned>(e.bytes.size())),
                      ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

void patchZipCentralField(std::string& archive, const std::string& entryName, size_t offset, uint32_t value) {
    const std::string signature("PK\x01\x02", 4);
    // Walks every central record signature. The name length sits at bytes 28–29, little-endian,
    // and the name starts at byte 46. In the matching record, the 4-byte value is written
    // little-endian at `offset`.
    for (size_t at = archive.find(signature); at != std::string::npos; at = archive.find(signature, at + 4)) {
        if (at + 46 > archive.size())
            break;
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(archive[at + i]); };
        const size_t nameLength = byte(28) | (byte(29) << 8);
        if (archive.compare(at + 46, nameLength, entryName) != 0 || nameLength != entryName.size())
            continue;
        for (int i = 0; i < 4; ++i)
            archive[at + offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return;
    }
    ADD_FAILURE() << "no central record for " << entryName;
}

namespace {

// Little-endian read: for bytes 34 12 at width 2, the loop takes 12 first and then 34, giving
// 0x1234.
uint32_t readLE(const std::string& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void writeLE(std::string& bytes, size_t at, int width, uint32_t value) {
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// Appends `copies` central records cloned from the named entry's record. Each clone's last four
// name characters are replaced by a four-digit counter that wraps after 9999, so "data.bin"
// becomes "data0001", "data0002" and so on. The clones keep the original's local header offset, so
// they all point at the same data. The directory's start is unchanged, and the end record's two
// entry counts and its directory size are raised to match.
void addEntriesSharingData(std::string& archive, const std::string& entryName, int copies) {
    const size_t end = archive.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos) << "no end of central directory";
    ASSERT_GE(entryName.size(), 4u);
    const size_t directory = readLE(archive, end + 16, 4);
    const size_t directorySize = readLE(archive, end + 12, 4);
    std::string record;
    for (size_t at = directory; at + 46 <= directory + directorySize;) {
        const size_t nameLength = readLE(archive, at + 28, 2);
        const size_t length = 46 + nameLength + readLE(archive, at + 30, 2) + readLE(archive, at + 32, 2);
        // If the name occurs more than once, the last matching record is the one cloned.
        if (archive.compare(at + 46, nameLength, entryName) == 0 && nameLength == entryName.size())
            record = archive.substr(at, length);
        at += length;
    }
    ASSERT_FALSE(record.empty()) << "no central record for " << entryName;
    std::string added;
    for (int i = 1; i <= copies; ++i) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", i % 10000);
        std::string copy = record;
        copy.replace(46 + entryName.size() - 4, 4, digits);
        added += copy;
    }
    std::string tail = archive.substr(end);
    archive = archive.substr(0, directory + directorySize) + added + tail;
    const size_t newEnd = directory + directorySize + added.size();
    writeLE(archive, newEnd + 8, 2, readLE(archive, newEnd + 8, 2) + copies);
    writeLE(archive, newEnd + 10, 2, readLE(archive, newEnd + 10, 2) + copies);
    writeLE(archive, newEnd + 12, 4, static_cast<uint32_t>(directorySize + added.size()));
}

}  // namespace tessera::test
