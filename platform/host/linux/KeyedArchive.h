#pragma once

#include <plist/plist.h>

#include <string>
#include <vector>

namespace tessera::host {

// Keyed archives in the format of the platform's keyed archiver: a binary plist whose "$objects" table holds
// every object once, linked by UIDs, with "$top"."root" naming the root object. Values are plain plist trees:
// dictionaries (text keys) are archived as NSMutableDictionary, arrays as NSMutableArray; strings, integers,
// reals, booleans and data sit in the table as they are.

// The archive's bytes. False, with the reason, when the tree holds a kind other than those above.
bool keyedArchive(plist_t root, std::vector<unsigned char>& out, std::string* error);

// A new plain tree (free with plist_free) of the archive's root object, or null with the reason: bytes that
// are not a keyed archive, links out of the table or in a cycle, nesting deeper than kMaxArchiveDepth, more
// than kMaxArchiveNodes values, or objects of any class but (mutable) dictionaries, arrays, strings and data.
// Binary and XML plists are read; the bytes pass the plist preflight first.
plist_t keyedUnarchive(const unsigned char* bytes, size_t length, std::string* error);

constexpr int kMaxArchiveDepth = 64;
constexpr size_t kMaxArchiveNodes = 100000;

}  // namespace tessera::host
