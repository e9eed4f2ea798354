#pragma once

namespace tessera {

// Receiver of the parser's events. ctx is the CCSAXParser that calls. Texts point into the parsed document
// and are valid only during the call.
class CCSAXDelegator {
public:
    virtual ~CCSAXDelegator() = default;
    // atts: name1, value1, name2, value2, ..., null, in document order.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // len: the text's length in bytes.
    virtual void textHandler(void* ctx, const char* text, int len) = 0;
};

// Event-style reading of an XML document: the whole document is parsed first, then walked depth first,
// giving startElement before an element's children, endElement after them and one textHandler per text.
// Comments and the declaration give no events. A malformed document gives no events and false.
class CCSAXParser {
public:
    CCSAXParser();
    ~CCSAXParser();

    // True; the encoding is not used.
    bool init(const char* encoding);
    // The delegator is not owned.
    void setDelegator(CCSAXDelegator* delegator);
    CCSAXDelegator* getDelegator() const { return delegator; }

    bool parse(const char* xmlData, unsigned int dataLength);
    // Reads the file through the file utilities ("rt"); false for a missing or empty file.
    bool parse(const char* path);

private:
    CCSAXDelegator* delegator;
};

}  // namespace tessera
