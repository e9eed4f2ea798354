#pragma once

#include <string>

#include "engine/base/CCObject.h"

namespace tessera {

// Text object with number and boolean conversions. The text is a byte string and may hold zero bytes.
// Number conversions never depend on the process locale: the decimal point is always '.'.
class CCString : public CCObject {
public:
    CCString();
    // A null text gives the empty string.
    CCString(const char* text);
    CCString(const std::string& text);
    CCString(const CCString& other);
    ~CCString() override;

    // Copies only the text; identity, counts and script reference stay.
    CCString& operator=(const CCString& other);

    // Zero-terminated view of the text; valid until the string changes or dies.
    const char* getCString() const;
    // Length in bytes, zero bytes included.
    unsigned int length() const;

    // 0 for an empty text; else the leading decimal integer, clamped to the int range.
    int intValue() const;
    // intValue taken as unsigned 32-bit: "-1" gives 4294967295.
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False for "", "0" and "false" (case-sensitive); true for every other text.
    bool boolValue() const;

    // strcmp of the text with the given text; null compares as the empty text.
    int compare(const char* text) const;

    // The copy holds every byte, zero bytes included. The caller owns it.
    CCObject* copyWithZone(CCZone* zone) override;
    // True only for a CCString with the same bytes.
    bool isEqual(const CCObject* object) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

    static CCString* create(const std::string& text);
    // printf-style; output past 102399 bytes is cut.
    static CCString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Exactly length bytes, zero bytes included; null data gives null.
    static CCString* createWithData(const unsigned char* data, unsigned long length);
    // The whole file read through the file utilities; null when it cannot be read.
    // Defined beside the file utilities.
    static CCString* createWithContentsOfFile(const char* fileName);

    std::string text;
};

}  // namespace tessera
