/*
 * Builds and prints tree-shaped values. Factory functions set the kind; set, find and append fill
 * and read dictionaries and arrays; describe walks the tree recursively, appending to one output
 * string and passing the depth for indentation. Numbers are stored as doubles alongside a type
 * code, so a float prints in float's shortest form.
 */
#include "platform/services/BridgeValue.h"

#include <charconv>
#include <utility>

namespace tessera {

namespace {

std::string numberText(char type, double value) {
    char buffer[64];
    std::to_chars_result end;
    // A float is printed from its float value, so 0.1f gives "0.1" rather than the double form
    // "0.10000000149011612".
    if (type == BridgeValue::kFloat)
        end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    else
        end = std::to_chars(buffer, buffer + sizeof buffer, value);
    // 64 bytes hold any shortest double form, so to_chars does not run out of room here.
    return std::string(buffer, end.ptr);
}

// ASCII letters, digits and underscore only; an empty text is not plain, so inside a container it
// prints as "".
bool isPlainWord(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text) {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word)
            return false;
    }
    return true;
}

void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        // Only the quote and the backslash are escaped; every other byte, including line breaks,
        // is copied as it is.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

BridgeValue BridgeValue::numberObject(char type, double value) {
    BridgeValue v;
    v.m_kind = Kind::Number;
    v.m_numberType = type;
    v.m_number = value;
    return v;
}

BridgeValue BridgeValue::boolean(bool value) { return numberObject(kBool, value ? 1.0 : 0.0); }

BridgeValue BridgeValue::integer(int value) { return numberObject(kInt, value); }

BridgeValue BridgeValue::single(float value) { return numberObject(kFloat, value); }

BridgeValue BridgeValue::real(double value) { return numberObject(kDouble, value); }

BridgeValue BridgeValue::string(std::string text) {
    BridgeValue v;
    v.m_kind = Kind::String;
    v.m_text = std::move(text);
    return v;
}

BridgeValue BridgeValue::dictionary() {
    BridgeValue v;
    v.m_kind = Kind::Dictionary;
    return v;
}

BridgeValue BridgeValue::array() {
    BridgeValue v;
    v.m_kind = Kind::Array;
    return v;
}

void BridgeValue::set(const std::string& key, BridgeValue value) {
    // A call on anything but a dictionary is ignored.
    if (m_kind != Kind::Dictionary)
        return;
    // A linear search keeps first-set order, at the cost of one pass over the entries per set.
    for (Entry& entry : m_entries) {
        if (entry.key == key) {
            entry.value = std::move(value);
            return;
        }
    }
    m_entries.push_back(Entry{key, std::move(value)});
}

const BridgeValue* BridgeValue::find(const std::string& key) const {
    for (const Entry& entry : m_entries)
        if (entry.key == key)
            return &entry.value;
    return nullptr;
}

void BridgeValue::append(BridgeValue value) {
    // A call on anything but an array is ignored.
    if (m_kind == Kind::Array)
        m_elements.push_back(std::move(value));
}

std::string BridgeValue::description() const {
    std::string out;
    describe(out, 0, false);
    return out;
}

void BridgeValue::describe(std::string& out, int depth, bool inside) const {
    // indent goes before this level's closing bracket; inner starts each child line one level
    // (four blanks) deeper.
    const std::string indent(static_cast<size_t>(depth) * 4, ' ');
    const std::string inner(static_cast<size_t>(depth + 1) * 4, ' ');
    switch (m_kind) {
    case Kind::Nil:
        out += "<null>";
        return;
    case Kind::Number:
        out += numberText(m_numberType, m_number);
        return;
    case Kind::String:
        // A text at the top level prints bare; inside a container, "a b" is quoted while hello
        // stays bare.
        if (inside && !isPlainWord(m_text))
            appendQuoted(out, m_text);
        else
            out += m_text;
        return;
    case Kind::Array:
        out += "(\n";
        for (size_t i = 0; i < m_elements.size(); ++i) {
            out += inner;
            m_elements[i].describe(out, depth + 1, true);
            // A comma follows every element but the last: an array of 1 and "x y" prints "(\n
            // 1,\n    \"x y\"\n)".
            out += i + 1 < m_elements.size() ? ",\n" : "\n";
        }
        out += indent + ")";
        return;
    case Kind::Dictionary:
        out += "{\n";
        for (const Entry& entry : m_entries) {
            out += inner;
            if (isPlainWord(entry.key))
                out += entry.key;
            else
                appendQuoted(out, entry.key);
            out += " = ";
            entry.value.describe(out, depth + 1, true);
            out += ";\n";
        }
        out += indent + "}";
        return;
    }
}

}  // namespace tessera
