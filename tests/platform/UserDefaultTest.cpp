/*
 * Tests CCUserDefault on the Linux host across simulated relaunches. Values live in memory and
 * reach UserDefaults.plist in the writable folder on flush, or when the shared instance is purged.
 * A legacy UserDefault.xml in the caches folder is migrated one key at a time when that key is
 * looked up or set. It is deleted at a later lookup once its root is empty. A store that will not
 * load is moved to a .bad copy and a fresh one is started.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "platform/CCUserDefault.h"
#include "engine/base/ccNameHash.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/linux/UserDefaultsStore.h"
#include "tests/support/HostilePlists.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// The store's file name in the writable folder; a malformed or refused store is moved to this name
// plus .bad.
const char* const kStoreFile = "UserDefaults.plist";

// A fresh writable folder and caches folder per test, named before the first shared-object call.
class UserDefaultTest : public ::testing::Test {
protected:
    // The name hash table is set up first, then both folders, all before any CCUserDefault call.
    void SetUp() override {
        initNameHashTable();
        CCFileUtilsLinux::setWritableFolder(writable.path());
        host::UserDefaultsStore::setCachesFolder(caches.path());
    }
    void TearDown() override {
        // Purging the shared defaults leaves set values in storage, as
        // SetterValuesReachStorageWhenPurgedWithoutFlush shows, and it runs before the pool
        // manager and file utilities are purged.
        CCUserDefault::purgeSharedUserDefault();
        CCPoolManager::purgePoolManager();
        CCFileUtils::purgeFileUtils();
    }
    // Ends this run's store and starts a new one, as a new process would see the files.
    CCUserDefault* restart() {
        CCUserDefault::purgeSharedUserDefault();
        return CCUserDefault::sharedUserDefault();
    }
    // The legacy XML file lives in the caches folder, not the writable one.
    void writeOldFile(const std::string& body) { caches.write("UserDefault.xml", body); }

    test::TempFolder writable;
    test::TempFolder caches;
};

}  // namespace

TEST_F(UserDefaultTest, ValuesOfEveryKindSurviveANewInstance) {
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    // A missing key answers 0 or the given default.
    EXPECT_EQ(ud->getIntegerForKey("level"), 0);
    EXPECT_EQ(ud->getIntegerForKey("level", 5), 5);
    ud->setBoolForKey("sound", true);
    ud->setIntegerForKey("level", 7);
    ud->setIntegerForKey("debt", -42);
    ud->setFloatForKey("volume", 0.25f);
    ud->setDoubleForKey("ratio", 1.0 / 3);
    ud->setStringForKey("name", "Ünïcode ✓");
    EXPECT_EQ(ud->getIntegerForKey("level", 5), 7);
    // flush returns true once the store file is written to the writable folder.
    EXPECT_TRUE(ud->flush());
    EXPECT_TRUE(writable.exists(kStoreFile));

    ud = restart();
    EXPECT_TRUE(ud->getBoolForKey("sound"));
    EXPECT_EQ(ud->getIntegerForKey("level"), 7);
    EXPECT_EQ(ud->getIntegerForKey("debt"), -42);
    EXPECT_FLOAT_EQ(ud->getFloatForKey("volume"), 0.25f);
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("ratio"), 1.0 / 3);
    EXPECT_EQ(ud->getStringForKey("name"), "Ünïcode ✓");
    // Another kind reads the stored value as that kind.
    EXPECT_EQ(ud->getStringForKey("level"), "7");
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("level"), 7.0);
    EXPECT_EQ(ud->getIntegerForKey("volume"), 0);
    EXPECT_TRUE(ud->getBoolForKey("level"));
}

TEST_F(UserDefaultTest, MissingKeysAnswerTheirDefaults) {
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    EXPECT_FALSE(ud->getBoolForKey("none"));
    EXPECT_TRUE(ud->getBoolForKey("none", true));
    EXPECT_EQ(ud->getIntegerForKey("none"), 0);
    EXPECT_EQ(ud->getIntegerForKey("none", -3), -3);
    EXPECT_EQ(ud->getFloatForKey("none"), 0.0f);
    EXPECT_EQ(ud->getFloatForKey("none", 2.5f), 2.5f);
    EXPECT_EQ(ud->getDoubleForKey("none", 9.75), 9.75);
    EXPECT_EQ(ud->getStringForKey("none"), "");
    EXPECT_EQ(ud->getStringForKey("none", "fallback"), "fallback");
    // A null key answers the default and is accepted by the setter.
    EXPECT_EQ(ud->getIntegerForKey(nullptr, 4), 4);
    ud->setIntegerForKey(nullptr, 1);
    EXPECT_FALSE(writable.exists(kStoreFile)) << "values are written on flush only";
}

TEST_F(UserDefaultTest, SetterValuesReachStorageWhenPurgedWithoutFlush) {
    CCUserDefault::sharedUserDefault()->setStringForKey("k", "v");
    // restart purges without flushing, yet the new instance still reads v.
    EXPECT_EQ(restart()->getStringForKey("k"), "v");
}

TEST_F(UserDefaultTest, OldFileMovesKeyByKeyAndIsRemovedOnce) {
    writeOldFile(
        "<?xml version=\"1.0\"?>\n<userDefaultRoot><music>true</music><score>12</score></userDefaultRoot>");
    // Looking up music moves only that key: it leaves the old file and lands in the store file
    // right away, while score stays in the old file until it is asked for.
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    EXPECT_EQ(CCUserDefault::getXMLFilePath(), caches.path() + "/UserDefault.xml");
    EXPECT_TRUE(CCUserDefault::isXMLFileExist());

    EXPECT_TRUE(ud->getBoolForKey("music"));
    std::string rest = caches.read("UserDefault.xml");
    EXPECT_EQ(rest.find("music"), std::string::npos) << rest;
    EXPECT_NE(rest.find("<score>12</score>"), std::string::npos) << rest;
    // The migrated value is already on disk, typed as a boolean.
    std::string stored = writable.read(kStoreFile);
    size_t music = stored.find("<key>music</key>");
    ASSERT_NE(music, std::string::npos) << stored;
    // 16 is the length of <key>music</key>, so the first tag after the key must be <true/>, a
    // boolean rather than the text true.
    EXPECT_EQ(stored.find("<true/>", music), stored.find('<', music + 16)) << stored;

    EXPECT_EQ(ud->getIntegerForKey("score"), 12);
    // After score moves, the old root is empty but the file remains; the next lookup of any key,
    // here other, deletes it.
    EXPECT_TRUE(CCUserDefault::isXMLFileExist()) << "an empty root stays until the next lookup";
    EXPECT_EQ(ud->getIntegerForKey("other", 3), 3);
    EXPECT_FALSE(CCUserDefault::isXMLFileExist());

    ud = restart();
    EXPECT_TRUE(ud->getBoolForKey("music"));
    EXPECT_EQ(ud->getIntegerForKey("score"), 12);
    EXPECT_FALSE(caches.exists("UserDefault.xml")) << "never made again";
}

TEST_F(UserDefaultTest, OldFileTextConvertsByTheKindAsked) {
    // kind picks the getter: b for bool, i for integer, f for float, d for double, anything else
    // for string. Each getter is given a default that the old entry must override.
    struct Case {
        const char* element;
        const char* key;
        char kind;
        std::string expected;
    } cases[] = {
        {"<a>TRUE</a>", "a", 'b', "0"},   {"<a>true</a>", "a", 'b', "1"},
        {"<a>12abc</a>", "a", 'i', "12"}, {"<a>abc</a>", "a", 'i', "0"},
        {"<a> -7</a>", "a", 'i', "-7"},   {"<a>1.5e2x</a>", "a", 'd', "150"},
        {"<a>0.5</a>", "a", 'f', "0.5"},  {"<a>hello &amp; bye</a>", "a", 's', "hello & bye"},
    };
    // The conversion rules shown here: only lowercase true is true. Integers take a leading number
    // after spaces and ignore trailing text. Doubles read 1.5e2 and stop at the x. XML entities
    // are unescaped.
    for (const Case& c : cases) {
        // The keep element stops the old root from going empty, so the file survives each lookup.
        writeOldFile(std::string("<root>") + c.element + "<keep>1</keep></root>");
        // Each case starts a new instance, and the old file's a must win over the a an earlier
        // case already stored.
        CCUserDefault* ud = restart();
        std::string got;
        switch (c.kind) {
        case 'b':
            got = ud->getBoolForKey(c.key, true) ? "1" : "0";
            break;
        case 'i':
            got = std::to_string(ud->getIntegerForKey(c.key, 99));
            break;
        case 'f':
            got = std::to_string(ud->getFloatForKey(c.key, 99));
            break;
        case 'd':
            got = std::to_string(ud->getDoubleForKey(c.key, 99));
            break;
        default:
            got = ud->getStringForKey(c.key, "default");
            break;
        }
        // std::to_string prints six decimals, so the floating kinds are compared as numbers.
        if (c.kind == 'f' || c.kind == 'd')
            EXPECT_DOUBLE_EQ(std::stod(got), std::stod(c.expected)) << c.element;
        else
            EXPECT_EQ(got, c.expected) << c.element;
        // The entry is gone from the old file after that one lookup.
        EXPECT_EQ(caches.read("UserDefault.xml").find("<a>"), std::string::npos) << c.element;
        // Stored as migrated: a new run answers the same without the old file's entry.
        std::string again = c.kind == 'b'   ? (restart()->getBoolForKey(c.key, true) ? "1" : "0")
                            : c.kind == 'i' ? std::to_string(restart()->getIntegerForKey(c.key, 99))
                                            : got;
        EXPECT_EQ(again, got) << c.element;
    }
}

TEST_F(UserDefaultTest, EmptyElementIsDroppedAndSetterReplacesOldEntry) {
    writeOldFile("<root><empty/><name>old</name><keep>1</keep></root>");
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    // An empty element holds no value: the default answers and the element is removed from the old
    // file.
    EXPECT_EQ(ud->getIntegerForKey("empty", 8), 8);
    EXPECT_EQ(caches.read("UserDefault.xml").find("empty"), std::string::npos);

    // A setter removes the key's old entry without a lookup, so the old value is not migrated over
    // the new one afterwards.
    ud->setStringForKey("name", "new");
    EXPECT_EQ(caches.read("UserDefault.xml").find("name"), std::string::npos);
    EXPECT_EQ(ud->getStringForKey("name"), "new");
    // Other entries stay in the old file.
    EXPECT_NE(caches.read("UserDefault.xml").find("<keep>1</keep>"), std::string::npos);
}

TEST_F(UserDefaultTest, UnusableOldFileIsLoggedAndKept) {
    struct Case {
        std::string body;
        const char* log;
    } cases[] = {
        {"", "can not read xml file"},
        {"<root><a>1</a>", "read root node error"},
        {"just text, no markup", "read root node error"},
    };
    // An empty file logs can not read xml file; an unclosed root or text without markup logs read
    // root node error. In each case the old file is left byte for byte, lookups fall back to
    // defaults and setters still work in memory.
    for (const Case& c : cases) {
        writeOldFile(c.body);
        CCUserDefault* ud = restart();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ud->getIntegerForKey("a", 5), 5) << c.body;
        ud->setIntegerForKey("b", 6);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.log), std::string::npos) << c.body << ": " << log;
        EXPECT_EQ(caches.read("UserDefault.xml"), c.body);
        EXPECT_TRUE(caches.exists("UserDefault.xml"));
        EXPECT_EQ(ud->getIntegerForKey("b"), 6);
    }
}

TEST_F(UserDefaultTest, MalformedStoreFileIsKeptAsideAndNotOverwritten) {
    // A dictionary cut off before its value.
    const std::string bad = "<plist><dict><key>x</key>";
    writable.write(kStoreFile, bad);
    testing::internal::CaptureStdout();
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    EXPECT_EQ(ud->getIntegerForKey("x", 1), 1);
    std::string log = testing::internal::GetCapturedStdout();
    // Loading the malformed store logs where it was moved, and the lookup answers the default.
    EXPECT_NE(log.find("moved to"), std::string::npos) << log;
    ud->setIntegerForKey("y", 2);
    EXPECT_TRUE(ud->flush());
    // flush writes a new store without touching the .bad copy, which still holds the original
    // bytes.
    EXPECT_EQ(writable.read(std::string(kStoreFile) + ".bad"), bad);
    EXPECT_EQ(restart()->getIntegerForKey("y"), 2);
}

TEST_F(UserDefaultTest, HostileStoreIsRefusedMovedAsideAndTheLaunchGoesOn) {
    // Each hostile store is refused with its own reason in the log and moved aside byte for byte.
    // A fresh store replaces it once a value is set and flushed.
    for (const test::HostilePlist& c : test::hostilePlists()) {
        writable.write(kStoreFile, c.bytes);
        testing::internal::CaptureStdout();
        CCUserDefault* ud = restart();
        EXPECT_EQ(ud->getStringForKey("k", "default"), "default") << c.label;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("refused: "), std::string::npos) << c.label << ": " << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.label << ": " << log;
        EXPECT_NE(log.find("moved to"), std::string::npos) << c.label << ": " << log;
        EXPECT_EQ(writable.read(std::string(kStoreFile) + ".bad"), c.bytes) << c.label;
        ud->setStringForKey("k", "fresh");
        EXPECT_TRUE(ud->flush());
        EXPECT_EQ(restart()->getStringForKey("k"), "fresh") << c.label;
    }
}

TEST_F(UserDefaultTest, FailedWriteIsReportedAndNothingIsLost) {
    // The store's folder does not exist, so no file can be made there.
    CCFileUtilsLinux::setWritableFolder(writable.path() + "/missing");
    writeOldFile("<root><coins>30</coins><keep>1</keep></root>");
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    testing::internal::CaptureStdout();
    ud->setIntegerForKey("lives", 3);
    bool flushed = ud->flush();
    // coins is looked up only after the failed flush, and it answers from the old file.
    EXPECT_EQ(ud->getIntegerForKey("coins"), 30);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(flushed);
    EXPECT_NE(log.find("cannot write"), std::string::npos) << log;
    EXPECT_EQ(ud->getIntegerForKey("lives"), 3) << "kept in memory";
    // The migrated coins could not be saved, so its old entry is kept.
    EXPECT_NE(caches.read("UserDefault.xml").find("<coins>30</coins>"), std::string::npos)
        << "an unsaved value stays in the old file";

    // Once the folder exists, flush succeeds and a new instance sees both the set value and the
    // migrated one.
    writable.makeFolder("missing");
    EXPECT_TRUE(ud->flush());
    ud = restart();
    EXPECT_EQ(ud->getIntegerForKey("lives"), 3);
    EXPECT_EQ(ud->getIntegerForKey("coins"), 30);
}
