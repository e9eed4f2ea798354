#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessera {

// Checks a plist's bytes before libplist parses them, for what libplist cannot survive: a binary plist
// whose shared parts it copies out into more than kMaxPlistNodes nodes (a chain of doubly-referenced arrays
// doubles at every level), a cycle, container nesting deeper than libplist's recursion can take, and NUL
// bytes inside string or key text (XML anywhere but trailing padding), which libplist's getters assert on.

constexpr uint64_t kMaxPlistNodes = 1u << 18;

// Why the bytes are refused (a short phrase for the log line), or an empty string when they may be parsed.
// Binary plists are told by their "bplist00" magic; anything else is treated as XML.
std::string ccPlistRefusal(const char* data, size_t size);

}  // namespace tessera
