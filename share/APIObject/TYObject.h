#pragma once

#include <plist/plist.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessera::share {

class TYAPIManager;

// Field kinds of the messenger SDK's objects: an absent text or data differs from an empty one.
using TYBytes = std::vector<unsigned char>;
using TYText = std::optional<std::string>;
using TYData = std::optional<TYBytes>;

struct TYPlistFree {
    void operator()(plist_t node) const {
        if (node)
            plist_free(node);
    }
};
// An owned plist tree: the dictionary form of the SDK's objects is a plist dictionary.
using TYPlist = std::unique_ptr<void, TYPlistFree>;

// What every SDK object that can fail its validity test shows of itself in an error report.
class TYObject {
public:
    virtual ~TYObject() = default;
    // The class name the report names ("TYMediaMessage").
    virtual const char* className() const = 0;
    // The one-line text form of the report ("{title:x,desc:nil}"); "" for classes without one.
    virtual std::string stringifyToJSONString() const { return std::string(); }
};

// Length in UTF-16 units, as the messenger counts characters: a character above U+FFFF counts twice. Each
// byte of a malformed sequence counts as one unit.
size_t tyUTF16Length(const std::string& utf8);

// Text for the report forms: the value or "nil".
std::string tyTextOrNil(const TYText& text);

// The dictionary form's values. Writers leave absent values out. Readers take a value of the wrong kind as
// absent: texts must be strings, data must be data, numbers may be integers, booleans or reals.
void tySetText(plist_t dict, const char* key, const TYText& value);
void tySetData(plist_t dict, const char* key, const TYData& value);
void tySetInteger(plist_t dict, const char* key, int64_t value);
void tySetBoolean(plist_t dict, const char* key, bool value);
TYText tyReadText(plist_t dict, const char* key);
TYData tyReadData(plist_t dict, const char* key);
// 0 when absent; 32-bit readers keep the low 32 bits, as the platform's number does.
int64_t tyReadInteger64(plist_t dict, const char* key);
int32_t tyReadInteger32(plist_t dict, const char* key);
bool tyReadBoolean(plist_t dict, const char* key);
// The dictionary under the key (owned by `dict`), or null.
plist_t tyReadDictionary(plist_t dict, const char* key);
bool tyHasKey(plist_t dict, const char* key);

}  // namespace tessera::share
