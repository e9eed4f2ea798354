/*
 * Assembles binary plists from already encoded objects. It writes the magic header, the objects
 * one after another, an offset table with 2 bytes per entry, and a 32-byte trailer whose top
 * object index is left at 0. On top of this it builds the deeply shared array chain and a list of
 * plists, binary and XML, whose strings or keys hold a NUL byte.
 */
#include "tests/support/HostilePlists.h"

#include <cstdint>

namespace tessera::test {

namespace {

// Writes `width` bytes most significant first into bytes that already exist: 0x0123 with width 2
// gives out[at] = 0x01 and out[at + 1] = 0x23. The function never grows `out`.
void putBigEndian(std::string& out, size_t at, uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        out[at + static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
}

// Key and value are inserted as given, so a NUL byte stays in the XML text.
std::string xmlDictionary(const std::string& key, const std::string& value) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>" + key +
           "</key><string>" + value + "</string></dict></plist>\n";
}

// The length argument makes the string hold one NUL byte; built from the literal alone, it would
// be empty.
const std::string kNul("\0", 1);

}  // namespace

std::string binaryPlist(const std::vector<std::string>& objects) {
    std::string out = "bplist00";
    std::vector<size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const size_t table = out.size();
    for (size_t offset : offsets) {
        // Two zero bytes are appended first so `putBigEndian` has room to write. Offsets keep only
        // their low 16 bits, so objects must start within the first 65536 bytes.
        out += std::string(2, '\0');
        putBigEndian(out, out.size() - 2, offset, 2);
    }
    std::string trailer(32, '\0');
    // Trailer bytes 8 to 15 hold the object count and 24 to 31 the offset table's position. Bytes
    // 16 to 23 stay zero, which makes object 0 the top.
    trailer[6] = 2;  // offset width
    trailer[7] = 1;  // reference width
    putBigEndian(trailer, 8, objects.size(), 8);
    putBigEndian(trailer, 24, table, 8);
    return out + trailer;
}

std::string sharedArrayChain(int levels) {
    std::vector<std::string> objects = {std::string("\xD1\x01\x02", 3), "\x51k"};
    for (int i = 0; i < levels; ++i) {
        // Each array pushed at index n refers twice to index n + 1, the object pushed after it.
        // With `levels` 2, index 2 refers to 3, index 3 refers to 4, and index 4 is the final
        // entry.
        const char next = static_cast<char>(objects.size() + 1);
        objects.push_back(std::string("\xA2") + next + next);
    }
    objects.push_back("\xA0");
    return binaryPlist(objects);
}

// In the entries the hex escape and the following "a" are split into adjacent literals, so the
// escape cannot absorb the letter. `kNul` is added with `+` because a NUL inside a literal would
// end the `std::string` built from it.
std::vector<HostilePlist> hostilePlists() {
    return {
        {"chain of doubly-referenced arrays", sharedArrayChain(40), "expand to more than"},
        {"binary string with a NUL",
         binaryPlist({"\xD1\x01\x02", "\x51k",
                      "\x53"
                      "a" +
                          kNul + "b"}),
         "NUL"},
        {"binary key with a NUL",
         binaryPlist({"\xD1\x01\x02",
                      "\x53"
                      "a" +
                          kNul + "b",
                      "\x51v"}),
         "NUL"},
        {"binary UTF-16 string with a NUL",
         binaryPlist({"\xD1\x01\x02", "\x51k", "\x62" + kNul + "a" + kNul + kNul}), "NUL"},
        {"XML string with a NUL", xmlDictionary("k", "a" + kNul + "b"), "NUL"},
        {"XML key with a NUL", xmlDictionary("a" + kNul + "b", "v"), "NUL"},
    };
}

}  // namespace tessera::test
