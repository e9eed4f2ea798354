#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCRefPtr.h"
#include "engine/base/CCString.h"
#include "engine/ui/CCControl.h"

namespace tessera::extension {

namespace RichTextDetail {

// One laid-out piece of a rich text: a character, an emote or a line break. An atom holds a reference to
// its node (also a child of the rich text), so that a node removed from the rich text by other code stays
// valid for the next layout.
class CCBaseAtom {
public:
    CCBaseAtom() = default;
    CCBaseAtom(const CCBaseAtom&) = delete;
    CCBaseAtom& operator=(const CCBaseAtom&) = delete;
    virtual ~CCBaseAtom();
    // Null for a line break.
    virtual CCNode* getNode() { return m_pNode; }
    // 0xRRGGBB; the base ignores it.
    virtual void setColor(unsigned int rgb) {}

    CCSize size;

protected:
    void setNode(CCNode* node);

    CCRefPtr<CCNode> m_pNode;
};

// One character in its own TrueType label.
class CCTextAtom : public CCBaseAtom {
public:
    // utf8: the character's bytes.
    CCTextAtom(const std::string& utf8, const std::string& fontName, int fontSize);
    void setColor(unsigned int rgb) override;

    int fontSize;
    std::string fontName;
};

// An animated emote: a sprite running its frames forever.
class CCSpriteAtom : public CCBaseAtom {
public:
    // Null when the shared sprite frame cache has no frame 0 of the emote.
    static std::unique_ptr<CCSpriteAtom> make(const std::string& emoteName);
    void setColor(unsigned int rgb) override;
};

class CCEolAtom : public CCBaseAtom {};

}  // namespace RichTextDetail

// Chat-style text: UTF-8 with "#" escapes for colours (#R #G #B #Y #W #K #n, #cRRGGBB), emotes (#N, one to
// three digits, frames "ui_emote_NNN0000.png"... from the shared sprite frame cache), line breaks (#r) and a
// literal "#" (##). Each character is its own label and each emote its own sprite, children of the rich
// text, laid out left to right, wrapped at the content width and stacked downwards from the origin.
// Derives from CCControl for the script bindings but is never initialised as one: touches stay off until a
// script switches them on. Main thread only.
class CCRichText : public CCControl {
public:
    // The font name is copied. Anchor (0, 0). Autoreleased.
    static CCRichText* create(CCSize size, const char* fontName, int fontSize);
    // Sets the content size; true.
    bool initWithSize(CCSize size);

    CCRichText();
    ~CCRichText() override;

    // Parses the text and appends its atoms to those of earlier calls, then lays every atom out again.
    // Null is ignored. A text whose characters' textures, with those already shown, would pass the text
    // budget (ccTextBudget.h) is refused with a log line before any is rendered; the rich text keeps what it
    // shows. When no font takes the size (none does past 4096 pixels), the characters are left out, with one
    // log line.
    void setText(const char* text);
    // Removes every child and atom; the current colour goes back to white.
    void clear();

    // The content width once any line was finished, else the width of the one line; 0 before any layout.
    int getTextWidth() const { return m_nTextWidth; }
    // 0xRRGGBB given to the next characters.
    unsigned int getCurrentColor() const { return m_uCurrentColor; }

protected:
    // Reads one character (1 to 3 bytes) at text; returns the position after it. Stops at the text's end.
    const unsigned char* readCharacter(const unsigned char* text);
    // Reads the escape after a "#"; returns where reading goes on.
    const unsigned char* parseEscape(const unsigned char* text);
    void addTextAtom(unsigned int value);
    void addSpriteAtom(const std::string& emoteName);
    void addEolAtom();
    void addAtom(std::unique_ptr<RichTextDetail::CCBaseAtom> atom);
    void layout();
    // Reads the whole text, making its atoms (or only measuring its characters, while a tally measures).
    void parse(const char* text);

    // Set while setText runs: each character's texture, measured before any is made.
    struct GlyphTally;
    GlyphTally* m_pTally = nullptr;
    // Texture pixels of the characters shown.
    unsigned long long m_uGlyphPixels = 0;

    CCString m_sText;
    std::vector<std::unique_ptr<RichTextDetail::CCBaseAtom>> m_atoms;
    int m_nTextWidth = 0;
    unsigned int m_uCurrentColor = 0xFFFFFF;
    std::string m_sFontName;
    int m_nFontSize = 0;
};

}  // namespace tessera::extension
