/*
 * Tests reading property lists into engine objects through CCFileUtils, and writing dictionaries
 * back to disk. Each parameterized test builds a tree with libplist and encodes it as XML or
 * binary, per its bool parameter. It writes the bytes into a temporary folder that serves as both
 * bundle and writable folder, then reads them with createCCDictionaryWithContentsOfFile or
 * createCCArrayWithContentsOfFile. Results are compared through dump, a one-line rendering of the
 * tree. Hostile inputs from HostilePlists are checked against all three readers and their log
 * lines. TearDown purges the autorelease pool and the file utilities after every test.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCBool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/linux/PlistConversion.h"
#include "tests/support/HostilePlists.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using Strings = std::vector<std::string>;

namespace {

// Consumes root: the tree is freed after encoding, so callers must not use it again. The libplist
// output buffer is released with free once its bytes are copied.
std::string encode(plist_t root, bool binary) {
    char* data = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(root, &data, &length);
    else
        plist_to_xml(root, &data, &length);
    std::string bytes(data, length);
    std::free(data);
    plist_free(root);
    return bytes;
}

// A readable dump of an engine tree: strings quoted, containers bracketed, keys in element order.
std::string dump(CCObject* object) {
    if (!object)
        return "null";
    if (auto* s = dynamic_cast<CCString*>(object))
        return "\"" + s->text + "\"";
    if (auto* a = dynamic_cast<CCArray*>(object)) {
        std::string out = "[";
        for (unsigned int i = 0; i < a->count(); ++i)
            out += (i ? "," : "") + dump(a->objectAtIndex(i));
        return out + "]";
    }
    if (auto* d = dynamic_cast<CCDictionary*>(object)) {
        std::string out = "{";
        CCDictElement* e = nullptr;
        bool first = true;
        // Keys are printed unquoted, so an integer-keyed dictionary shows bare digits, such as
        // {7:"seven"}.
        CCDICT_FOREACH(d, e) {
            out += (first ? "" : ",") + std::string(e->getKeyText()) + ":" + dump(e->getObject());
            first = false;
        }
        return out + "}";
    }
    // Any leaf other than a string prints as "other". The readers produce only strings, so a
    // number object surviving would show up here.
    return "other";
}

// Lowers only the soft limit on file size, and nothing here restores it. SIGXFSZ is ignored first,
// so a write past the limit fails with an error instead of ending the process.
void limitFileSize(rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl;
    getrlimit(RLIMIT_FSIZE, &rl);
    rl.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &rl), 0);
}

// The bool parameter picks binary (true) or XML (false) encoding for the files a test writes.
class PlistTest : public ::testing::TestWithParam<bool> {
protected:
    // Both folders point at one temporary folder, so relative names resolve there and written
    // files land there.
    void SetUp() override {
        CCFileUtilsLinux::setBundleFolder(folder.path());
        CCFileUtilsLinux::setWritableFolder(folder.path());
        files = CCFileUtils::sharedFileUtils();
    }
    // Purges the pool, then the file utilities, so objects and folder settings do not carry over
    // into the next test.
    void TearDown() override {
        CCPoolManager::purgePoolManager();
        CCFileUtils::purgeFileUtils();
    }
    bool binary() const { return GetParam(); }
    // Returns the full path from folder.write.
    std::string write(const std::string& name, plist_t root) {
        return folder.write(name, encode(root, binary()));
    }

    test::TempFolder folder;
    CCFileUtils* files = nullptr;
};

}  // namespace

// Eleven entries go in and nine come back, each as a CCString: dates and data are dropped. The
// unsigned bits of -7 read back as "-7". 0.1 prints as "0.1", 100 as "100" and 1e20 as "1e+20".
// Booleans become "1" and "0". A retain count of 1 shows that the caller owns the dictionary and
// each string is held only by it.
TEST_P(PlistTest, DictionaryLeavesBecomeStringsAndDatesAreLeftOut) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "int", plist_new_uint(42));
    plist_dict_set_item(root, "negative", plist_new_uint(static_cast<uint64_t>(-7)));
    plist_dict_set_item(root, "real", plist_new_real(1.5));
    plist_dict_set_item(root, "tenth", plist_new_real(0.1));
    // Whole reals in full, so integer readers see them whole; huge ones keep the short form.
    plist_dict_set_item(root, "hundred", plist_new_real(100));
    plist_dict_set_item(root, "huge", plist_new_real(1e20));
    plist_dict_set_item(root, "yes", plist_new_bool(1));
    plist_dict_set_item(root, "no", plist_new_bool(0));
    plist_dict_set_item(root, "text", plist_new_string("h\xC3\xA9llo"));
    plist_dict_set_item(root, "date", plist_new_date(1000, 0));
    plist_dict_set_item(root, "data", plist_new_data("abc", 3));
    write("leaves.plist", root);

    CCDictionary* dict = files->createCCDictionaryWithContentsOfFile("leaves.plist");
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->retainCount(), 1u);
    EXPECT_EQ(dict->keyType, kCCDictKeyText);
    EXPECT_EQ(dict->count(), 9u);
    const struct {
        const char* key;
        const char* text;
    } expected[] = {{"int", "42"},    {"negative", "-7"}, {"real", "1.5"},
                    {"tenth", "0.1"}, {"hundred", "100"}, {"huge", "1e+20"},
                    {"yes", "1"},     {"no", "0"},        {"text", "h\xC3\xA9llo"}};
    for (const auto& e : expected) {
        auto* s = dynamic_cast<CCString*>(dict->objectForKey(std::string(e.key)));
        ASSERT_NE(s, nullptr) << e.key;
        EXPECT_EQ(s->text, e.text) << e.key;
        EXPECT_EQ(s->retainCount(), 1u) << e.key;
    }
    EXPECT_EQ(dict->objectForKey(std::string("date")), nullptr);
    EXPECT_EQ(dict->objectForKey(std::string("data")), nullptr);
    dict->release();
}

// The date element is dropped, so five array items read back as four, and the number 3 becomes the
// string "3".
TEST_P(PlistTest, ArraysAndNestingMirrorThePlistTree) {
    plist_t root = plist_new_array();
    plist_array_append_item(root, plist_new_string("s"));
    plist_t inner = plist_new_array();
    plist_array_append_item(inner, plist_new_string("t"));
    plist_array_append_item(root, inner);
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "k", plist_new_string("v"));
    plist_array_append_item(root, dict);
    plist_array_append_item(root, plist_new_date(5, 0));
    plist_array_append_item(root, plist_new_uint(3));
    write("tree.plist", root);

    CCArray* array = files->createCCArrayWithContentsOfFile("tree.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->retainCount(), 1u);
    EXPECT_EQ(dump(array), "[\"s\",[\"t\"],{k:\"v\"},\"3\"]");
    auto* nested = dynamic_cast<CCDictionary*>(array->objectAtIndex(2));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->keyType, kCCDictKeyText);
    EXPECT_EQ(nested->retainCount(), 1u);
    array->release();

    // The wrong kind of root: no dictionary from an array, an empty array from a dictionary.
    EXPECT_EQ(files->createCCDictionaryWithContentsOfFile("tree.plist"), nullptr);
    // A dictionary root asked for as an array gives an empty array, never null, which the caller
    // must still release.
    plist_t d = plist_new_dict();
    plist_dict_set_item(d, "k", plist_new_string("v"));
    write("dict.plist", d);
    CCArray* none = files->createCCArrayWithContentsOfFile("dict.plist");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0u);
    none->release();
}

// For every bad input, the dictionary reader returns null and the array reader returns an empty
// array owned by the caller.
TEST_P(PlistTest, MalformedAndMissingFilesGiveNullOrEmpty) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "k", plist_new_string("a long enough value to cut"));
    const std::string good = encode(root, binary());

    std::string deep;
    // Nests ten levels deeper than kMaxPlistDepth.
    for (int i = 0; i < kMaxPlistDepth + 10; ++i)
        deep += "<array>";
    deep += "<string>x</string>";
    for (int i = 0; i < kMaxPlistDepth + 10; ++i)
        deep += "</array>";
    // A binary array whose only element is itself.
    std::string cyclic("bplist00\xA1\x00\x08", 11);
    cyclic += std::string("\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x0A", 32);
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02 not a plist"},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"magic only", "bplist00"},
        {"binary magic then garbage", std::string("bplist00") + std::string(40, '\xFF')},
        {"unclosed XML", "<?xml version=\"1.0\"?><plist><dict><key>a</key><string>x</dict>"},
        {"nested too deeply", "<?xml version=\"1.0\"?><plist>" + deep + "</plist>"},
        {"cyclic binary", cyclic},
    };
    // One file name is reused, and each case overwrites the previous bytes.
    for (const auto& c : cases) {
        folder.write("bad.plist", c.bytes);
        EXPECT_EQ(files->createCCDictionaryWithContentsOfFile("bad.plist"), nullptr) << c.label;
        CCArray* array = files->createCCArrayWithContentsOfFile("bad.plist");
        ASSERT_NE(array, nullptr) << c.label;
        EXPECT_EQ(array->count(), 0u) << c.label;
        array->release();
    }
    // Missing files, a folder and a FIFO are rejected too. The FIFO case expects null without
    // hanging, so the reader must not wait for a writer that never comes.
    EXPECT_EQ(files->createCCDictionaryWithContentsOfFile("missing.plist"), nullptr);
    CCArray* missing = files->createCCArrayWithContentsOfFile("missing.plist");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->count(), 0u);
    missing->release();
    folder.makeFolder("folder.plist");
    EXPECT_EQ(files->createCCDictionaryWithContentsOfFile("folder.plist"), nullptr);
    ASSERT_EQ(mkfifo(folder.at("pipe.plist").c_str(), 0600), 0);
    EXPECT_EQ(files->createCCDictionaryWithContentsOfFile("pipe.plist"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, PlistTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the instances Xml and Binary after the bool parameter.
                             return info.param ? "Binary" : "Xml";
                         });

namespace {

class HostilePlistTest : public PlistTest {};

}  // namespace

// Each hostile file must be refused by all three readers, and each reader logs a line with the
// full path and the case's reason. Only the lookup reader's log is checked, not its result.
TEST_F(HostilePlistTest, ExpandingChainsAndNulTextAreRefusedWithALogLineByEveryReader) {
    for (const test::HostilePlist& c : test::hostilePlists()) {
        folder.write("hostile.plist", c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(files->createCCDictionaryWithContentsOfFile("hostile.plist"), nullptr) << c.label;
        CCArray* array = files->createCCArrayWithContentsOfFile("hostile.plist");
        files->loadFilenameLookupDictionaryFromFile("hostile.plist");
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(array, nullptr) << c.label;
        EXPECT_EQ(array->count(), 0u) << c.label;
        array->release();
        // Every occurrence of this prefix is counted, and the expected reason is searched for from
        // each occurrence onward.
        const std::string line = "Tessera: Plist: " + folder.at("hostile.plist") + " refused: ";
        size_t lines = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
            ++lines;
            EXPECT_NE(log.find(c.reason, at), std::string::npos) << c.label << ": " << log;
        }
        // Three lines, one for each reader.
        EXPECT_EQ(lines, 3u) << c.label << ": " << log;
    }
}

// sharedArrayChain(12) reuses parts within the size budget. The reader expands every shared
// reference into its own copy, so walking 12 levels reaches 2^12 = 4096 empty arrays.
TEST_F(HostilePlistTest, SharedPartsWithinTheBudgetAreReadInFull) {
    folder.write("shared.plist", test::sharedArrayChain(12));
    CCDictionary* dict = files->createCCDictionaryWithContentsOfFile("shared.plist");
    ASSERT_NE(dict, nullptr);
    // Every level holds two copies of the next: 2^12 empty arrays at the bottom.
    std::vector<CCObject*> level = {dict->objectForKey(std::string("k"))};
    for (int depth = 0; depth < 12; ++depth) {
        std::vector<CCObject*> next;
        for (CCObject* object : level) {
            auto* array = dynamic_cast<CCArray*>(object);
            ASSERT_NE(array, nullptr) << depth;
            ASSERT_EQ(array->count(), 2u) << depth;
            next.push_back(array->objectAtIndex(0));
            next.push_back(array->objectAtIndex(1));
        }
        level.swap(next);
    }
    EXPECT_EQ(level.size(), 4096u);
    EXPECT_EQ(dynamic_cast<CCArray*>(level.back())->count(), 0u);
    dict->release();

    // A trailing zero some writers add after the XML text is not a NUL inside it.
    folder.write("padded.plist", encode(
                                     [] {
                                         plist_t root = plist_new_dict();
                                         plist_dict_set_item(root, "k", plist_new_string("v"));
                                         return root;
                                     }(),
                                     false) +
                                     std::string(1, '\0'));
    // The XML text followed by one zero byte must still parse to {k:"v"}.
    dict = files->createCCDictionaryWithContentsOfFile("padded.plist");
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dump(dict), "{k:\"v\"}");
    dict->release();
}

// An empty file gets its own exact "is empty" message, not a refusal line.
TEST_F(HostilePlistTest, EmptyFileIsLogged) {
    folder.write("empty.plist", "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(files->createCCDictionaryWithContentsOfFile("empty.plist"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tessera: Plist: " + folder.at("empty.plist") + " is empty\n");
}

namespace {

class PlistWriteTest : public PlistTest {};

// Mixes strings, containers, integer, double and bool objects, and an integer-keyed dictionary.
// The objects come from create() and are never released by the tests.
CCDictionary* sampleDictionary() {
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("text"), std::string("name"));
    CCArray* list = CCArray::create();
    list->addObject(CCString::create("one"));
    CCDictionary* inner = CCDictionary::create();
    inner->setObject(CCString::create("deep"), std::string("x"));
    list->addObject(inner);
    list->addObject(CCInteger::create(5));
    dict->setObject(list, std::string("list"));
    dict->setObject(CCInteger::create(7), std::string("integer"));
    dict->setObject(CCDouble::create(2.5), std::string("double"));
    dict->setObject(CCBool::create(true), std::string("bool"));
    CCDictionary* numbered = CCDictionary::create();
    numbered->setObject(CCString::create("seven"), static_cast<intptr_t>(7));
    dict->setObject(numbered, std::string("numbered"));
    return dict;
}

}  // namespace

// Only strings and containers survive the round trip: integer, double and bool values disappear,
// at the top level and inside the list. The integer key 7 reads back as the text key "7".
TEST_F(PlistWriteTest, WritesXmlThatReadsBackWithOnlyConvertibleValues) {
    const std::string path = folder.at("out.plist");
    ASSERT_TRUE(files->writeToFile(sampleDictionary(), path));
    const std::string written = folder.read("out.plist");
    // The file must be XML, and the folder holds nothing but it, with no leftover files.
    EXPECT_EQ(written.compare(0, 5, "<?xml"), 0);
    EXPECT_EQ(folder.list(), Strings{"out.plist"});

    CCDictionary* back = files->createCCDictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dump(back), "{name:\"text\",list:[\"one\",{x:\"deep\"}],numbered:{7:\"seven\"}}");
    back->release();

    // Writing again replaces the file whole.
    CCDictionary* small = CCDictionary::create();
    small->setObject(CCString::create("b"), std::string("a"));
    ASSERT_TRUE(files->writeToFile(small, path));
    back = files->createCCDictionaryWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dump(back), "{a:\"b\"}");
    back->release();
    EXPECT_EQ(folder.list(), Strings{"out.plist"});
}

// A missing folder, a path under /proc, a null dictionary and an empty path must each make
// writeToFile return false.
TEST_F(PlistWriteTest, FailedWritesAreReportedAndLeaveTheOldFile) {
    const std::string path = folder.at("keep.plist");
    CCDictionary* small = CCDictionary::create();
    small->setObject(CCString::create("b"), std::string("a"));
    ASSERT_TRUE(files->writeToFile(small, path));
    const std::string before = folder.read("keep.plist");

    EXPECT_FALSE(files->writeToFile(small, folder.at("no/such/folder/x.plist")));
    EXPECT_FALSE(files->writeToFile(small, "/proc/tessera-test.plist"));
    EXPECT_FALSE(files->writeToFile(nullptr, path));
    EXPECT_FALSE(files->writeToFile(small, ""));

    CCDictionary* big = CCDictionary::create();
    big->setObject(CCString::create(std::string(20000, 'z')), std::string("big"));
    // Caps files at 4096 bytes, then writes a dictionary with a 20000-character value. The write
    // fails, keep.plist keeps its old bytes and no other file is left in the folder.
    limitFileSize(4096);
    EXPECT_FALSE(files->writeToFile(big, path));
    EXPECT_EQ(folder.read("keep.plist"), before);
    EXPECT_EQ(folder.list(), Strings{"keep.plist"});
}
