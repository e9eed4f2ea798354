#include "engine/render/CCBMFontConfiguration.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/ccSaturatingCast.h"

namespace tessera {

namespace {

CCDictionary* s_configurations = nullptr;

// The files use '.' whatever the process locale says.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The value text of a key: from the first occurrence of the key anywhere in the line up to the next space.
// False when the key is not in the line.
bool valueOf(const std::string& line, const char* key, std::string& value) {
    size_t at = line.find(key);
    if (at == std::string::npos)
        return false;
    at += std::strlen(key);
    size_t end = line.find(' ', at);
    value = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return true;
}

// Reads an integer the way "%d" would, saturating instead of overflowing. Leaves out unchanged when the text
// holds no number.
bool readLong(const std::string& line, const char* key, long long minimum, long long maximum,
              long long& out) {
    std::string value;
    if (!valueOf(line, key, value))
        return false;
    const char* begin = value.c_str();
    char* end = nullptr;
    long long v = strtoll_l(begin, &end, 10, cLocale());
    if (end == begin)
        return false;
    out = v < minimum ? minimum : (v > maximum ? maximum : v);
    return true;
}

template <typename T>
void readInt(const std::string& line, const char* key, T& field) {
    long long v = 0;
    if (readLong(line, key, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v))
        field = static_cast<T>(v);
}

void readUnsigned(const std::string& line, const char* key, unsigned int& field) {
    std::string value;
    if (!valueOf(line, key, value))
        return;
    const char* begin = value.c_str();
    char* end = nullptr;
    // "%u" accepts a sign and wraps a negative value, as the font tool's readers do.
    unsigned long long v = strtoull_l(begin, &end, 10, cLocale());
    if (end == begin)
        return;
    field = static_cast<unsigned int>(v);
}

void readFloat(const std::string& line, const char* key, float& field) {
    std::string value;
    if (!valueOf(line, key, value))
        return;
    const char* begin = value.c_str();
    char* end = nullptr;
    double v = strtod_l(begin, &end, cLocale());
    if (end == begin || std::isnan(v))
        return;
    // Narrowing beyond the float range is undefined.
    field = static_cast<float>(v > FLT_MAX ? FLT_MAX : (v < -FLT_MAX ? -FLT_MAX : v));
}

bool startsWith(const std::string& line, const char* prefix) {
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

CCBMFontConfiguration::CCBMFontConfiguration() : m_nCommonHeight(0), m_tPadding{0, 0, 0, 0} {}

CCBMFontConfiguration::~CCBMFontConfiguration() = default;

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* fntFile) {
    auto* config = new CCBMFontConfiguration();
    if (config->initWithFNTfile(fntFile)) {
        config->autorelease();
        return config;
    }
    delete config;
    return nullptr;
}

bool CCBMFontConfiguration::initWithFNTfile(const char* fntFile) {
    m_kerning.clear();
    m_fontDefs.clear();
    m_pCharacterSet = parseConfigFile(fntFile);
    return m_pCharacterSet != nullptr;
}

const ccBMFontDef* CCBMFontConfiguration::definitionFor(unsigned int charID) const {
    auto found = m_fontDefs.find(charID);
    return found != m_fontDefs.end() ? &found->second : nullptr;
}

bool CCBMFontConfiguration::hasCharacter(unsigned int charID) const {
    return m_pCharacterSet && m_pCharacterSet->count(charID) != 0;
}

int CCBMFontConfiguration::kerningAmountFor(int pairKey) const {
    auto found = m_kerning.find(pairKey);
    return found != m_kerning.end() ? found->second : 0;
}

unsigned int CCBMFontConfiguration::kerningCount() const {
    return static_cast<unsigned int>(m_kerning.size());
}

unsigned int CCBMFontConfiguration::characterCount() const {
    return static_cast<unsigned int>(m_fontDefs.size());
}

std::unique_ptr<std::set<unsigned int>> CCBMFontConfiguration::parseConfigFile(const char* fntFile) {
    if (!fntFile || !*fntFile)
        return nullptr;
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    CCString* contents = CCString::createWithContentsOfFile(fullPath.c_str());
    if (!contents)
        return nullptr;

    auto validChars = std::make_unique<std::set<unsigned int>>();
    const std::string& text = contents->text;
    size_t start = 0;
    int lineNumber = 0;
    bool recognised = false;
    // One pass over the text: every line is handled once, so no input can keep the parser looping.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        ++lineNumber;
        // Prefixes are tried in this order: "chars c" before "char" skips the count line.
        recognised = recognised || startsWith(line, "info face") || startsWith(line, "common lineHeight") ||
                     startsWith(line, "page id") || startsWith(line, "char") ||
                     startsWith(line, "kerning first");
        if (startsWith(line, "info face")) {
            parseInfoArguments(line);
        } else if (startsWith(line, "common lineHeight")) {
            parseCommonArguments(line);
        } else if (startsWith(line, "page id")) {
            parseImageFileName(line, fntFile, lineNumber);
        } else if (startsWith(line, "chars c")) {
            // the glyph count is not needed
        } else if (startsWith(line, "char")) {
            parseCharacterDefinition(line, fntFile, lineNumber, validChars.get());
        } else if (startsWith(line, "kerning first")) {
            parseKerningEntry(line, fntFile, lineNumber);
        }
    }
    // Still a configuration, with no glyphs, but a file that is no font description at all is worth a line.
    if (!recognised)
        CCLog("CCBMFontConfiguration: %s holds no font description line", fullPath.c_str());
    return validChars;
}

void CCBMFontConfiguration::parseInfoArguments(const std::string& line) {
    std::string value;
    if (!valueOf(line, "padding=", value))
        return;
    // Four comma-separated numbers: top, right, bottom, left. A short list keeps the fields it did not reach.
    int numbers[4] = {m_tPadding.top, m_tPadding.right, m_tPadding.bottom, m_tPadding.left};
    const char* p = value.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        long long v = strtoll_l(p, &end, 10, cLocale());
        if (end == p)
            break;
        numbers[i] = ccSaturatingCast<int>(v);
        p = end;
        if (*p != ',')
            break;
        ++p;
    }
    m_tPadding.top = numbers[0];
    m_tPadding.right = numbers[1];
    m_tPadding.bottom = numbers[2];
    m_tPadding.left = numbers[3];
}

