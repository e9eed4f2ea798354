// Translation tables as bundles ship them: the text form with its comments, escapes and encodings, and the
// compiled property-list forms.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/StringsFile.h"
#include "tests/platform/StringsFixture.h"

using namespace tessera;

namespace {

// Outcome of one parse: the parser's result, the table it filled, and everything it printed to
// stdout while running.
struct Parsed {
    bool ok = false;
    StringsTable table;
    std::string log;
};

Parsed parse(const std::string& bytes) {
    Parsed p;
    testing::internal::CaptureStdout();
    p.ok = ccParseStringsFile(bytes.data(), bytes.size(), "t.strings", p.table);
    p.log = testing::internal::GetCapturedStdout();
    return p;
}

}  // namespace

TEST(StringsFileText, EntriesCommentsAndEscapes) {
    struct Case {
        std::string text;
        StringsTable table;
    } cases[] = {
        {"", {}},
        {"/* only a comment */\n// and another\n", {}},
        {"\"a\" = \"b\";", {{"a", "b"}}},
        {"/* c */ \"a\"=\"b\" ; // tail\n\"c\" /* mid */ = \"d\";", {{"a", "b"}, {"c", "d"}}},
        {"{ \"a\" = \"b\"; }\n", {{"a", "b"}}},
        {"\"关闭\" = \"閉じる\";", {{"关闭", "閉じる"}}},
        {"\"q\" = \"say \\\"hi\\\" \\\\ \\' done\";", {{"q", "say \"hi\" \\ ' done"}}},
        {"\"k\\r\\n\" = \"\\t\\a\\b\\f\\v\\n\";", {{"k\r\n", "\t\a\b\f\v\n"}}},
        {"\"u\" = \"\\U00e9\\u4e2D\\U41\";",
         {{"u", "\xc3\xa9\xe4\xb8\xad"
                "A"}}},
        {"\"pair\" = \"\\UD83D\\UDE00\";", {{"pair", "\xf0\x9f\x98\x80"}}},
        {"\"oct\" = \"\\101\\60\\0619\";", {{"oct", "A019"}}},
        {"bare_word.1 = other/value:2;", {{"bare_word.1", "other/value:2"}}},
        {"\"self\";", {{"self", "self"}}},
        {"\"a\" = \"1\";\n\"a\" = \"2\";", {{"a", "2"}}},
        {"\"multi\nline\" = \"x\";", {{"multi\nline", "x"}}},
        {"\xEF\xBB\xBF\"bom\" = \"yes\";", {{"bom", "yes"}}},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.text);
        EXPECT_TRUE(p.ok) << c.text << "\n" << p.log;
        EXPECT_EQ(p.table, c.table) << c.text;
    }
}

// The text holds a comment, escaped quotes and a character beyond the 16-bit range, so the UTF-16
// input carries a surrogate pair the parser has to join back into one UTF-8 character.
TEST(StringsFileText, Utf16WithEitherByteOrder) {
    const std::string text = "/* é */\n\"关闭\" = \"Close \\\"x\\\"\";\n\"😀\" = \"ok\";";
    for (bool bigEndian : {false, true}) {
        Parsed p = parse(test::utf16WithBom(text, bigEndian));
        EXPECT_TRUE(p.ok) << p.log;
        EXPECT_EQ(p.table, (StringsTable{{"关闭", "Close \"x\""}, {"😀", "ok"}})) << bigEndian;
    }
}

TEST(StringsFileText, MalformedTablesAreRefusedWithTheLineAndReason) {
    struct Case {
        std::string bytes;
        std::string logged;
    } cases[] = {
        {"\"a\" = \"b\"", "t.strings: expected ';' at line 1"},
        {"\"a\" = \"b\";\n\"c\" = \"d", "t.strings: string not closed at line 2"},
        {"\"a\" = \"b\"; /* open", "comment not closed at line 1"},
        {"\"a\" = ;", "expected a string at line 1"},
        {"\"a\" = (\"b\");", "expected a string"},
        {"{ \"a\" = \"b\";", "missing closing brace"},
        {"{ \"a\" = \"b\"; } x", "text after the closing brace"},
        {"\"a\" = \"\\UD83D\";", "lone surrogate escape"},
        {"\"a\" = \"\\UDE00x\";", "lone surrogate escape"},
        {"\"a\" = \"\\Uzz\";", "\\U without hex digits"},
        {"\"a\" = \"\xff\";", "t.strings is not UTF-8 text"},
        {std::string("\xFF\xFE\x22", 3), "t.strings is not UTF-16 text"},
        {std::string("\xFF\xFE\x00\xD8\x41\x00", 6), "is not UTF-16 text"},
        {"bplist00 but nothing more", "strings table: t.strings"},
        {"<?xml version=\"1.0\"?><plist><array/></plist>", "is not a XML property list of a dictionary"},
        {"<plist><dict><key>a</key>", "is not a XML property list of a dictionary"},
    };
    // Each input must fail, leave the table empty and log a message containing the expected piece.
    for (const Case& c : cases) {
        Parsed p = parse(c.bytes);
        EXPECT_FALSE(p.ok) << testing::PrintToString(c.bytes);
        // Empty even when valid entries come before the error, as in the second case: nothing
        // parsed before it is kept.
        EXPECT_TRUE(p.table.empty()) << testing::PrintToString(c.bytes);
        EXPECT_NE(p.log.find(c.logged), std::string::npos) << testing::PrintToString(c.bytes) << "\n"
                                                           << p.log;
    }
}

TEST(StringsFileCompiled, PropertyListDictionariesInBothEncodings) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"关闭", "閉じる"}, {"Alert", "警告"}, {"line\rbreak", "a \"quoted\" <text> & more"}};
    // The entries carry a carriage return, quotes, angle brackets and an ampersand, which the XML
    // form has to escape and the parser must restore.
    for (test::StringsForm form : {test::StringsForm::BinaryPlist, test::StringsForm::XmlPlist}) {
        Parsed p = parse(test::stringsFileBytes(entries, form));
        EXPECT_TRUE(p.ok) << test::formName(form) << "\n" << p.log;
        EXPECT_EQ(p.table, StringsTable(entries.begin(), entries.end())) << test::formName(form);
    }
    // Values that are not text are left out.
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "text", plist_new_string("yes"));
    plist_dict_set_item(dict, "number", plist_new_uint(3));
    plist_dict_set_item(dict, "nested", plist_new_dict());
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &data, &length);
    Parsed p = parse(std::string(data, length));
    // The buffer from plist_to_bin is released with its matching libplist call once it is copied
    // into the string.
    plist_to_bin_free(data);
    plist_free(dict);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.table, (StringsTable{{"text", "yes"}}));
}
