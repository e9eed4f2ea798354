#include "scripting/LuaModules.h"

#include "scripting/lua_struct.h"

// Debian's LuaSocket headers do not compile on their own; these are the two openers it exports.
extern "C" {
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
int luaopen_bit(lua_State* L);
int luaopen_iconv(lua_State* L);
int luaopen_lfs(lua_State* L);
}

namespace tessera {

namespace {

lua_CFunction s_packageOpeners[static_cast<int>(ScriptPackage::Count)] = {};

// The module versions the game was written against also set a global of the module's name; newer ones
// only return the table. Sets the global when the opener left it unset.
int openWithGlobal(lua_State* L, lua_CFunction opener, const char* global) {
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

int openSocketCore(lua_State* L) { return openWithGlobal(L, luaopen_socket_core, "socket"); }
int openMimeCore(lua_State* L) { return openWithGlobal(L, luaopen_mime_core, "mime"); }
int openIconv(lua_State* L) { return openWithGlobal(L, luaopen_iconv, "iconv"); }
int openBit(lua_State* L) { return openWithGlobal(L, luaopen_bit, "bit"); }
int openLfs(lua_State* L) { return openWithGlobal(L, luaopen_lfs, "lfs"); }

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
        if (opener) opener(L);
    openLfs(L);
    return 1;
}

}  // namespace tessera
