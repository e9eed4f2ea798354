/*
 * Checks how the engine's portable file utilities turn a requested name into a path and read
 * files, against a temporary folder on the real file system. ProbeFileUtils keeps the inherited
 * search logic but answers each existence test with stat and logs the path it was asked about, so
 * a test can compare the exact order of candidates. Each test gets its own fixture, hence a fresh
 * folder and utilities object. SetUp builds the name hash table that hashed() needs, and TearDown
 * purges the autorelease pool so dictionaries made with create() are released. The tests cover
 * defaults, candidate order, caching, list normalisation, lookup renames and whole-file reads,
 * plain and unscrambled.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"
#include "engine/base/ccNameHash.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using Strings = std::vector<std::string>;

namespace {

// The portable file utilities over the real file system, recording every existence test they make.
class ProbeFileUtils : public CCFileUtils {
public:
    // Runs the inherited setup at construction, so an instance is ready to use; the first test
    // checks the lists it leaves.
    ProbeFileUtils() { init(); }

    // A fixed writable path; the two other spellings forward to it so all three agree.
    std::string getWritablePath() override { return "/writable/"; }
    std::string getWriteablePath() override { return getWritablePath(); }
    std::string getWriteableDataPath() override { return getWritablePath(); }
    // The path is logged before stat is called, so failed probes appear too, in call order; stat
    // also succeeds on a directory, so a folder counts as existing here.
    bool isFileExist(const std::string& path) override {
        probes.push_back(path);
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    Strings probes;
};

// Returns the path makeHashedPath writes for name; this only works once SetUp has filled the name
// hash table.
std::string hashed(const std::string& name) {
    std::string path;
    makeHashedPath(path, name.c_str());
    return path;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { initNameHashTable(); }
    // Releases objects left in the autorelease pool, such as the dictionaries tests create with
    // CCDictionary::create.
    void TearDown() override { CCPoolManager::purgePoolManager(); }

    // Trailing slash included, matching the form setSearchPaths stores, so expected and probed
    // strings compare equal.
    std::string p1() const { return folder.path() + "/p1/"; }
    std::string p2() const { return folder.path() + "/p2/"; }

    test::TempFolder folder;
    ProbeFileUtils files;
};

}  // namespace

TEST_F(FileUtilsTest, StartsWithTheEmptyRootAndResolutionAndPopupOn) {
    // A new object searches one empty root with one empty resolution, so a name is at first tried
    // only as given.
    EXPECT_EQ(files.getSearchPaths(), Strings{""});
    EXPECT_EQ(files.getSearchResolutionsOrder(), Strings{""});
    EXPECT_TRUE(files.isPopupNotify());
    files.setPopupNotify(false);
    EXPECT_FALSE(files.isPopupNotify());
}

TEST_F(FileUtilsTest, AbsoluteNameComesBackUnchangedWithoutProbesOrCache) {
    const std::string missing = folder.at("nowhere.png");
    // An absolute name is returned as is even though the file does not exist, and isFileExist is
    // never called for it.
    EXPECT_EQ(files.fullPathForFilename(missing.c_str()), missing);
    EXPECT_TRUE(files.probes.empty());
}

TEST_F(FileUtilsTest, CandidatesAreTheOuterLoopThenSearchPathsThenResolutions) {
    files.setSearchPaths({p1(), p2()});
    files.setSearchResolutionsOrder({"hd", ""});
    files.probes.clear();
    // No candidate exists, so the name comes back unchanged after every probe.
    EXPECT_EQ(files.fullPathForFilename("ui/abc.png"), "ui/abc.png");

    // Four hashed names are tried before the plain one, in this order; each is expanded over all
    // search paths and then all resolutions, so the list holds 4 × 3 × 2 + 6 = 30 probes.
    const std::string candidates[] = {hashed("res/HD/ui/abc.png"), hashed("script/ui/abc.png"),
                                      hashed("script/lib/ui/abc.png"), hashed("ui/abc.png")};
    Strings expected;
    for (const std::string& c : candidates) {
        // The resolution directory goes after the first three characters of a hashed path, e.g.
        // "FD/0E2CED" splits into "FD/" and "0E2CED".
        const std::string folderPart = c.substr(0, 3), filePart = c.substr(3);
        expected.push_back(p1() + folderPart + "hd/" + filePart);
        expected.push_back(p1() + folderPart + filePart);
        expected.push_back(p2() + folderPart + "hd/" + filePart);
        expected.push_back(p2() + folderPart + filePart);
        // setSearchPaths appended the empty root, which yields the bare relative candidates after
        // p1 and p2.
        expected.push_back("" + folderPart + "hd/" + filePart);
        expected.push_back("" + folderPart + filePart);
    }
    // The plain name is tried last; its resolution directory goes between "ui/" and "abc.png".
    expected.push_back(p1() + "ui/hd/abc.png");
    expected.push_back(p1() + "ui/abc.png");
    expected.push_back(p2() + "ui/hd/abc.png");
    expected.push_back(p2() + "ui/abc.png");
    expected.push_back("ui/hd/abc.png");
    expected.push_back("ui/abc.png");
    EXPECT_EQ(files.probes, expected);
}

TEST_F(FileUtilsTest, HashedCandidateInTheLastSearchPathBeatsThePlainNameInTheFirst) {
    // Pins the hashed form of res/HD/abc.png so the file written under p2 matches it.
    ASSERT_EQ(hashed("res/HD/abc.png"), "FD/0E2CED");
    folder.write("p1/abc.png", "plain");
    folder.write("p1/" + hashed("abc.png"), "hashed name");
    folder.write("p2/FD/0E2CED", "hashed res/HD");
    files.setSearchPaths({p1(), p2()});
    // The candidate loop is outermost: the first hashed name is looked for in every search path
    // before the next name is tried, so p2's file wins over both files in p1.
    EXPECT_EQ(files.fullPathForFilename("abc.png"), p2() + "FD/0E2CED");

    // Within one search path a hashed form wins over the plain name too.
    files.setSearchPaths({p1()});
    // Replacing the search paths empties the cache, so this is a fresh lookup; the hashed plain
    // name is the fourth candidate and precedes the plain name.
    EXPECT_EQ(files.fullPathForFilename("abc.png"), p1() + hashed("abc.png"));
}

TEST_F(FileUtilsTest, ResolutionDirectoryGoesBetweenFolderAndFile) {
    folder.write("p1/ui/hd/b.png", "x");
    files.setSearchPaths({p1()});
    files.setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files.fullPathForFilename("ui/b.png"), p1() + "ui/hd/b.png");
}

TEST_F(FileUtilsTest, UnresolvedNameComesBackAsAskedAndIsNotCached) {
    files.setSearchPaths({p1()});
    // A miss returns the name as asked and is not remembered, so once the file exists the next
    // call finds it.
    EXPECT_EQ(files.fullPathForFilename("late.png"), "late.png");
    folder.write("p1/late.png", "x");
    EXPECT_EQ(files.fullPathForFilename("late.png"), p1() + "late.png");
}

TEST_F(FileUtilsTest, CacheIsEmptiedExactlyByTheReplacingOperations) {
    const struct {
        const char* operation;
        bool empties;
        // Each case runs one operation on a utilities object whose cache already maps x.png to p2,
        // and states whether it empties that cache.
        std::function<void(ProbeFileUtils&, const std::string& front)> run;
    } cases[] = {
        {"addSearchPath", false,
         [](ProbeFileUtils& f, const std::string& front) { f.addSearchPath(front.c_str()); }},
        {"insertSearchPath", false,
         [](ProbeFileUtils& f, const std::string& front) { f.insertSearchPath(front.c_str(), 0); }},
        {"delSearchPath", false,
         [](ProbeFileUtils& f, const std::string&) { f.delSearchPath("unrelated/"); }},
        {"addSearchResolutionsOrder", false,
         [](ProbeFileUtils& f, const std::string&) { f.addSearchResolutionsOrder("hd/"); }},
        {"addFileToLookupDictionary", false,
         [](ProbeFileUtils& f, const std::string&) { f.addFileToLookupDictionary("other.png", "x.png"); }},
        {"purgeCachedEntries", true, [](ProbeFileUtils& f, const std::string&) { f.purgeCachedEntries(); }},
        {"setSearchPaths", true,
         [](ProbeFileUtils& f, const std::string& front) {
             // Puts front first and keeps the previous first entry, replacing the whole list.
             f.setSearchPaths({front, f.getSearchPath(0)});
         }},
        {"setSearchResolutionsOrder", true,
         [](ProbeFileUtils& f, const std::string&) { f.setSearchResolutionsOrder({""}); }},
        {"setFilenameLookupDictionary", true,
         [](ProbeFileUtils& f, const std::string&) {
             f.setFilenameLookupDictionary(CCDictionary::create());
         }},
    };
    // Only front and p2 hold x.png; p1 has none, so before any change the lookup lands in p2.
    folder.write("front/x.png", "front");
    folder.write("p2/x.png", "second");
    const std::string front = folder.path() + "/front/";
    for (const auto& c : cases) {
        // A new object per case, so one case's cache cannot carry into the next.
        ProbeFileUtils f;
        f.setSearchPaths({p1(), p2()});
        // Each case starts with an empty dictionary installed, so addFileToLookupDictionary has
        // one to add to.
        f.setFilenameLookupDictionary(CCDictionary::create());
        ASSERT_EQ(f.fullPathForFilename("x.png"), p2() + "x.png") << c.operation;
        // Now a folder in front of p2 holds the same name: only an emptied cache finds it.
        c.run(f, front);
        // Cases that did not put front first get it inserted at the front; insertSearchPath itself
        // does not empty the cache, so the outcome depends only on the operation under test.
        if (f.getSearchPaths().empty() || f.getSearchPaths()[0] != front)
            f.insertSearchPath(front.c_str(), 0);
        // An emptied cache means a fresh search, which now finds front first; otherwise the cached
        // p2 path comes back even though front precedes it.
        EXPECT_EQ(f.fullPathForFilename("x.png"), c.empties ? front + "x.png" : p2() + "x.png")
            << c.operation;
    }
}

// Each entry gains a trailing slash if missing, and the empty root is appended unless the list
// already holds it; an empty list becomes just the root.
TEST_F(FileUtilsTest, SearchPathListsAreNormalised) {
    const struct {
        Strings given;
        Strings expected;
    } cases[] = {
        {{"/x"}, {"/x/", ""}},
        {{"pkres"}, {"pkres/", ""}},
        {{""}, {""}},
        {{"a/", "", "b"}, {"a/", "", "b/"}},
        {{}, {""}},
    };
    for (const auto& c : cases) {
        files.setSearchPaths(c.given);
        EXPECT_EQ(files.getSearchPaths(), c.expected);
    }

    files.setSearchPaths({"a"});
    // addSearchPath appends after the root without removing duplicates.
    files.addSearchPath("a");
    EXPECT_EQ(files.getSearchPaths(), (Strings{"a/", "", "a/"}));
    // The name is normalised to "a/" first and every matching entry is removed, leaving only the
    // root.
    files.delSearchPath("a");
    EXPECT_EQ(files.getSearchPaths(), Strings{""});
}

TEST_F(FileUtilsTest, InsertSearchPathChecksItsIndexAndSkipsDuplicates) {
    const struct {
        const char* path;
        int index;
        Strings expected;
    } cases[] = {
        {"c", 2, {"a/", "", "c/"}},                         // index equal to the count appends
        {"c", 0, {"c/", "a/", ""}}, {"c", 3, {"a/", ""}},   // count + 1
        {"c", -1, {"a/", ""}},      {"a/", 1, {"a/", ""}},  // already present
    };
    // Each case starts from {"a/", ""}, a count of 2: indices 0 to 2 are accepted, 3 and -1 are
    // ignored, and a path already present after normalisation is not added again.
    for (const auto& c : cases) {
        files.setSearchPaths({"a"});
        files.insertSearchPath(c.path, c.index);
        EXPECT_EQ(files.getSearchPaths(), c.expected) << c.path << " at " << c.index;
    }
    // getSearchPath answers "" for any index outside 0 to count - 1.
    EXPECT_EQ(files.getSearchPathLength(), 2);
    EXPECT_EQ(files.getSearchPath(0), "a/");
    EXPECT_EQ(files.getSearchPath(-1), "");
    EXPECT_EQ(files.getSearchPath(2), "");
}

TEST_F(FileUtilsTest, ResolutionOrderGetsSlashesAndTheEmptyEntry) {
    // Resolutions gain a trailing slash, and an empty entry is appended when none is given.
    files.setSearchResolutionsOrder({"hd", ""});
    EXPECT_EQ(files.getSearchResolutionsOrder(), (Strings{"hd/", ""}));
    files.setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files.getSearchResolutionsOrder(), (Strings{"hd/", ""}));
    files.setSearchResolutionsOrder({"", "sd/"});
    EXPECT_EQ(files.getSearchResolutionsOrder(), (Strings{"", "sd/"}));
    // addSearchResolutionsOrder appends the text as given, with no slash added, after the empty
    // entry.
    files.addSearchResolutionsOrder("raw");
    EXPECT_EQ(files.getSearchResolutionsOrder(), (Strings{"", "sd/", "raw"}));
}

TEST_F(FileUtilsTest, LookupDictionaryRenamesBeforeResolving) {
    CCDictionary* lookup = CCDictionary::create();
    // Only a non-empty string value renames; the empty string and the integer below leave their
    // keys as they are.
    lookup->setObject(CCString::create("new.png"), std::string("old.png"));
    lookup->setObject(CCString::create(""), std::string("blank.png"));
    lookup->setObject(CCInteger::create(3), std::string("number.png"));
    files.setFilenameLookupDictionary(lookup);
    // One reference from create, still held by the autorelease pool, plus the one the utilities
    // take.
    EXPECT_EQ(lookup->retainCount(), 2u);

    EXPECT_EQ(files.getNewFilename("old.png"), "new.png");
    EXPECT_EQ(files.getNewFilename("blank.png"), "blank.png");
    EXPECT_EQ(files.getNewFilename("number.png"), "number.png");
    EXPECT_EQ(files.getNewFilename("other.png"), "other.png");

    folder.write("p1/new.png", "x");
    files.setSearchPaths({p1()});
    // The rename happens before the search, so the file found is new.png.
    EXPECT_EQ(files.fullPathForFilename("old.png"), p1() + "new.png");

    // The renamed name is prefixed with the relative file's directory, up to and including its
    // last slash; a relative file with no slash adds nothing.
    EXPECT_STREQ(files.fullPathFromRelativeFile("old.png", "ui/x.plist"), "ui/new.png");
    EXPECT_STREQ(files.fullPathFromRelativeFile("b.png", "ui/x.plist"), "ui/b.png");
    EXPECT_STREQ(files.fullPathFromRelativeFile("b.png", "x.plist"), "b.png");

    files.addFileToLookupDictionary("added.png", "alias.png");
    EXPECT_EQ(files.getNewFilename("alias.png"), "added.png");

    // Installing the same dictionary again takes no extra reference.
    files.setFilenameLookupDictionary(lookup);  // the same dictionary stays installed
    EXPECT_EQ(lookup->retainCount(), 2u);
    // Clearing it drops the utilities' reference, leaving only the pool's.
    files.setFilenameLookupDictionary(nullptr);
    EXPECT_EQ(lookup->retainCount(), 1u);
    // With no dictionary the addition is ignored and earlier renames no longer apply.
    files.addFileToLookupDictionary("ignored.png", "key.png");
    EXPECT_EQ(files.getNewFilename("old.png"), "old.png");
}

TEST_F(FileUtilsTest, GetFileDataReadsWholeFilesAndRefusesWhatIsNotAFile) {
    // Values i × 13 wrap modulo 256 and include zero bytes, so the read must not stop at a NUL.
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 13);
    folder.write("p1/data.bin", bytes);
    folder.write("p1/empty.bin", "");
    folder.makeFolder("p1/folder");
    files.setSearchPaths({p1()});

    // Preset to 99 so each check shows the call writes the size.
    unsigned long size = 99;
    unsigned char* data = files.getFileData("data.bin", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    // The caller owns the returned buffer and frees it with delete[].
    delete[] data;

    data = files.getFileData("empty.bin", "rb", &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;

    // A missing file, a directory and a null name are all refused with nullptr and size 0.
    const char* refused[] = {"missing.bin", "folder", nullptr};
    for (const char* name : refused) {
        size = 99;
        EXPECT_EQ(files.getFileData(name, "rb", &size), nullptr) << (name ? name : "null");
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(FileUtilsTest, UnscrambledReadRestoresTheStoredBytes) {
    std::string bytes(1000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 5 + 1);
    // The support folder stores these bytes scrambled; the read below is expected to restore them
    // exactly.
    folder.writeScrambled("p1/image.png", bytes);
    folder.write("p1/empty.png", "");
    files.setSearchPaths({p1()});

    unsigned long size = 0;
    unsigned char* data = files.getFileDataUnscrambled("image.png", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    delete[] data;

    // The plain read sees the stored, scrambled bytes; only the first 128 differ.
    data = files.getFileData("image.png", "rb", &size);
    ASSERT_EQ(size, 1000u);
    EXPECT_NE(std::string(reinterpret_cast<char*>(data), 128), bytes.substr(0, 128));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data) + 128, 872), bytes.substr(128));
    delete[] data;

    // An empty file reads as size 0; delete[] does nothing on a null pointer, so the next line
    // holds whatever the call returns.
    data = files.getFileDataUnscrambled("empty.png", "rb", &size);
    EXPECT_EQ(size, 0u);
    delete[] data;
    EXPECT_EQ(files.getFileDataUnscrambled("missing.png", "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
}
