/*
 * Adapts tinyxml2 to the event interface: parse builds the whole document in memory, checks that
 * it parsed and has a root element, then walks it with XmlSaxHander, whose callbacks forward
 * elements and texts to whatever delegator the parser holds at each call. The file form reads the
 * bytes through the file utilities and hands them to the buffer form.
 */
#include "engine/base/CCSAXParser.h"

#include <tinyxml2.h>

#include <memory>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"

namespace tessera {

namespace {

// The walk over the parsed document that turns its nodes into the delegator's events.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(CCSAXParser* parser) : m_parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLDocument&) override { return true; }
    bool VisitExit(const tinyxml2::XMLDocument&) override { return true; }

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* first) override {
        // Attributes are flattened into name, value pairs ending with a null entry; an element
        // with no attributes passes an array holding only the null.
        std::vector<const char*> atts;
        for (const tinyxml2::XMLAttribute* a = first; a; a = a->Next()) {
            atts.push_back(a->Name());
            atts.push_back(a->Value());
        }
        atts.push_back(nullptr);
        // The delegator is read at each event, so a null delegator drops events while the walk
        // still runs to the end.
        if (CCSAXDelegator* d = m_parser->getDelegator())
            d->startElement(m_parser, element.Value(), atts.data());
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override {
        if (CCSAXDelegator* d = m_parser->getDelegator())
            d->endElement(m_parser, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLDeclaration&) override { return true; }

    bool Visit(const tinyxml2::XMLText& text) override {
        if (CCSAXDelegator* d = m_parser->getDelegator()) {
            const char* value = text.Value();
            // The length is counted from the zero-terminated value, since tinyxml2 gives text as a
            // C string.
            d->textHandler(m_parser, value, static_cast<int>(std::char_traits<char>::length(value)));
        }
        return true;
    }

    bool Visit(const tinyxml2::XMLComment&) override { return true; }
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    CCSAXParser* m_parser;
};

}  // namespace

CCSAXParser::CCSAXParser() : delegator(nullptr) {}

CCSAXParser::~CCSAXParser() = default;

bool CCSAXParser::init(const char* encoding) { return true; }

void CCSAXParser::setDelegator(CCSAXDelegator* newDelegator) { delegator = newDelegator; }

bool CCSAXParser::parse(const char* xmlData, unsigned int dataLength) {
    if (!xmlData || dataLength == 0) {
        CCLog("CCSAXParser: no XML data to parse");
        return false;
    }
    // true turns on entity processing; PRESERVE_WHITESPACE keeps padded and whitespace-only texts,
    // so textHandler sees them unchanged.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS) {
        // A half-built document would give the delegator a partial tree it cannot tell from a whole one.
        CCLog("CCSAXParser: malformed XML at line %d: %s", document.ErrorLineNum(), document.ErrorStr());
        return false;
    }
    if (!document.RootElement()) {
        CCLog("CCSAXParser: malformed XML: no element");
        return false;
    }
    XmlSaxHander handler(this);
    // Every callback answers true, so the walk is never cut short and this returns true.
    return document.Accept(&handler);
}

bool CCSAXParser::parse(const char* path) {
    if (!path)
        return false;
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(CCFileUtils::sharedFileUtils()->getFileData(path, "rt", &size));
    if (!data || size == 0) {
        CCLog("CCSAXParser: cannot read %s", path);
        return false;
    }
    // A size beyond 32 bits cannot pass as the unsigned int length, so it gives false.
    return size <= 0xFFFFFFFFul &&
           parse(reinterpret_cast<const char*>(data.get()), static_cast<unsigned int>(size));
}

}  // namespace tessera
