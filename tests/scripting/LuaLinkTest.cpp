#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

#include "scripting/LuaHeaders.h"

namespace {

// Every shared object of the process, by path.
std::vector<std::string> loadedObjects() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name ? info->dlpi_name : "");
            return 0;
        },
        &names);
    return names;
}

// The build for LuaJIT (TESSERA_LUAJIT) links it in place of the C++ build of Lua 5.1.
#if __has_include(<luajit.h>)
constexpr int kLuaJit = 1;
#else
constexpr int kLuaJit = 0;
#endif

TEST(LuaLink, OneLuaInTheProcessTheCxxBuild) {
    int cxx = 0, c = 0, jit = 0;
    for (const std::string& name : loadedObjects()) {
        if (name.find("liblua5.1-c++.so") != std::string::npos)
            ++cxx;
        if (name.find("liblua5.1.so") != std::string::npos)
            ++c;
        if (name.find("libluajit-5.1.so") != std::string::npos)
            ++jit;
    }
    // Lua 5.1 is linked into the program itself; LuaJIT stays a shared library.
    EXPECT_EQ(cxx, 0);
    EXPECT_EQ(jit, kLuaJit);
    EXPECT_EQ(c, 0) << "the C build of Lua is loaded too: two interpreters in one process";
    // The Lua modules link no interpreter and bind to whichever the process exports: it must be this one.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "lua_pushnil"), reinterpret_cast<void*>(&lua_pushnil));
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "luaL_checkinteger"), reinterpret_cast<void*>(&luaL_checkinteger));
    if (!kLuaJit) {
        Dl_info info{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(&lua_pushnil), &info), 0);
        Dl_info self{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(&loadedObjects), &self), 0);
        EXPECT_STREQ(info.dli_fname, self.dli_fname)
            << "the interpreter is not the one linked into the program";
    }
}

struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

bool s_destroyed = false;

TEST(LuaLink, ErrorsRaisedByToluaUnwindCxxDestructors) {
    lua_State* L = luaL_newstate();
    lua_pushcfunction(L, [](lua_State* L) -> int {
        Sentinel sentinel{&s_destroyed};
        tolua_Error error{};
        tolua_error(L, "raised through tolua++", &error);
        return 0;
    });
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_TRUE(s_destroyed);
    EXPECT_STREQ(lua_tostring(L, -1), "raised through tolua++");
    lua_close(L);
}

}  // namespace
