#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace tessera {

// One glyph of a bitmap font. Pixels; rect origin at the page image's top-left, yOffset downward from the
// line top.
struct ccBMFontDef {
    unsigned int charID;
    CCRect rect;
    short xOffset;
    short yOffset;
    short xAdvance;
};

struct ccBMFontPadding {
    int left;
    int top;
    int right;
    int bottom;
};

// A parsed bitmap-font description file (text form): glyphs, kerning pairs, line height and the page image.
// Complete when create returns; never changed afterwards. Main thread only.
class CCBMFontConfiguration : public CCObject {
public:
    CCBMFontConfiguration();
    ~CCBMFontConfiguration() override;

    // Autoreleased; null when the file cannot be read.
    static CCBMFontConfiguration* create(const char* fntFile);
    bool initWithFNTfile(const char* fntFile);

    // Null when the font defines no glyph with this id.
    const ccBMFontDef* definitionFor(unsigned int charID) const;
    bool hasCharacter(unsigned int charID) const;
    // Key: first id << 16 | low 16 bits of the second id. The amount is in pixels, added to the advance; 0
    // when the pair has no entry.
    int kerningAmountFor(int pairKey) const;
    unsigned int kerningCount() const;
    unsigned int characterCount() const;
    const std::set<unsigned int>* getCharacterSet() const { return m_pCharacterSet.get(); }
    const char* getAtlasName() const { return m_sAtlasName.c_str(); }
    void setAtlasName(const char* atlasName) { m_sAtlasName = atlasName ? atlasName : ""; }

    int m_nCommonHeight;
    ccBMFontPadding m_tPadding;
    std::string m_sAtlasName;

private:
    // The ids of every glyph line; null when the file cannot be read.
    std::unique_ptr<std::set<unsigned int>> parseConfigFile(const char* fntFile);
    void parseInfoArguments(const std::string& line);
    void parseCommonArguments(const std::string& line);
    void parseImageFileName(const std::string& line, const char* fntFile, int lineNumber);
    void parseCharacterDefinition(const std::string& line, const char* fntFile, int lineNumber,
                                  std::set<unsigned int>* validChars);
    void parseKerningEntry(const std::string& line, const char* fntFile, int lineNumber);

    std::unordered_map<unsigned int, ccBMFontDef> m_fontDefs;
    std::unordered_map<int, int> m_kerning;
    std::unique_ptr<std::set<unsigned int>> m_pCharacterSet;
};

// The cached configuration for the name exactly as given (parsed on first use); null when the file cannot be
// read (nothing is cached). The cache owns the result; a caller that keeps it retains it.
CCBMFontConfiguration* ccLoadFontConfiguration(const char* fntFile);
// Empties the cache; configurations retained elsewhere live on.
void ccPurgeFontConfigurations();

}  // namespace tessera
