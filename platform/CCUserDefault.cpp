/*
 * Keeps named settings in a host UserDefaultsStore backed by "UserDefaults.plist" in the writable
 * folder. The store is made on first use and dropped by purgeSharedUserDefault. Every getter first
 * asks the old XML file for the key; when it finds an element with text, it converts that text,
 * stores it, flushes the store, and only then removes the element from the file. Otherwise the
 * getter reads the store and converts whatever node kind is there into the kind it was asked for,
 * using helpers that parse text without the process locale. Setters drop the key from the XML file
 * before they store the new value, so a later read never brings back the old one.
 */
#include "platform/CCUserDefault.h"

#include <tinyxml2.h>

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccSaturatingCast.h"
#include "platform/host/linux/UserDefaultsStore.h"

namespace tessera {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

CCUserDefault* s_sharedUserDefault = nullptr;
// Made on the first store() call with the writable path of that moment, so the file utilities must
// already point at the final writable folder.
std::unique_ptr<host::UserDefaultsStore> s_store;
// Empty until sharedUserDefault resolves it; while it is empty isXMLFileExist answers false and
// getters skip the migration step.
std::string s_xmlFilePath;
bool s_xmlPathResolved = false;

host::UserDefaultsStore& store() {
    if (!s_store)
        s_store = std::make_unique<host::UserDefaultsStore>(
            CCFileUtils::sharedFileUtils()->getWritablePath() + "UserDefaults.plist");
    return *s_store;
}

// ---- text readings, independent of the process locale ----

const char* skipSpace(const char* s) {
    while (*s && std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    return s;
}

// The leading decimal integer, saturated to the int range; 0 when there is none.
int leadingInt(const char* s) {
    s = skipSpace(s);
    bool negative = *s == '-';
    if (*s == '+' || *s == '-')
        ++s;
    // Accumulates in long long and clamps at INT_MAX + 1, so "-2147483648" negates to INT_MIN
    // exactly and "99999999999" saturates to INT_MAX; "12ab" gives 12 and " -7" gives -7.
    long long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        value = value * 10 + (*s - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return ccSaturatingCast<int>(value);
}

// The leading decimal number; 0 when there is none.
double leadingDouble(const char* s) {
    s = skipSpace(s);
    // A leading '+' is skipped because from_chars does not accept one. Out-of-range text such as
    // "1e999" gives HUGE_VAL with the text's sign, and text with no number, like "abc", gives 0.
    if (*s == '+')
        ++s;
    double value = 0;
    const char* end = s + std::strlen(s);
    auto result = std::from_chars(s, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        return (*s == '-') ? -HUGE_VAL : HUGE_VAL;
    return result.ec == std::errc() ? value : 0.0;
}

// A text reads as true when, after spaces, a sign and leading zeros, it starts with Y, T or a digit 1-9.
bool textBool(const char* s) {
    // Examples: "YES", "true" and " 007" are true, while "0", "no", "" and "-0.5" are false, since
    // after the zeros comes '.'.
    s = skipSpace(s);
    if (*s == '+' || *s == '-')
        ++s;
    while (*s == '0')
        ++s;
    return *s == 'Y' || *s == 'y' || *s == 'T' || *s == 't' || (*s >= '1' && *s <= '9');
}

std::string nodeString(plist_t node) {
    // The length-aware getter: libplist's copying getter asserts on a NUL inside the text.
    uint64_t length = 0;
    const char* value = plist_get_string_ptr(node, &length);
    return value ? std::string(value, static_cast<size_t>(length)) : std::string();
}

int64_t nodeInt64(plist_t node) {
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    // libplist keeps negative integers in two's complement.
    return static_cast<int64_t>(value);
}

double nodeDouble(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return b ? 1.0 : 0.0;
    }
    case PLIST_UINT:
        return static_cast<double>(nodeInt64(node));
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_STRING:
        return leadingDouble(nodeString(node).c_str());
    // Any other node kind gives 0.
    default:
        return 0.0;
    }
}

bool nodeBool(plist_t node) {
    if (plist_get_node_type(node) == PLIST_STRING)
        return textBool(nodeString(node).c_str());
    // Non-string nodes are true when nonzero, so a real 0.5 is true while the text "0.5" is false.
    return nodeDouble(node) != 0.0;
}

int nodeInt(plist_t node) {
    if (plist_get_node_type(node) == PLIST_STRING)
        return leadingInt(nodeString(node).c_str());
    // Integers go to ccSaturatingCast from their full 64-bit value rather than through double;
    // reals and booleans go through nodeDouble first.
    if (plist_get_node_type(node) == PLIST_UINT) {
        return ccSaturatingCast<int>(nodeInt64(node));
    }
    return ccSaturatingCast<int>(nodeDouble(node));
}

// Numbers answer their decimal text; other kinds have no string.
bool nodeText(plist_t node, std::string& out) {
    // 40 chars holds any int64 in decimal and a double's shortest form; to_chars gets one byte
    // less so the terminator fits even if the conversion fails. Booleans give "1" or "0".
    char text[40];
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
        out = nodeString(node);
        return true;
    case PLIST_BOOLEAN:
        out = nodeBool(node) ? "1" : "0";
        return true;
    case PLIST_UINT:
        std::snprintf(text, sizeof text, "%" PRId64, nodeInt64(node));
        out = text;
        return true;
    case PLIST_REAL: {
        auto r = std::to_chars(text, text + sizeof text - 1, nodeDouble(node));
        *r.ptr = '\0';
        out = text;
        return true;
    }
    default:
        return false;
    }
}

// ---- the old XML file ----

// The element named `key` among the root's children, with its document (owned by the caller), or null.
XMLElement* xmlNodeForKey(const char* key, XMLDocument** document) {
    *document = nullptr;
    // A fresh document is parsed on every call, so each lookup rereads the file. Once made, the
    // document is handed back through `document` even on a null result, which is why callers
    // delete it on every path.
    if (!key || !CCUserDefault::isXMLFileExist())
        return nullptr;
    auto* doc = new XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
    *document = doc;
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(s_xmlFilePath.c_str(), "rb", &size);
    if (!data || size == 0) {
        delete[] data;
        CCLog("can not read xml file");
        return nullptr;
    }
    doc->Parse(reinterpret_cast<const char*>(data), size);
    delete[] data;
    XMLElement* root = doc->RootElement();
    if (!root) {
        CCLog("read root node error");
        return nullptr;
    }
    // A root without child elements means every key has moved out, so the old file is deleted
    // here.
    XMLElement* child = root->FirstChildElement();
    if (!child) {
        std::remove(s_xmlFilePath.c_str());
        return nullptr;
    }
    for (; child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), key) == 0)
            return child;
    }
    return nullptr;
}

