/*
 * Declares the value tags, the dictionary and array containers, and the tagged value class that
 * holds one int, float, bool, string, shared dictionary or array, or a retained object. Only the
 * static factories create values.
 */
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "engine/base/CCObject.h"

namespace tessera {

class CCLuaValue;
// A dictionary is ordered by key. An array is a list that keeps the order of its elements as
// given.
typedef std::map<std::string, CCLuaValue> CCLuaValueDict;
typedef std::list<CCLuaValue> CCLuaValueArray;

enum CCLuaValueType {
    CCLuaValueTypeInt = 0,
    CCLuaValueTypeFloat = 1,
    CCLuaValueTypeBoolean = 2,
    CCLuaValueTypeString = 3,
    CCLuaValueTypeDict = 4,
    CCLuaValueTypeArray = 5,
    CCLuaValueTypeCCObject = 6,
};

// A tagged value that CCLuaStack::pushCCLuaValue turns into a Lua value. An object value retains its object.
class CCLuaValue {
public:
    static CCLuaValue intValue(int value);
    static CCLuaValue floatValue(float value);
    static CCLuaValue booleanValue(bool value);
    static CCLuaValue stringValue(const std::string& value);
    static CCLuaValue dictValue(const CCLuaValueDict& value);
    static CCLuaValue arrayValue(const CCLuaValueArray& value);
    static CCLuaValue ccobjectValue(CCObject* object, const std::string& typeName);

    CCLuaValue(const CCLuaValue& other);
    CCLuaValue& operator=(const CCLuaValue& other);
    ~CCLuaValue();

    // The getters never check the tag. A scalar field of another type reads as its default (0,
    // 0.0f, false or empty text).
    CCLuaValueType getType() const { return m_type; }
    int intValue() const { return m_int; }
    float floatValue() const { return m_float; }
    bool booleanValue() const { return m_bool; }
    const std::string& stringValue() const { return m_string; }
    // Valid only for a dictionary value; for any other tag the shared pointer is empty.
    const CCLuaValueDict& dictValue() const { return *m_dict; }
    // Valid only for an array value; for any other tag the shared pointer is empty.
    const CCLuaValueArray& arrayValue() const { return *m_array; }
    CCObject* ccobjectValue() const { return m_object; }
    // The object's type name for an object value.
    const std::string& getObjectTypename() const { return m_string; }

private:
    // Private, so a value's tag is fixed by the factory that made it; the fields it does not set
    // keep the defaults below.
    explicit CCLuaValue(CCLuaValueType type) : m_type(type) {}

    CCLuaValueType m_type;
    int m_int = 0;
    float m_float = 0.0f;
    bool m_bool = false;
    std::string m_string;
    std::shared_ptr<const CCLuaValueDict> m_dict;
    std::shared_ptr<const CCLuaValueArray> m_array;
    // A counted reference: retained while this value holds it and released by the destructor.
    CCObject* m_object = nullptr;
};

}  // namespace tessera
