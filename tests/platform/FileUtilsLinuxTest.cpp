/*
 * Tests drive the Linux file utilities singleton against two fresh temporary folders: a bundle
 * folder, which relative paths resolve against, and a writable folder, whose paths are used as
 * absolute ones. SetUp fills the name hash table, names both folders and then fetches the shared
 * instance. TearDown empties the autorelease pool and purges the singleton, so each test's
 * `sharedFileUtils` call builds a new instance over that test's folders. The cases cover existence
 * checks, joining directories with filenames, and search paths that put the writable overlay ahead
 * of the bundle. They also cover hashed names, the string and plist readers, and which versions of
 * a lookup dictionary get installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/base/ccNameHash.h"
#include "platform/CCFileUtilsLinux.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using Strings = std::vector<std::string>;

namespace {

// Every test gets a fresh bundle and writable folder named before the first sharedFileUtils call.
class FileUtilsLinuxTest : public ::testing::Test {
protected:
    // The name hash table is filled before the shared instance exists, so every lookup made
    // through `files` sees it.
    void SetUp() override {
        initNameHashTable();
        CCFileUtilsLinux::setBundleFolder(bundle.path() + "/");
        CCFileUtilsLinux::setWritableFolder(writable.path());
        files = CCFileUtils::sharedFileUtils();
    }
    // The pool goes first, releasing objects the test autoreleased while the utilities are still
    // present. Purging the singleton then forces the next SetUp to make a new one.
    void TearDown() override {
        CCPoolManager::purgePoolManager();
        CCFileUtils::purgeFileUtils();
    }

    // `path()` has no trailing slash, which is why SetUp appends one for the bundle and why the
    // writable path test expects exactly one.
    test::TempFolder bundle;
    test::TempFolder writable;
    CCFileUtils* files = nullptr;
};

}  // namespace

// A new instance starts with one empty search path and one empty resolution entry. A second purge
// finds nothing to delete, and the next `sharedFileUtils` call builds another instance.
TEST_F(FileUtilsLinuxTest, SharedInstanceIsTheLinuxOneUntilPurged) {
    EXPECT_NE(dynamic_cast<CCFileUtilsLinux*>(files), nullptr);
    EXPECT_EQ(CCFileUtils::sharedFileUtils(), files);
    EXPECT_EQ(files->getSearchPaths(), Strings{""});
    EXPECT_EQ(files->getSearchResolutionsOrder(), Strings{""});
    EXPECT_EQ(files->getClassTypeInfo(), files->CCFileUtils::getClassTypeInfo());
    CCFileUtils::purgeFileUtils();
    CCFileUtils::purgeFileUtils();  // nothing left to delete
    files = CCFileUtils::sharedFileUtils();
    EXPECT_NE(files, nullptr);
}

// The three spellings of the writable path all return the host folder with one trailing slash.
// That holds even after the folder is named with two.
TEST_F(FileUtilsLinuxTest, WritablePathIsTheHostFolderWithOneSlash) {
    EXPECT_EQ(files->getWritablePath(), writable.path() + "/");
    EXPECT_EQ(files->getWriteablePath(), writable.path() + "/");
    EXPECT_EQ(files->getWriteableDataPath(), writable.path() + "/");
    CCFileUtilsLinux::setWritableFolder(writable.path() + "//");
    EXPECT_EQ(files->getWritablePath(), writable.path() + "/");
}

// Relative names are looked up in the bundle only, so "doc.txt" is missing although the writable
// folder has it. Absolute paths are checked as given, directories count as existing, and the empty
// string does not exist.
TEST_F(FileUtilsLinuxTest, ExistenceLooksInTheBundleForRelativePaths) {
    bundle.write("top.png", "x");
    bundle.write("ui/inner.png", "x");
    writable.write("doc.txt", "x");
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {"", false},
        {"top.png", true},
        {"ui/inner.png", true},
        {"ui", true},
        {"inner.png", false},
        {"ui/top.png", false},
        {writable.at("doc.txt"), true},
        {writable.path(), true},
        {writable.at("missing.txt"), false},
        {"doc.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files->isFileExist(c.path), c.exists) << c.path;
    // Only a leading slash makes a path absolute; the empty string is relative.
    EXPECT_TRUE(files->isAbsolutePath("/a"));
    EXPECT_FALSE(files->isAbsolutePath("a/b"));
    EXPECT_FALSE(files->isAbsolutePath(""));
}

// A relative directory is resolved inside the bundle and an absolute one is used as given. When
// the joined file is missing the result is an empty string, not the joined path.
TEST_F(FileUtilsLinuxTest, FullPathForDirectoryAndFilename) {
    bundle.write("pkres/a.png", "x");
    writable.write("tmpres/b.png", "x");
    EXPECT_EQ(files->getFullPathForDirectoryAndFilename("pkres/", "a.png"), bundle.at("pkres/a.png"));
    EXPECT_EQ(files->getFullPathForDirectoryAndFilename("", "pkres/a.png"), bundle.at("pkres/a.png"));
    EXPECT_EQ(files->getFullPathForDirectoryAndFilename("pkres/", "b.png"), "");
    EXPECT_EQ(files->getFullPathForDirectoryAndFilename(writable.at("tmpres/"), "b.png"),
              writable.at("tmpres/b.png"));
    EXPECT_EQ(files->getFullPathForDirectoryAndFilename(writable.at("tmpres/"), "a.png"), "");
}

// `setSearchPaths` gives each entry one trailing slash and appends the empty path last. A lookup
// takes the first search path that holds the file, so "ui/a.png" comes from the overlay and
// "ui/b.png" falls through to the bundle. "main.lua" resolves to the file stored under the hashed
// form of "script/main.lua".
TEST_F(FileUtilsLinuxTest, WritableOverlayShadowsTheBundleAndHashedNamesAreFound) {
    bundle.write("pkres/ui/a.png", "bundle");
    bundle.write("pkres/ui/b.png", "bundle");
    writable.write("tmpres/ui/a.png", "overlay");
    std::string hashedScript;
    makeHashedPath(hashedScript, "script/main.lua");
    bundle.write("pkres/" + hashedScript, "hashed");
    files->setSearchPaths({writable.at("tmpres"), "pkres"});
    EXPECT_EQ(files->getSearchPaths(), (Strings{writable.at("tmpres/"), "pkres/", ""}));

    EXPECT_EQ(files->fullPathForFilename("ui/a.png"), writable.at("tmpres/ui/a.png"));
    EXPECT_EQ(files->fullPathForFilename("ui/b.png"), bundle.at("pkres/ui/b.png"));
    EXPECT_EQ(files->fullPathForFilename("main.lua"), bundle.at("pkres/" + hashedScript));

    // `getFileData` resolves through the same search order, returns a `new[]` buffer that the
    // caller frees with `delete[]`, and stores the byte count in `size`.
    unsigned long size = 0;
    unsigned char* data = files->getFileData("ui/a.png", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "overlay");
    delete[] data;
}

// File contents keep an embedded NUL byte, so all three bytes arrive. A missing file gives a null
// string.
TEST_F(FileUtilsLinuxTest, StringAndContainerReadersGoThroughTheFileUtilities) {
    bundle.write("note.txt", std::string("a\0b", 3));
    CCString* text = CCString::createWithContentsOfFile("note.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, std::string("a\0b", 3));
    EXPECT_EQ(CCString::createWithContentsOfFile("missing.txt"), nullptr);

    bundle.write("d.plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>v</string>"
                 "</dict></plist>");
    bundle.write("a.plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>v</string></array></plist>");
    // The ThreadSafe readers hand back an object the caller owns, at retain count 1, which the
    // caller must release.
    CCDictionary* owned = CCDictionary::createWithContentsOfFileThreadSafe("d.plist");
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->retainCount(), 1u);
    EXPECT_STREQ(owned->valueForKey(std::string("k"))->getCString(), "v");
    owned->release();
    // The plain reader autoreleases its result. After one retain and a pool pop, the count is back
    // to 1. A missing dictionary gives null.
    CCDictionary* pooled = CCDictionary::createWithContentsOfFile("d.plist");
    ASSERT_NE(pooled, nullptr);
    pooled->retain();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(pooled->retainCount(), 1u);
    pooled->release();
    EXPECT_EQ(CCDictionary::createWithContentsOfFile("missing.plist"), nullptr);

    CCArray* array = CCArray::createWithContentsOfFileThreadSafe("a.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 1u);
    EXPECT_EQ(array->retainCount(), 1u);
    array->release();
    // Unlike the dictionary, a missing array file yields an empty array rather than null.
    CCArray* empty = CCArray::createWithContentsOfFile("missing.plist");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count(), 0u);
}

// The lookup dictionary is installed only when its metadata version reads as 1, as an integer or
// as the string "1". Otherwise "asked.png" is not renamed, and because that file does not exist
// the lookup returns the bare name.
TEST_F(FileUtilsLinuxTest, LookupDictionaryFileIsInstalledOnlyForVersionOne) {
    bundle.write("renamed.png", "x");
    const struct {
        const char* version;
        bool installed;
    } cases[] = {{"<integer>1</integer>", true},
                 {"<integer>2</integer>", false},
                 {"<string>1</string>", true},
                 {"<string>one</string>", false}};
    for (const auto& c : cases) {
        // Each case first clears the previous mapping, so a refused load cannot pass because an
        // earlier case left "renamed.png" installed.
        files->setFilenameLookupDictionary(nullptr);
        bundle.write("lookup.plist", std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                                 "<key>metadata</key><dict><key>version</key>") +
                                         c.version +
                                         "</dict><key>filenames</key><dict><key>asked.png</key>"
                                         "<string>renamed.png</string></dict></dict></plist>");
        files->loadFilenameLookupDictionaryFromFile("lookup.plist");
        EXPECT_EQ(files->fullPathForFilename("asked.png"),
                  c.installed ? bundle.at("renamed.png") : "asked.png")
            << c.version;
    }
    files->setFilenameLookupDictionary(nullptr);
    // A missing lookup file installs nothing, and `getNewFilename` returns its input unchanged.
    files->loadFilenameLookupDictionaryFromFile("missing.plist");
    EXPECT_EQ(files->getNewFilename("asked.png"), "asked.png");
}
