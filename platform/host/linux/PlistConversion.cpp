/*
 * Converts between libplist trees and the engine's CCDictionary, CCArray and CCString objects, and
 * reads and writes plist files. Reading accepts only a regular, non-empty file, runs
 * ccPlistRefusal on the raw bytes, then parses as binary or XML according to the bplist00 magic.
 * Conversion to engine objects turns string, integer, real and boolean leaves into CCString and
 * drops other kinds; the inbound direction refuses the whole tree past kMaxPlistDepth, while the
 * outbound one drops the deeper nodes. Writing goes through a temporary file renamed over the
 * target, so a reader sees either the old file or the complete new one.
 */
#include "platform/host/linux/PlistConversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "platform/PlistPreflight.h"

namespace tessera {

namespace {

std::string realText(double value) {
    char text[40];
    // Whole numbers are written out in full: readers take integer keys ("maxParticles" stored as
    // <real>100</real>) with intValue, which stops at an exponent ("1e+02" would read as 1).
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        // value == 0 ? 0.0 : value turns -0.0 into 0, so no "-0" is written.
        std::snprintf(text, sizeof text, "%.0f", value == 0 ? 0.0 : value);
        return text;
    }
    // Otherwise the shortest decimal text that reads back to the same value.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

// The leaf text of a string or number node; false for kinds that are not converted.
bool leafText(plist_t node, std::string& out) {
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        // The length-aware getter: libplist's copying getter asserts on a NUL inside the text.
        uint64_t length = 0;
        const char* value = plist_get_string_ptr(node, &length);
        // A null pointer gives an empty string; passing the length keeps embedded NULs in the
        // std::string.
        out.assign(value ? value : "", value ? static_cast<size_t>(length) : 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // libplist keeps negative integers in two's complement.
        char text[32];
        // Printed as signed so a stored -1 reads "-1" rather than 18446744073709551615.
        std::snprintf(text, sizeof text, "%" PRId64, static_cast<int64_t>(value));
        out = text;
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        out = realText(value);
        return true;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        // Booleans become "1" or "0" text, like any other leaf.
        out = value ? "1" : "0";
        return true;
    }
    default:
        return false;
    }
}

CCObject* objectFromNode(plist_t node, int depth, bool& tooDeep);

// depth counts container levels from 0 at the root; tooDeep is shared across the whole recursion,
// so one branch that goes too deep stops every enclosing loop.
bool fillDictionary(CCDictionary* target, plist_t dict, int depth, bool& tooDeep) {
    if (depth > kMaxPlistDepth) {
        tooDeep = true;
        return false;
    }
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    // Without an iterator there is nothing to add, which counts as success.
    if (!it)
        return true;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        // A null value marks the end; the key is still freed in case one was allocated.
        if (!value) {
            std::free(key);
            break;
        }
        CCObject* object = objectFromNode(value, depth + 1, tooDeep);
        if (object) {
            // setObject takes its own reference, so the creation reference is released right
            // after; leaves of kinds with no conversion are left out of the dictionary.
            target->setObject(object, std::string(key ? key : ""));
            object->release();
        }
        std::free(key);
        if (tooDeep)
            break;
    }
    std::free(it);
    return !tooDeep;
}

bool fillArray(CCArray* target, plist_t array, int depth, bool& tooDeep) {
    if (depth > kMaxPlistDepth) {
        tooDeep = true;
        return false;
    }
    const uint32_t count = plist_array_get_size(array);
    for (uint32_t i = 0; i < count && !tooDeep; ++i) {
        CCObject* object = objectFromNode(plist_array_get_item(array, i), depth + 1, tooDeep);
        if (object) {
            target->addObject(object);
            object->release();
        }
    }
    return !tooDeep;
}

// A new object (one reference) for the node, or null for kinds that are not converted.
CCObject* objectFromNode(plist_t node, int depth, bool& tooDeep) {
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        auto* dict = new CCDictionary();
        // The container is returned even when filling stopped at the depth limit; callers learn of
        // that only through tooDeep.
        fillDictionary(dict, node, depth, tooDeep);
        return dict;
    }
    case PLIST_ARRAY: {
        auto* array = new CCArray();
        fillArray(array, node, depth, tooDeep);
        return array;
    }
    default: {
        std::string text;
        if (!leafText(node, text))
            return nullptr;
        return new CCString(text);
    }
    }
}

plist_t nodeFromObject(CCObject* object, int depth);

void fillPlistDictionary(plist_t target, CCDictionary* dictionary, int depth) {
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(dictionary, element) {
        plist_t value = nodeFromObject(element->getObject(), depth + 1);
        if (!value)
            continue;
        // Integer keys are written as decimal text, since plist dictionary keys are strings.
        std::string key = dictionary->keyType == kCCDictKeyInteger
                              ? std::to_string(static_cast<long long>(element->getKeyInteger()))
                              : std::string(element->getKeyText());
        plist_dict_set_item(target, key.c_str(), value);
    }
}