// Removes the element and writes the document back; the document is discarded either way.
void deleteNode(XMLDocument* document, XMLElement* node) {
    if (document && node) {
        node->Parent()->DeleteChild(node);
        // The second argument false asks tinyxml2 for non-compact output; a failed save is only
        // logged, and the element is gone from memory either way.
        if (document->SaveFile(s_xmlFilePath.c_str(), false) != tinyxml2::XML_SUCCESS)
            CCLog("CCUserDefault: cannot write %s", s_xmlFilePath.c_str());
    }
    delete document;
}

// The text of a key's element when the old file has one with content. An element without content is
// removed from the file. `document` and `node` are handed back for the caller to remove once it has
// stored the value.
bool takeXMLText(const char* key, std::string& text, XMLDocument** document, XMLElement** node) {
    *node = xmlNodeForKey(key, document);
    if (!*node) {
        delete *document;
        *document = nullptr;
        return false;
    }
    const XMLNode* first = (*node)->FirstChild();
    // An element with no child node, such as <score/>, carries no value; it is removed at once and
    // the key falls through to the store.
    if (!first) {
        deleteNode(*document, *node);
        *document = nullptr;
        *node = nullptr;
        return false;
    }
    // Only the first child node's value is taken.
    text = first->Value() ? first->Value() : "";
    return true;
}

// Stores the migrated value; the old file's element goes only once the value is safely written, so a
// failed write loses nothing.
void finishMigration(XMLDocument* document, XMLElement* node) {
    if (store().flush())
        deleteNode(document, node);
    else
        delete document;
}

// Drops a key's entry from the old file before it gets a new value.
void dropFromXML(const char* key) {
    XMLDocument* document = nullptr;
    XMLElement* node = xmlNodeForKey(key, &document);
    if (node)
        deleteNode(document, node);
    else
        delete document;
}

bool validKey(const char* key, const char* operation) {
    if (key)
        return true;
    CCLog("CCUserDefault::%s: null key", operation);
    return false;
}

}  // namespace

CCUserDefault* CCUserDefault::sharedUserDefault() {
    // The XML path is fixed once per process; purgeSharedUserDefault leaves it set, so a new
    // shared object reuses it.
    if (!s_xmlPathResolved) {
        s_xmlFilePath = host::UserDefaultsStore::cachesFolder() + "/UserDefault.xml";
        s_xmlPathResolved = true;
    }
    if (!s_sharedUserDefault)
        s_sharedUserDefault = new CCUserDefault();
    return s_sharedUserDefault;
}

void CCUserDefault::purgeSharedUserDefault() {
    // Resetting s_store makes the next store() call open the plist file again.
    s_store.reset();
    delete s_sharedUserDefault;
    s_sharedUserDefault = nullptr;
}

const std::string& CCUserDefault::getXMLFilePath() { return s_xmlFilePath; }

