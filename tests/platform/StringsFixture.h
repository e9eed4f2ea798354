/*
 * Builds the bytes of a translation table in each form bundles ship it in, for parser tests.
 * stringsFileBytes dispatches on the form. The plist forms fill a libplist dictionary and
 * serialize it as binary or XML. The text forms write a comment and one quoted key = value line
 * per entry, and utf16WithBom re-encodes that text for the UTF-16 forms. formName labels a form in
 * failure messages.
 */
#pragma once

#include <plist/plist.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/ccUTF8.h"

namespace tessera::test {

// The forms a bundle's translation table is shipped in.
enum class StringsForm { TextUtf8, TextUtf16LE, TextUtf16BE, BinaryPlist, XmlPlist };

inline const char* formName(StringsForm form) {
    switch (form) {
    case StringsForm::TextUtf8:
        return "TextUtf8";
    case StringsForm::TextUtf16LE:
        return "TextUtf16LE";
    case StringsForm::TextUtf16BE:
        return "TextUtf16BE";
    case StringsForm::BinaryPlist:
        return "BinaryPlist";
    case StringsForm::XmlPlist:
        return "XmlPlist";
    }
    // Reached only for a value outside the five enumerators.
    return "?";
}

// UTF-8 text as UTF-16 with its byte-order mark.
inline std::string utf16WithBom(const std::string& utf8, bool bigEndian) {
    // FF FE marks little-endian and FE FF big-endian.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Writes one 16-bit unit as two bytes, high byte first for big-endian and low byte first
    // otherwise.
    auto unit = [&](unsigned u) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    size_t pos = 0;
    unsigned cp = 0;
    // The loop also ends when ccUTF8Next returns false, so the input is encoded only up to that
    // point.
    while (pos < utf8.size() && ccUTF8Next(utf8.data(), utf8.size(), pos, cp)) {
        if (cp >= 0x10000) {
            // A code point above the 16-bit range becomes a surrogate pair: 0x1F600 minus 0x10000
            // is 0xF600, whose top ten bits give 0xD83D and whose bottom ten bits give 0xDE00.
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

// The text form's quoting of a plain string.
inline std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote or backslash gets a backslash in front. Carriage return and line feed become \r
        // and \n, and every other byte, tabs included, is copied as is.
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

// A table of the entries in the form, as the file's bytes.
inline std::string stringsFileBytes(const std::vector<std::pair<std::string, std::string>>& entries,
                                    StringsForm form) {
    if (form == StringsForm::BinaryPlist || form == StringsForm::XmlPlist) {
        plist_t dict = plist_new_dict();
        for (const auto& [key, value] : entries)
            plist_dict_set_item(dict, key.c_str(), plist_new_string(value.c_str()));
        char* data = nullptr;
        uint32_t length = 0;
        if (form == StringsForm::BinaryPlist)
            plist_to_bin(dict, &data, &length);
        else
            plist_to_xml(dict, &data, &length);
        // A null buffer from libplist gives empty bytes rather than a copy from a null pointer.
        std::string bytes(data ? data : "", data ? length : 0);
        if (form == StringsForm::BinaryPlist)
            plist_to_bin_free(data);
        else
            plist_to_xml_free(data);
        plist_free(dict);
        return bytes;
    }
    // Because of this leading comment, every text-form table exercises the parser's comment
    // skipping.
    std::string text = "/* Made for a test. */\n";
    for (const auto& [key, value] : entries)
        text += quoted(key) + " = " + quoted(value) + ";\n";
    if (form == StringsForm::TextUtf8)
        return text;
    return utf16WithBom(text, form == StringsForm::TextUtf16BE);
}

}  // namespace tessera::test
