/*
 * Implements the Lua call CCLuaObjcBridge.callStaticMethod. It checks the argument count and
 * names, finds a class method in the platform registry, and turns an optional argument table into
 * a BridgeValue dictionary. It then calls the method's body and pushes true with the result
 * converted by the method's return code. Every failure instead pushes false and an error code.
 * Text sent to the platform must be UTF-8; the check throws, and the call's catch turns that into
 * the exception code.
 */
#include "scripting/bindings/CCLuaObjcBridge.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/base/CCLog.h"
#include "engine/base/ccUTF8.h"
#include "platform/services/BridgeValue.h"
#include "platform/services/PlatformClassRegistry.h"
#include "scripting/CCLuaBridge.h"
#include "scripting/LuaConversions.h"
#include "scripting/LuaStackGuard.h"

namespace tessera {

namespace {

// Failures answer two values, like success, so the stack guard's expected delta of two holds on
// every path.
int fail(lua_State* L, int code) {
    lua_pushboolean(L, 0);
    lua_pushinteger(L, code);
    return 2;
}

// The platform's strings hold UTF-8 only: anything else fails the call like the platform's own refusal.
std::string utf8Text(lua_State* L, int index, const char* what) {
    size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    if (!ccIsWellFormedUTF8(bytes, length))
        throw std::invalid_argument(std::string(what) + " is not UTF-8 text");
    return std::string(bytes, length);
}

// The key of the entry lua_next stands on (at -2). A number key is converted on a copy: converting the key
// itself would turn it into a string and lose lua_next its place.
std::optional<std::string> keyText(lua_State* L) {
    switch (lua_type(L, -2)) {
    case LUA_TSTRING:
        return utf8Text(L, -2, "a key");
    case LUA_TNUMBER: {
        // lua_tostring converts the copy in place, so key 1 gives "1" and 2.5 gives "2.5" while
        // the key at -2 stays a number.
        lua_pushvalue(L, -2);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    default:
        return std::nullopt;
    }
}

// The value lua_next stands on (at -1); nullopt for types that make no entry.
std::optional<BridgeValue> entryValue(lua_State* L) {
    switch (lua_type(L, -1)) {
    case LUA_TBOOLEAN:
        return BridgeValue::boolean(lua_toboolean(L, -1) != 0);
    case LUA_TNUMBER:
        // Every number is narrowed to float, integral or not: 16777217 arrives as 16777216.
        return BridgeValue::single(luaNumberTo<float>(lua_tonumber(L, -1)));
    case LUA_TSTRING:
        return BridgeValue::string(utf8Text(L, -1, "a text"));
    case LUA_TFUNCTION:
        // The function is stored as the integer id that retainLuaFunction returns.
        return BridgeValue::integer(CCLuaBridge::retainLuaFunction(L, -1, nullptr));
    default:
        return std::nullopt;
    }
}

BridgeValue dictionaryFromTable(lua_State* L, int table) {
    LuaStackGuard guard(L);
    // Room for the iteration key and value plus the copy that keyText pushes.
    luaL_checkstack(L, 4, "argument table");
    BridgeValue dictionary = BridgeValue::dictionary();
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        std::optional<std::string> key = keyText(L);
        if (key) {
            std::optional<BridgeValue> value = entryValue(L);
            if (value)
                dictionary.set(*key, std::move(*value));
        }
        // Pops only the value; the key stays for the next lua_next step.
        lua_pop(L, 1);
    }
    return dictionary;
}

void pushObject(lua_State* L, const BridgeValue& value) {
    // Each nested dictionary level needs its own room for the table, a key and a value.
    luaL_checkstack(L, 3, "result");
    switch (value.kind()) {
    case BridgeValue::Kind::Nil:
        lua_pushnil(L);
        return;
    case BridgeValue::Kind::Number:
        if (value.numberType() == BridgeValue::kBool)
            lua_pushboolean(L, value.number() != 0.0);
        else if (value.numberType() == BridgeValue::kInt)
            lua_pushinteger(L, luaNumberTo<int>(value.number()));
        else
            lua_pushnumber(L, luaNumberTo<float>(value.number()));
        return;
    case BridgeValue::Kind::String:
        lua_pushlstring(L, value.text().data(), value.text().size());
        return;
    case BridgeValue::Kind::Dictionary:
        // The entry count only pre-sizes the hash part; keys are pushed as plain strings.
        lua_createtable(L, 0, static_cast<int>(value.entries().size()));
        for (const BridgeValue::Entry& entry : value.entries()) {
            lua_pushlstring(L, entry.key.data(), entry.key.size());
            pushObject(L, entry.value);
            lua_rawset(L, -3);
        }
        return;
    case BridgeValue::Kind::Array: {
        const std::string text = value.description();
        lua_pushlstring(L, text.data(), text.size());
        return;
    }
    }
}

void pushResult(lua_State* L, const std::string& returns, const BridgeValue& result) {
    if (returns == "v") {
        lua_pushnil(L);
    } else if (returns == "@") {
        pushObject(L, result);
    } else if (returns == "c") {
        // A BOOL or char comes back as one byte.
        lua_pushboolean(L, static_cast<signed char>(luaNumberTo<int>(result.number()) & 0xFF) != 0);
    } else if (returns == "i") {
        lua_pushinteger(L, luaNumberTo<int>(result.number()));
    } else if (returns == "f") {
        lua_pushnumber(L, luaNumberTo<float>(result.number()));
    } else {
        CCLog("not support return type = %s", returns.c_str());
        lua_pushnil(L);
    }
}

}  // namespace

int CCLuaObjcBridge::luaopen(lua_State* L) {
    LuaStackGuard guard(L);
    lua_newtable(L);
    lua_pushcfunction(L, &CCLuaObjcBridge::callStaticMethod);
    lua_setfield(L, -2, "callStaticMethod");
    lua_setglobal(L, "CCLuaObjcBridge");
    return 0;
}

int CCLuaObjcBridge::callStaticMethod(lua_State* L) {
    // Expects two more values on every return, including the exception path, which first cuts the
    // stack back to top.
    LuaStackGuard guard(L, 2);
    if (lua_gettop(L) != 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2))
        return fail(L, kArgumentError);

