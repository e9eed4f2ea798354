/*
 * Reads a bundle's translation table into a StringsTable by sniffing its bytes. The "bplist00"
 * magic goes straight to libplist. Otherwise the text is turned into UTF-8: UTF-16 with a
 * byte-order mark is converted, and UTF-8 loses its mark and must be well formed. Text whose first
 * non-blank character is '<' is then treated as an XML plist, and anything else goes to
 * TextParser, a scanner for the text form. Compiled input is first checked by ccPlistRefusal. Each
 * failure path logs one line and returns false.
 */
#include "platform/StringsFile.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/base/ccUTF8.h"
#include "platform/PlistPreflight.h"

namespace tessera {

namespace {

// Picks 1 to 4 bytes by range; e.g. U+00E9 gives 0xC0|(0xE9>>6)=0xC3 then 0x80|(0xE9&0x3F)=0xA9.
// Callers pass nothing above 0x10FFFF and no lone surrogate, so four bytes is the most.
void appendUTF8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-16 after its byte-order mark, to UTF-8. False for an odd length or a lone surrogate.
bool utf16ToUTF8(const unsigned char* data, size_t size, bool bigEndian, std::string& out) {
    // Each unit is two bytes, so an odd count cannot be split into units.
    if (size % 2)
        return false;
    auto unitAt = [&](size_t i) -> uint32_t {
        return bigEndian ? (data[i] << 8) | data[i + 1] : data[i] | (data[i + 1] << 8);
    };
    for (size_t i = 0; i < size; i += 2) {
        uint32_t unit = unitAt(i);
        if (isHighSurrogate(unit)) {
            // A high surrogate needs a following low one; i + 2 >= size means no unit follows.
            if (i + 2 >= size || !isLowSurrogate(unitAt(i + 2)))
                return false;
            // E.g. D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
            // Steps over the low half here; the loop's own step moves past it to the next unit.
            i += 2;
        } else if (isLowSurrogate(unit)) {
            return false;
        }
        appendUTF8(out, unit);
    }
    return true;
}

// The text form, over UTF-8 text.
class TextParser {
public:
    // Keeps a reference, so the text must outlive the parser; in ccParseStringsFile it is a local
    // that does.
    explicit TextParser(const std::string& text) : m_text(text) {}

    // False with m_error set.
    bool parse(StringsTable& out) {
        // One opening brace makes the whole file braced. A matching '}' is then required, with
        // only blanks and comments after it.
        skipSpace();
        bool braced = false;
        if (peek() == '{') {
            braced = true;
            ++m_pos;
        }
        for (;;) {
            // False only for an unclosed comment, whose message skipSpace has already set.
            if (!skipSpace())
                return false;
            if (atEnd()) {
                if (braced)
                    return fail("missing closing brace");
                return true;
            }
            if (braced && peek() == '}') {
                ++m_pos;
                if (!skipSpace())
                    return false;
                return atEnd() || fail("text after the closing brace");
            }
            std::string key, value;
            if (!readString(key) || !skipSpace())
                return false;
            if (peek() == '=') {
                ++m_pos;
                if (!skipSpace() || !readString(value) || !skipSpace())
                    return false;
            } else {
                // A lone key with no '=' maps to itself.
                value = key;
            }
            // Every entry ends in ';', including the last one before a closing brace.
            if (peek() != ';')
                return fail("expected ';'");
            ++m_pos;
            // Nothing is cleared here; the caller empties the table before and after a failed
            // parse.
            out[key] = value;
        }
    }

    const std::string& error() const { return m_error; }
    int line() const { return m_line; }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    // Only next() counts newlines, so any text that can hold one is consumed through it to keep
    // error line numbers right.
    char next() {
        char c = m_text[m_pos++];
        if (c == '\n')
            ++m_line;
        return c;
    }
    bool fail(const char* reason) {
        m_error = reason;
        return false;
    }

    // Blanks and comments; false for a comment left open.
    bool skipSpace() {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                next();
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*') {
                m_pos += 2;
                size_t end = m_text.find("*/", m_pos);
                if (end == std::string::npos)
                    return fail("comment not closed");
                while (m_pos < end)
                    next();
                m_pos += 2;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
                // Stops before the newline, leaving it to the blank branch so it is counted.
                while (!atEnd() && peek() != '\n')
                    next();
            } else {
                break;
            }
        }
        return true;
    }

