/*
 * Runs ZipUtils:ExtractTo from Lua scripts, passing the archive and destination as Lua globals and
 * reading the refusal messages from captured stdout. The first test unpacks an archive with
 * folders, stored and deflated entries, a 3 MB file and an empty file over an older copy, then
 * checks the tree, the contents and the folder mode. The second builds hostile archives, some by
 * patching central-directory fields. It checks that each one returns false, writes only the good
 * entry and leaves the earlier file alone. The third covers bad arguments, non-archives and
 * destinations that cannot be written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scripting/LuaModules.h"
#include "tests/scripting/LuaTestSupport.h"
#include "tests/support/CompressedFixtures.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using namespace tessera::test;
using Strings = std::vector<std::string>;

namespace {

// ZipUtils from Lua, opened the way start-up opens the program's modules. `zip` and `dest` are globals
// naming the archive and the destination folder.
class ZipUtilsBindingsTest : public LuaEngineTest {
protected:
    void SetUp() override {
        LuaEngineTest::SetUp();
        // Registration may leave values on the stack; emptying it gives every later text() and
        // errorOf() script the same bare stack.
        registerScriptModules(L);
        lua_settop(L, 0);
    }
    // Sets the globals that extract() reads, so it must run before each extract(); calling it
    // again replaces both, as the switch to none.zip does.
    void setPaths(const std::string& zip, const std::string& dest) {
        lua_pushstring(L, zip.c_str());
        lua_setglobal(L, "zip");
        lua_pushstring(L, dest.c_str());
        lua_setglobal(L, "dest");
    }
    // The script's ExtractTo of zip into dest, with the log lines it wrote.
    std::string extract(std::string* log = nullptr) {
        // Capture starts and ends around the script in every call, even when the caller wants no
        // log, so captures never nest across calls.
        testing::internal::CaptureStdout();
        // The trailing 0 is the flag the binding insists on; the boolean result comes back as the
        // text "true" or "false".
        std::string result = text("ZipUtils:ExtractTo(zip, dest, 0)");
        std::string printed = testing::internal::GetCapturedStdout();
        if (log)
            *log = printed;
        return result;
    }
};

// NUL bytes compress to almost nothing, which keeps the 3 MB entry and the bomb's shared 2 MB data
// small on disk.
std::string zeros(size_t n) { return std::string(n, '\0'); }

TEST_F(ZipUtilsBindingsTest, AScriptExtractsAnArchiveIntoTheWritableFolder) {
    TempFolder folder;
    // The trailing "end" makes a copy that is cut short or padded with zeros differ from the
    // expected bytes.
    const std::string big = zeros(3 * 1024 * 1024) + "end";
    // Folder entries carry a trailing slash and no data. The false on readme.txt makes it stored
    // rather than deflated, matching how s.zip and d.zip are built below.
    writeZipArchive(folder.at("pack.zip"), {{"ui/", ""},
                                            {"ui/main.lua", "return 'main'"},
                                            {"ui/img/", ""},
                                            {"ui/img/big.bin", big},
                                            {"readme.txt", "stored bytes", false},
                                            {"empty.txt", ""}});
    // Creates tmpres before the extraction and puts a file there that the archive's readme.txt
    // must overwrite.
    folder.write("tmpres/readme.txt", "an older file the archive replaces");
    setPaths(folder.at("pack.zip"), folder.at("tmpres"));
    std::string log;
    EXPECT_EQ(extract(&log), "true") << log;
    // The exact sorted listing shows that no temporary file or stray entry remains next to the
    // unpacked ones.
    EXPECT_EQ(folder.list(),
              (Strings{"pack.zip", "tmpres/", "tmpres/empty.txt", "tmpres/readme.txt", "tmpres/ui/",
                       "tmpres/ui/img/", "tmpres/ui/img/big.bin", "tmpres/ui/main.lua"}));
    EXPECT_EQ(folder.read("tmpres/ui/main.lua"), "return 'main'");
    EXPECT_EQ(folder.read("tmpres/ui/img/big.bin"), big);
    EXPECT_EQ(folder.read("tmpres/readme.txt"), "stored bytes");
    struct stat info;
    ASSERT_EQ(stat(folder.at("tmpres/ui/img").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Mask 0027 selects group-write and every "other" bit: 0750 & 0027 = 0, whereas 0755 & 0027 =
    // 5 would fail.
    EXPECT_EQ(info.st_mode & 0027, 0u) << "folders are made with mode 0750";

    // The script reads what was unpacked through the normal file access.
    EXPECT_EQ(text("dofile(dest .. '/ui/main.lua')"), "main");
    // Unpacking again over the same files succeeds; an archive without entries too.
    EXPECT_EQ(extract(), "true");
    // An empty entry list gives an archive with no entries, which must still count as success.
    writeZipArchive(folder.at("none.zip"), {});
    setPaths(folder.at("none.zip"), folder.at("tmpres"));
    EXPECT_EQ(extract(&log), "true") << log;
}

TEST_F(ZipUtilsBindingsTest, HostileArchivesWriteNothingOutsideTheDestinationAndFail) {
    // 8 + 5000 bytes. The "PAYLOAD" prefix lets the stored copy's data be found literally in the
    // archive bytes.
    const std::string payload = "PAYLOAD-" + std::string(5000, 'p');
    std::string stored, deflated;
    {
        // Archives are built in a throwaway folder and only their bytes are kept, so each case can
        // write its own copy.
        TempFolder make;
        writeZipArchive(make.at("s.zip"), {{"good.txt", "fine"}, {"keep.txt", payload, false}});
        writeZipArchive(make.at("d.zip"), {{"good.txt", "fine"}, {"keep.txt", payload, true}});
        stored = make.read("s.zip");
        deflated = make.read("d.zip");
    }
    // Takes the archive by value, so each case patches a fresh copy of keep.txt's central record.
    // As the case labels use them, offset 24 is the uncompressed size and 20 the compressed size.
    auto patched = [](std::string archive, size_t offset, uint32_t value) {
        patchZipCentralField(archive, "keep.txt", offset, value);
        return archive;
    };
    std::string badCrc = stored;
    // Flips bit 0x20 of the 'L' in "PAYLOAD", turning it into 'l'. The sizes stay valid, and
    // because the data is stored, only the checksum can reveal the change.
    badCrc[badCrc.find("PAYLOAD") + 3] ^= 0x20;
    std::string bomb;
    {
        TempFolder make;
        // 2 MB of zeros in a few kilobytes, shared by 300 entries: 600 MB when unpacked.
        writeZipArchive(make.at("b.zip"), {{"good.txt", "fine"}, {"bomb0000", zeros(2 * 1024 * 1024)}});
        bomb = make.read("b.zip");
        // bomb0000 plus 299 added entries gives 300 entries pointing at the same compressed data;
        // good.txt comes before them here.
        addEntriesSharingData(bomb, "bomb0000", 299);
    }

    struct Case {
        const char* label;
        // An empty archive field selects this list.
        std::vector<ZipFixtureEntry> entries;  // with "good.txt" written after them; or
        std::string archive;                   // the archive's bytes as they are
        const char* logged;                    // part of the log line that names the refusal
    };
    // 300 bytes is longer than a name can be, so the refusal quotes the real length.
    const std::string longName = std::string(300, 'n');
    // Fits in the 255 bytes of a name, but not in 255 bytes of path under the destination.
    const std::string longPath = std::string(250, 'q');
    // Every case expects false, a log naming the refusal, good.txt written and the earlier
    // keep.txt kept. The duplicate, link and folder-over-file cases also require that neither the
    // offending entry nor anything it names appears.
    const Case cases[] = {
        {"absolute name", {{"/ABSOLUTE/evil.txt", "x"}}, "", "absolute or \"..\" path"},
        {"parent folder", {{"../evil.txt", "x"}}, "", "absolute or \"..\" path"},
        {"parent inside", {{"d/../../evil.txt", "x"}}, "", "absolute or \"..\" path"},
        {"parent as a folder", {{"../", ""}, {"../evil.txt", "x"}}, "", "absolute or \"..\" path"},
        {"name over 255 bytes", {{longName, "x"}}, "", "whose name is 300 bytes long"},
        {"path over 255 bytes", {{longPath, "x"}}, "", "destination path longer than 255 bytes"},
        {"symbolic link and a file through it",
         {{"link", "../..", false, S_IFLNK | 0777}, {"link/escape.txt", "x"}},
         "",
         "symbolic link"},
        {"duplicate names",
         {{"dup.txt", "first"}, {"dup.txt", "second"}},
         "",
         "the name appears more than once"},
        {"folder over a file",
         {{"keep.txt/", ""}, {"keep.txt/inner.txt", "x"}},
         "",
         "something other than a folder"},
        {"bad checksum", {}, badCrc, "entry keep.txt is truncated or corrupt"},
        {"stored size of 2 GB", {}, patched(stored, 24, 0x7FFFFFFF), "more than its data can hold"},
        {"deflated size of 4 GB", {}, patched(deflated, 24, 0xFFFFFFF0), "more than its data can hold"},
        {"size shorter than the data", {}, patched(deflated, 24, 100), "entry keep.txt"},
        {"compressed size past the archive's end", {}, patched(deflated, 20, 0x00FFFFFF), "keep.txt"},
        {"zip bomb of overlapping entries", {}, bomb, "its data overlaps another entry's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        std::string archive = c.archive;
        // Cases that give only entries build their archive here, with good.txt always last.
        if (archive.empty()) {
            std::vector<ZipFixtureEntry> entries = c.entries;
            entries.push_back({"good.txt", "fine"});
            // A leading '/' is prefixed with a path inside the temp folder. If the absolute-name
            // check failed, the file would land under "outside", where the listing catches it,
            // instead of at the filesystem root.
            for (ZipFixtureEntry& e : entries)
                if (e.name[0] == '/')
                    e.name = folder.at("outside") + e.name;
            writeZipArchive(folder.at("h.zip"), entries);
        } else {
            folder.write("h.zip", archive);
        }
        // The destination a/b is created by this write. Cases naming keep.txt must leave this
        // content in place.
        folder.write("a/b/keep.txt", "the file from before");
        setPaths(folder.at("h.zip"), folder.at("a/b"));
        std::string log;
        EXPECT_EQ(extract(&log), "false");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Nothing beside the destination, no temporary file left, the old file untouched, the good entry
        // there.
        EXPECT_EQ(folder.list(), (Strings{"a/", "a/b/", "a/b/good.txt", "a/b/keep.txt", "h.zip"}));
        EXPECT_EQ(folder.read("a/b/good.txt"), "fine");
        EXPECT_EQ(folder.read("a/b/keep.txt"), "the file from before");
    }
}

TEST_F(ZipUtilsBindingsTest, BadArgumentsAndUnwritableDestinationsFailCleanly) {
    TempFolder folder;
    // The text starts with the zip local-header signature, so a check of the first four bytes
    // alone would accept it.
    folder.write("not.zip", "PK\x03\x04 this is not an archive");
    writeZipArchive(folder.at("ok.zip"), {{"d/", ""}, {"d/a.txt", "alpha"}, {"top.txt", "top"}});
    // A regular file used as a destination, where ExtractTo needs a folder.
    folder.write("file", "a file where a folder should be");
    folder.makeFolder("out");
    const struct {
        const char* call;
        const char* result;
        const char* logged;
    } cases[] = {
        {"ZipUtils:ExtractTo(root .. '/missing.zip', root .. '/out', 0)", "false",
         "No such file or directory"},
        {"ZipUtils:ExtractTo(root .. '/not.zip', root .. '/out', 0)", "false", "not a zip archive"},
        {"ZipUtils:ExtractTo(root .. '/out', root .. '/out', 0)", "false", "not a regular file"},
        {"ZipUtils:ExtractTo(nil, root .. '/out', 0)", "false", "needs an archive path"},
        {"ZipUtils:ExtractTo(root .. '/ok.zip', nil, 0)", "false", "needs an archive path"},
        {"ZipUtils:ExtractTo(root .. '/ok.zip', '/proc', 0)", "false", "cannot make folder /proc/d/"},
        {"ZipUtils:ExtractTo(root .. '/ok.zip', root .. '/file', 0)", "false", "cannot make folder"},
        {"ZipUtils:ExtractTo(root .. '/ok.zip', root .. '/nowhere', 0)", "false", "cannot write"},
    };
    // The Lua calls build their paths from this global.
    lua_pushstring(L, folder.path().c_str());
    lua_setglobal(L, "root");
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(text(c.call), c.result) << c.call;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.call << "\n" << log;
    }
    // Every call failed, and none created a folder or file, not even under the missing "nowhere"
    // destination.
    EXPECT_EQ(folder.list(), (Strings{"file", "not.zip", "ok.zip", "out/"}));

    // The flag is required although it is not used; the paths must be strings.
    const std::string error = errorOf("ZipUtils:ExtractTo(root .. '/ok.zip', root .. '/out')");
    EXPECT_EQ(error.substr(0, error.find('\n')), "error in function 'ExtractTo'.");
    EXPECT_NE(errorOf("ZipUtils:ExtractTo({}, root, 0)").find("'ExtractTo'"), std::string::npos);
    // Calling with '.' passes root as the self argument, so the argument check rejects the call
    // and names ExtractTo.
    EXPECT_NE(errorOf("ZipUtils.ExtractTo(root, root, 0)").find("'ExtractTo'"), std::string::npos);
    EXPECT_EQ(folder.list(), (Strings{"file", "not.zip", "ok.zip", "out/"}));
}

}  // namespace