    size_t length = 0;
    const char* bytes = lua_tolstring(L, 1, &length);
    const std::string className(bytes, length);
    if (!PlatformClassRegistry::hasClass(className))
        return fail(L, kClassNotFound);

    bytes = lua_tolstring(L, 2, &length);
    std::string selector(bytes, length);
    if (!PlatformClassRegistry::formsSelector(selector))
        return fail(L, kNoSelector);
    // With a table, "foo" becomes "foo:", which selects the method that takes one dictionary; nil
    // keeps the name as given.
    const bool withDictionary = lua_istable(L, 3);
    if (withDictionary)
        selector += ':';

    const std::optional<PlatformMethod> method = PlatformClassRegistry::classMethod(className, selector);
    if (!method || !method->body)
        return fail(L, kMethodNotFound);

    // Saved so the catch can drop whatever was pushed before the throw, such as the true already
    // pushed when pushResult fails.
    const int top = lua_gettop(L);
    // Only the method's own exceptions are caught here: a Lua error raised on the way (out of memory, a
    // stack overflow) is no std::exception and goes on to the caller.
    try {
        std::optional<BridgeValue> dictionary;
        if (withDictionary)
            dictionary = dictionaryFromTable(L, 3);
        // The body receives null when no table was given.
        const BridgeValue result = method->body(dictionary ? &*dictionary : nullptr);
        lua_pushboolean(L, 1);
        pushResult(L, method->returns, result);
        return 2;
    } catch (const std::exception& e) {
        lua_settop(L, top);
        CCLog("EXCEPTION THROW: %s", e.what());
        return fail(L, kExceptionThrown);
    }
}

}  // namespace tessera
