/*
 * Checks a plist buffer before conversion and answers an empty string to accept it, or a phrase
 * giving the reason for refusing it. Binary plists, recognised by their "bplist00" header, are
 * walked through their object graph with an explicit stack instead of recursion. The walk refuses
 * bad trailers, out-of-range offsets, cycles, strings holding NUL, nesting beyond kMaxPlistDepth,
 * and graphs whose shared objects would expand past kMaxPlistNodes. Any other buffer is scanned as
 * XML for NUL bytes and for the nesting depth of array and dict.
 */
#include "platform/PlistPreflight.h"

#include <cstring>
#include <vector>

#include "platform/host/linux/PlistConversion.h"

namespace tessera {

namespace {

// Container levels the converter accepts: the root container and kMaxPlistDepth below it.
constexpr uint64_t kMaxContainerLevels = kMaxPlistDepth + 1;

// Reads width bytes as a big-endian unsigned number; the bytes 01 02 with width 2 give 258.
uint64_t bigEndian(const unsigned char* p, unsigned width) {
    uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value = (value << 8) | p[i];
    return value;
}

class BinaryWalk {
public:
    BinaryWalk(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    std::string refusal() {
        // The buffer must hold at least the 8-byte header plus the 32-byte trailer. From the
        // trailer the code reads the offset width (byte 6), the reference width (byte 7), and then
        // the object count, top object and offset-table position as 8-byte fields.
        if (m_size < 8 + 32)
            return "binary plist too short for its trailer";
        const unsigned char* trailer = m_data + m_size - 32;
        m_offsetWidth = trailer[6];
        m_refWidth = trailer[7];
        const uint64_t objects = bigEndian(trailer + 8, 8);
        const uint64_t top = bigEndian(trailer + 16, 8);
        const uint64_t table = bigEndian(trailer + 24, 8);
        m_end = m_size - 32;
        if (m_offsetWidth < 1 || m_offsetWidth > 8 || m_refWidth < 1 || m_refWidth > 8)
            return "binary plist trailer has bad integer sizes";
        // The offset table must start after the header and fit before the trailer. Dividing
        // instead of multiplying avoids overflow: with 20 bytes before the trailer and 2-byte
        // offsets, at most 10 objects fit.
        if (objects == 0 || top >= objects || table < 8 || table > m_end ||
            objects > (m_end - table) / m_offsetWidth)
            return "binary plist trailer does not fit the file";
        m_table = table;
        m_count = objects;
        // These hold one entry per object number. A finished object keeps its node and level
        // totals, so a shared object is walked only once.
        m_state.assign(objects, kUnseen);
        m_nodes.assign(objects, 0);
        m_levels.assign(objects, 0);
        return walk(top);
    }

private:
    // kOpen marks an object on the current path; reaching one again means a cycle.
    enum : uint8_t { kUnseen, kOpen, kDone };
    struct Frame {
        uint64_t object;
        size_t refs;  // offset of the first object reference
        uint64_t refCount;
        uint64_t next;
        uint64_t nodes;   // this node and those of the children finished so far
        uint64_t levels;  // deepest child so far
        bool container;
    };

    bool objectOffset(uint64_t object, size_t& offset) const {
        const uint64_t at = bigEndian(m_data + m_table + object * m_offsetWidth, m_offsetWidth);
        // An offset must point past the header and before the offset table, the region where
        // objects lie.
        if (at < 8 || at >= m_table)
            return false;
        offset = static_cast<size_t>(at);
        return true;
    }

    // The element count after a marker: its low nibble, or the integer object that follows when it is 0xF.
    bool length(size_t& at, unsigned nibble, uint64_t& out) const {
        if (nibble != 0xF) {
            out = nibble;
            return true;
        }
        if (at >= m_end || (m_data[at] & 0xF0) != 0x10)
            return false;
        // The integer marker's low nibble is a power of two, so 0x12 gives a 4-byte length; any
        // width above 8 is refused.
        const unsigned width = 1u << (m_data[at] & 0x0F);
        if (width > 8 || at + 1 + width > m_end)
            return false;
        out = bigEndian(m_data + at + 1, width);
        at += 1 + width;
        return true;
    }

    // Opens a frame for the object; an error phrase for bad or NUL-holding objects.
    std::string open(uint64_t object, Frame& frame) const {
        // Every object counts as one node. A frame that is not a container has no references, so
        // the walk finishes it on the next pass.
        frame = Frame{object, 0, 0, 0, 1, 0, false};
        size_t at = 0;
        if (!objectOffset(object, at))
            return "binary plist object offset out of range";
        const unsigned marker = m_data[at++];
        const unsigned kind = marker >> 4;
        uint64_t n = 0;
        switch (kind) {
        case 0x5:    // ASCII text
        case 0x6: {  // UTF-16 text
            if (!length(at, marker & 0xF, n))
                return "binary plist string length is malformed";
            const uint64_t unit = kind == 0x5 ? 1 : 2;
            // The count is compared against the remaining bytes divided by the unit size, so n
            // times unit never overflows.
            if (n > (m_end - at) / unit)
                return "binary plist string runs past its data";
            const unsigned char* text = m_data + at;
            for (uint64_t i = 0; i < n; ++i) {
                // In UTF-16 text, only a unit made of two zero bytes counts as NUL.
                if (text[i * unit] == 0 && (unit == 1 || text[i * unit + 1] == 0))
                    return "a string or key holds a NUL character";
            }
            return {};
        }
        case 0xA:    // array
        case 0xC:    // set
        case 0xD: {  // dictionary: keys then values
            if (!length(at, marker & 0xF, n))
                return "binary plist container length is malformed";
            // A dictionary of n entries lists n key references and then n value references, which
            // makes 2n in all.
            const uint64_t refs = kind == 0xD ? n * 2 : n;
            if ((kind == 0xD && n > UINT64_MAX / 2) || refs > (m_end - at) / m_refWidth)
                return "binary plist container runs past its data";
            frame.refs = at;
            frame.refCount = refs;
            frame.container = true;
            return {};
        }
        default:
            // Every other kind is treated as a leaf with nothing to follow.
            return {};
        }
    }

    std::string walk(uint64_t top) {
        std::vector<Frame> stack;
        Frame frame;
        if (std::string why = open(top, frame); !why.empty())
            return why;
        m_state[top] = kOpen;
        stack.push_back(frame);
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < f.refCount) {
                const uint64_t child = bigEndian(m_data + f.refs + f.next * m_refWidth, m_refWidth);
                ++f.next;
                if (child >= m_count)
                    return "binary plist refers to a missing object";
                if (m_state[child] == kOpen)
                    return "binary plist refers to itself in a cycle";
                // For an object that is already finished, its totals are added once more for each
                // reference to it. The budget therefore counts the tree as it would look expanded.
                if (m_state[child] == kDone) {
                    if (!add(f, m_nodes[child], m_levels[child]))
                        return budgetPhrase();
                    continue;
                }
                Frame next;
                if (std::string why = open(child, next); !why.empty())
                    return why;
                // Only containers are checked here. A leaf frame sits on the stack just until the
                // next pass, so the frames below the top are always containers.
                if (next.container && stack.size() + 1 > kMaxContainerLevels)
                    return "nesting deeper than " + std::to_string(kMaxPlistDepth) + " levels";
                m_state[child] = kOpen;
                stack.push_back(next);
                continue;
            }
            // The frame is copied before the pop, because f refers into the vector.
            const Frame done = f;
            stack.pop_back();
            m_state[done.object] = kDone;
            m_nodes[done.object] = done.nodes;
            // A container is one level deeper than its deepest child; a leaf adds no level.
            m_levels[done.object] = done.levels + (done.container ? 1 : 0);
            if (!stack.empty() && !add(stack.back(), done.nodes, m_levels[done.object]))
                return budgetPhrase();
        }
        return {};
    }

