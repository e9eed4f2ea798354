/*
 * Owns the Lua state and every host call into it. init opens the standard libraries and removes
 * LuaJIT's ffi from package.preload. It also narrows the package paths, runs the optional package
 * and bridge openers, and installs the file-utilities module loader. Calls run through
 * executeFunction or executeScriptFile under a message handler. m_callFromLua counts their depth,
 * so handleAssert raises a Lua error only while one is running. executeFunctionByHandler looks a
 * function up by its ref id, slides it below the pushed arguments and calls it.
 */
#include "scripting/CCLuaStack.h"

#include <cstdlib>
#include <string>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "scripting/LuaConversions.h"
#include "scripting/LuaStackGuard.h"
#include "scripting/tolua_fix.h"

namespace tessera {

namespace {

// Both stay null until the platform or the bindings set them; init skips a null opener.
CCLuaStack::BridgeOpener s_bridgeOpener = nullptr;
CCLuaStack::PackageOpener s_packageOpener = nullptr;

// What the game's scripts may reach besides the folders the host adds: nothing from the system's Lua
// folders, LUA_PATH or LUA_CPATH.
const char* const kDefaultPackagePath = "./?.lua";
const char* const kDefaultPackageCPath = "";

// Overwrites the path and cpath that luaL_openlibs built from the environment.
void resetPackagePaths(lua_State* L) {
    lua_getglobal(L, "package");
    lua_pushstring(L, kDefaultPackagePath);
    lua_setfield(L, -2, "path");
    lua_pushstring(L, kDefaultPackageCPath);
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);
}

// Message handler of script files: hands the error to the scripts' "__G__TRACKBACK__" when they have one,
// and answers the message with the Lua traceback for the log.
int scriptFileMessageHandler(lua_State* L) {
    // The error value is argument 1, the only value on the handler's stack when it starts.
    lua_getglobal(L, "__G__TRACKBACK__");
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        // An error inside the scripts' own handler must not hide the first one.
        if (lua_pcall(L, 1, 0, 0) != 0)
            lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
    }
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushinteger(L, 2);
            // Level 2 starts the traceback above this handler. A failing or non-string traceback
            // falls through to the plain message.
            if (lua_pcall(L, 2, 1, 0) == 0 && lua_isstring(L, -1))
                return 1;
        }
    }
    // Drops everything but the original error, which becomes the handler's answer.
    lua_settop(L, 1);
    return 1;
}

