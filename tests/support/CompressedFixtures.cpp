#include "tests/support/CompressedFixtures.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstring>

namespace tessera::test {

namespace {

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
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) ADD_FAILURE() << "deflate did not finish";
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::string zlibCompress(const std::string& bytes) { return deflateWith(bytes, 15); }

std::string gzipCompress(const std::string& bytes) { return deflateWith(bytes, 15 + 16); }

std::string makeCCZ(const std::string& bytes, uint16_t version, uint16_t compression, int64_t declaredLength) {
    const uint32_t declared = static_cast<uint32_t>(declaredLength < 0 ? static_cast<int64_t>(bytes.size())
                                                                       : declaredLength);
    std::string out = "CCZ!";
    out += static_cast<char>(compression >> 8);
    out += static_cast<char>(compression & 0xFF);
    out += static_cast<char>(version >> 8);
    out += static_cast<char>(version & 0xFF);
    out += std::string(4, '\0');
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((declared >> shift) & 0xFF);
    return out + zlibCompress(bytes);
}

void writeZipArchive(const std::string& path, const std::vector<ZipFixtureEntry>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << "cannot create " << path;
    for (const ZipFixtureEntry& e : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        ASSERT_EQ(zipOpenNewFileInZip(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      e.deflate ? Z_DEFLATED : 0, e.deflate ? 9 : 0),
                  ZIP_OK)
            << e.name;
        if (!e.bytes.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, e.bytes.data(), static_cast<unsigned>(e.bytes.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

void patchZipCentralField(std::string& archive, const std::string& entryName, size_t offset, uint32_t value) {
    const std::string signature("PK\x01\x02", 4);
    for (size_t at = archive.find(signature); at != std::string::npos; at = archive.find(signature, at + 4)) {
        if (at + 46 > archive.size()) break;
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(archive[at + i]); };
        const size_t nameLength = byte(28) | (byte(29) << 8);
        if (archive.compare(at + 46, nameLength, entryName) != 0 || nameLength != entryName.size()) continue;
        for (int i = 0; i < 4; ++i) archive[at + offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return;
    }
    ADD_FAILURE() << "no central record for " << entryName;
}

}  // namespace tessera::test
