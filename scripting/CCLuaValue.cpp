/*
 * Builds tagged Lua values through static factories, each setting its type and one field, with
 * every other field left at its default. Dictionaries and arrays are copied once into const shared
 * storage, so copies of a value share one container and never modify it. An object value also
 * keeps its type name in the string field. It holds a counted reference to its object: the factory
 * and the copy constructor retain it, assignment swaps references, and the destructor releases it.
 */
#include "scripting/CCLuaValue.h"

namespace tessera {

CCLuaValue CCLuaValue::intValue(int value) {
    CCLuaValue v(CCLuaValueTypeInt);
    v.m_int = value;
    return v;
}

CCLuaValue CCLuaValue::floatValue(float value) {
    CCLuaValue v(CCLuaValueTypeFloat);
    v.m_float = value;
    return v;
}

CCLuaValue CCLuaValue::booleanValue(bool value) {
    CCLuaValue v(CCLuaValueTypeBoolean);
    v.m_bool = value;
    return v;
}

CCLuaValue CCLuaValue::stringValue(const std::string& value) {
    CCLuaValue v(CCLuaValueTypeString);
    v.m_string = value;
    return v;
}

CCLuaValue CCLuaValue::dictValue(const CCLuaValueDict& value) {
    CCLuaValue v(CCLuaValueTypeDict);
    // Copied once here; later copies of the value share this const map rather than duplicating it.
    v.m_dict = std::make_shared<const CCLuaValueDict>(value);
    return v;
}

CCLuaValue CCLuaValue::arrayValue(const CCLuaValueArray& value) {
    CCLuaValue v(CCLuaValueTypeArray);
    v.m_array = std::make_shared<const CCLuaValueArray>(value);
    return v;
}

CCLuaValue CCLuaValue::ccobjectValue(CCObject* object, const std::string& typeName) {
    CCLuaValue v(CCLuaValueTypeCCObject);
    v.m_object = object;
    CC_SAFE_RETAIN(object);
    // For an object value the string field holds the type name, which getObjectTypename returns.
    v.m_string = typeName;
    return v;
}

CCLuaValue::CCLuaValue(const CCLuaValue& other)
    : m_type(other.m_type), m_int(other.m_int), m_float(other.m_float), m_bool(other.m_bool),
      m_string(other.m_string), m_dict(other.m_dict), m_array(other.m_array), m_object(other.m_object) {
    CC_SAFE_RETAIN(m_object);
}

CCLuaValue& CCLuaValue::operator=(const CCLuaValue& other) {
    if (this == &other)
        return *this;
    // Retaining before releasing matters when both values hold the same object: releasing first
    // could free it while it is still being assigned.
    CC_SAFE_RETAIN(other.m_object);
    CC_SAFE_RELEASE(m_object);
    m_type = other.m_type;
    m_int = other.m_int;
    m_float = other.m_float;
    m_bool = other.m_bool;
    m_string = other.m_string;
    m_dict = other.m_dict;
    m_array = other.m_array;
    m_object = other.m_object;
    return *this;
}

CCLuaValue::~CCLuaValue() { CC_SAFE_RELEASE(m_object); }

}  // namespace tessera
