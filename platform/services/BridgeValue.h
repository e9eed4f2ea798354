#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tessera {

// A value crossing the Lua bridge to platform classes, in the shapes the platform's object system hands
// over: nothing, a number object (remembering the type code of what it was made from), a text, a
// dictionary from texts to values, or an array. A plain value: copies are deep, so no value can hold itself.
class BridgeValue {
public:
    enum class Kind { Nil, Number, String, Dictionary, Array };
    // Type codes of number objects.
    static constexpr char kBool = 'c';
    static constexpr char kInt = 'i';
    static constexpr char kFloat = 'f';
    static constexpr char kDouble = 'd';

    struct Entry;

    BridgeValue() = default;
    static BridgeValue boolean(bool value);
    static BridgeValue integer(int value);
    static BridgeValue single(float value);
    static BridgeValue real(double value);
    static BridgeValue string(std::string text);
    static BridgeValue dictionary();
    static BridgeValue array();

    Kind kind() const { return m_kind; }
    bool isNil() const { return m_kind == Kind::Nil; }
    // The type code of a number object; 0 for anything else.
    char numberType() const { return m_kind == Kind::Number ? m_numberType : 0; }
    // A number object's value (0 for anything else): a float or a double as held, a BOOL as 0 or 1.
    double number() const { return m_kind == Kind::Number ? m_number : 0.0; }
    // A text's bytes (UTF-8); empty for anything else.
    const std::string& text() const { return m_text; }

    // Dictionary: sets the value under the key; a key set again keeps its place and takes the new value.
    void set(const std::string& key, BridgeValue value);
    // Null when the dictionary has no such key (or this is no dictionary).
    const BridgeValue* find(const std::string& key) const;
    // Dictionary entries in the order their keys were first set.
    const std::vector<Entry>& entries() const { return m_entries; }

    // Array: appends an element.
    void append(BridgeValue value);
    const std::vector<BridgeValue>& elements() const { return m_elements; }

    // The description text the platform gives its objects: "<null>"; numbers in their shortest form ("1",
    // "1.5"; a BOOL "1" or "0"); texts as they are; arrays "(\n    a,\n    b\n)" and dictionaries
    // "{\n    key = value;\n}", nested ones indented four more blanks per level, with texts inside them
    // quoted unless they are made of letters, digits and underscores only.
    std::string description() const;

private:
    static BridgeValue numberObject(char type, double value);
    void describe(std::string& out, int depth, bool inside) const;

    Kind m_kind = Kind::Nil;
    char m_numberType = 0;
    double m_number = 0.0;
    std::string m_text;
    std::vector<Entry> m_entries;
    std::vector<BridgeValue> m_elements;
};

struct BridgeValue::Entry {
    std::string key;
    BridgeValue value;
};

}  // namespace tessera
