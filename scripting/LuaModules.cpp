#include "scripting/LuaModules.h"

#include <string>

#include "engine/base/RuntimeLibrary.h"
#include "scripting/lua_struct.h"

namespace tessera {

namespace {

lua_CFunction s_packageOpeners[static_cast<int>(ScriptPackage::Count)] = {};

// A module's library, opened when a state first opens the module. Local, so its symbols stay out of the
// program's global scope; it binds its Lua calls to the interpreter the program exports.
class ModuleLibrary {
public:
    ModuleLibrary(const char* fileName, const char* openerName)
        : m_library(fileName, "lua modules", {{openerName, reinterpret_cast<void**>(&m_opener)}}) {}
    // Null when the library or its opener is missing (the loader has logged which).
    lua_CFunction opener() { return m_library.load() ? m_opener : nullptr; }
    const std::string& error() const { return m_library.error(); }

private:
    lua_CFunction m_opener = nullptr;
    RuntimeLibrary m_library;
};

// The module versions the game was written against also set a global of the module's name; newer ones
// only return the table. Sets the global when the opener left it unset. A module whose library cannot be
// opened raises a Lua error when required, and is left out (nil) when the host opens it at start.
int openWithGlobal(lua_State* L, ModuleLibrary& module, const char* global, bool required) {
    const lua_CFunction opener = module.opener();
    if (!opener) {
        if (required)
            return luaL_error(L, "module '%s' cannot be opened: %s", global, module.error().c_str());
        lua_pushnil(L);
        return 1;
    }
    int base = lua_gettop(L);
    lua_pushcfunction(L, opener);
    lua_call(L, 0, 1);
    lua_getglobal(L, global);
    bool unset = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (unset) {
        lua_pushvalue(L, -1);
        lua_setglobal(L, global);
    }
    lua_settop(L, base + 1);
    return 1;
}

enum Module { kSocket, kMime, kIconv, kBit, kLfs };

ModuleLibrary& moduleLibrary(Module module) {
    // Never destroyed: states may outlive any static teardown order.
    static ModuleLibrary* const libraries[] = {
        new ModuleLibrary("liblua5.1-socket.so.2", "luaopen_socket_core"),
        new ModuleLibrary("liblua5.1-mime.so.2", "luaopen_mime_core"),
        new ModuleLibrary("liblua5.1-iconv.so.0", "luaopen_iconv"),
        new ModuleLibrary("liblua5.1-bitop.so.0", "luaopen_bit"),
        new ModuleLibrary("liblua5.1-filesystem.so.0", "luaopen_lfs"),
    };
    return *libraries[module];
}

int openSocketCore(lua_State* L) { return openWithGlobal(L, moduleLibrary(kSocket), "socket", true); }
int openMimeCore(lua_State* L) { return openWithGlobal(L, moduleLibrary(kMime), "mime", true); }
int openIconv(lua_State* L) { return openWithGlobal(L, moduleLibrary(kIconv), "iconv", false); }
int openBit(lua_State* L) { return openWithGlobal(L, moduleLibrary(kBit), "bit", false); }
int openLfs(lua_State* L) { return openWithGlobal(L, moduleLibrary(kLfs), "lfs", false); }

}  // namespace

void setScriptPackageOpener(ScriptPackage package, lua_CFunction opener) {
    s_packageOpeners[static_cast<int>(package)] = opener;
}

int registerScriptModules(lua_State* L) {
    luaL_findtable(L, LUA_GLOBALSINDEX, "package.preload", 2);
    lua_pushcfunction(L, openSocketCore);
    lua_setfield(L, -2, "socket.core");
    lua_pushcfunction(L, openMimeCore);
    lua_setfield(L, -2, "mime.core");
    lua_pop(L, 1);

    openBit(L);
    luaopen_struct(L);
    openIconv(L);
    for (lua_CFunction opener : s_packageOpeners)
        if (opener)
            opener(L);
    openLfs(L);
    return 1;
}

}  // namespace tessera
