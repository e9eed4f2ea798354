#pragma once

#include <cstdint>
#include <typeinfo>

namespace tessera {

// Type key of a class, from its mangled type name: h = h * 16777619 (32-bit) XOR the upper-cased byte,
// starting at 0. Classes that expose getClassTypeInfo() compute it once and keep it.
uint32_t ccTypeKeyOfName(const char* typeName);

template <typename T>
uint32_t ccTypeKeyOf() {
    static const uint32_t key = ccTypeKeyOfName(typeid(T).name());
    return key;
}

}  // namespace tessera
