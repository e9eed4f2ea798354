#pragma once

#include <string>
#include <vector>

namespace tessera::test {

// Binary plist bytes of the given encoded objects; object 0 is the top, references are one byte.
std::string binaryPlist(const std::vector<std::string>& objects);

// A dictionary {"k": a0} where each array a(i) holds a(i+1) twice and the last is empty: libplist copies
// every shared part, so it expands to about 2^levels nodes.
std::string sharedArrayChain(int levels);

// Plists libplist cannot survive, with a phrase the refusal's log line holds.
struct HostilePlist {
    const char* label;
    std::string bytes;
    const char* reason;
};
std::vector<HostilePlist> hostilePlists();

}  // namespace tessera::test
