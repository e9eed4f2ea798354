/*
 * Checks the modules that registerScriptModules installs in a Lua state: bit, struct, iconv and
 * lfs under their global names, the socket and mime cores as preloaders, and no ffi. It also
 * checks the order in which program packages set through setScriptPackageOpener run relative to
 * the built-in modules. SetUp registers the modules once and empties the stack, and the struct
 * cases trace packing, unpacking, sizes and error messages byte by byte through the hex helper.
 */
#include <gtest/gtest.h>

#include <string>

#include "scripting/LuaModules.h"
#include "tests/scripting/LuaTestSupport.h"
#include "tests/support/ProcessMaps.h"

using namespace tessera;
using tessera::test::LuaEngineTest;

namespace {

class LuaModulesTest : public LuaEngineTest {
protected:
    void SetUp() override {
        LuaEngineTest::SetUp();
        registerScriptModules(L);
        lua_settop(L, 0);
    }

    // Hex of the string an expression gives, e.g. "FE FF".
    std::string hex(const std::string& expression) {
        ok("__bytes = " + expression);
        lua_getglobal(L, "__bytes");
        size_t length = 0;
        // lua_tolstring gives the length, so embedded zero bytes, such as the terminator that 's'
        // packs, are counted too.
        const char* data = lua_tolstring(L, -1, &length);
        std::string out;
        char byte[4];
        for (size_t i = 0; i < length; ++i) {
            // Four bytes hold a space, two hex digits and the terminator; only the first byte is
            // written without a leading space.
            std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", static_cast<unsigned char>(data[i]));
            out += byte;
        }
        lua_pop(L, 1);
        return out;
    }
};

TEST_F(LuaModulesTest, TheGameSeesItsModulesUnderTheirGlobalNames) {
    EXPECT_EQ(text("type(bit)"), "table");
    EXPECT_EQ(number("bit.band(0xF0, 0x3C)"), 0x30);
    EXPECT_EQ(number("bit.bxor(5, 3)"), 6);
    EXPECT_EQ(text("type(struct.pack)"), "function");
    EXPECT_EQ(text("type(iconv)"), "table");
    // 'A\195\169' is A followed by the two UTF-8 bytes of é, so UTF-16LE gives the two-byte units
    // 41 00 and E9 00.
    EXPECT_EQ(hex("iconv.new('UTF-16LE', 'UTF-8'):iconv('A\\195\\169')"), "41 00 E9 00");
    EXPECT_EQ(text("type(lfs)"), "table");
    EXPECT_EQ(text("lfs.attributes('/', 'mode')"), "directory");
}

// LuaJIT preloads its FFI, which reaches any memory past every binding check; the host takes it out.
TEST_F(LuaModulesTest, NoForeignFunctionInterface) {
    EXPECT_EQ(text("package.preload.ffi"), "nil");
    // pcall's first result is false because require finds no module named ffi.
    EXPECT_EQ(text("(pcall(require, 'ffi'))"), "false");
    EXPECT_EQ(text("ffi"), "nil");
}

TEST_F(LuaModulesTest, SocketCoresArePreloadedAndLoadOnlyWhenRequired) {
    // Neither shared library is mapped until a script requires its core, so the preloaders load
    // nothing up front.
    EXPECT_FALSE(test::mappedInThisProcess("liblua5.1-socket.so")) << "the socket library is linked in";
    EXPECT_FALSE(test::mappedInThisProcess("liblua5.1-mime.so"));
    EXPECT_EQ(text("type(package.preload['socket.core'])"), "function");
    EXPECT_EQ(text("type(package.preload['mime.core'])"), "function");
    EXPECT_EQ(text("socket"), "nil");
    // Requiring socket.core maps only the socket library and sets the global socket to the module
    // it returns.
    ok("core = require('socket.core')");
    EXPECT_EQ(text("socket == core"), "true");
    EXPECT_EQ(text("type(socket.gettime())"), "number");
    EXPECT_TRUE(test::mappedInThisProcess("liblua5.1-socket.so"));
    EXPECT_FALSE(test::mappedInThisProcess("liblua5.1-mime.so"));
    ok("m = require('mime.core')");
    EXPECT_EQ(text("mime == m"), "true");
    EXPECT_EQ(text("(mime.b64('hi'))"), "aGk=");
}

TEST_F(LuaModulesTest, StructPacksIntegersInEitherByteOrder) {
    // A leading < or > picks byte order: -2 in two bytes is 0xFFFE, written FE FF little-endian
    // and FF FE big-endian. With !4 the int is aligned to 4, so three zero bytes follow the 1,
    // while plain 'bi' packs five bytes back to back. Values beyond a four-byte 'L' or 'l'
    // saturate: 5e9 gives FF FF FF FF, -5e9 gives 0x80000000.
    struct Case {
        const char* expression;
        const char* bytes;
    } cases[] = {
        {"struct.pack('<i2', -2)", "FE FF"},
        {"struct.pack('>i2', -2)", "FF FE"},
        {"struct.pack('<i8', -1)", "FF FF FF FF 00 00 00 00"},
        {"struct.pack('>I3', 0x010203)", "01 02 03"},
        {"struct.pack('<L', 5e9)", "FF FF FF FF"},
        {"struct.pack('<l', -5e9)", "00 00 00 80"},
        {"struct.pack('bB', -1, 255)", "FF FF"},
        {"struct.pack('!4bi', 1, 2)", "01 00 00 00 02 00 00 00"},
        {"struct.pack('bi', 1, 2)", "01 02 00 00 00"},
        {"struct.pack('s', 'abc')", "61 62 63 00"},
        {"struct.pack('c2', 'abc')", "61 62"},
        {"struct.pack('c0x', 'ab')", "61 62 00"},
        {"struct.pack('>f', 1)", "3F 80 00 00"},
        {"struct.pack('<d', -2)", "00 00 00 00 00 00 00 C0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(c.expression), c.bytes) << c.expression;
}

TEST_F(LuaModulesTest, StructUnpacksValuesAndTheNextPosition) {
    // Each result set is joined with spaces; the last number is the 1-based position just past
    // what was read, so two bytes from the start give 3. 'bc0' reads 2 from the first byte and
    // then takes that many characters for c0, and a start of 2.9 is truncated to 2.
    struct Case {
        const char* expression;
        const char* values;
    } cases[] = {
        {"struct.unpack('<h', '\\254\\255')", "-2 3"},
        {"struct.unpack('<H', '\\254\\255')", "65534 3"},
        {"struct.unpack('s', 'abc\\0')", "abc 5"},
        {"struct.unpack('bc0', '\\2AB')", "AB 4"},
        {"struct.unpack('<i8', '\\255\\255\\255\\255\\0\\0\\0\\0')", "-1 9"},
        {"struct.unpack('>b', '\\128')", "-128 2"},
        {"struct.unpack('B', 'xA', 2)", "65 3"},
        {"struct.unpack('', 'abc', 4)", "4"},
        {"struct.unpack('B', 'xA', 2.9)", "65 3"},
        {"struct.unpack('!4bi', '\\1\\0\\0\\0\\2\\0\\0\\0')", "1 2 9"},
        {"struct.unpack('>f', '\\63\\128\\0\\0')", "1 5"},
    };
    for (const Case& c : cases) {
        ok(std::string("local r = {") + c.expression +
           "} "
           "for i = 1, #r do r[i] = tostring(r[i]) end __joined = table.concat(r, ' ')");
        EXPECT_EQ(text("__joined"), c.values) << c.expression;
    }
}

TEST_F(LuaModulesTest, StructSizesAndErrors) {
    // With !4 the int after the one-byte b is aligned to 4, giving 1 + 3 padding + 4 = 8, against
    // 1 + 4 = 5 unaligned.
    EXPECT_EQ(number("struct.size('!4bi')"), 8);
    EXPECT_EQ(number("struct.size('bi')"), 5);
    EXPECT_EQ(number("struct.size('z')"), 0);
    // A start of 0, a negative start, one beyond the range of a position, NaN, or a start two past
    // the end all report the data as too short; start 4 on 'abc' in the unpack cases is accepted
    // only as exactly one past the end.
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"struct.size('s')", "bad argument #1 to 'size' (option 's' has no fixed size)"},
        {"struct.size('c0')", "bad argument #1 to 'size' (option 'c0' has no fixed size)"},
        {"struct.pack('z')", "bad argument #1 to 'pack' (invalid format option 'z')"},
        {"struct.pack('!3')", "alignment 3 is not a power of 2"},
        {"struct.pack('!0')", "alignment 0 is not a power of 2"},
        {"struct.pack('i33', 1)", "integral size 33 is larger than limit of 32"},
        {"struct.pack('c3', 'ab')", "bad argument #2 to 'pack' (string too short)"},
        {"struct.pack('i', 'x')", "bad argument #2 to 'pack' (number expected, got string)"},
        {"struct.unpack('i', 'abc')", "bad argument #2 to 'unpack' (data string too short)"},
        {"struct.unpack('c0', 'abc')", "format `c0' needs a previous size"},
        {"struct.unpack('bc0', '\\9A')", "bad argument #2 to 'unpack' (data string too short)"},
        {"struct.unpack('s', 'abc')", "unfinished string in data"},
        {"struct.unpack('b', 'abc', 0)", "bad argument #2 to 'unpack' (data string too short)"},
        {"struct.unpack('b', 'abc', -5)", "bad argument #2 to 'unpack' (data string too short)"},
        // Starts and sizes that would wrap a position, checked before any arithmetic.
        {"struct.unpack('b', 'abc', -2^63)", "bad argument #2 to 'unpack' (data string too short)"},
        {"struct.unpack('b', 'abc', 2^63)", "bad argument #2 to 'unpack' (data string too short)"},
        {"struct.unpack('b', 'abc', 0/0)", "bad argument #2 to 'unpack' (data string too short)"},
        {"struct.unpack('', 'abc', 5)", "bad argument #2 to 'unpack' (data string too short)"},
        {"struct.unpack('dc0', struct.pack('d', 1e300) .. 'A')",
         "bad argument #2 to 'unpack' (data string too short)"},
        {"struct.unpack('c2147483647', 'abc', 3)", "bad argument #2 to 'unpack' (data string too short)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.code), c.error) << c.code;
}

TEST_F(LuaModulesTest, ProgramPackagesOpenInTheirSlotsBeforeLfs) {
    static std::string order;
    // The openers capture nothing, so the record lives in a static variable that they can reach
    // without a capture.
    setScriptPackageOpener(ScriptPackage::Common, [](lua_State* L) -> int {
        // The comma expression pushes the global lfs and then hands the state to lua_isnil; the
        // pushed value is popped on the next line.
        order += lua_isnil((lua_getglobal(L, "lfs"), L), -1) ? "common-before-lfs" : "common-after-lfs";
        lua_pop(L, 1);
        return 0;
    });
    setScriptPackageOpener(ScriptPackage::EditBox, [](lua_State* L) -> int {
        order +=
            lua_isnil((lua_getglobal(L, "iconv"), L), -1) ? "editbox-before-iconv," : "editbox-after-iconv,";
        lua_pop(L, 1);
        return 0;
    });
    // Both globals are removed first, so each opener sees nil until registerScriptModules sets
    // them again.
    ok("lfs = nil iconv = nil");
    registerScriptModules(L);
    lua_settop(L, 0);
    // The edit box slot runs after iconv exists and before the common slot, which in turn runs
    // before lfs is set.
    EXPECT_EQ(order, "editbox-after-iconv,common-before-lfs");
    // Reset so these openers are not called again when later tests register the modules.
    setScriptPackageOpener(ScriptPackage::Common, nullptr);
    setScriptPackageOpener(ScriptPackage::EditBox, nullptr);
}

// The widget packages built so far sit in their slots: the scroll view opens after the edit box's slot and
// before the controls' slot.
std::string s_widgetOrder;
void probeScrollView(lua_State* L, const char* slot) {
    lua_getglobal(L, "CCScrollView");
    s_widgetOrder += std::string(slot) + (lua_isnil(L, -1) ? ":no-scroll-view," : ":scroll-view,");
    lua_pop(L, 1);
}

TEST_F(LuaModulesTest, WidgetPackagesOpenInTheHostsOrder) {
    setScriptPackageOpener(ScriptPackage::EditBox, [](lua_State* L) -> int {
        probeScrollView(L, "editbox");
        return 0;
    });
    setScriptPackageOpener(ScriptPackage::Control, [](lua_State* L) -> int {
        probeScrollView(L, "control");
        return 0;
    });
    // Removed first, so a CCScrollView seen later can only come from registerScriptModules.
    ok("CCScrollView = nil");
    registerScriptModules(L);
    lua_settop(L, 0);
    EXPECT_EQ(s_widgetOrder, "editbox:no-scroll-view,control:scroll-view,");
    EXPECT_EQ(text("type(CCScrollView.create)"), "function");
    setScriptPackageOpener(ScriptPackage::EditBox, nullptr);
    setScriptPackageOpener(ScriptPackage::Control, nullptr);
}

}  // namespace
