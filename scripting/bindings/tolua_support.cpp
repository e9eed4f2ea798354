#include "scripting/bindings/tolua_support.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessera {

void tolua_refuse_enum(lua_State* L, int index, int value, const char* enumName) {
    luaL_error(L, "argument #%d: %d is not a %s value", index, value, enumName);
    std::abort();  // luaL_error does not return
}

namespace {

std::unordered_map<std::string, unsigned int>& classIds() {
    static std::unordered_map<std::string, unsigned int> ids;
    return ids;
}

unsigned int classIdOf(const char* name) {
    auto& ids = classIds();
    return ids.emplace(name, static_cast<unsigned int>(ids.size())).first->second;
}

// The registry slot of the cache: an integer key, so finding it hashes no string; luaL_ref hands out only
// positive keys.
constexpr int kClassCacheSlot = -0x7e55;

// What a class metatable is: a bit per type id. superless: tolua++ keeps no super table for it, and its own
// check leaves values on the stack when it fails, so a failure is left to it.
struct ClassFacts {
    bool superless;
    unsigned int words;
    uint64_t bits[1];
};

bool holds(const ClassFacts* facts, unsigned int id) {
    return id / 64 < facts->words && (facts->bits[id / 64] >> (id % 64) & 1u) != 0;
}

// Learns the metatable at mt from tolua++'s own tables (registry[mt] is its type name, tolua_super[mt] the
// set of types it also is) into the cache at cache. Null when the run-time does not name the metatable.
const ClassFacts* learn(lua_State* L, int mt, int cache) {
    lua_pushvalue(L, mt);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) != LUA_TSTRING) {
        lua_pop(L, 1);
        return nullptr;
    }
    std::vector<unsigned int> ids{classIdOf(lua_tostring(L, -1))};
    lua_pop(L, 1);
    bool superless = true;
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, mt);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            superless = false;
            lua_pushnil(L);
            while (lua_next(L, -2)) {
                // lua_tostring on a number key would change it under lua_next.
                if (lua_type(L, -2) == LUA_TSTRING && lua_toboolean(L, -1))
                    ids.push_back(classIdOf(lua_tostring(L, -2)));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    unsigned int most = 0;
    for (unsigned int id : ids)
        most = id > most ? id : most;
    const unsigned int words = most / 64 + 1;
    auto* facts =
        static_cast<ClassFacts*>(lua_newuserdata(L, sizeof(ClassFacts) + (words - 1) * sizeof(uint64_t)));
    facts->superless = superless;
    facts->words = words;
    for (unsigned int i = 0; i < words; ++i)
        facts->bits[i] = 0;
    for (unsigned int id : ids)
        facts->bits[id / 64] |= uint64_t{1} << (id % 64);
    lua_pushvalue(L, mt);
    lua_insert(L, -2);
    lua_rawset(L, cache);
    return facts;
}

// The class facts' epoch: it moves on whenever a state forgets its facts (a package opened) or closes, so
// a verdict a key remembers by metatable address holds only while that metatable surely still is the class
// it was (class metatables live as long as their state: the registry names them).
unsigned long g_factsEpoch = 1;

int forgetFactsAtClose(lua_State*) {
    ++g_factsEpoch;
    return 0;
}

// The registry slot of a userdata whose collection, when the state closes, ends the epoch.
constexpr int kEpochSentinelSlot = -0x7e57;

void watchStateClose(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, kEpochSentinelSlot);
    const bool watched = lua_type(L, -1) == LUA_TUSERDATA;
    lua_pop(L, 1);
    if (watched)
        return;
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, forgetFactsAtClose);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawseti(L, LUA_REGISTRYINDEX, kEpochSentinelSlot);
}

// 1 or 0 when the cache answers for the box at index (a full userdata), -1 when tolua++ must.
int cachedVerdict(lua_State* L, int index, const ClassKey& key) {
    if (!lua_getmetatable(L, index))
        return -1;
    const int mt = lua_gettop(L);
    const void* address = lua_topointer(L, mt);
    for (const ClassKey::Verdict& remembered : key.m_verdicts) {
        if (remembered.metatable == address && remembered.epoch == g_factsEpoch) {
            lua_settop(L, mt - 1);
            return remembered.holds ? 1 : 0;
        }
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, kClassCacheSlot);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return -1;
    }
    lua_pushvalue(L, mt);
    lua_rawget(L, mt + 1);
    const ClassFacts* facts = static_cast<const ClassFacts*>(lua_touserdata(L, -1));
    if (!facts)
        facts = learn(L, mt, mt + 1);
    int verdict = -1;
    if (facts)
        verdict = holds(facts, key.id()) ? 1 : facts->superless ? -1 : 0;
    if (verdict != -1) {
        ClassKey::Verdict& slot = key.m_verdicts[key.m_nextVerdict];
        key.m_nextVerdict = (key.m_nextVerdict + 1) % ClassKey::kRemembered;
        slot = {address, g_factsEpoch, verdict == 1};
    }
    lua_settop(L, mt - 1);
    return verdict;
}

}  // namespace

ClassKey::ClassKey(const char* name) : m_name(name), m_id(classIdOf(name)) {}

int tolua_is_class(lua_State* L, int index, const ClassKey& key, int def, tolua_Error* err) {
    if (lua_type(L, index) == LUA_TUSERDATA) {
        // A userdata given a class metatable by hand may be too small to hold the address a box holds.
        if (lua_objlen(L, index) < sizeof(void*)) {
            err->index = index;
            err->array = 0;
            err->type = key.name();
            return 0;
        }
        const int verdict = cachedVerdict(L, index, key);
        if (verdict == 1)
            return 1;
        if (verdict == 0) {
            err->index = index;
            err->array = 0;
            err->type = key.name();
            return 0;
        }
    }
    return tolua_isusertype(L, index, key.name(), def, err);
}

void tolua_reset_class_cache(lua_State* L) {
    ++g_factsEpoch;
    watchStateClose(L);
    lua_newtable(L);
    lua_rawseti(L, LUA_REGISTRYINDEX, kClassCacheSlot);
}

void* tolua_receiver(lua_State* L, const ClassKey& constType) {
    tolua_Error error;
    if (!tolua_is_class(L, 1, constType, 0, &error))
        return nullptr;
    return tolua_tousertype(L, 1, nullptr);
}

void* tolua_array_owner(lua_State* L, const char* typeName) {
    void* owner = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    if (!owner)
        return nullptr;
    bool boxed = false;
    luaL_getmetatable(L, typeName);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, owner);
            lua_rawget(L, -2);
            boxed = lua_type(L, -1) == LUA_TUSERDATA && lua_objlen(L, -1) >= sizeof(void*) &&
                    *static_cast<void**>(lua_touserdata(L, -1)) == owner;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return boxed ? owner : nullptr;
}

void tolua_array_self(lua_State* L, lua_CFunction getter) {
    bool proxy = false;
    if (lua_type(L, 1) == LUA_TTABLE && lua_getmetatable(L, 1)) {
        lua_pushstring(L, "__index");
        lua_rawget(L, -2);
        proxy = lua_tocfunction(L, -1) == getter;
        lua_pop(L, 2);
    }
    if (proxy) {
        lua_rawget(L, 1);
    } else {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

}  // namespace tessera
