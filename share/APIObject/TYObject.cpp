/*
 * Provides the plist helpers that the message classes share. The setters skip absent optional
 * values, so a missing field becomes a missing key. The readers turn a missing or wrongly typed
 * key into an absent value, zero or false, so a decode never stops part-way. Text length is
 * counted in UTF-16 units, which is the unit the size limits use.
 */
#include "share/APIObject/TYObject.h"

#include <cmath>

namespace tessera::share {

size_t tyUTF16Length(const std::string& utf8) {
    size_t units = 0;
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: 0xxxxxxx is 1 byte, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4. Any other lead, such as a stray continuation byte, gets length 0.
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        bool whole = length > 0 && i + length <= n;
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        // A bad lead, a sequence cut off by the end or a missing continuation byte counts as one
        // unit and moves on one byte, so the loop always advances.
        if (!whole) {
            ++units;
            ++i;
            continue;
        }
        // Four-byte sequences take a surrogate pair. Example: "é" (2 bytes) counts 1 unit, and a
        // 4-byte character counts 2.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

std::string tyTextOrNil(const TYText& text) { return text ? *text : std::string("nil"); }

void tySetText(plist_t dict, const char* key, const TYText& value) {
    if (value)
        plist_dict_set_item(dict, key, plist_new_string(value->c_str()));
}

void tySetData(plist_t dict, const char* key, const TYData& value) {
    if (value)
        plist_dict_set_item(dict, key,
                            plist_new_data(reinterpret_cast<const char*>(value->data()), value->size()));
}

void tySetInteger(plist_t dict, const char* key, int64_t value) {
    // libplist keeps integers unsigned; a negative value travels in two's complement.
    plist_dict_set_item(dict, key, plist_new_uint(static_cast<uint64_t>(value)));
}

void tySetBoolean(plist_t dict, const char* key, bool value) {
    plist_dict_set_item(dict, key, plist_new_bool(value ? 1 : 0));
}

namespace {
plist_t item(plist_t dict, const char* key, plist_type kind) {
    // Accepts only a dictionary node holding a value of exactly the requested type; anything else
    // reads as missing.
    if (!dict || plist_get_node_type(dict) != PLIST_DICT)
        return nullptr;
    plist_t value = plist_dict_get_item(dict, key);
    return value && plist_get_node_type(value) == kind ? value : nullptr;
}

bool number(plist_t dict, const char* key, int64_t& out) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT)
        return false;
    plist_t value = plist_dict_get_item(dict, key);
    if (!value)
        return false;
    switch (plist_get_node_type(value)) {
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(value, &v);
        out = static_cast<int64_t>(v);
        return true;
    }
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(value, &v);
        out = v ? 1 : 0;
        return true;
    }
    // Reals are truncated toward zero and clamped at the int64 extremes, with NaN read as 0.
    // Example: 2.9 reads as 2 and -2.9 as -2.
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(value, &v);
        if (std::isnan(v))
            out = 0;
        else if (v >= 9.2e18)
            out = INT64_MAX;
        else if (v <= -9.2e18)
            out = INT64_MIN;
        else
            out = static_cast<int64_t>(v);
        return true;
    }
    default:
        return false;
    }
}
}  // namespace

TYText tyReadText(plist_t dict, const char* key) {
    plist_t value = item(dict, key, PLIST_STRING);
    if (!value)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(value, &length);
    // A string node without a buffer reads as an empty text, not an absent one.
    return std::string(text ? text : "", text ? static_cast<size_t>(length) : 0);
}

TYData tyReadData(plist_t dict, const char* key) {
    plist_t value = item(dict, key, PLIST_DATA);
    if (!value)
        return std::nullopt;
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(value, &length);
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(bytes);
    return bytes ? TYBytes(begin, begin + length) : TYBytes();
}

int64_t tyReadInteger64(plist_t dict, const char* key) {
    int64_t value = 0;
    return number(dict, key, value) ? value : 0;
}

int32_t tyReadInteger32(plist_t dict, const char* key) {
    // Keeps the low 32 bits: 0x100000005 reads as 5, and -1, written by tySetInteger as 2^64-1,
    // comes back as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(tyReadInteger64(dict, key))));
}

// Any number that is nonzero after truncation counts as true, so a real 0.5 reads as false.
bool tyReadBoolean(plist_t dict, const char* key) { return tyReadInteger64(dict, key) != 0; }

plist_t tyReadDictionary(plist_t dict, const char* key) { return item(dict, key, PLIST_DICT); }

bool tyHasKey(plist_t dict, const char* key) {
    // Unlike the readers, this counts a value of any type.
    return dict && plist_get_node_type(dict) == PLIST_DICT && plist_dict_get_item(dict, key) != nullptr;
}

}  // namespace tessera::share
