/*
 * Turns engine values into text by visiting them: scalars append their value to result, while
 * containers open a tag, raise the indent one level, render each element with a fresh printer at
 * that level and append its text, then close the tag at the old level. Nested containers recurse
 * this way through rendered, each child printer starting from an empty result.
 */
#include "engine/base/CCPrettyPrinter.h"

#include <charconv>
#include <cstdio>

#include "engine/base/CCArray.h"
#include "engine/base/CCBool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCFloat.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"

namespace tessera {

namespace {

// "%f" without the locale: the engine's texts always use '.'.
std::string fixed6(double value) {
    char buf[400];  // the widest double in fixed notation is 309 digits plus sign, point and 6 decimals
    std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, 6);
    // to_chars writes no terminator, so r.ptr bounds the text; 1.5 gives "1.500000".
    return std::string(buf, r.ptr);
}

// A separate printer per element keeps each child's text apart from this printer's result, and the
// level passed makes nested tags indent one deeper.
std::string rendered(CCObject* object, int level) {
    CCPrettyPrinter printer(level);
    object->acceptVisitor(printer);
    return printer.getResult();
}

}  // namespace

CCPrettyPrinter::CCPrettyPrinter(int level) { setIndentLevel(level); }

void CCPrettyPrinter::clear() { result.clear(); }

std::string CCPrettyPrinter::getResult() { return result; }

void CCPrettyPrinter::setIndentLevel(int level) {
    indentLevel = level;
    indentStr.assign(level > 0 ? static_cast<size_t>(level) : 0, '\t');
}

void CCPrettyPrinter::visitObject(const CCObject* p) {
    char buf[32];
    // Only the address is printed, so a type without its own visit shows as a pointer.
    std::snprintf(buf, sizeof(buf), "%p", static_cast<const void*>(p));
    result += buf;
}

void CCPrettyPrinter::visit(const CCBool* p) { result += p->getValue() ? "true" : "false"; }

void CCPrettyPrinter::visit(const CCInteger* p) { result += std::to_string(p->getValue()); }

void CCPrettyPrinter::visit(const CCFloat* p) { result += fixed6(p->getValue()); }

void CCPrettyPrinter::visit(const CCDouble* p) { result += fixed6(p->getValue()); }

void CCPrettyPrinter::visit(const CCString* p) { result += p->getCString(); }

void CCPrettyPrinter::visit(const CCArray* p) {
    result += "\n" + indentStr + "<array>\n";
    setIndentLevel(indentLevel + 1);
    for (unsigned int i = 0; i < p->array->count; ++i) {
        if (i > 0)
            result += "\n";
        char index[16];
        // The index is padded to two digits: element 3 prints as "03: ", and from 100 on the width
        // grows.
        std::snprintf(index, sizeof(index), "%02u: ", i);
        result += indentStr + index + rendered(p->array->items[i], indentLevel);
    }
    setIndentLevel(indentLevel - 1);
    result += "\n" + indentStr + "</array>";
}

void CCPrettyPrinter::visit(const CCDictionary* p) {
    result += "\n" + indentStr + "<dict>\n";
    setIndentLevel(indentLevel + 1);
    bool first = true;
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(p, el) {
        if (!first)
            result += "\n";
        first = false;
        // Integer-keyed entries have no key text: the line shows only the colon (the settings dump relies on
        // it).
        std::string key = p->keyType == kCCDictKeyInteger ? std::string() : el->getKeyText();
        result += indentStr + key + ": " + rendered(el->getObject(), indentLevel);
    }
    setIndentLevel(indentLevel - 1);
    result += "\n" + indentStr + "</dict>";
}

void CCPrettyPrinter::visit(const CCSet* p) {
    result += "\n" + indentStr + "<set>\n";
    setIndentLevel(indentLevel + 1);
    bool first = true;
    // Elements come in address order, as the std::set stores them.
    for (CCObject* object : p->set) {
        if (!first)
            result += "\n";
        first = false;
        result += indentStr + rendered(object, indentLevel);
    }
    setIndentLevel(indentLevel - 1);
    // Unlike the array and dict forms, the set's closing tag ends with a newline.
    result += "\n" + indentStr + "</set>\n";
}

}  // namespace tessera