bool CCUserDefault::isXMLFileExist() {
    if (s_xmlFilePath.empty())
        return false;
    FILE* f = std::fopen(s_xmlFilePath.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

bool CCUserDefault::getBoolForKey(const char* key, bool defaultValue) {
    if (!validKey(key, "getBoolForKey"))
        return defaultValue;
    std::string text;
    XMLDocument* document = nullptr;
    XMLElement* node = nullptr;
    if (takeXMLText(key, text, &document, &node)) {
        // Only the exact text "true" migrates as true; "1" or "TRUE" become false, unlike
        // textBool, which reads strings already in the store.
        bool value = text == "true";
        store().setValueForKey(key, plist_new_bool(value));
        finishMigration(document, node);
        return value;
    }
    plist_t stored = store().valueForKey(key);
    return stored ? nodeBool(stored) : defaultValue;
}

int CCUserDefault::getIntegerForKey(const char* key, int defaultValue) {
    if (!validKey(key, "getIntegerForKey"))
        return defaultValue;
    std::string text;
    XMLDocument* document = nullptr;
    XMLElement* node = nullptr;
    if (takeXMLText(key, text, &document, &node)) {
        int value = leadingInt(text.c_str());
        // Negative ints are kept as their 64-bit two's-complement pattern in a uint node, which
        // nodeInt64 reads back: -1 is stored as 0xFFFFFFFFFFFFFFFF and returns as -1.
        store().setValueForKey(key, plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value))));
        finishMigration(document, node);
        return value;
    }
    plist_t stored = store().valueForKey(key);
    return stored ? nodeInt(stored) : defaultValue;
}

float CCUserDefault::getFloatForKey(const char* key, float defaultValue) {
    if (!validKey(key, "getFloatForKey"))
        return defaultValue;
    std::string text;
    XMLDocument* document = nullptr;
    XMLElement* node = nullptr;
    if (takeXMLText(key, text, &document, &node)) {
        float value = static_cast<float>(leadingDouble(text.c_str()));
        // plist_new_real takes a double, so a float is widened and stored as the same real node
        // kind as a double.
        store().setValueForKey(key, plist_new_real(value));
        finishMigration(document, node);
        return value;
    }
    plist_t stored = store().valueForKey(key);
    return stored ? static_cast<float>(nodeDouble(stored)) : defaultValue;
}

double CCUserDefault::getDoubleForKey(const char* key, double defaultValue) {
    if (!validKey(key, "getDoubleForKey"))
        return defaultValue;
    std::string text;
    XMLDocument* document = nullptr;
    XMLElement* node = nullptr;
    if (takeXMLText(key, text, &document, &node)) {
        double value = leadingDouble(text.c_str());
        store().setValueForKey(key, plist_new_real(value));
        finishMigration(document, node);
        return value;
    }
    plist_t stored = store().valueForKey(key);
    return stored ? nodeDouble(stored) : defaultValue;
}

std::string CCUserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    if (!validKey(key, "getStringForKey"))
        return defaultValue;
    std::string text;
    XMLDocument* document = nullptr;
    XMLElement* node = nullptr;
    if (takeXMLText(key, text, &document, &node)) {
        store().setValueForKey(key, plist_new_string(text.c_str()));
        finishMigration(document, node);
        return text;
    }
    plist_t stored = store().valueForKey(key);
    std::string value;
    // Non-string kinds answer their decimal text, so a stored integer 42 reads as "42"; any other
    // kind, like a missing key, gives the default.
    return stored && nodeText(stored, value) ? value : defaultValue;
}

void CCUserDefault::setBoolForKey(const char* key, bool value) {
    if (!validKey(key, "setBoolForKey"))
        return;
    // Dropping the old entry first means a later getter's migration finds nothing and cannot
    // overwrite this value with the old one.
    dropFromXML(key);
    store().setValueForKey(key, plist_new_bool(value));
}

void CCUserDefault::setIntegerForKey(const char* key, int value) {
    if (!validKey(key, "setIntegerForKey"))
        return;
    dropFromXML(key);
    store().setValueForKey(key, plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

void CCUserDefault::setFloatForKey(const char* key, float value) {
    if (!validKey(key, "setFloatForKey"))
        return;
    dropFromXML(key);
    store().setValueForKey(key, plist_new_real(value));
}

void CCUserDefault::setDoubleForKey(const char* key, double value) {
    if (!validKey(key, "setDoubleForKey"))
        return;
    dropFromXML(key);
    store().setValueForKey(key, plist_new_real(value));
}

void CCUserDefault::setStringForKey(const char* key, const std::string& value) {
    if (!validKey(key, "setStringForKey"))
        return;
    dropFromXML(key);
    store().setValueForKey(key, plist_new_string(value.c_str()));
}

// Only the plist store is written; entries still in the old XML file stay there until their keys
// are read or set.
bool CCUserDefault::flush() { return store().flush(); }

}  // namespace tessera
