#include "engine/base/CCString.h"

#include <locale.h>
#include <stdlib.h>

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccSaturatingCast.h"

namespace tessera {

namespace {

// atoi/atof follow LC_NUMERIC; the engine's numbers always use '.', so parse in a fixed "C" locale.
locale_t cNumericLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

const size_t kFormatBufferSize = 102400;

}  // namespace

CCString::CCString() = default;

CCString::CCString(const char* text) : text(text ? text : "") {}

CCString::CCString(const std::string& text) : text(text) {}

CCString::CCString(const CCString& other) : CCObject(), text(other.text) {}

CCString::~CCString() = default;

CCString& CCString::operator=(const CCString& other) {
    text = other.text;
    return *this;
}

const char* CCString::getCString() const { return text.c_str(); }

unsigned int CCString::length() const { return static_cast<unsigned int>(text.size()); }

int CCString::intValue() const {
    if (text.empty())
        return 0;
    // atoi overflows undefined; a 32-bit long (the game's platform) saturates, so saturate here too.
    return ccSaturatingCast<int>(strtoll_l(text.c_str(), nullptr, 10, cNumericLocale()));
}

unsigned int CCString::uintValue() const { return static_cast<unsigned int>(intValue()); }

float CCString::floatValue() const {
    double d = doubleValue();
    // Narrowing a double beyond the float range is undefined; give the infinity IEEE rounding would.
    if (d > FLT_MAX)
        return HUGE_VALF;
    if (d < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(d);
}

double CCString::doubleValue() const {
    if (text.empty())
        return 0.0;
    return strtod_l(text.c_str(), nullptr, cNumericLocale());
}

bool CCString::boolValue() const {
    if (text.empty())
        return false;
    return !(text == "0" || text == "false");
}

int CCString::compare(const char* other) const { return std::strcmp(text.c_str(), other ? other : ""); }

CCObject* CCString::copyWithZone(CCZone*) { return new CCString(text); }

bool CCString::isEqual(const CCObject* object) {
    const CCString* other = dynamic_cast<const CCString*>(object);
    return other && other->text == text;
}

void CCString::acceptVisitor(CCDataVisitor& visitor) { visitor.visit(this); }

CCString* CCString::create(const std::string& text) {
    CCString* s = new CCString(text);
    s->autorelease();
    return s;
}

CCString* CCString::createWithFormat(const char* format, ...) {
    CCString* s = create("");
    if (!format)
        return s;
    // Not zero-filled: vsnprintf writes the text and its terminator.
    std::unique_ptr<char[]> buf(new (std::nothrow) char[kFormatBufferSize]);
    if (!buf) {
        CCLog("CCString::createWithFormat: no memory for the format buffer");
        return s;
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf.get(), kFormatBufferSize, format, args);
    va_end(args);
    s->text = buf.get();
    return s;
}

CCString* CCString::createWithData(const unsigned char* data, unsigned long length) {
    if (!data)
        return nullptr;
    CCString* s = new CCString(std::string(reinterpret_cast<const char*>(data), length));
    s->autorelease();
    return s;
}

// createWithContentsOfFile lives with the file utilities, which read the file.

}  // namespace tessera
