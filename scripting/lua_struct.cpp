/*
 * Provides the Lua functions pack, unpack and size, which turn numbers and strings into byte
 * strings laid out by a format string, and back again. Each function walks the format one option
 * at a time. optionSize reads the option's byte count, consuming any digits after it, and
 * paddingBefore aligns the running position. Control options update a Header that each call
 * creates fresh, so byte order and alignment never carry over between calls. Integer values pass
 * through a 32-bit word in both directions.
 */
#include "scripting/lua_struct.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "scripting/LuaConversions.h"

namespace tessera {

namespace {

// Caps the size of 'i' and 'I' and sizes the byte buffer in packInteger.
const int kMaxIntSize = 32;
// Sizes and counts above this are refused before they can overflow a position.
const long long kMaxNumber = 0x7FFFFFFF;

// little means least significant byte first; maxAlign is set by '!' and defaults to 1, so nothing
// is padded unless '!' appears.
struct Header {
    bool little = true;
    int maxAlign = 1;
};

// Digits right after an option; def when there are none. Saturates instead of overflowing.
long long getNumber(const char** fmt, long long def) {
    // Consumes nothing when no digit follows, so "i" yields the default 4 and "i2" yields 2.
    if (!std::isdigit(static_cast<unsigned char>(**fmt)))
        return def;
    long long n = 0;
    while (std::isdigit(static_cast<unsigned char>(**fmt))) {
        // Every digit is still consumed after saturating, so "c99999999999" leaves fmt past the
        // number with n at kMaxNumber.
        n = n * 10 + (*(*fmt)++ - '0');
        if (n > kMaxNumber)
            n = kMaxNumber;
    }
    return n;
}

// Size in bytes of a value option; 0 for control options, "s" and anything unknown.
long long optionSize(lua_State* L, char opt, const char** fmt) {
    switch (opt) {
    case 'B':
    case 'b':
        return 1;
    case 'H':
    case 'h':
        return 2;
    case 'L':
    case 'l':
        return 4;
    case 'T':
        return 4;
    case 'f':
        return 4;
    case 'd':
        return 8;
    case 'x':
        return 1;
    case 'c':
        // A bare 'c' is one byte; "c0" yields 0, which pack and unpack treat as a length taken
        // from elsewhere.
        return getNumber(fmt, 1);
    case 'i':
    case 'I': {
        long long size = getNumber(fmt, 4);
        // For example "i40" raises here, before any buffer of kMaxIntSize bytes is filled.
        if (size > kMaxIntSize)
            luaL_error(L, "integral size %d is larger than limit of %d", static_cast<int>(size), kMaxIntSize);
        return size;
    }
    default:
        return 0;
    }
}

// Zero-size options and 'c' are never padded. Example: pos 5, size 4, maxAlign 4 gives align 4,
// 5&3 = 1, (4-1)&3 = 3, so the item starts at 8.
long long paddingBefore(long long pos, const Header& h, char opt, long long size) {
    if (size == 0 || opt == 'c')
        return 0;
    long long align = size < h.maxAlign ? size : h.maxAlign;
    return (align - (pos & (align - 1))) & (align - 1);
}

void controlOption(lua_State* L, char opt, const char** fmt, Header* h) {
    switch (opt) {
    case ' ':
        return;
    case '>':
        h->little = false;
        return;
    case '<':
        h->little = true;
        return;
    case '!': {
        // "!" alone means 4; "!0" and "!3" are refused.
        long long align = getNumber(fmt, 4);
        if (align == 0 || (align & (align - 1)) != 0)
            luaL_error(L, "alignment %d is not a power of 2", static_cast<int>(align));
        h->maxAlign = static_cast<int>(align);
        return;
    }
    default: {
        // luaL_argerror raises, so an unknown option ends the call here.
        const char* message = lua_pushfstring(L, "invalid format option '%c'", opt);
        luaL_argerror(L, 1, message);
    }
    }
}

// Lowercase integer options (b, h, l, i) are signed; uppercase ones are unsigned.
bool isSignedOption(char opt) { return std::islower(static_cast<unsigned char>(opt)) != 0; }

void packInteger(luaL_Buffer* b, uint32_t value, bool little, long long size) {
    // Zero-filled, so an integer wider than 4 bytes gets zero bytes above the fourth.
    char bytes[kMaxIntSize] = {};
    for (int i = 0; i < size && i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    // Reversing all size bytes puts the most significant first: 0x0102 with size 2 goes from
    // {02,01} to {01,02}.
    if (!little)
        for (long long i = 0; i < size / 2; ++i)
            std::swap(bytes[i], bytes[size - 1 - i]);
    luaL_addlstring(b, bytes, static_cast<size_t>(size));
}

void packBytes(luaL_Buffer* b, const void* data, size_t size, bool little) {
    // Eight bytes hold a float or a double, the only two callers.
    char bytes[8];
    std::memcpy(bytes, data, size);
    if (!little)
        for (size_t i = 0; i < size / 2; ++i)
            std::swap(bytes[i], bytes[size - 1 - i]);
    luaL_addlstring(b, bytes, size);
}

int structPack(lua_State* L) {
    Header h;
    const char* fmt = luaL_checkstring(L, 1);
    int arg = 2;
    long long pos = 0;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (*fmt) {
        char opt = *fmt++;
        // Called before padding, so the digits after the option are consumed and the size is known
        // when aligning.
        long long size = optionSize(L, opt, &fmt);
        long long padding = paddingBefore(pos, h, opt, size);
        for (long long i = 0; i < padding; ++i)
            luaL_addchar(&b, '\0');
        pos += padding;
        switch (opt) {
        case 'b':
        case 'B':
        case 'h':
        case 'H':
        case 'l':
        case 'L':
        case 'T':
        case 'i':
        case 'I': {
            double number = luaL_checknumber(L, arg++);
            // Negative numbers go through int32_t, so -1 becomes 0xFFFFFFFF and 'h' writes FF FF.
            uint32_t value = number < 0 ? static_cast<uint32_t>(luaNumberTo<int32_t>(number))
                                        : luaNumberTo<uint32_t>(number);
            packInteger(&b, value, h.little, size);
            break;
        }
        case 'x':
            luaL_addchar(&b, '\0');
            break;
        case 'f': {
            float value = luaNumberTo<float>(luaL_checknumber(L, arg++));
            packBytes(&b, &value, sizeof value, h.little);
            break;
        }
        case 'd': {
            double value = luaL_checknumber(L, arg++);
            packBytes(&b, &value, sizeof value, h.little);
            break;
        }
        case 'c':
        case 's': {
            size_t length;
            const char* text = luaL_checklstring(L, arg, &length);
            // 's' and "c0" always get size 0 here, so the whole string is written. "c3" with
            // "abcdef" writes "abc", while "c10" with "abc" fails the check below.
            if (size == 0)
                size = static_cast<long long>(length);
            luaL_argcheck(L, static_cast<long long>(length) >= size, arg, "string too short");
            luaL_addlstring(&b, text, static_cast<size_t>(size));
            // The terminator is counted in size so the following alignment sees it.
            if (opt == 's') {
                luaL_addchar(&b, '\0');
                size++;
            }
            arg++;
            break;
        }
        default:
            // Control options have size 0, so pos does not move.
            controlOption(L, opt, &fmt, &h);
        }
        // pos counts bytes from the start of the output, which alignment is measured against.
        pos += size;
    }
    luaL_pushresult(&b);
    return 1;
}

int structUnpack(lua_State* L) {
    Header h;
    const char* fmt = luaL_checkstring(L, 1);
    size_t length;
    const char* data = luaL_checklstring(L, 2, &length);
    const long long dataLength = static_cast<long long>(length);
    // The start is checked as the number it is, before any arithmetic: a huge or negative one must not wrap
    // into the data. One before the data is refused like one past its end.
    const double start = luaL_optnumber(L, 3, 1);
    // With 3 bytes of data, start 4 is allowed, leaving pos at the end for an empty format, while
    // start 5 is refused.
    luaL_argcheck(L, start >= 1 && start < static_cast<double>(dataLength) + 2, 2, "data string too short");
    // Converts Lua's 1-based start into a 0-based offset.
    long long pos = static_cast<long long>(start) - 1;
    // Drops extra arguments so every pushed result sits right after the two inputs, and "c0" can
    // read the previous result at -1.
    lua_settop(L, 2);
    int results = 0;
    while (*fmt) {
        char opt = *fmt++;
        long long size = optionSize(L, opt, &fmt);
        pos += paddingBefore(pos, h, opt, size);
        // Compared as what is left, so a size near the limit cannot overflow the sum.
        luaL_argcheck(L, pos <= dataLength && size <= dataLength - pos, 2, "data string too short");
        luaL_checkstack(L, 1, "too many results");
        switch (opt) {
        case 'b':
        case 'B':
        case 'h':
        case 'H':
        case 'l':
        case 'L':
        case 'T':
        case 'i':
        case 'I': {
            uint32_t value = 0;
            for (long long i = 0; i < size; ++i) {
                // In little-endian order the last byte is read first, so the first byte ends up
                // least significant.
                long long index = h.little ? size - 1 - i : i;
                value = (value << 8) | static_cast<unsigned char>(data[pos + index]);
            }
            if (isSignedOption(opt)) {
                if (size < 4) {
                    // Sign extension: 'h' reading 0xFFFE has topBit 0x8000 set, OR with 0xFFFF0000
                    // gives 0xFFFFFFFE, which is pushed as -2.
                    uint32_t topBit = 1u << (size * 8 - 1);
                    if (value & topBit)
                        value |= ~((topBit << 1) - 1);
                }
                lua_pushnumber(L, static_cast<int32_t>(value));
            } else {
                lua_pushnumber(L, value);
            }
            results++;
            break;
        }
        case 'x':
            break;
        case 'f':
        case 'd': {
            char bytes[8];
            std::memcpy(bytes, data + pos, static_cast<size_t>(size));
            if (!h.little)
                for (long long i = 0; i < size / 2; ++i)
                    std::swap(bytes[i], bytes[size - 1 - i]);
            if (opt == 'f') {
                float value;
                std::memcpy(&value, bytes, sizeof value);
                lua_pushnumber(L, value);
            } else {
                double value;
                std::memcpy(&value, bytes, sizeof value);
                lua_pushnumber(L, value);
            }
            results++;
            break;
        }
        case 'c': {
            if (size == 0) {
                // The previous number becomes the length and is replaced by the string: "Bc0" on
                // "\3abc" yields only "abc".
                if (results == 0 || !lua_isnumber(L, -1))
                    luaL_error(L, "format `c0' needs a previous size");
                size = luaNumberTo<long long>(lua_tonumber(L, -1));
                lua_pop(L, 1);
                results--;
                // Rechecked because this size came from the data, not from the format.
                luaL_argcheck(L, size >= 0 && size <= dataLength - pos, 2, "data string too short");
            }
            lua_pushlstring(L, data + pos, static_cast<size_t>(size));
            results++;
            break;
        }
        case 's': {
            // 's' reads up to the first NUL; size then includes that NUL so pos moves past it.
            const void* end = std::memchr(data + pos, '\0', static_cast<size_t>(dataLength - pos));
            if (!end)
                luaL_error(L, "unfinished string in data");
            size = static_cast<const char*>(end) - (data + pos);
            lua_pushlstring(L, data + pos, static_cast<size_t>(size));
            size++;
            results++;
            break;
        }
        default:
            controlOption(L, opt, &fmt, &h);
        }
        pos += size;
    }
    // The next 1-based position, which can be passed back as the start to continue unpacking.
    lua_pushinteger(L, static_cast<lua_Integer>(pos + 1));
    return results + 1;
}

// Adds sizes and padding the same way pack does, without producing bytes, so variable-length
// options are refused.
int structSize(lua_State* L) {
    Header h;
    const char* fmt = luaL_checkstring(L, 1);
    long long pos = 0;
    while (*fmt) {
        char opt = *fmt++;
        long long size = optionSize(L, opt, &fmt);
        pos += paddingBefore(pos, h, opt, size);
        if (opt == 's')
            luaL_argerror(L, 1, "option 's' has no fixed size");
        else if (opt == 'c' && size == 0)
            luaL_argerror(L, 1, "option 'c0' has no fixed size");
        // Letters are value options; any other character goes to controlOption, which applies it
        // or raises.
        if (!std::isalnum(static_cast<unsigned char>(opt)))
            controlOption(L, opt, &fmt, &h);
        pos += size;
    }
    lua_pushnumber(L, static_cast<lua_Number>(pos));
    return 1;
}

// The nullptr pair ends the list for luaL_register.
const luaL_Reg kStructFunctions[] = {
    {"pack", structPack},
    {"unpack", structUnpack},
    {"size", structSize},
    {nullptr, nullptr},
};

}  // namespace

int luaopen_struct(lua_State* L) {
    // luaL_register leaves the global table "struct" on the stack, and the returned 1 hands it
    // back to the caller.
    luaL_register(L, "struct", kStructFunctions);
    return 1;
}

}  // namespace tessera
