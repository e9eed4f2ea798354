#include "scripting/bindings/CheckedToluaModule.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/base/CCObject.h"
#include "scripting/LuaStackGuard.h"
#include "scripting/tolua_fix.h"

namespace tessera {

namespace {

std::string withoutConst(const char* name) {
    return std::strncmp(name, "const ", 6) == 0 ? std::string(name + 6) : std::string(name);
}

// True when the registered type derived is base or has base among its registered bases.
bool isA(lua_State* L, const std::string& derived, const std::string& base) {
    if (derived == base)
        return true;
    LuaStackGuard guard(L);
    luaL_getmetatable(L, derived.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool found = false;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, base.c_str());
            lua_rawget(L, -2);
            found = lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return found;
}

bool isRegistered(lua_State* L, const std::string& name) {
    luaL_getmetatable(L, name.c_str());
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    return registered;
}

// The registered type name of the box at index ("" for anything else).
std::string boxTypeName(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return "";
    lua_rawget(L, LUA_REGISTRYINDEX);  // tolua++ maps each metatable to its type name
    std::string name = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return name;
}

// The engine class an object really is, without its namespace.
std::string realClassName(CCObject* object) {
    const char* mangled = typeid(*object).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

struct ClassFacts {
    EngineClassTest engineTest = nullptr;
    std::size_t recordSize = 0;
};

// By type name; filled as packages open, read by the cast.
std::unordered_map<std::string, ClassFacts>& classFacts() {
    static std::unordered_map<std::string, ClassFacts> facts;
    return facts;
}

const ClassFacts* factsOf(const std::string& typeName) {
    const auto found = classFacts().find(typeName);
    return found == classFacts().end() ? nullptr : &found->second;
}

// The object is the target class, and at the box's address, whatever its own class is (a platform layer, a
// widget's inner sprite: classes no package declares).
bool isEngineClass(const std::string& target, void* pointer) {
    const ClassFacts* facts = factsOf(target);
    return facts && facts->engineTest && facts->engineTest(static_cast<CCObject*>(pointer), pointer);
}

// A record read as another record no larger than itself stays inside its storage: how scripts get the matrix
// record the matrix-stack functions take, which no binding makes.
bool isRecordView(const std::string& source, const std::string& target) {
    const ClassFacts* from = factsOf(source);
    const ClassFacts* to = factsOf(target);
    return from && to && from->recordSize > 0 && to->recordSize > 0 && from->recordSize >= to->recordSize;
}

bool castAllowed(lua_State* L, const std::string& source, const std::string& target, void* pointer) {
    const bool engineObject = isA(L, source, "CCObject");
    // An engine object shares its address only with the engine classes it derives from: a cast to another
    // base (the colour protocol) would need an address the run-time does not compute.
    if (engineObject && !isA(L, target, "CCObject"))
        return false;
    if (isA(L, source, target))
        return true;
    if (!engineObject)
        return false;
    if (isEngineClass(target, pointer))
        return true;
    const std::string real = realClassName(static_cast<CCObject*>(pointer));
    return isRegistered(L, real) && isA(L, real, target);
}

int checkedCast(lua_State* L) {
    if (lua_isnil(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    const char* target = luaL_checkstring(L, 2);
    const std::string source = boxTypeName(L, 1);
    if (source.empty())
        return luaL_error(L, "cast: argument #1 is no engine object or record");
    void* pointer = *static_cast<void**>(lua_touserdata(L, 1));
    const std::string plainTarget = withoutConst(target);
    const std::string plainSource = withoutConst(source.c_str());
    if (pointer && isRegistered(L, target) && !isA(L, plainSource, plainTarget) &&
        isRecordView(plainSource, plainTarget)) {
        // A view into the source record, which lives at least as long as the view; the source box keeps its
        // own class (and its collector).
        tolua_push_field(L, pointer, target);
        return 1;
    }
    if (!pointer || !isRegistered(L, target) || !castAllowed(L, plainSource, plainTarget, pointer)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

int checkedInherit(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    if (boxTypeName(L, 2).empty())
        return luaL_error(L, "inherit: argument #2 must be an engine object or record");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 0);
    return 0;
}

int checkedSetPeer(lua_State* L) {
    if (boxTypeName(L, 1).empty())
        return luaL_error(L, "setpeer: argument #1 must be an engine object or record");
    if (!lua_istable(L, 2) && !lua_isnil(L, 2))
        return luaL_error(L, "setpeer: argument #2 must be a table or nil");
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 0);
    return 0;
}

int refusedTakeOwnership(lua_State* L) {
    return luaL_error(L, "takeownership: a script cannot hand an object to the collector");
}

// Replaces tolua[name] with the C function, which gets the original as its upvalue.
void wrap(lua_State* L, int module, const char* name, lua_CFunction checked) {
    lua_pushstring(L, name);
    lua_pushstring(L, name);
    lua_rawget(L, module);
    lua_pushcclosure(L, checked, 1);
    lua_rawset(L, module);
}

// The tolua++ run-time's class events read their first argument as a box or class table without looking.
// A script reaches them directly (`CCArray.__gc()`, `rawget(CCNode, "__index")(42)`), so each is replaced
// by a check that calls the original only with the shapes the interpreter itself passes.
enum class ClassEvent { Gc, Index, NewIndex, Call, Operator };

struct EventName {
    const char* name;
    ClassEvent kind;
};

constexpr EventName kClassEvents[] = {
    {"__gc", ClassEvent::Gc},        {"__index", ClassEvent::Index},  {"__newindex", ClassEvent::NewIndex},
    {"__call", ClassEvent::Call},    {"__add", ClassEvent::Operator}, {"__sub", ClassEvent::Operator},
    {"__mul", ClassEvent::Operator}, {"__div", ClassEvent::Operator}, {"__lt", ClassEvent::Operator},
    {"__le", ClassEvent::Operator},  {"__eq", ClassEvent::Operator},
};

// True when the table at index is one of the run-time's class metatables (the registry maps it to a name).
bool isClassTable(lua_State* L, int index) {
    lua_pushvalue(L, index);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool named = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    return named;
}

// True when the value at index has a class metatable (boxes, and tables made to inherit from a class).
bool hasClassMetatable(lua_State* L, int index) {
    if (!lua_getmetatable(L, index))
        return false;
    const bool named = isClassTable(L, lua_gettop(L));
    lua_pop(L, 1);
    return named;
}

int callOriginalEvent(lua_State* L) {
    // The plain events are called straight (they sit on every method call); closures keep their upvalues.
    if (lua_toboolean(L, lua_upvalueindex(3))) {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// True for a key the run-time's index event reads as a name: a string that cannot convert to a number (Lua
// converts leading blanks, digits, signs, points, "inf" and "nan"), so the event's per-level number test
// would fail anyway.
bool isPlainName(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TSTRING)
        return false;
    const char first = *lua_tostring(L, index);
    const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_';
    return letter && first != 'i' && first != 'I' && first != 'n' && first != 'N';
}

// Upvalues of the index event of a class whose index is the run-time's own (see checkClassEvents).
enum IndexUpvalue {
    kOriginal = 1,
    kKind,
    kIsClosure,
    kGetterName,
    kLookups,
    kClassTable,
    kIndexUpvalues = kClassTable
};

// The registry slot listing the state's fast index events: an integer key, so finding it hashes no string.
constexpr int kIndexEventsSlot = -0x7e56;

// Method look-ups remembered per class (name -> the class table up the chain that holds it) are valid while
// no class table gains a key or changes its base. Those changes pass through the class assignment event,
// rawset, setmetatable or a package opening, and each forgets every look-up of the state; the rest (a method
// overwritten or removed where it lives) is seen because a hit reads the method from the class that holds it.
void forgetMethodLookups(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, kIndexEventsSlot);
    if (lua_istable(L, -1)) {
        const int events = lua_gettop(L);
        for (int i = 1;; ++i) {
            lua_rawgeti(L, events, i);
            if (!lua_isfunction(L, -1))
                break;
            lua_newtable(L);
            lua_setupvalue(L, -2, kLookups);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void listIndexEvent(lua_State* L, int event) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, kIndexEventsSlot);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, LUA_REGISTRYINDEX, kIndexEventsSlot);
    }
    lua_pushvalue(L, event);
    lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
    lua_pop(L, 1);
}

// The run-time's index event for a box and a plain name, step for step: the peer table, then each class
// up the metatables (its methods, then its variable getters), without the per-level number test and name
// strings. An array variable is left to the run-time's own event. Where a method is found for a box of the
// event's own class, the class that holds it is remembered.
int indexBoxByName(lua_State* L) {
    lua_getfenv(L, 1);
    if (!lua_rawequal(L, -1, TOLUA_NOPEER)) {
        lua_pushvalue(L, 2);
        lua_gettable(L, -2);
        if (!lua_isnil(L, -1))
            return 1;
    }
    lua_settop(L, 2);
    bool remember = false;
    if (lua_getmetatable(L, 1)) {
        remember =
            lua_istable(L, lua_upvalueindex(kLookups)) && lua_rawequal(L, -1, lua_upvalueindex(kClassTable));
        lua_pop(L, 1);
    }
    lua_pushvalue(L, 1);
    while (lua_getmetatable(L, -1)) {  // box key mt
        lua_remove(L, -2);
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) {
            if (remember) {
                lua_pushvalue(L, 2);
                lua_pushvalue(L, 3);
                lua_rawset(L, lua_upvalueindex(kLookups));
            }
            return 1;
        }
        lua_pop(L, 1);
        lua_pushvalue(L, lua_upvalueindex(kGetterName));  // ".get"
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (lua_iscfunction(L, -1)) {
                lua_pushvalue(L, 1);
                lua_pushvalue(L, 2);
                lua_call(L, 2, 1);
                return 1;
            }
            if (lua_istable(L, -1)) {
                lua_settop(L, 2);
                return callOriginalEvent(L);
            }
        }
        lua_settop(L, 3);
    }
    lua_pushnil(L);
    return 1;
}

// True when the userdata at index can hold the address a box holds (one given a class metatable by hand may
// not).
bool isBoxSized(lua_State* L, int index) { return lua_objlen(L, index) >= sizeof(void*); }

int checkedClassEvent(lua_State* L) {
    const auto kind = static_cast<ClassEvent>(lua_tointeger(L, lua_upvalueindex(2)));
    const int type = lua_type(L, 1);
    switch (kind) {
    case ClassEvent::Gc:
        // The collector passes a box; anything else has nothing to collect.
        if (type != LUA_TUSERDATA || !isBoxSized(L, 1) || !hasClassMetatable(L, 1))
            return 0;
        break;
    case ClassEvent::Index:
    case ClassEvent::NewIndex:
    case ClassEvent::Call: {
        if ((type != LUA_TUSERDATA && type != LUA_TTABLE) || (type == LUA_TUSERDATA && !isBoxSized(L, 1)) ||
            (!hasClassMetatable(L, 1) && !isClassTable(L, 1)))
            return luaL_error(L, "a class event was called on a value that is no engine object or class");
        // The interpreter always passes the key, and the value for an assignment, and nothing more: the
        // run-time's events find their tables by stack position.
        const int needed = kind == ClassEvent::Index ? 2 : kind == ClassEvent::NewIndex ? 3 : 1;
        if (lua_gettop(L) < needed)
            return luaL_error(L, "a class event was called without its key or value");
        if (kind != ClassEvent::Call && lua_gettop(L) > needed)
            return luaL_error(L, "a class event was called with more than the interpreter passes");
        // A class table gaining a key may hide a method its derived classes remembered.
        if (kind == ClassEvent::NewIndex && type == LUA_TTABLE)
            forgetMethodLookups(L);
        break;
    }
    case ClassEvent::Operator:
        if (lua_gettop(L) < 2)
            return luaL_error(L, "an operator was called without its two operands");
        if (lua_gettop(L) > 2)
            return luaL_error(L, "an operator was called with more than its two operands");
        break;
    }
    // Method look-ups on boxes are most of the calls a script makes.
    if (kind == ClassEvent::Index && type == LUA_TUSERDATA && lua_isstring(L, lua_upvalueindex(4)) &&
        isPlainName(L, 2)) {
        lua_settop(L, 2);
        return indexBoxByName(L);
    }
    return callOriginalEvent(L);
}

// The index event of a class whose index is the run-time's own. A method name looked up on a box without
// a peer (its environment is the run-time's no-peer mark, which only boxes carry) answers from the
// remembered look-ups when the class that held the method still holds it; anything else takes the checked
// event and its walk. Called directly with another class's box, it answers as for its own class's boxes:
// the method found checks its receiver.
int checkedIndexEvent(lua_State* L) {
    lua_getfenv(L, 1);
    if (lua_rawequal(L, -1, TOLUA_NOPEER) && lua_gettop(L) == 3) {
        lua_pushvalue(L, 2);
        lua_rawget(L, lua_upvalueindex(kLookups));
        if (lua_type(L, -1) == LUA_TTABLE) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (!lua_isnil(L, -1))
                return 1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return checkedClassEvent(L);
}

bool isCheckedEvent(lua_CFunction event) { return event == checkedClassEvent || event == checkedIndexEvent; }

// rawset and setmetatable change class tables behind the class assignment event.
int rawsetOrSetMetatable(lua_State* L) {
    if (lua_type(L, 1) == LUA_TTABLE && isClassTable(L, 1))
        forgetMethodLookups(L);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

void watchClassChanges(lua_State* L, const char* global) {
    lua_getglobal(L, global);
    if (lua_tocfunction(L, -1)) {
        lua_pushcclosure(L, rawsetOrSetMetatable, 1);
        lua_setglobal(L, global);
    } else {
        lua_pop(L, 1);
    }
}

// The run-time's own index event, as every class table it makes has it (its common class is one).
lua_CFunction runTimeIndexEvent(lua_State* L) {
    luaL_getmetatable(L, "tolua_commonclass");
    lua_CFunction event = nullptr;
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "__index");
        lua_rawget(L, -2);
        event = lua_tocfunction(L, -1);
        if (isCheckedEvent(event) && lua_getupvalue(L, -1, 1)) {
            event = lua_tocfunction(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return event;
}

// Wraps the class events of every class metatable registered so far; those already wrapped are left alone,
// so each package opened later wraps only its own new classes.
void checkClassEvents(lua_State* L) {
    LuaStackGuard guard(L);
    forgetMethodLookups(L);  // the package may have added methods and bases
    const lua_CFunction runTimeIndex = runTimeIndexEvent(L);
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        const bool classTable =
            lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1) && isClassTable(L, lua_gettop(L));
        if (classTable) {
            const int mt = lua_gettop(L);
            for (const EventName& event : kClassEvents) {
                lua_pushstring(L, event.name);
                lua_rawget(L, mt);
                const lua_CFunction current = lua_tocfunction(L, -1);
                if (!current || isCheckedEvent(current)) {
                    lua_pop(L, 1);
                    continue;
                }
                const bool closure = lua_getupvalue(L, -1, 1) != nullptr;
                if (closure)
                    lua_pop(L, 1);
                const int original = lua_gettop(L);
                lua_pushstring(L, event.name);
                lua_pushvalue(L, original);
                lua_pushinteger(L, static_cast<lua_Integer>(event.kind));
                lua_pushboolean(L, closure);
                // The run-time's own index event gets the fast method look-up (see indexBoxByName).
                if (event.kind == ClassEvent::Index && !closure && current == runTimeIndex && runTimeIndex) {
                    lua_pushstring(L, ".get");
                    lua_newtable(L);
                    lua_pushvalue(L, mt);
                    lua_pushcclosure(L, checkedIndexEvent, kIndexUpvalues);
                    listIndexEvent(L, lua_gettop(L));
                } else {
                    lua_pushnil(L);
                    lua_pushcclosure(L, checkedClassEvent, kGetterName);
                }
                lua_rawset(L, mt);
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
}

}  // namespace

void tolua_register_engine_class(const char* typeName, EngineClassTest test) {
    classFacts()[typeName].engineTest = test;
}

void tolua_register_record(const char* typeName, std::size_t size) {
    classFacts()[typeName].recordSize = size;
}

void tolua_open_checked_module(lua_State* L) {
    LuaStackGuard guard(L);
    lua_getglobal(L, "tolua");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // Once per state, however many packages open it.
    lua_pushstring(L, ".checked");
    lua_rawget(L, -2);
    const bool done = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (!done) {
        const int module = lua_gettop(L);
        wrap(L, module, "cast", checkedCast);
        wrap(L, module, "inherit", checkedInherit);
        wrap(L, module, "setpeer", checkedSetPeer);
        wrap(L, module, "takeownership", refusedTakeOwnership);
        watchClassChanges(L, "rawset");
        watchClassChanges(L, "setmetatable");
        lua_pushstring(L, ".checked");
        lua_pushboolean(L, 1);
        lua_rawset(L, module);
    }
    lua_pop(L, 1);
    checkClassEvents(L);
}

}  // namespace tessera
