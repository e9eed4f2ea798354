#pragma once

#include <string>

#include "engine/render/CCAtlasNode.h"
#include "engine/render/CCLabelProtocol.h"

namespace tessera {

// A single-line 8-bit text drawn from a character map: one texture whose equal cells hold the glyphs in code
// order from a start character. Byte by byte: no UTF-8 decoding, no kerning, no line breaking. Each byte is
// one quad of the atlas node, so the label draws in one call. Main thread only.
class CCLabelAtlas : public CCAtlasNode, public CCLabelProtocol {
public:
    CCLabelAtlas();
    ~CCLabelAtlas() override;

    // Cell size in points. Autoreleased, or null when initialisation fails.
    static CCLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    // From a character-map description plist ("textureFilename", "itemWidth", "itemHeight", "firstChar"; the
    // sizes in pixels). Null (with a log line) when the file cannot be read, lacks a key or names a texture
    // that cannot be loaded.
    static CCLabelAtlas* create(const char* string, const char* fntFile);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);
    bool initWithString(const char* string, const char* fntFile);
    bool initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth,
                        unsigned int itemHeight, unsigned int startCharMap);

    void updateAtlasValues() override;
    // Null counts as the empty text. A text longer than the atlas can ever hold shows its first cells only.
    void setString(const char* label) override;
    const char* getString() override;

protected:
    std::string m_sString;
    unsigned int m_uMapStartChar;
};

}  // namespace tessera
