#pragma once

#include <plist/plist.h>

#include <string>

namespace tessera {

class CCArray;
class CCDictionary;

// Property lists on disk, through libplist: binary ("bplist00") and XML are read; either form is written.
// Conversion to engine objects: dictionaries become CCDictionary (text keys), arrays CCArray, strings and
// numbers CCString (integers in decimal, reals in the shortest text that reads back the same, booleans "1"
// and "0"); dates, data and other kinds are left out. Nesting deeper than kMaxPlistDepth is refused.

constexpr int kMaxPlistDepth = 512;

// The parsed file, or null (missing, unreadable, malformed); free with plist_free. Failures are logged.
plist_t ccReadPlistFile(const std::string& path);

// Writes through a temporary file in the same folder renamed over the target, so readers never see a half
// file. False (logged, nothing left behind) when any step fails.
bool ccWritePlistFile(plist_t root, const std::string& path, bool binary);

// New objects owned by the caller, or null when the node is not of that kind or nests too deeply.
CCDictionary* ccDictionaryFromPlist(plist_t dict);
CCArray* ccArrayFromPlist(plist_t array);

// A new plist dictionary (free with plist_free) of the CCDictionary, CCString and CCArray values; other
// objects are left out, an array ends at its first null. Integer keys are written as their decimal text.
plist_t ccPlistFromDictionary(CCDictionary* dictionary);

}  // namespace tessera
