/*
 * Exercises the decompression and archive helpers on in-memory streams and temporary files built
 * by fixture helpers. It covers zlib and gzip memory inflation with and without a size hint, gzip
 * and CCZ file reading, whole-archive extraction, and single-entry reads through ZipFile and
 * CCFileUtils. Success cases compare output byte for byte. Failure cases seed out-pointers and
 * sizes with non-zero sentinels, so each check proves the failure resets them to null or 0.
 * Hostile archives come from patching fields of a valid archive, and the last tests bound memory
 * use with an allocation probe and check reasons captured from stdout.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "engine/base/ZipFile.h"
#include "engine/base/ZipUtils.h"
#include "tests/support/CompressedFixtures.h"
#include "tests/support/LargestAllocation.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using namespace tessera::test;
using Strings = std::vector<std::string>;

namespace {

// Text that compresses well but not trivially, so several inflate rounds are needed.
std::string sampleText(size_t size) {
    std::string text;
    text.reserve(size);
    unsigned int seed = 12345;
    while (text.size() < size) {
        // A linear congruential step keeps the text the same on every run while varying the
        // numbers, so the text neither compresses to almost nothing nor stays incompressible.
        seed = seed * 1103515245 + 12345;
        text += "line " + std::to_string(seed % 1000) + " of the sample text\n";
    }
    // The last line is usually cut part way so the result has exactly size bytes, e.g. 1048576 for
    // the one-megabyte case.
    text.resize(size);
    return text;
}

// Inflates through the hinted entry point and returns the output, or the marker "<null>" when no
// buffer came back, so an empty result and a missing one stay distinct. The status code is passed
// back only when a pointer is given.
std::string inflated(const std::string& stream, unsigned int hint, int* status = nullptr) {
    unsigned char* out = nullptr;
    unsigned int length = 0;
    int s =
        ZipUtils::ccInflateMemoryWithHint(reinterpret_cast<unsigned char*>(const_cast<char*>(stream.data())),
                                          static_cast<unsigned int>(stream.size()), &out, &length, hint);
    if (status)
        *status = s;
    std::string result = out ? std::string(reinterpret_cast<char*>(out), length) : std::string("<null>");
    // Buffers from the memory inflaters are released with delete[] throughout this file.
    delete[] out;
    return result;
}

// Buffers from the gzip and CCZ file readers are released with std::free instead, and a null
// buffer becomes the same "<null>" marker.
std::string fileFromMalloc(unsigned char* data, int length) {
    std::string result =
        data ? std::string(reinterpret_cast<char*>(data), static_cast<size_t>(length)) : "<null>";
    std::free(data);
    return result;
}

// Makes later writes of this process fail once a file would pass limit bytes, as on a full disk.
void limitFileSize(rlim_t limit) {
    // Ignoring SIGXFSZ turns a write past the limit into a failed call instead of a signal that
    // would end the test process.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl;
    getrlimit(RLIMIT_FSIZE, &rl);
    // Only the soft limit is lowered, and it stays in force for every later write by this process.
    rl.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &rl), 0);
}

}  // namespace

// A 256 KB hint makes the output buffer grow several times before the megabyte fits. The unhinted
// call must give the same bytes and return their count.
TEST(ZipUtilsTest, InflatesZlibAndGzipStreamsOfOneMegabyteExactly) {
    const std::string text = sampleText(1024 * 1024);
    const struct {
        const char* format;
        std::string stream;
    } cases[] = {{"zlib", zlibCompress(text)}, {"gzip", gzipCompress(text)}};
    for (const auto& c : cases) {
        int status = -1;
        EXPECT_EQ(inflated(c.stream, 256 * 1024, &status), text) << c.format;
        EXPECT_EQ(status, Z_OK) << c.format;

        unsigned char* out = nullptr;
        int n =
            ZipUtils::ccInflateMemory(reinterpret_cast<unsigned char*>(const_cast<char*>(c.stream.data())),
                                      static_cast<unsigned int>(c.stream.size()), &out);
        ASSERT_NE(out, nullptr) << c.format;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), text) << c.format;
        delete[] out;
    }
}

TEST(ZipUtilsTest, SmallAndZeroHintsGrowToTheWholeStream) {
    const std::string text = sampleText(70000);
    const std::string stream = zlibCompress(text);
    // Hints of 0, 1 and 100 all fall short of the 70000-byte output and the last one matches it
    // exactly, so both growth and a buffer that needs no growth are covered.
    for (unsigned int hint : {0u, 1u, 100u, 70000u})
        EXPECT_EQ(inflated(stream, hint), text) << hint;
    // Because inflated returns "<null>" for a missing buffer, an empty stream must still come back
    // as a non-null buffer of length 0.
    EXPECT_EQ(inflated(zlibCompress(""), 0), "");
}

TEST(ZipUtilsTest, BadStreamsGiveZeroAndNullWithoutGrowingForever) {
    const std::string text = sampleText(300000);
    const std::string zlib = zlibCompress(text);
    const std::string gzip = gzipCompress(text);
    std::string corrupt = zlib;
    // Flipping two adjacent bytes in the middle damages the deflate data itself. The next case
    // flips only the last byte, which belongs to the Adler-32 trailer.
    corrupt[corrupt.size() / 2] ^= 0x55;
    corrupt[corrupt.size() / 2 + 1] ^= 0x55;
    std::string badChecksum = zlib;
    badChecksum[badChecksum.size() - 1] ^= 0x01;
    const struct {
        const char* label;
        std::string stream;
    } cases[] = {
        {"not a stream", "this is plain text, not zlib"},
        {"empty", ""},
        {"zlib cut in half", zlib.substr(0, zlib.size() / 2)},
        {"zlib without its trailer", zlib.substr(0, zlib.size() - 4)},
        {"gzip cut in half", gzip.substr(0, gzip.size() / 2)},
        {"gzip header only", gzip.substr(0, 10)},
        {"corrupt middle", corrupt},
        {"wrong checksum", badChecksum},
    };
    for (const auto& c : cases) {
        // A non-null sentinel: the check below passes only if the call writes nullptr back rather
        // than leaving out untouched.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int n =
            ZipUtils::ccInflateMemory(reinterpret_cast<unsigned char*>(const_cast<char*>(c.stream.data())),
                                      static_cast<unsigned int>(c.stream.size()), &out);
        EXPECT_EQ(n, 0) << c.label;
        EXPECT_EQ(out, nullptr) << c.label;
        int status = Z_OK;
        // The hinted form must also fail for each of the same inputs, with no buffer and a non-OK
        // status.
        EXPECT_EQ(inflated(c.stream, 1024, &status), "<null>") << c.label;
        EXPECT_NE(status, Z_OK) << c.label;
    }
}

TEST(ZipUtilsTest, GzipFilesAreReadWholeAcrossBufferGrowth) {
    TempFolder folder;
    const struct {
        const char* label;
        size_t size;
    } cases[] = {
        {"empty", 0}, {"small", 1000}, {"exactly 512 KB", 512 * 1024}, {"past two growths", 2000000}};
    // The sizes are an empty file, a small one, exactly 512 KB and 2,000,000 bytes, chosen by
    // their labels around the reader's buffer growth. Each must come back whole, with its length
    // as the return value.
    for (const auto& c : cases) {
        const std::string text = sampleText(c.size);
        const std::string path = folder.write("f.gz", gzipCompress(text));
        unsigned char* out = nullptr;
        int n = ZipUtils::ccInflateGZipFile(path.c_str(), &out);
        EXPECT_EQ(n, static_cast<int>(c.size)) << c.label;
        EXPECT_EQ(fileFromMalloc(out, n), text) << c.label;
    }
}

TEST(ZipUtilsTest, BadGzipFilesGiveMinusOne) {
    TempFolder folder;
    const std::string gzip = gzipCompress(sampleText(600000));
    std::string badCrc = gzip;
    // Eight bytes from the end is the first byte of the gzip CRC-32, which comes before the
    // four-byte length in the trailer.
    badCrc[badCrc.size() - 8] ^= 0x01;
    std::string badData = gzip;
    badData[gzip.size() / 2] ^= 0x5A;
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"plain text", "not compressed at all\n"},
        {"truncated", gzip.substr(0, gzip.size() - 100)},
        {"header only", gzip.substr(0, 10)},
        {"wrong checksum", badCrc},
        {"corrupt data", badData},
    };
    for (const auto& c : cases) {
        const std::string path = folder.write("bad.gz", c.bytes);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::ccInflateGZipFile(path.c_str(), &out), -1) << c.label;
        EXPECT_EQ(out, nullptr) << c.label;
    }
    unsigned char* out = nullptr;
    // A file that does not exist fails the same way and leaves out null.
    EXPECT_EQ(ZipUtils::ccInflateGZipFile(folder.at("missing.gz").c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
}

TEST(ZipUtilsTest, CCZFilesAreDescrambledAndInflated) {
    TempFolder folder;
    const std::string text = sampleText(100000);
    // Versions 0, 1 and 2 are all accepted. writeScrambled stores the bytes in the scrambled form
    // the reader must undo before inflating.
    for (uint16_t version : {0, 1, 2}) {
        const std::string path = folder.writeScrambled("ok.ccz", makeCCZ(text, version));
        unsigned char* out = nullptr;
        int n = ZipUtils::ccInflateCCZFile(path.c_str(), &out);
        EXPECT_EQ(n, static_cast<int>(text.size())) << version;
        EXPECT_EQ(fileFromMalloc(out, n), text) << version;
    }
}

TEST(ZipUtilsTest, BadCCZFilesGiveMinusOne) {
    TempFolder folder;
    const std::string text = sampleText(5000);
    const std::string good = makeCCZ(text);
    std::string badSignature = good;
    // Altering the fourth byte breaks the leading signature.
    badSignature[3] = '?';
    // The declared length must equal the inflated length exactly: one byte more or less fails just
    // as 1 GB or 4 GB - 1 does. The last case is a valid CCZ written unscrambled, which must also
    // be refused.
    const struct {
        const char* label;
        std::string bytes;
        bool scramble;
    } cases[] = {
        {"version 3", makeCCZ(text, 3), true},
        {"compression type 1", makeCCZ(text, 2, 1), true},
        {"signature", badSignature, true},
        {"10-byte file", good.substr(0, 10), true},
        {"header only", good.substr(0, 16), true},
        {"empty", "", true},
        {"declares 1 GB", makeCCZ(text, 2, 0, 1 << 30), true},
        {"declares 4 GB - 1", makeCCZ(text, 2, 0, 0xFFFFFFFF), true},
        {"declares one byte more", makeCCZ(text, 2, 0, static_cast<int64_t>(text.size()) + 1), true},
        {"declares one byte less", makeCCZ(text, 2, 0, static_cast<int64_t>(text.size()) - 1), true},
        {"truncated stream", good.substr(0, good.size() - 50), true},
        {"stored without scrambling", good, false},
    };
    for (const auto& c : cases) {
        const std::string path =
            c.scramble ? folder.writeScrambled("bad.ccz", c.bytes) : folder.write("bad.ccz", c.bytes);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::ccInflateCCZFile(path.c_str(), &out), -1) << c.label;
        EXPECT_EQ(out, nullptr) << c.label;
    }
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::ccInflateCCZFile(folder.at("missing.ccz").c_str(), &out), -1);
}

TEST(ZipUtilsTest, ExtractToMakesFoldersAndFilesInNameOrder) {
    TempFolder folder;
    const std::string big = sampleText(300000);
    // d/a.txt is written before its own folder entry d/, and stored.bin is kept uncompressed, so
    // extraction must handle both this archive order and the stored method.
    writeZipArchive(folder.at("a.zip"), {{"d/a.txt", "alpha"},
                                         {"d/", ""},
                                         {"d/e/", ""},
                                         {"d/e/big.txt", big},
                                         {"stored.bin", std::string("\0\1\2", 3), false},
                                         {"empty.txt", ""}});
    // A file already at the destination must be replaced, not appended to or left alone.
    folder.write("out/stored.bin", "old contents to be replaced");
    EXPECT_TRUE(ZipUtils::ExtractTo(folder.at("a.zip").c_str(), folder.at("out").c_str(), 0));
    // The expected list is in name order, with folders marked by a trailing slash. empty.txt must
    // exist even though it has no content.
    EXPECT_EQ(folder.list(), (Strings{"a.zip", "out/", "out/d/", "out/d/a.txt", "out/d/e/", "out/d/e/big.txt",
                                      "out/empty.txt", "out/stored.bin"}));
    EXPECT_EQ(folder.read("out/d/a.txt"), "alpha");
    EXPECT_EQ(folder.read("out/d/e/big.txt"), big);
    EXPECT_EQ(folder.read("out/stored.bin"), std::string("\0\1\2", 3));

    // Extracting again over the existing folders succeeds.
    EXPECT_TRUE(ZipUtils::ExtractTo(folder.at("a.zip").c_str(), folder.at("out").c_str(), 1));
}

TEST(ZipUtilsTest, ExtractToRefusesWhatIsNotAnArchive) {
    TempFolder folder;
    // Starting with PK is not enough to pass as an archive.
    folder.write("not.zip", "PK but not really a zip archive");
    folder.makeFolder("out");
    EXPECT_FALSE(ZipUtils::ExtractTo(folder.at("not.zip").c_str(), folder.at("out").c_str(), 0));
    EXPECT_FALSE(ZipUtils::ExtractTo(folder.at("missing.zip").c_str(), folder.at("out").c_str(), 0));
    EXPECT_FALSE(ZipUtils::ExtractTo(nullptr, folder.at("out").c_str(), 0));
    // None of the three refusals may create anything, so out stays empty.
    EXPECT_EQ(folder.list(), (Strings{"not.zip", "out/"}));
}

TEST(ZipUtilsTest, HostileEntriesAreSkippedAndNothingLandsOutsideTheTarget) {
    // 300 bytes plus ".txt" gives a 304-byte name.
    const std::string longName = std::string(300, 'n') + ".txt";
    const struct {
        const char* label;
        std::vector<ZipFixtureEntry> entries;
    } cases[] = {
        {"parent folder", {{"../evil.txt", "x"}}},
        {"parent inside", {{"d/../../evil.txt", "x"}}},
        {"parent at the end", {{"d/..", "x"}}},
        {"absolute", {{"/tmp/tessera-evil.txt", "x"}}},
        {"name of 300 bytes", {{longName, "x"}}},
        {"folder missing from the archive", {{"nofolder/x.txt", "x"}}},
    };
    // Each hostile entry comes first and a plain good.txt follows it, so the checks show that
    // extraction reports failure yet still carries on past the bad entry.
    for (const auto& c : cases) {
        TempFolder folder;
        std::vector<ZipFixtureEntry> entries = c.entries;
        entries.push_back({"good.txt", "fine"});
        writeZipArchive(folder.at("h.zip"), entries);
        // Extracting two levels deep into a/b means "../" and "d/../../" would both land in a,
        // where the listing would show them.
        folder.makeFolder("a/b");
        EXPECT_FALSE(ZipUtils::ExtractTo(folder.at("h.zip").c_str(), folder.at("a/b").c_str(), 0)) << c.label;
        EXPECT_EQ(folder.list(), (Strings{"a/", "a/b/", "a/b/good.txt", "h.zip"})) << c.label;
        EXPECT_EQ(folder.read("a/b/good.txt"), "fine") << c.label;
    }
    TempFolder check;
    // Looks one level above a fresh temporary folder for tessera-evil.txt, the name the absolute
    // entry used.
    EXPECT_FALSE(check.exists("../tessera-evil.txt"));
}

TEST(ZipUtilsTest, UnreadableEntriesWriteNothingAndFail) {
    const std::string payload = "UNIQUE-PAYLOAD-" + sampleText(2000);
    std::string stored, deflated;
    {
        // The archives are built in a scratch folder and kept only as bytes, so each case below
        // starts in its own clean folder.
        TempFolder make;
        writeZipArchive(make.at("s.zip"), {{"bad.bin", payload, false}, {"good.txt", "fine"}});
        writeZipArchive(make.at("d.zip"), {{"bad.bin", payload, true}, {"good.txt", "fine"}});
        stored = make.read("s.zip");
        deflated = make.read("d.zip");
    }
    std::string flipped = stored;
    // The payload is stored uncompressed, so its marker can be found in the archive bytes. Index +
    // 3 is the 'Q', and XOR 0x20 turns it into 'q', leaving the data readable but its CRC wrong.
    flipped[flipped.find("UNIQUE-PAYLOAD") + 3] ^= 0x20;
    std::string hugeStored = stored, hugeDeflated = deflated, shortDeflated = deflated;
    // Offset 24 of the central record is the uncompressed size. It is set to 2 GB for the stored
    // entry, and to about 4 GB or 3 bytes for the deflated one; 3 is far short of the 2015-byte
    // payload.
    patchZipCentralField(hugeStored, "bad.bin", 24, 0x7FFFFFFF);
    patchZipCentralField(hugeDeflated, "bad.bin", 24, 0xFFFFFFF0);
    patchZipCentralField(shortDeflated, "bad.bin", 24, 3);
    const struct {
        const char* label;
        std::string archive;
    } cases[] = {
        {"checksum mismatch", flipped},
        {"stored entry declares 2 GB", hugeStored},
        {"deflated entry declares 4 GB", hugeDeflated},
        {"deflated entry declares 3 bytes", shortDeflated},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write("x.zip", c.archive);
        folder.makeFolder("out");
        EXPECT_FALSE(ZipUtils::ExtractTo(folder.at("x.zip").c_str(), folder.at("out").c_str(), 0)) << c.label;
        // Each case still writes good.txt and leaves no trace of bad.bin, not even an empty or
        // partial file.
        EXPECT_EQ(folder.list(), (Strings{"out/", "out/good.txt", "x.zip"})) << c.label;

        ZipFile zip(folder.at("x.zip"));
        // Seeded with 7 so the check shows that a failed read resets the size to 0.
        unsigned long size = 7;
        EXPECT_EQ(zip.getFileData("bad.bin", &size), nullptr) << c.label;
        EXPECT_EQ(size, 0u) << c.label;
    }

    TempFolder folder;
    // Cutting the last 30 bytes removes the archive's end record, so the archive fails to open and
    // nothing at all is written.
    folder.write("cut.zip", stored.substr(0, stored.size() - 30));
    folder.makeFolder("out");
    EXPECT_FALSE(ZipUtils::ExtractTo(folder.at("cut.zip").c_str(), folder.at("out").c_str(), 0));
    EXPECT_EQ(folder.list(), (Strings{"cut.zip", "out/"}));
}

TEST(ZipUtilsTest, DestinationsOver255BytesAreSkipped) {
    TempFolder folder;
    writeZipArchive(folder.at("l.zip"),
                    {{"a-rather-long-entry-name-of-forty-bytes.txt", "x"}, {"s.txt", "y"}});
    // Long enough that only the short name still fits in 255 bytes.
    const std::string deep = std::string(255 - folder.path().size() - 30, 'd');
    folder.makeFolder(deep);
    // With a folder path of P bytes, deep is 225 - P bytes long. The path of s.txt ends at P + 1 +
    // (225 - P) + 1 + 5 = 232 bytes, while the 43-byte name ends at 270, past 255.
    EXPECT_FALSE(ZipUtils::ExtractTo(folder.at("l.zip").c_str(), folder.at(deep).c_str(), 0));
    EXPECT_EQ(folder.list(), (Strings{deep + "/", deep + "/s.txt", "l.zip"}));
}

TEST(ZipUtilsTest, ReadOnlyAndFullTargetsFailWithoutPartialFiles) {
    TempFolder folder;
    const std::string big = sampleText(20000);
    writeZipArchive(folder.at("f.zip"), {{"big.txt", big}, {"d/", ""}});
    // /proc takes no new files or folders, even for root.
    EXPECT_FALSE(ZipUtils::ExtractTo(folder.at("f.zip").c_str(), "/proc", 0));

    folder.makeFolder("out");
    // The 4096-byte limit is below the 20000-byte big.txt, so its write fails part way. The
    // listing then shows that d/ was still made and no piece of big.txt remains.
    limitFileSize(4096);
    EXPECT_FALSE(ZipUtils::ExtractTo(folder.at("f.zip").c_str(), folder.at("out").c_str(), 0));
    EXPECT_EQ(folder.list(), (Strings{"f.zip", "out/", "out/d/"}));
}

TEST(ZipFileTest, FilterKeepsTheEntriesThatBeginWithIt) {
    TempFolder folder;
    writeZipArchive(folder.at("f.zip"), {{"d/", ""}, {"d/a.txt", "alpha"}, {"e.txt", "echo"}});
    // The second argument limits the archive to entries whose names start with "d/", so e.txt
    // cannot be reached until setFilter widens the filter.
    ZipFile zip(folder.at("f.zip"), "d/");
    unsigned long size = 0;
    unsigned char* data = zip.getFileData("d/a.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "alpha");
    delete[] data;
    // A folder entry reads as a non-null buffer of size 0.
    data = zip.getFileData("d/", &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;
    EXPECT_EQ(zip.getFileData("e.txt", &size), nullptr);
    // An empty entry name finds nothing, even though every name starts with it.
    EXPECT_EQ(zip.getFileData("", &size), nullptr);

    EXPECT_TRUE(zip.setFilter(""));
    data = zip.getFileData("e.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "echo");
    delete[] data;

    // After failing to open a missing archive, the ZipFile still exists, and every call below on
    // it fails.
    ZipFile closed(folder.at("missing.zip"));
    EXPECT_FALSE(closed.setFilter(""));
    EXPECT_EQ(closed.getFileData("e.txt", &size), nullptr);
    EXPECT_FALSE(closed.extractAll(folder.path()));
}

TEST(ZipFileTest, ArchivesThatCannotBeOpenedAreLoggedWithTheReason) {
    TempFolder folder;
    // A local-header signature followed by junk, an empty file and a folder all carry archive
    // names, but none can be read as an archive.
    folder.write("garbage.zip", "PK\x03\x04 but nothing after it");
    folder.write("empty.zip", "");
    folder.makeFolder("folder.zip");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"garbage.zip", "not a zip archive"},
        {"empty.zip", "not a zip archive"},
        {"folder.zip", "not a regular file"},
        {"missing.zip", "No such file or directory"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ZipUtils::ExtractTo(folder.at(c.name).c_str(), folder.path().c_str(), 0)) << c.name;
        // The whole captured line must match, path and reason included. For a missing file the
        // reason is the system's message for ENOENT.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Tessera: ZipFile: cannot open " + folder.at(c.name) + ": " + c.reason + "\n");
    }
}

TEST(ZipFileTest, FileUtilsReadOneEntryByItsExactName) {
    TempFolder folder;
    // a.txt, A.txt and a.txt.bak differ only by case or suffix, so each lookup must match the full
    // name exactly, case included.
    writeZipArchive(folder.at("r.zip"), {{"a.txt", "lower"}, {"A.txt", "upper"}, {"a.txt.bak", "backup"}});
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const std::string zip = folder.at("r.zip");
    const struct {
        const char* zipPath;
        const char* entry;
        const char* expected;  // null: no data
    } cases[] = {
        {zip.c_str(), "a.txt", "lower"},
        {zip.c_str(), "A.txt", "upper"},
        {zip.c_str(), "a.txt.bak", "backup"},
        {zip.c_str(), "b.txt", nullptr},
        {zip.c_str(), "a.tx", nullptr},
        {zip.c_str(), nullptr, nullptr},
        {"", "a.txt", nullptr},
        {nullptr, "a.txt", nullptr},
        {"/nonexistent/r.zip", "a.txt", nullptr},
    };
    for (const auto& c : cases) {
        // 99 is a sentinel, so each failure, including null or empty paths and a null entry name,
        // is seen to reset the size to 0.
        unsigned long size = 99;
        unsigned char* data = files->getFileDataFromZip(c.zipPath, c.entry, &size);
        if (c.expected) {
            ASSERT_NE(data, nullptr) << c.entry;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), c.expected);
        } else {
            EXPECT_EQ(data, nullptr) << (c.entry ? c.entry : "null");
            EXPECT_EQ(size, 0u);
        }
        delete[] data;
    }
}

TEST(ZipUtilsTest, PipesAndDevicesAreRefusedWithoutBlocking) {
    TempFolder folder;
    // Reading a FIFO that has no writer can block, and /dev/zero never ends, so reading either one
    // without checking would stall. Every call here must return a failure promptly, and the size
    // seeded with 5 must come back as 0.
    ASSERT_EQ(mkfifo(folder.at("pipe").c_str(), 0600), 0);
    const std::string paths[] = {folder.at("pipe"), "/dev/zero"};
    for (const std::string& path : paths) {
        unsigned char* out = nullptr;
        EXPECT_EQ(ZipUtils::ccInflateGZipFile(path.c_str(), &out), -1) << path;
        EXPECT_EQ(ZipUtils::ccInflateCCZFile(path.c_str(), &out), -1) << path;
        EXPECT_FALSE(ZipUtils::ExtractTo(path.c_str(), folder.path().c_str(), 0)) << path;
        unsigned long size = 5;
        EXPECT_EQ(CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size), nullptr) << path;
        EXPECT_EQ(size, 0u) << path;
        EXPECT_EQ(CCFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), "a", &size), nullptr)
            << path;
    }
}

// A few hundred bytes whose central directory declares gigabytes: the record is refused before anything of
// the declared size is allocated, whichever way the entry is read.
TEST(ZipFileTest, EntriesDeclaringMoreThanTheArchiveHoldsAreRefusedBeforeAllocating) {
    std::string archive;
    {
        TempFolder make;
        writeZipArchive(make.at("a.zip"), {{"huge.bin", sampleText(300), true}, {"ok.txt", "fine"}});
        archive = make.read("a.zip");
    }
    const uint32_t kCompressed = 80u << 20;     // 80 MiB of data in an archive of a few hundred bytes
    const uint32_t kUncompressed = 1600000000;  // 1.6 GB
    const struct {
        const char* label;
        uint32_t method;
        uint32_t compressed;
        const char* line;
    } cases[] = {
        {"unknown method", 12, kCompressed, "uses compression method 12"},
        {"deflate data past the end", 8, kCompressed, "past the end of the archive"},
        {"stored data past the end", 0, kUncompressed, "past the end of the archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bytes = archive;
        // The method is 16 bits at 10; the 32-bit write also clears the time after it, which nothing reads.
        patchZipCentralField(bytes, "huge.bin", 10, c.method);
        // Offset 20 is the compressed size. 80 MiB points far past the end of a file under 600
        // bytes, and for stored data the compressed size is the same 1.6 GB as the uncompressed
        // one.
        patchZipCentralField(bytes, "huge.bin", 20, c.compressed);
        patchZipCentralField(bytes, "huge.bin", 24, kUncompressed);
        // Keeping the archive under 600 bytes is what makes the declared sizes impossible.
        ASSERT_LT(bytes.size(), 600u);
        TempFolder folder;
        folder.write("x.zip", bytes);
        folder.makeFolder("out");
        // The allowed peak grows with the archive, e.g. 580 bytes → 598,560 bytes. That is
        // hundreds of times less than either declared size, so any allocation of the declared size
        // breaks the bound.
        const size_t bound = bytes.size() * 1032;

        testing::internal::CaptureStdout();
        unsigned long size = 7;
        unsigned char* data = nullptr;
        size_t largest = 0;
        {
            // The probe records the largest allocation made while it lives, so its value is read
            // before the block ends.
            LargestAllocation probe;
            data = CCFileUtils::sharedFileUtils()->getFileDataFromZip(folder.at("x.zip").c_str(), "huge.bin",
                                                                      &size);
            largest = probe.bytes();
        }
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
        delete[] data;
        EXPECT_LE(largest, bound);

        bool extracted = true;
        {
            LargestAllocation probe;
            extracted = ZipUtils::ExtractTo(folder.at("x.zip").c_str(), folder.at("out").c_str(), 0);
            largest = probe.bytes();
        }
        // Stdout is captured across both reads, so the log holds lines from each; the check only
        // requires the expected reason to appear somewhere in it.
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(extracted);
        EXPECT_LE(largest, bound);
        // Refusing huge.bin must not stop ok.txt from being extracted.
        EXPECT_EQ(folder.list(), (Strings{"out/", "out/ok.txt", "x.zip"}));
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
}