plist_t nodeFromObject(CCObject* object, int depth) {
    // Past the limit the node is dropped rather than refused, so a written plist loses the deeper
    // levels.
    if (!object || depth > kMaxPlistDepth)
        return nullptr;
    if (auto* dict = dynamic_cast<CCDictionary*>(object)) {
        plist_t node = plist_new_dict();
        fillPlistDictionary(node, dict, depth);
        return node;
    }
    if (auto* text = dynamic_cast<CCString*>(object))
        return plist_new_string(text->getCString());
    if (auto* array = dynamic_cast<CCArray*>(object)) {
        plist_t node = plist_new_array();
        for (unsigned int i = 0; i < array->count(); ++i) {
            CCObject* item = array->objectAtIndex(i);
            if (!item)
                break;
            if (plist_t value = nodeFromObject(item, depth + 1))
                plist_array_append_item(node, value);
        }
        return node;
    }
    return nullptr;
}

bool readWholeFile(const std::string& path, std::vector<char>& out) {
    // Opening a pipe or a device could block for ever; only regular files are opened.
    struct stat before;
    if (stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return false;
    if (before.st_size == 0) {
        CCLog("Plist: %s is empty", path.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat info;
    // Checked again on the opened file in case the path changed after stat; the size must stay
    // below UINT32_MAX because the parsers take a 32-bit length.
    bool ok = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              static_cast<uint64_t>(info.st_size) < UINT32_MAX;
    if (ok) {
        out.resize(static_cast<size_t>(info.st_size));
        ok = std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    return ok;
}

}  // namespace

plist_t ccReadPlistFile(const std::string& path) {
    std::vector<char> data;
    if (!readWholeFile(path, data))
        return nullptr;
    plist_t root = nullptr;
    // Binary plists start with the 8-byte "bplist00" magic; anything else goes to the XML parser.
    const bool binary = data.size() >= 8 && std::memcmp(data.data(), "bplist00", 8) == 0;
    // The preflight runs on the raw bytes before either parser; a non-empty text is the reason for
    // refusing.
    const std::string refusal = ccPlistRefusal(data.data(), data.size());
    if (!refusal.empty()) {
        CCLog("Plist: %s refused: %s", path.c_str(), refusal.c_str());
        return nullptr;
    }
    if (binary)
        plist_from_bin(data.data(), static_cast<uint32_t>(data.size()), &root);
    else
        plist_from_xml(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root)
        CCLog("Plist: %s is not a valid %s property list", path.c_str(), binary ? "binary" : "XML");
    return root;
}

bool ccWritePlistFile(plist_t root, const std::string& path, bool binary) {
    if (!root || path.empty())
        return false;
    char* data = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(root, &data, &length);
    else
        plist_to_xml(root, &data, &length);
    if (!data) {
        CCLog("Plist: cannot encode the property list for %s", path.c_str());
        return false;
    }

    // The temporary sits beside the target, so rename stays on one file system and replaces the
    // target in one step; mkstemp fills in the six X's.
    std::string temporary = path + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        CCLog("Plist: cannot write %s: %s", path.c_str(), std::strerror(errno));
        std::free(data);
        return false;
    }
    bool ok = true;
    // Loops over short writes; EINTR retries, and a write of zero or less ends the loop with ok
    // false.
    for (uint32_t done = 0; ok && done < length;) {
        ssize_t n = ::write(fd, data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<uint32_t>(n);
    }
    std::free(data);
    // mkstemp makes the file private; a plist is as readable as any file the program writes.
    const mode_t mask = umask(0);
    umask(mask);
    if (ok)
        ok = fchmod(fd, 0666 & ~mask) == 0;
    // fsync comes before rename so the new contents are on disk before the target's name points at
    // them.
    if (ok)
        ok = fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok)
        ok = std::rename(name.data(), path.c_str()) == 0;
    // The temporary is removed on any failure, so only a complete file ever takes the target's
    // name.
    if (!ok) {
        CCLog("Plist: cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(name.data());
    }
    return ok;
}

CCDictionary* ccDictionaryFromPlist(plist_t dict) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT)
        return nullptr;
    bool tooDeep = false;
    auto* result = new CCDictionary();
    // A depth refusal releases the partly filled dictionary and returns null; on success the
    // caller owns one reference.
    if (!fillDictionary(result, dict, 0, tooDeep)) {
        CCLog("Plist: nesting deeper than %d levels refused", kMaxPlistDepth);
        result->release();
        return nullptr;
    }
    return result;
}

CCArray* ccArrayFromPlist(plist_t array) {
    if (!array || plist_get_node_type(array) != PLIST_ARRAY)
        return nullptr;
    bool tooDeep = false;
    auto* result = new CCArray();
    if (!fillArray(result, array, 0, tooDeep)) {
        CCLog("Plist: nesting deeper than %d levels refused", kMaxPlistDepth);
        result->release();
        return nullptr;
    }
    return result;
}

plist_t ccPlistFromDictionary(CCDictionary* dictionary) {
    if (!dictionary)
        return nullptr;
    // There is no depth refusal in this direction: branches that go too deep are dropped in
    // nodeFromObject.
    plist_t root = plist_new_dict();
    fillPlistDictionary(root, dictionary, 0);
    return root;
}

}  // namespace tessera
