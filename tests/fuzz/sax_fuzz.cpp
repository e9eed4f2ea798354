// The SAX parser over arbitrary documents, with a delegator that reads every text and attribute it is given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/base/CCSAXParser.h"

using namespace tessera;

namespace {

// Touches every byte the parser hands over, so a bad pointer or length shows up as a memory error
// rather than passing unread.
class ReadingDelegator : public CCSAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override {
        sink = sink + std::strlen(name);
        // The attribute list may be null and ends at a null entry; the loop steps by one, so both
        // names and values are measured.
        for (int i = 0; atts && atts[i]; ++i)
            sink = sink + std::strlen(atts[i]);
    }
    void endElement(void*, const char* name) override { sink = sink + std::strlen(name); }
    void textHandler(void*, const char* text, int len) override {
        for (int i = 0; i < len; ++i)
            sink = sink + static_cast<unsigned char>(text[i]);
    }
    // Volatile so the compiler cannot drop the reads that feed it.
    volatile size_t sink = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadingDelegator delegator;
    CCSAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&delegator);
    parser.parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
    return 0;
}
