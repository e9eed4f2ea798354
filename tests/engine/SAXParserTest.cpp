/*
 * Tests CCSAXParser, which parses an XML buffer or file and reports each start tag, end tag and
 * run of text to a CCSAXDelegator, passing the parser itself as the context pointer.
 * RecordingDelegator turns every callback into one text line, so whole event sequences compare as
 * string lists. parseText feeds a buffer that has no trailing terminator. The cases cover event
 * order, entity and CDATA decoding, rejection of malformed input with no event reaching the
 * delegator, and parsing through file paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCSAXParser.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using Strings = std::vector<std::string>;

namespace {

// Records every event as one line: "start a x=1 y=2", "text hi/2", "end a".
class RecordingDelegator : public CCSAXDelegator {
public:
    void startElement(void* ctx, const char* name, const char** atts) override {
        contexts.push_back(ctx);
        std::string line = std::string("start ") + name;
        // atts alternates name and value and ends with a null name, so the loop steps by two and
        // reads the value at i + 1.
        for (int i = 0; atts[i]; i += 2)
            line += std::string(" ") + atts[i] + "=" + atts[i + 1];
        events.push_back(line);
    }
    void endElement(void* ctx, const char* name) override {
        contexts.push_back(ctx);
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* text, int len) override {
        contexts.push_back(ctx);
        // len is recorded with the text so the tests see the decoded byte count, which differs
        // from the source length when entities are decoded.
        events.push_back("text " + std::string(text, static_cast<size_t>(len)) + "/" + std::to_string(len));
    }

    Strings events;
    std::vector<void*> contexts;
};

bool parseText(CCSAXParser& parser, const std::string& xml) {
    // No terminator after the data, so a parser reading past the length is caught.
    std::vector<char> exact(xml.begin(), xml.end());
    return parser.parse(exact.data(), static_cast<unsigned int>(exact.size()));
}

}  // namespace

TEST(SAXParserTest, WellFormedDocumentGivesEventsInDocumentOrder) {
    const struct {
        const char* xml;
        Strings events;
    } cases[] = {
        {"<?xml version=\"1.0\"?><!-- note --><a x=\"1\" y=\"2\">hi</a>",
         {"start a x=1 y=2", "text hi/2", "end a"}},
        {"<m><b/><c k=\"v\">t</c></m>",
         {"start m", "start b", "end b", "start c k=v", "text t/1", "end c", "end m"}},
        {"<a>&lt;&amp;&#x4E2D;</a>", {"start a", "text <&\xE4\xB8\xAD/5", "end a"}},
        {"<a> x <b/> y </a>", {"start a", "text  x /3", "start b", "end b", "text  y /3", "end a"}},
        {"<a><![CDATA[<raw>]]></a>", {"start a", "text <raw>/5", "end a"}},
    };
    // In the third case the character reference decodes to three UTF-8 bytes, so the text is < and
    // & plus three bytes, length 5. In the fourth the spaces around x and y are kept, giving
    // length 3 twice. The declaration and comment in the first case give no events.
    for (const auto& c : cases) {
        CCSAXParser parser;
        EXPECT_TRUE(parser.init("UTF-8"));
        RecordingDelegator delegator;
        parser.setDelegator(&delegator);
        EXPECT_TRUE(parseText(parser, c.xml)) << c.xml;
        EXPECT_EQ(delegator.events, c.events) << c.xml;
        for (void* ctx : delegator.contexts)
            EXPECT_EQ(ctx, &parser);
    }
}

TEST(SAXParserTest, ElementWithoutAttributesGetsAnAttributeListOfOnlyNull) {
    struct FirstAttribute : CCSAXDelegator {
        void startElement(void*, const char*, const char** atts) override {
            first = atts[0];
            called = true;
        }
        void endElement(void*, const char*) override {}
        void textHandler(void*, const char*, int) override {}
        // Starts non-null, so only a null first entry from the parser can pass the final check;
        // called tells a missing callback apart from a null list.
        const char* first = "unset";
        bool called = false;
    } delegator;
    CCSAXParser parser;
    parser.setDelegator(&delegator);
    EXPECT_TRUE(parseText(parser, "<plain/>"));
    EXPECT_TRUE(delegator.called);
    EXPECT_EQ(delegator.first, nullptr);
}

TEST(SAXParserTest, MalformedXmlFailsWithoutEvents) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<d>";
    const char* cases[] = {
        "<a><b></a>",   "<a>",
        "<a x=1/>",     "<a x=\"1\" x=\"2\"/>",
        "plain text",   "<!-- only a comment -->",
        "</a>",         "<a><b>text</b>",
        "\x01\x02\x03", "<",
    };
    for (const char* xml : cases) {
        CCSAXParser parser;
        RecordingDelegator delegator;
        parser.setDelegator(&delegator);
        EXPECT_FALSE(parseText(parser, xml)) << xml;
        // No events at all, even for inputs that open valid elements before the error, such as
        // <a><b> in the first case.
        EXPECT_TRUE(delegator.events.empty()) << xml;
    }
    CCSAXParser parser;
    RecordingDelegator delegator;
    parser.setDelegator(&delegator);
    EXPECT_FALSE(parseText(parser, deep));
    // An empty buffer of length zero is a failure, not an empty success.
    EXPECT_FALSE(parser.parse("", 0u));
    EXPECT_TRUE(delegator.events.empty());
}

TEST(SAXParserTest, ParsesFilesThroughTheFileUtilities) {
    test::TempFolder folder;
    folder.write("map.tmx", "<map w=\"2\"><layer/></map>");
    folder.write("empty.tmx", "");
    folder.write("broken.tmx", "<map><layer></map>");

    const struct {
        std::string path;
        bool ok;
        Strings events;
    } cases[] = {
        {folder.at("map.tmx"), true, {"start map w=2", "start layer", "end layer", "end map"}},
        {folder.at("empty.tmx"), false, {}},
        {folder.at("missing.tmx"), false, {}},
        {folder.at("broken.tmx"), false, {}},
        {folder.path(), false, {}},
    };
    // An empty file, a missing name, a malformed body and a folder path must each make parse
    // return false with no events.
    for (const auto& c : cases) {
        CCSAXParser parser;
        RecordingDelegator delegator;
        parser.setDelegator(&delegator);
        EXPECT_EQ(parser.parse(c.path.c_str()), c.ok) << c.path;
        EXPECT_EQ(delegator.events, c.events) << c.path;
    }
}
