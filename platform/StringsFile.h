#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace tessera {

// A bundle's translation table ("Localizable.strings"): key to translated text, both UTF-8.
using StringsTable = std::map<std::string, std::string>;

// Reads a translation table in either form a bundle holds it:
// - text: entries `"key" = "value";` (or `"key";`, which maps the key to itself), optionally inside one pair
//   of braces, with /* */ and // comments; strings are quoted (escapes \n \r \t \a \b \f \v \" \' \\, \Uxxxx
//   and \uxxxx of up to four hex digits, surrogate pairs joined, and octal \ooo) or bare words of letters,
//   digits and _$+/:.-; UTF-8 (with or without its byte-order mark) or UTF-16 with its byte-order mark;
// - compiled: a property list whose root is a dictionary, binary ("bplist00") or XML; entries whose value is
//   not text are left out.
// A later entry with the same key replaces an earlier one. False, with one log line naming `source` and the
// reason (and the line, for text), when the bytes are neither; `out` is then left empty.
bool ccParseStringsFile(const char* data, size_t size, const std::string& source, StringsTable& out);

}  // namespace tessera