void CCBMFontConfiguration::parseCommonArguments(const std::string& line) {
    readInt(line, "lineHeight=", m_nCommonHeight);
}

void CCBMFontConfiguration::parseImageFileName(const std::string& line, const char* fntFile, int lineNumber) {
    size_t open = line.find('"');
    size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
    if (close == std::string::npos) {
        CCLogTagged(LogLevel::Warning, "Bitmap font",
                    "%s line %d: page line without a quoted file name, ignored", fntFile, lineNumber);
        return;
    }
    std::string name = line.substr(open + 1, close - open - 1);
    m_sAtlasName = CCFileUtils::sharedFileUtils()->fullPathFromRelativeFile(name.c_str(), fntFile);
}

void CCBMFontConfiguration::parseCharacterDefinition(const std::string& line, const char* fntFile,
                                                     int lineNumber, std::set<unsigned int>* validChars) {
    if (line.find("id=") == std::string::npos) {
        CCLogTagged(LogLevel::Warning, "Bitmap font", "%s line %d: glyph line without an id, ignored",
                    fntFile, lineNumber);
        return;
    }
    ccBMFontDef def{};
    readUnsigned(line, "id=", def.charID);
    readFloat(line, "x=", def.rect.origin.x);
    readFloat(line, "y=", def.rect.origin.y);
    readFloat(line, "width=", def.rect.size.width);
    readFloat(line, "height=", def.rect.size.height);
    readInt(line, "xoffset=", def.xOffset);
    readInt(line, "yoffset=", def.yOffset);
    readInt(line, "xadvance=", def.xAdvance);

    // A repeated id replaces the earlier glyph: one record per key keeps lookups well defined.
    m_fontDefs[def.charID] = def;
    validChars->insert(def.charID);
}

void CCBMFontConfiguration::parseKerningEntry(const std::string& line, const char* fntFile, int lineNumber) {
    if (line.find("first=") == std::string::npos || line.find("second=") == std::string::npos) {
        CCLogTagged(LogLevel::Warning, "Bitmap font",
                    "%s line %d: kerning line without both characters, ignored", fntFile, lineNumber);
        return;
    }
    int first = 0;
    int second = 0;
    int amount = 0;
    readInt(line, "first=", first);
    readInt(line, "second=", second);
    readInt(line, "amount=", amount);
    // Shifting in unsigned: a first id above 0x7FFF must not overflow a signed shift.
    int key = static_cast<int>((static_cast<unsigned int>(first) << 16) |
                               (static_cast<unsigned int>(second) & 0xFFFFu));
    m_kerning[key] = amount;
}

CCBMFontConfiguration* ccLoadFontConfiguration(const char* fntFile) {
    if (!fntFile)
        return nullptr;
    if (!s_configurations)
        s_configurations = new CCDictionary();
    auto* config = static_cast<CCBMFontConfiguration*>(s_configurations->objectForKey(std::string(fntFile)));
    if (!config) {
        config = CCBMFontConfiguration::create(fntFile);
        if (config)
            s_configurations->setObject(config, std::string(fntFile));
    }
    return config;
}

void ccPurgeFontConfigurations() {
    if (!s_configurations)
        return;
    s_configurations->removeAllObjects();
    s_configurations->release();
    s_configurations = nullptr;
}

}  // namespace tessera