// Logs the failure of a script file (message on top of the stack, popped). A file that does not load never
// ran, so its message goes to the scripts' handler from here.
void reportScriptFileError(lua_State* L, const std::string& path, bool loading) {
    // A non-string error object has no text, so a placeholder is logged instead.
    const char* message = lua_tostring(L, -1);
    std::string text = message ? message : "(error object is not a string)";
    CCLogTagged(LogLevel::Error, "script", "%s %s: %s", loading ? "cannot load" : "error running",
                path.c_str(), text.c_str());
    // Errors raised while running have already passed through scriptFileMessageHandler; only load
    // failures need handing on here.
    if (loading) {
        lua_getglobal(L, "__G__TRACKBACK__");
        if (lua_isfunction(L, -1)) {
            // The message sits at -2, just below the fetched global.
            lua_pushvalue(L, -2);
            if (lua_pcall(L, 1, 0, 0) != 0)
                lua_pop(L, 1);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

}  // namespace

void CCLuaStack::setBridgeOpener(BridgeOpener opener) { s_bridgeOpener = opener; }

void CCLuaStack::setPackageOpener(PackageOpener opener) { s_packageOpener = opener; }

CCLuaStack* CCLuaStack::create() {
    CCLuaStack* stack = new CCLuaStack();
    stack->init();
    stack->autorelease();
    return stack;
}

bool CCLuaStack::init() {
    m_state = luaL_newstate();
    luaL_openlibs(m_state);
#if __has_include(<luajit.h>)
    // LuaJIT offers its FFI to require: with it a script could read and write any memory and call any C
    // function past every binding check. Scripts reach the host through the bindings only.
    lua_getglobal(m_state, "package");
    // Setting preload.ffi to nil removes the entry, so require("ffi") finds no preloaded module.
    lua_getfield(m_state, -1, "preload");
    if (lua_istable(m_state, -1)) {
        lua_pushnil(m_state);
        lua_setfield(m_state, -2, "ffi");
    }
    lua_pop(m_state, 2);
#endif
    resetPackagePaths(m_state);
    if (s_packageOpener)
        s_packageOpener(m_state);
    toluafix_open(m_state);

    const luaL_Reg globalFunctions[] = {
        {"print", lua_print},
        {nullptr, nullptr},
    };
    // luaL_register on "_G" replaces the global print and leaves the table pushed, hence the pop.
    luaL_register(m_state, "_G", globalFunctions);
    lua_pop(m_state, 1);

    if (s_bridgeOpener)
        s_bridgeOpener(m_state);
    // The loader is installed last, after both openers have run.
    addLuaLoader(lua_scriptLoader);
    return true;
}

void CCLuaStack::addSearchPath(const char* dir) {
    lua_getglobal(m_state, "package");
    lua_getfield(m_state, -1, "path");
    const char* current = lua_tostring(m_state, -1);
    // With path "./?.lua" and dir "res", the new path is "./?.lua;res/?.lua"; a null dir appends
    // "/?.lua".
    lua_pushfstring(m_state, "%s;%s/?.lua", current ? current : "", dir ? dir : "");
    lua_setfield(m_state, -3, "path");
    lua_pop(m_state, 2);
}

void CCLuaStack::addLuaLoader(lua_CFunction loader) {
    if (!loader)
        return;
    LuaStackGuard guard(m_state);
    lua_getglobal(m_state, "package");
    lua_getfield(m_state, -1, "loaders");  // package loaders
    // Entries 2..n move up by one; the preload searcher stays first.
    for (int i = static_cast<int>(lua_objlen(m_state, -1)); i >= 2; --i) {
        lua_rawgeti(m_state, -1, i);
        lua_rawseti(m_state, -2, i + 1);
    }
    lua_pushcfunction(m_state, loader);
    lua_rawseti(m_state, -2, 2);
    lua_pop(m_state, 2);
}

void CCLuaStack::removeScriptObjectByCCObject(CCObject* object) {
    toluafix_remove_ccobject_by_refid(m_state, object->m_nLuaID);
}

void CCLuaStack::removeScriptHandler(int handler) { toluafix_remove_function_by_refid(m_state, handler); }

int CCLuaStack::reallocateScriptHandler(int handler) {
    if (!pushFunctionByHandler(handler))
        return -1;
    // Refs the function on top under a new id; the old id keeps pointing at the same function.
    return toluafix_ref_function(m_state, lua_gettop(m_state), 0);
}

int CCLuaStack::executeString(const char* code) {
    // If the code does not compile, the error message is pushed instead of a chunk.
    // executeFunction sees no function, pops it and returns 0.
    luaL_loadstring(m_state, code);
    return executeFunction(0);
}

int CCLuaStack::executeScriptFile(const char* filename) {
    std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(filename);
    // The depth stays raised across loading and running, so handleAssert raises inside both.
    ++m_callFromLua;
    int error = luaL_loadfile(m_state, path.c_str());
    if (error) {
        --m_callFromLua;
        reportScriptFileError(m_state, path, true);
        return 1;
    }
    // The handler goes below the chunk; it looks "__G__TRACKBACK__" up when the error happens, so a script
    // that defines the global and then fails is reported through it.
    lua_pushcfunction(m_state, scriptFileMessageHandler);
    lua_insert(m_state, -2);
    // The handler's absolute index sits just below the chunk; it is used both for the call and for
    // removing the handler later.
    const int handler = lua_gettop(m_state) - 1;
    // LUA_MULTRET keeps every result of the chunk on the stack above the handler.
    error = lua_pcall(m_state, 0, LUA_MULTRET, handler);
    --m_callFromLua;
    if (error) {
        reportScriptFileError(m_state, path, false);
        // The report has already popped the message, so only the handler is left to remove.
        lua_remove(m_state, handler);
        return 1;
    }
    lua_remove(m_state, handler);
    return 0;
}

int CCLuaStack::executeGlobalFunction(const char* name) {
    lua_getglobal(m_state, name);
    if (!lua_isfunction(m_state, -1)) {
        lua_pop(m_state, 1);
        return 0;
    }
    return executeFunction(0);
}

void CCLuaStack::clean() { lua_settop(m_state, 0); }

void CCLuaStack::pushInt(int value) { lua_pushinteger(m_state, value); }

void CCLuaStack::pushFloat(float value) { lua_pushnumber(m_state, value); }

void CCLuaStack::pushBoolean(bool value) { lua_pushboolean(m_state, value); }

void CCLuaStack::pushString(const char* value) {
    if (value)
        lua_pushstring(m_state, value);
    else
        lua_pushnil(m_state);
}

void CCLuaStack::pushString(const char* value, int length) { lua_pushlstring(m_state, value, length); }

void CCLuaStack::pushNil() { lua_pushnil(m_state); }

void CCLuaStack::pushCCObject(CCObject* object, const char* typeName) {
    if (!object) {
        lua_pushnil(m_state);
        return;
    }
    toluafix_pushusertype_ccobject(m_state, static_cast<int>(object->m_uID), &object->m_nLuaID, object,
                                   typeName);
}

void CCLuaStack::pushCCLuaValue(const CCLuaValue& value) {
    switch (value.getType()) {
    case CCLuaValueTypeInt:
        pushInt(value.intValue());
        break;
    case CCLuaValueTypeFloat:
        pushFloat(value.floatValue());
        break;
    case CCLuaValueTypeBoolean:
        pushBoolean(value.booleanValue());
        break;
    case CCLuaValueTypeString:
        pushString(value.stringValue().c_str());
        break;
    case CCLuaValueTypeDict:
        pushCCLuaValueDict(value.dictValue());
        break;
    case CCLuaValueTypeArray:
        pushCCLuaValueArray(value.arrayValue());
        break;
    case CCLuaValueTypeCCObject:
        pushCCObject(value.ccobjectValue(), value.getObjectTypename().c_str());
        break;
    }
}

void CCLuaStack::pushCCLuaValueDict(const CCLuaValueDict& dict) {
    lua_newtable(m_state);
    for (const auto& [key, value] : dict) {
        lua_pushstring(m_state, key.c_str());
        pushCCLuaValue(value);
        lua_rawset(m_state, -3);
    }
}

void CCLuaStack::pushCCLuaValueArray(const CCLuaValueArray& array) {
    lua_newtable(m_state);
    int index = 1;
    for (const CCLuaValue& value : array) {
        pushCCLuaValue(value);
        lua_rawseti(m_state, -2, index++);
    }
}

bool CCLuaStack::pushFunctionByHandler(int handler) {
    toluafix_get_function_by_refid(m_state, handler);
    if (!lua_isfunction(m_state, -1)) {
        lua_pop(m_state, 1);
        return false;
    }
    return true;
}

int CCLuaStack::executeFunction(int numArgs) {
    // The function sits below its arguments: with 2 arguments it is at -3.
    int functionIndex = -(numArgs + 1);
    if (!lua_isfunction(m_state, functionIndex)) {
        lua_pop(m_state, numArgs + 1);
        return 0;
    }

    int traceback = 0;
    lua_getglobal(m_state, "__G__TRACKBACK__");
    if (!lua_isfunction(m_state, -1)) {
        lua_pop(m_state, 1);
    } else {
        // The traceback goes below the function, at -4 for 2 arguments. That index is still
        // correct when lua_pcall reads it, because the stack is unchanged until then.
        lua_insert(m_state, functionIndex - 1);
        traceback = functionIndex - 1;
    }

    ++m_callFromLua;
    int error = lua_pcall(m_state, numArgs, 1, traceback);
    --m_callFromLua;

    if (error) {
        // On error the message replaces the function and its arguments, so the message is popped
        // along with the traceback, if any.
        lua_pop(m_state, traceback ? 2 : 1);
        return 0;
    }

    int result = 0;
    if (lua_isnumber(m_state, -1)) {
        result = luaNumberTo<int>(lua_tonumber(m_state, -1));
    } else if (lua_isboolean(m_state, -1)) {
        // A boolean result becomes 1 or 0; any other type leaves the result at 0.
        result = lua_toboolean(m_state, -1);
    }
    lua_pop(m_state, traceback ? 2 : 1);
    return result;
}

int CCLuaStack::executeFunctionByHandler(int handler, int numArgs) {
    int result = 0;
    if (pushFunctionByHandler(handler)) {
        // Moves the just-pushed function below its numArgs arguments, the order executeFunction
        // expects.
        if (numArgs > 0)
            lua_insert(m_state, -(numArgs + 1));
        result = executeFunction(numArgs);
    }
    // Empties the whole stack, including any values pushed before this call.
    lua_settop(m_state, 0);
    return result;
}

bool CCLuaStack::handleAssert(const char* message) {
    // Outside a host call into Lua there is no protected call to catch an error, so the caller
    // handles the assert.
    if (m_callFromLua == 0)
        return false;
    lua_pushfstring(m_state, "ASSERT FAILED ON LUA EXECUTE: %s", message ? message : "unknown");
    // lua_error jumps to the nearest protected call and does not come back.
    lua_error(m_state);
    return true;
}

int lua_print(lua_State* L) { return 0; }

int lua_scriptLoader(lua_State* L) {
    LuaStackGuard guard(L, 1);
    std::string name = luaL_checkstring(L, 1);
    std::string path = name;
    // A trailing ".lua" is stripped and dots become slashes, so "ui.main" and "ui.main.lua" both
    // load "ui/main.lua".
    size_t suffix = path.rfind(".lua");
    if (suffix != std::string::npos)
        path.erase(suffix);
    for (char& c : path)
        if (c == '.')
            c = '/';
    path += ".lua";

    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (!data) {
        CCLog("can not get file data of %s", path.c_str());
        lua_pushstring(L, name.c_str());
        // Under Lua 5.1's require, a loader that returns a string has found nothing, and the
        // string joins require's not-found message.
        return 1;
    }
    int error = luaL_loadbuffer(L, reinterpret_cast<const char*>(data), size, path.c_str());
    // The buffer is freed once luaL_loadbuffer has compiled it.
    delete[] data;
    if (error) {
        // The message is copied before the pop, because the pop may free the Lua string.
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        // luaL_error raises a Lua error and does not return.
        luaL_error(L, "error loading module %s from file %s :\n\t%s", name.c_str(), path.c_str(),
                   message.c_str());
    }
    // The compiled chunk on top is what require calls to load the module.
    return 1;
}

}  // namespace tessera
