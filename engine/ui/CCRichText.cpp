/*
 * Turns a chat string into one child node per character, emote or line break and lays them out in
 * rows. setText runs the parser twice over the same bytes: first with a GlyphTally in measuring
 * mode, where characters are only measured against the text budget and emotes and line breaks are
 * skipped, then, if the budget holds, again to build the atoms. Each atom holds a reference to its
 * node, which is also added as a child; layout then places every atom, old and new, row by row
 * downward from the origin. The current colour is saved before the first pass and restored after
 * it, so the second pass starts from the same colour.
 */
#include "engine/ui/CCRichText.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCRepeatForever.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccTextBudget.h"

namespace tessera::extension {

namespace {
// Frame numbers 0 to 99 are tried; the search stops at the first missing one.
constexpr int kMostEmoteFrames = 100;
// Seconds per frame for every emote animation.
constexpr float kEmoteFrameDelay = 0.26f;
// Shown for bytes that form no character the labels can take (stray continuation bytes, four-byte
// sequences, DEL, a lead byte followed by a non-continuation byte).
const char* const kReplacementCharacter = "\xEF\xBF\xBD";

// 0xRRGGBB split into bytes: 0x336699 gives (0x33, 0x66, 0x99).
ccColor3B colorOf(unsigned int rgb) {
    return ccc3(static_cast<unsigned char>((rgb >> 16) & 0xFF), static_cast<unsigned char>((rgb >> 8) & 0xFF),
                static_cast<unsigned char>(rgb & 0xFF));
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool isContinuation(unsigned int byte) { return (byte & 0xC0) == 0x80; }

int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The label text of a packed character value.
std::string bytesOf(unsigned int value) {
    // The lead byte sits in the high bits: 0xC3A9 passes the two-byte check and gives the bytes C3
    // A9, while 0xC341 fails it, as 0x41 is no continuation byte, and gives the replacement. A
    // single byte of 127 or above also gives the replacement.
    if (value >= 1 && value <= 126)
        return std::string(1, static_cast<char>(value));
    if (value >= 0xC000 && value <= 0xFFFE && isContinuation(value & 0xFF)) {
        return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
    }
    if (value >= 0xE00000 && value <= 0xFFFFFE && isContinuation((value >> 8) & 0xFF) &&
        isContinuation(value & 0xFF)) {
        return {static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                static_cast<char>(value & 0xFF)};
    }
    return kReplacementCharacter;
}

// Sets found to whether c names one of the fixed colours; 'n' gives white, the same value as 'W'.
unsigned int colourEscape(unsigned char c, bool* found) {
    *found = true;
    switch (c) {
    case 'R':
        return 0xFF0000;
    case 'G':
        return 0x00FF00;
    case 'B':
        return 0x0000FF;
    case 'Y':
        return 0xFFFF00;
    case 'W':
        return 0xFFFFFF;
    case 'K':
        return 0x000000;
    case 'n':
        return 0xFFFFFF;
    default:
        *found = false;
        return 0;
    }
}
}  // namespace

namespace RichTextDetail {

CCBaseAtom::~CCBaseAtom() = default;

void CCBaseAtom::setNode(CCNode* node) { m_pNode = node; }

CCTextAtom::CCTextAtom(const std::string& utf8, const std::string& fontName, int fontSize)
    : fontSize(fontSize), fontName(fontName) {
    // Made empty and given its text afterwards; when the label cannot be made the atom has no node
    // and size keeps its default, and addTextAtom then drops it.
    CCLabelTTF* label = CCLabelTTF::create("", fontName.c_str(), static_cast<float>(fontSize));
    if (!label)
        return;
    label->setString(utf8.c_str());
    label->setAnchorPoint(CCPoint(0.0f, 0.0f));
    setNode(label);
    size = label->getContentSize();
}

void CCTextAtom::setColor(unsigned int rgb) {
    if (auto* label = dynamic_cast<CCLabelTTF*>(m_pNode.get()))
        label->setColor(colorOf(rgb));
}

std::unique_ptr<CCSpriteAtom> CCSpriteAtom::make(const std::string& emoteName) {
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCArray* frames = CCArray::create();
    char name[64];
    for (int i = 0; i < kMostEmoteFrames; ++i) {
        // %.4d pads the frame number to four digits, so frame 12 reads 0012.
        std::snprintf(name, sizeof(name), "%s%.4d.png", emoteName.c_str(), i);
        CCSpriteFrame* frame = cache->spriteFrameByName(name);
        if (!frame)
            break;
        frames->addObject(frame);
    }
    // No frame 0 means no emote: the caller adds nothing, not even a gap.
    if (frames->count() == 0)
        return nullptr;
    CCAnimation* animation = CCAnimation::createWithSpriteFrames(frames, kEmoteFrameDelay);
    // Starts on frame 0, so the emote shows before the animation's first step.
    CCSprite* sprite = CCSprite::createWithSpriteFrame(static_cast<CCSpriteFrame*>(frames->objectAtIndex(0)));
    if (!animation || !sprite)
        return nullptr;
    sprite->setAnchorPoint(CCPoint(0.0f, 0.0f));
    sprite->runAction(CCRepeatForever::create(CCAnimate::create(animation)));
    std::unique_ptr<CCSpriteAtom> atom(new CCSpriteAtom());
    atom->setNode(sprite);
    atom->size = sprite->getContentSize();
    return atom;
}

void CCSpriteAtom::setColor(unsigned int rgb) {
    if (auto* sprite = dynamic_cast<CCSprite*>(m_pNode.get()))
        sprite->setColor(colorOf(rgb));
}

}  // namespace RichTextDetail

using namespace RichTextDetail;

CCRichText::CCRichText() = default;

// The children go with the node; the atoms only give up their references.
CCRichText::~CCRichText() { m_atoms.clear(); }

// A null font name is stored as empty, since a std::string cannot be built from null.
CCRichText* CCRichText::create(CCSize size, const char* fontName, int fontSize) {
    auto* text = new CCRichText();
    text->initWithSize(size);
    text->setAnchorPoint(CCPoint(0.0f, 0.0f));
    text->m_sFontName = fontName ? fontName : "";
    text->m_nFontSize = fontSize;
    text->autorelease();
    return text;
}

bool CCRichText::initWithSize(CCSize size) {
    setContentSize(size);
    return true;
}

// The pixel count goes to 0 with the children, so the budget counts only what the rich text shows.
void CCRichText::clear() {
    m_uCurrentColor = 0xFFFFFF;
    removeAllChildrenWithCleanup(true);
    m_atoms.clear();
    m_uGlyphPixels = 0;
}

// Each character is measured once a text however often it occurs; the measuring stops at the first character
// past the budget, so a text of any length is refused in the time its parsing takes.
struct CCRichText::GlyphTally {
    // Texture pixels by character value; kNoGlyph when no font takes the size.
    std::unordered_map<unsigned int, unsigned long long> pixels;
    // Set by setText to the pixels already shown, so the budget weighs old and new characters
    // together.
    unsigned long long total = 0;
    // The widest and tallest single textures of this text, passed to the budget check with the
    // total.
    unsigned long long widest = 0;
    unsigned long long tallest = 0;
    // Counted once per occurrence, not once per character value.
    int leftOut = 0;
    // True in the first pass; false in the second, which builds the atoms from the same cache.
    bool measuring = true;
    // Once set, parse stops at its next character and setText makes nothing.
    bool over = false;
};

namespace {
// Cached for a character whose texture size could not be had, so it is neither measured again nor
// made.
constexpr unsigned long long kNoGlyph = ~0ull;
}  // namespace

void CCRichText::parse(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // Stops at the terminating zero or as soon as the tally is over budget, so the rest of a long
    // text is not measured.
    while (*p && !(m_pTally && m_pTally->over))
        p = *p == '#' ? parseEscape(p + 1) : readCharacter(p);
}

void CCRichText::setText(const char* text) {
    if (!text)
        return;
    // The tally lives on the stack for this call only; m_pTally is cleared on both ways out so no
    // later call uses it.
    GlyphTally tally;
    tally.total = m_uGlyphPixels;
    // Escapes in the first pass may change the colour; restoring it makes the second pass colour
    // each character as it was read.
    const unsigned int colour = m_uCurrentColor;
    m_pTally = &tally;
    parse(text);
    m_uCurrentColor = colour;
    // Over budget: no atom was made, and m_sText and the children stay as they were.
    if (tally.over) {
        m_pTally = nullptr;
        return;
    }
    if (tally.leftOut > 0)
        CCLog("CCRichText: no font takes the size %d; the text's %d characters are left out", m_nFontSize,
              tally.leftOut);
    m_sText = CCString(text);
    // The second pass reuses tally.pixels, so no character is measured again and those without a
    // glyph are skipped.
    tally.measuring = false;
    parse(text);
    m_pTally = nullptr;
    // Every atom is placed again, those of earlier texts included.
    layout();
}

// C3 A9 packs to 0xC3A9 and moves on 2 bytes; C3 followed by the terminating zero moves on 1 byte,
// onto the zero, so parse ends. Any other byte, such as ASCII, a four-byte lead or a stray
// continuation byte, goes alone, and bytesOf shows the non-ASCII ones as one replacement each.
const unsigned char* CCRichText::readCharacter(const unsigned char* p) {
    const unsigned int lead = p[0];
    // A sequence cut by the end of the text is dropped; nothing past the terminating zero is read.
    if ((lead & 0xE0) == 0xC0) {
        if (!p[1])
            return p + 1;
        addTextAtom((lead << 8) | p[1]);
        return p + 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        if (!p[1])
            return p + 1;
        if (!p[2])
            return p + 2;
        addTextAtom((lead << 16) | (static_cast<unsigned int>(p[1]) << 8) | p[2]);
        return p + 3;
    }
    addTextAtom(lead);
    return p + 1;
}

const unsigned char* CCRichText::parseEscape(const unsigned char* p) {
    const unsigned char c = *p;
    if (c == '\0')
        return p;
    if (c == '#') {
        addTextAtom('#');
        return p + 1;
    }
    // #7 and #007 both give ui_emote_007; at most three digits are read, so #1234 is emote 123
    // followed by the text "4".
    if (isDigit(c)) {
        int number = 0;
        for (int i = 0; i < 3 && isDigit(*p); ++i, ++p)
            number = number * 10 + (*p - '0');
        char name[32];
        std::snprintf(name, sizeof(name), "ui_emote_%.3d", number);
        addSpriteAtom(name);
        return p;
    }
    bool found = false;
    unsigned int colour = colourEscape(c, &found);
    if (found) {
        m_uCurrentColor = colour;
        return p + 1;
    }
    // #cFF8000 sets 0xFF8000; fewer digits give a smaller value, so #cF0 sets 0x0000F0, and the
    // first byte that is not hex ends the number and is read as text. "#c(" falls through below,
    // where the "c" is read as text.
    if (c == 'c' && p[1] != '(') {
        ++p;
        unsigned int value = 0;
        for (int i = 0; i < 6 && hexValue(*p) >= 0; ++i, ++p)
            value = value * 16 + static_cast<unsigned int>(hexValue(*p));
        m_uCurrentColor = value;
        return p;
    }
    if (c == 'r') {
        addEolAtom();
        return p + 1;
    }
    // Not an escape: the "#" is dropped and the byte read as text.
    return p;
}

// The atom is kept even with no node, so a line break holds its place in m_atoms for layout; a
// node keeps its own z-order and tag as a child.
void CCRichText::addAtom(std::unique_ptr<CCBaseAtom> atom) {
    CCNode* node = atom->getNode();
    m_atoms.push_back(std::move(atom));
    if (node)
        addChild(node, node->getZOrder(), node->getTag());
}

void CCRichText::addTextAtom(unsigned int value) {
    // Needs m_pTally set, as it is while setText runs.
    GlyphTally& tally = *m_pTally;
    auto known = tally.pixels.find(value);
    if (tally.measuring) {
        unsigned long long pixels = 0;
        if (known != tally.pixels.end()) {
            pixels = known->second;
        } else {
            unsigned long long wide = 0, high = 0;
            if (CCLabelTTF::textureSizeOf(bytesOf(value).c_str(), m_sFontName.c_str(),
                                          static_cast<float>(m_nFontSize), CCSizeZero, &wide, &high)) {
                // A 12 x 20 texture adds 240 to the total each time the character occurs.
                pixels = wide * high;
                tally.widest = std::max(tally.widest, wide);
                tally.tallest = std::max(tally.tallest, high);
            } else {
                pixels = kNoGlyph;
            }
            tally.pixels.emplace(value, pixels);
        }
        if (pixels == kNoGlyph) {
            ++tally.leftOut;
            return;
        }
        tally.total += pixels;
        // The budget sees the running total and the largest sides; once it fails, parse stops.
        if (!ccTextFitsBudget("CCRichText", tally.total, tally.widest, tally.tallest))
            tally.over = true;
        return;
    }
    // Its label would draw nothing, take no room and log a line.
    if (known != tally.pixels.end() && known->second == kNoGlyph)
        return;
    auto atom = std::make_unique<CCTextAtom>(bytesOf(value), m_sFontName, m_nFontSize);
    if (!atom->getNode())
        return;
    // The made label's actual texture is what is added to the pixels shown, and later setText
    // calls start from that sum.
    if (CCTexture2D* texture = static_cast<CCLabelTTF*>(atom->getNode())->getTexture())
        m_uGlyphPixels +=
            static_cast<unsigned long long>(texture->getPixelsWide()) * texture->getPixelsHigh();
    // The colour in effect at this point of the text.
    atom->setColor(m_uCurrentColor);
    addAtom(std::move(atom));
}

void CCRichText::addSpriteAtom(const std::string& emoteName) {
    // Emotes share the sprite frame cache's textures: they take nothing from the text budget.
    if (m_pTally->measuring)
        return;
    // An emote with no frames adds nothing.
    if (std::unique_ptr<CCSpriteAtom> atom = CCSpriteAtom::make(emoteName))
        addAtom(std::move(atom));
}

void CCRichText::addEolAtom() {
    // Line breaks are made only in the building pass; they cost nothing in the budget.
    if (!m_pTally->measuring)
        addAtom(std::make_unique<CCEolAtom>());
}

void CCRichText::layout() {
    // Whole points, from sizes a script may set to anything: they saturate at the int range.
    const int maxWidth = ccSaturatingCast<int>(m_obContentSize.width);
    m_nTextWidth = 0;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    int totalHeight = 0;
    std::vector<CCNode*> line;
    // A line ends at a break or when the next node would pass maxWidth; its nodes then move down
    // by its tallest height. With width 100 and three 40 x 20 characters, the first two sit at x 0
    // and 40, the third would reach 120 and starts the next row at x 0; the rows end at y -20 and
    // -40 and the height becomes 40.
    auto finishLine = [&]() {
        // A line break on an empty line has lineHeight 0 and moves nothing, so two breaks in a row
        // leave no blank row.
        y = ccSaturatingCast<int>(static_cast<float>(y) - static_cast<float>(lineHeight));
        for (CCNode* node : line)
            node->setPosition(CCPoint(node->getPositionX(), static_cast<float>(y)));
        line.clear();
    };
    for (const auto& atom : m_atoms) {
        CCNode* node = atom->getNode();
        // A node wider than maxWidth still gets placed at x 0 on a fresh line.
        if (!node || x + node->getContentSize().width > maxWidth) {
            finishLine();
            x = 0;
            // Any wrap or break sets the width to the full content width.
            m_nTextWidth = maxWidth;
            totalHeight =
                ccSaturatingCast<int>(static_cast<float>(totalHeight) + static_cast<float>(lineHeight));
            lineHeight = 0;
            if (!node)
                continue;
        }
        const CCSize& size = node->getContentSize();
        if (static_cast<float>(lineHeight) < size.height)
            lineHeight = ccSaturatingCast<int>(size.height);
        node->setPosition(CCPoint(static_cast<float>(x), static_cast<float>(y)));
        line.push_back(node);
        x = ccSaturatingCast<int>(static_cast<float>(x) + size.width);
    }
    // The last line is finished after the loop; only when no line ended before does the width come
    // from its last node's right edge.
    if (!line.empty()) {
        CCNode* last = line.back();
        finishLine();
        if (m_nTextWidth != maxWidth) {
            m_nTextWidth = ccSaturatingCast<int>(last->getPositionX() + last->getContentSize().width);
        }
    }
    // The height is the sum of every line's height; the width stays the content width.
    setContentSize(CCSize(static_cast<float>(maxWidth), static_cast<float>(totalHeight + lineHeight)));
}

}  // namespace tessera::extension
