#pragma once

// How the scripting library fails: inside a call from Lua, a failure is a Lua error (luaL_error; with Lua
// built as C++ it unwinds destructors), never a C++ exception. Those errors are caught at one point, this
// stack's protected calls, which hand them to "__G__TRACKBACK__", log script files that fail, and return 0
// (1 from executeScriptFile). Nothing here catches (...).

#include "engine/base/CCObject.h"
#include "scripting/CCLuaValue.h"
#include "scripting/LuaHeaders.h"

namespace tessera {

// Owns the one Lua state the game's scripts run in and everything the engine does with it. Every call into
// Lua is protected: script errors reach the scripts' own "__G__TRACKBACK__" and come back as 0 (or 1 from
// executeScriptFile, which also logs them). Main thread only.
class CCLuaStack : public CCObject {
public:
    // Opens the platform's bridge table during init; set by the platform before the stack is created.
    typedef void (*BridgeOpener)(lua_State* L);
    static void setBridgeOpener(BridgeOpener opener);
    // Opens the main binding package during init: the bindings library, above this one, fills the slot at
    // start (scripting/bindings/MainPackage.h); a stack made before that has no engine classes.
    typedef int (*PackageOpener)(lua_State* L);
    static void setPackageOpener(PackageOpener opener);

    // New stack, initialised, autoreleased.
    static CCLuaStack* create();
    // The state is never closed.
    ~CCLuaStack() override = default;

    // Opens the libraries, the main binding package, the reference tables, the quiet print, the platform
    // bridge and the module loader. Always true.
    bool init();

    lua_State* getLuaState() { return m_state; }

    // package.path gets ";<dir>/?.lua" appended.
    virtual void addSearchPath(const char* dir);
    // Puts the loader second in package.loaders, after the preload searcher; null is ignored.
    virtual void addLuaLoader(lua_CFunction loader);
    virtual void removeScriptObjectByCCObject(CCObject* object);
    virtual void removeScriptHandler(int handler);
    // A second handler id for the handler's function, or -1 when it has none. The pushed function stays on
    // the stack until the caller cleans it.
    virtual int reallocateScriptHandler(int handler);
    // The chunk's converted result; 0 when it does not compile or fails.
    virtual int executeString(const char* code);
    // 0 on success (the chunk's results stay on the stack); 1 when the file does not load or fails. A failure
    // is logged with the path and reaches "__G__TRACKBACK__" when the scripts have defined it by then.
    virtual int executeScriptFile(const char* filename);
    // 0 when the global is not a function.
    virtual int executeGlobalFunction(const char* name);
    // Empties the Lua stack.
    virtual void clean();
    virtual void pushInt(int value);
    virtual void pushFloat(float value);
    virtual void pushBoolean(bool value);
    // Nil for null.
    virtual void pushString(const char* value);
    virtual void pushString(const char* value, int length);
    virtual void pushNil();
    // The object's one Lua value, recorded so that its destruction clears it; nil for null.
    virtual void pushCCObject(CCObject* object, const char* typeName);
    virtual void pushCCLuaValue(const CCLuaValue& value);
    virtual void pushCCLuaValueDict(const CCLuaValueDict& dict);
    virtual void pushCCLuaValueArray(const CCLuaValueArray& array);
    // False (nothing pushed) when the id has no function.
    virtual bool pushFunctionByHandler(int handler);
    // Calls the function below its numArgs arguments under "__G__TRACKBACK__" and pops everything.
    // Result: a number truncated to int, a boolean as 1 or 0, anything else and errors 0.
    virtual int executeFunction(int numArgs);
    // Calls the handler's function with the numArgs values on the stack; empties the stack afterwards.
    virtual int executeFunctionByHandler(int handler, int numArgs);
    // Inside a host call into Lua: raises "ASSERT FAILED ON LUA EXECUTE: <message>" (does not return).
    // Otherwise false.
    virtual bool handleAssert(const char* message);

    // Depth of host calls into Lua running now.
    int getCallFromLua() const { return m_callFromLua; }

protected:
    CCLuaStack() = default;

    lua_State* m_state = nullptr;
    int m_callFromLua = 0;
};

// The Lua print: takes any arguments, shows nothing, returns nothing.
int lua_print(lua_State* L);

// Module loader for require: finds "<name with dots as slashes>.lua" through the file utilities.
int lua_scriptLoader(lua_State* L);

}  // namespace tessera