    static bool add(Frame& parent, uint64_t nodes, uint64_t levels) {
        parent.nodes += nodes;  // both terms are at most the budget, so no overflow
        if (levels > parent.levels)
            parent.levels = levels;
        // Fails as soon as a parent's running node total exceeds kMaxPlistNodes, which stops the
        // walk at once.
        return parent.nodes <= kMaxPlistNodes;
    }

    static std::string budgetPhrase() {
        return "shared parts expand to more than " + std::to_string(kMaxPlistNodes) + " nodes";
    }

    const unsigned char* m_data;
    size_t m_size;
    size_t m_end = 0;
    size_t m_table = 0;
    uint64_t m_count = 0;
    unsigned m_offsetWidth = 0;
    unsigned m_refWidth = 0;
    std::vector<uint8_t> m_state;
    std::vector<uint64_t> m_nodes;
    std::vector<uint64_t> m_levels;
};

bool tagAt(const char* p, const char* end, const char* name) {
    const size_t n = std::strlen(name);
    // At least one character must follow the name, and it must end the name. So "<dict>" and
    // "<dict/>" match, while "<dictx>" does not.
    if (static_cast<size_t>(end - p) <= n || std::memcmp(p, name, n) != 0)
        return false;
    const char after = p[n];
    return after == '>' || after == ' ' || after == '\t' || after == '\n' || after == '\r' || after == '/';
}

std::string xmlRefusal(const char* data, size_t size) {
    // Some writers pad the text with a terminating zero; only a NUL inside the document is refused.
    while (size > 0 && data[size - 1] == '\0')
        --size;
    if (std::memchr(data, 0, size))
        return "XML plist holds a NUL byte";
    // libplist parses nesting without recursion but frees it recursively; count open containers first.
    const char* end = data + size;
    uint64_t open = 0;
    // Each '<' in the text is visited in order, and the next search starts just after it.
    for (const char* p = static_cast<const char*>(std::memchr(data, '<', size)); p;
         p = static_cast<const char*>(std::memchr(p + 1, '<', static_cast<size_t>(end - p - 1)))) {
        const char* name = p + 1;
        if (name < end && *name == '/') {
            // A closing tag lowers the count, but never below zero.
            if ((tagAt(name + 1, end, "array") || tagAt(name + 1, end, "dict")) && open > 0)
                --open;
            continue;
        }
        if (!tagAt(name, end, "array") && !tagAt(name, end, "dict"))
            continue;
        const char* close = static_cast<const char*>(std::memchr(name, '>', static_cast<size_t>(end - name)));
        // An opening tag with no '>' after it ends the scan, and what was counted so far stands.
        if (!close)
            break;
        if (close[-1] == '/')
            continue;  // <array/> holds nothing
        // With the root counting as level 1, opening a container beyond kMaxPlistDepth + 1 levels
        // refuses the document.
        if (++open > kMaxContainerLevels)
            return "nesting deeper than " + std::to_string(kMaxPlistDepth) + " levels";
    }
    return {};
}

}  // namespace

std::string ccPlistRefusal(const char* data, size_t size) {
    // Null data is never refused.
    if (!data)
        return {};
    // Only the eight-byte "bplist00" header selects the binary walk; anything else, however short,
    // is checked as XML.
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0)
        return BinaryWalk(reinterpret_cast<const unsigned char*>(data), size).refusal();
    return xmlRefusal(data, size);
}

}  // namespace tessera
