#pragma once

#include <cstddef>
#include <type_traits>

#include "scripting/LuaHeaders.h"

namespace tessera {

class CCObject;

// Replaces the functions of the tolua++ run-time's `tolua` table that trust what a script hands them with
// checked ones: cast checks the object's real class (nil when it is not one of the class asked for),
// inherit and setpeer refuse values they would misread, and takeownership refuses outright (it would hand
// an engine object, or storage owned elsewhere, to the collector). Opened with the binding package.
void tolua_open_checked_module(lua_State* L);

// What the checked cast knows of a class besides its name, learnt from the package that declares it. An
// engine class answers whether an object is one of it at the address the cast would hand out, so that an
// object whose own class scripts do not know still casts to every declared class it is. A record (plain data
// the script may read and write) has its size: a record box may be read as another record no larger than it.
using EngineClassTest = bool (*)(CCObject* object, const void* address);
void tolua_register_engine_class(const char* typeName, EngineClassTest test);
void tolua_register_record(const char* typeName, std::size_t size);

// A package may name a class whose declaration its headers do not give (an event class seen only as a
// parameter): nothing is known of it.
template <class T, class = void>
struct IsCompleteClass : std::false_type {};
template <class T>
struct IsCompleteClass<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};

template <class T>
void tolua_register_class_facts(const char* typeName) {
    if constexpr (!IsCompleteClass<T>::value) {
        return;
    } else if constexpr (std::is_base_of_v<CCObject, T>) {
        tolua_register_engine_class(typeName, [](CCObject* object, const void* address) {
            return static_cast<const void*>(dynamic_cast<T*>(object)) == address;
        });
    } else if constexpr (std::is_standard_layout_v<T> && std::is_trivially_destructible_v<T> &&
                         !std::is_polymorphic_v<T> && !std::is_empty_v<T>) {
        tolua_register_record(typeName, sizeof(T));
    }
}

}  // namespace tessera