    static bool isBareChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr("_$+/:.-", c);
    }

    bool readString(std::string& out) {
        if (peek() == '"')
            return readQuoted(out);
        // A bare word needs at least one allowed character; an empty one is an error.
        if (atEnd() || !isBareChar(peek()))
            return fail("expected a string");
        while (!atEnd() && isBareChar(peek()))
            out += next();
        return true;
    }

    // Up to `most` digits of the base; the value.
    uint32_t readDigits(int base, int most) {
        uint32_t value = 0;
        for (int n = 0; n < most && !atEnd(); ++n) {
            char c = peek();
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : 99;
            if (digit >= base)
                break;
            value = value * base + static_cast<uint32_t>(digit);
            ++m_pos;
        }
        return value;
    }

    bool readQuoted(std::string& out) {
        next();
        // Escapes are joined here; raw UTF-8 bytes are copied through unchanged.
        uint32_t pendingHigh = 0;  // a high surrogate waiting for its low half
        for (;;) {
            if (atEnd())
                return fail("string not closed");
            char c = next();
            if (c == '"')
                break;
            if (c != '\\') {
                // A raw character between a high surrogate escape and its low half breaks the
                // pair.
                if (pendingHigh)
                    return fail("lone surrogate escape");
                out += c;
                continue;
            }
            if (atEnd())
                return fail("string not closed");
            c = next();
            uint32_t cp = 0;
            switch (c) {
            case 'a':
                cp = '\a';
                break;
            case 'b':
                cp = '\b';
                break;
            case 'f':
                cp = '\f';
                break;
            case 'n':
                cp = '\n';
                break;
            case 'r':
                cp = '\r';
                break;
            case 't':
                cp = '\t';
                break;
            case 'v':
                cp = '\v';
                break;
            case 'U':
            case 'u': {
                size_t start = m_pos;
                cp = readDigits(16, 4);
                if (m_pos == start)
                    return fail("\\U without hex digits");
                break;
            }
            default:
                if (c >= '0' && c <= '7') {
                    // Steps back because next() already took the first octal digit. At most three
                    // digits give at most 0777 = 511; e.g. \101 is 65, 'A'.
                    --m_pos;
                    cp = readDigits(8, 3);
                } else {
                    // \" \' \\ and any other escaped character (or byte of a UTF-8 sequence) stand for
                    // themselves.
                    if (pendingHigh)
                        return fail("lone surrogate escape");
                    out += c;
                    continue;
                }
            }
            if (pendingHigh) {
                if (!isLowSurrogate(cp))
                    return fail("lone surrogate escape");
                appendUTF8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (cp - 0xDC00));
                pendingHigh = 0;
            } else if (isHighSurrogate(cp)) {
                pendingHigh = cp;
            } else if (isLowSurrogate(cp)) {
                return fail("lone surrogate escape");
            } else {
                appendUTF8(out, cp);
            }
        }
        // A string that closes while a high surrogate still waits fails.
        return !pendingHigh || fail("lone surrogate escape");
    }

    const std::string& m_text;
    size_t m_pos = 0;
    // Lines count from 1 and go up for each newline consumed through next().
    int m_line = 1;
    std::string m_error;
};

bool parseCompiled(const char* data, size_t size, const std::string& source, StringsTable& out) {
    // Checks the bytes before libplist sees them, so input it cannot survive is refused with the
    // reason.
    const std::string refusal = ccPlistRefusal(data, size);
    if (!refusal.empty()) {
        CCLogTagged(LogLevel::Error, "strings table", "%s refused: %s", source.c_str(), refusal.c_str());
        return false;
    }
    // The same magic test as ccPlistRefusal uses, so both choose the same format.
    const bool binary = size >= 8 && std::memcmp(data, "bplist00", 8) == 0;
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(data, static_cast<uint32_t>(size), &root);
    else
        plist_from_xml(data, static_cast<uint32_t>(size), &root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        CCLogTagged(LogLevel::Error, "strings table", "%s is not a %s property list of a dictionary",
                    source.c_str(), binary ? "binary" : "XML");
        // A root that parsed but is not a dictionary is still freed.
        if (root)
            plist_free(root);
        return false;
    }
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        // The iterator gives a null key once the items run out.
        plist_dict_next_item(root, it, &key, &value);
        if (!key)
            break;
        // Values that are not strings are skipped, so those keys are left out of the table.
        if (value && plist_get_node_type(value) == PLIST_STRING) {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(value, &length);
            // Built from the returned length rather than from a NUL terminator; a null pointer
            // gives an empty value.
            out[key] = std::string(text ? text : "", text ? static_cast<size_t>(length) : 0);
        }
        // Each key is freed per item, since the library hands over a copy.
        std::free(key);
    }
    std::free(it);
    plist_free(root);
    return true;
}

}  // namespace

bool ccParseStringsFile(const char* data, size_t size, const std::string& source, StringsTable& out) {
    // Emptied first, so every early false leaves the table empty.
    out.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // The binary magic is checked on the raw bytes, before any byte-order mark is handled.
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0)
        return parseCompiled(data, size, source, out);

    std::string text;
    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        // FE FF is the big-endian mark and FF FE the little-endian one; both are skipped before
        // conversion.
        if (!utf16ToUTF8(bytes + 2, size - 2, bytes[0] == 0xFE, text)) {
            CCLogTagged(LogLevel::Error, "strings table", "%s is not UTF-16 text: no translations read",
                        source.c_str());
            return false;
        }
    } else {
        const size_t bom = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        text.assign(data + bom, size - bom);
        if (!ccIsWellFormedUTF8(text.data(), text.size())) {
            CCLogTagged(LogLevel::Error, "strings table", "%s is not UTF-8 text: no translations read",
                        source.c_str());
            return false;
        }
    }
    // The compiled XML form opens with its declaration or its plist element.
    size_t first = text.find_first_not_of(" \t\r\n");
    // Parsed from the converted UTF-8 text, so an XML plist in UTF-16 reaches libplist as UTF-8.
    if (first != std::string::npos && text[first] == '<')
        return parseCompiled(text.data(), text.size(), source, out);

    TextParser parser(text);
    if (!parser.parse(out)) {
        CCLogTagged(LogLevel::Error, "strings table", "%s: %s at line %d: no translations read",
                    source.c_str(), parser.error().c_str(), parser.line());
        // The parse may have stored entries before the error, so the table is emptied again.
        out.clear();
        return false;
    }
    return true;
}

}  // namespace tessera
