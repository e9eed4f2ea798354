/*
 * Lays out bitmap-font text as one sprite per UTF-16 unit; every sprite is a child of this sprite
 * batch node, tagged with its index in the displayed string. Text enters through setString. With
 * needUpdateLabel set, the text becomes the unwrapped source, and updateLabel copies it into the
 * displayed string and lays it out with createFontChars. updateLabel can then rewrap the text to
 * the width and realign each line by moving those sprites. setString hides every child before
 * laying out, and glyph sprites are reused by tag, so a shorter text leaves the extra sprites
 * hidden rather than removed. Colour and opacity are kept as real and displayed values and pushed
 * down to the child sprites.
 */
#include "engine/render/CCLabelBMFont.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/base/ccUTF8.h"
#include "engine/render/CCBMFontConfiguration.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"

namespace tessera {

namespace {

// A zero-terminated copy; null gives an empty string.
std::unique_ptr<unsigned short[]> copyUTF16(const unsigned short* text) {
    const int length = ccUTF16Length(text);
    std::unique_ptr<unsigned short[]> copy(new unsigned short[static_cast<size_t>(length) + 1]);
    if (length > 0)
        std::memcpy(copy.get(), text, static_cast<size_t>(length) * sizeof(unsigned short));
    copy[length] = 0;
    return copy;
}

// Copies the vector and adds the terminator the UTF-16 helpers need to find the end.
std::unique_ptr<unsigned short[]> copyUTF16(const std::vector<unsigned short>& text) {
    std::unique_ptr<unsigned short[]> copy(new unsigned short[text.size() + 1]);
    std::copy(text.begin(), text.end(), copy.get());
    copy[text.size()] = 0;
    return copy;
}

float scaleFactor() { return CCDirector::sharedDirector()->getContentScaleFactor(); }

}  // namespace

// m_fWidth starts at -1, which updateLabel treats as no wrapping width. White and full opacity
// make the glyphs show their texture unchanged.
CCLabelBMFont::CCLabelBMFont()
    : m_sString(), m_sFntFile(), m_sInitialString(), m_sInitialStringUTF8(),
      m_pAlignment(kCCTextAlignmentCenter), m_fWidth(-1.0f), m_bLineBreakWithoutSpaces(false),
      m_tImageOffset(CCPointZero), m_cDisplayedOpacity(255),
      m_cRealOpacity(255), m_tDisplayedColor{255, 255, 255}, m_tRealColor{255, 255, 255},
      m_bCascadeColorEnabled(true), m_bCascadeOpacityEnabled(true), m_bIsOpacityModifyRGB(false) {}

CCLabelBMFont::~CCLabelBMFont() = default;

void CCLabelBMFont::purgeCachedData() { ccPurgeFontConfigurations(); }

CCLabelBMFont* CCLabelBMFont::create() {
    return ccCreate<CCLabelBMFont>([](CCLabelBMFont* label) { return label->init(); });
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile) {
    // Left alignment and automatic width mean updateLabel neither wraps nor shifts lines.
    return create(str, fntFile, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPointZero);
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width,
                                     CCTextAlignment alignment) {
    return create(str, fntFile, width, alignment, CCPointZero);
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width,
                                     CCTextAlignment alignment, CCPoint imageOffset) {
    return ccCreate<CCLabelBMFont>([&](CCLabelBMFont* label) {
        return label->initWithString(str, fntFile, width, alignment, imageOffset);
    });
}

bool CCLabelBMFont::init() {
    // With no font, the label gets an empty texture and no configuration, so createFontChars makes
    // no glyphs until setFntFile supplies a font.
    return initWithString(nullptr, nullptr, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPointZero);
}

bool CCLabelBMFont::initWithString(const char* theString, const char* fntFile, float width,
                                   CCTextAlignment alignment, CCPoint imageOffset) {
    // The batch node refuses a second init too; refused here first, before the font changes.
    if (m_pobTextureAtlas) {
        CCLog("Bitmap-font label: refused to initialise a label that is already initialised");
        return false;
    }
    CCTexture2D* texture = nullptr;
    if (fntFile) {
        CCBMFontConfiguration* newConf = ccLoadFontConfiguration(fntFile);
        if (!newConf) {
            CCLog("Bitmap-font label: cannot load the font %s", fntFile);
            return false;
        }
        m_pConfiguration = newConf;
        m_sFntFile = fntFile;
        // The page texture comes from the shared texture cache, keyed by the atlas name the font
        // configuration gives.
        texture = CCTextureCache::sharedTextureCache()->addImage(m_pConfiguration->getAtlasName());
        if (!texture) {
            CCLog("Bitmap-font label: cannot load the page %s of the font %s",
                  m_pConfiguration->getAtlasName(), fntFile);
            return false;
        }
    } else {
        // The batch node needs a texture even when there is no font, so an empty one is made.
        texture = new CCTexture2D();
        texture->autorelease();
    }

    const char* text = theString ? theString : "";
    // Batch capacity starts at the UTF-8 byte length of the text. createFontChars stops adding
    // glyphs once the batch refuses one.
    if (!CCSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(strlen(text))))
        return false;

    m_fWidth = width;
    m_pAlignment = alignment;
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = ccColor3B{255, 255, 255};
    m_bCascadeOpacityEnabled = true;
    m_bCascadeColorEnabled = true;
    m_obContentSize = CCSizeZero;
    // Glyphs multiply colour by opacity when the page texture's alpha is premultiplied, as read
    // from the texture the batch node now holds.
    m_bIsOpacityModifyRGB = m_pobTextureAtlas->getTexture()->hasPremultipliedAlpha();
    m_obAnchorPoint = CCPoint(0.5f, 0.5f);
    // The base-class call is qualified so the label's own setAnchorPoint, which reruns
    // updateLabel, is skipped before any text exists.
    CCNode::setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_tImageOffset = imageOffset;
    // Passing true makes the text the unwrapped source and runs updateLabel, which lays the text
    // out, wraps it and aligns it.
    setString(text, true);
    return true;
}

int CCLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second) {
    if (!m_pConfiguration || m_pConfiguration->kerningCount() == 0)
        return 0;
    // The first unit goes in the high 16 bits and the second in the low ones: 'A' (0x41) then 'V'
    // (0x56) give 0x00410056. The first glyph of a text pairs with 0xFFFF, because createFontChars
    // starts prev there.
    const int key = static_cast<int>((static_cast<unsigned int>(first) << 16) | (second & 0xFFFFu));
    return m_pConfiguration->kerningAmountFor(key);
}

void CCLabelBMFont::createFontChars() {
    if (!m_sString || !m_pConfiguration)
        return;
    const int stringLen = ccUTF16Length(m_sString.get());
    if (stringLen == 0)
        return;
    const float scale = scaleFactor();
    const int commonHeight = m_pConfiguration->m_nCommonHeight;

    int quantityOfLines = 1;
    // The last unit is not counted, so a trailing newline adds no line: ab, newline, cd has two
    // lines, while ab followed by a newline has one.
    for (int i = 0; i < stringLen - 1; ++i)
        if (m_sString[i] == '\n')
            ++quantityOfLines;
    // int arithmetic in pixels; a hostile line height must not overflow it.
    const long long total = static_cast<long long>(commonHeight) * quantityOfLines;
    const int totalHeight = ccSaturatingCast<int>(total);
    long long nextFontPositionX = 0;
    // The pen starts one line height below the total height, so the first line sits highest and
    // each newline moves the pen down by the common height.
    long long nextFontPositionY = static_cast<long long>(totalHeight) - commonHeight;
    unsigned short prev = 0xFFFF;
    long long longestLine = 0;
    const ccBMFontDef* lastDef = nullptr;

    CCTexture2D* texture = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
    for (int i = 0; i < stringLen; ++i) {
        const unsigned short c = m_sString[i];
        // A newline gets no sprite, so its tag stays unused; both the wrapping search and the
        // alignment pass in updateLabel rely on that gap.
        if (c == '\n') {
            nextFontPositionX = 0;
            nextFontPositionY -= commonHeight;
            continue;
        }
        // A unit the font lacks is skipped without moving the pen, and its tag is also left
        // unused.
        if (!m_pConfiguration->hasCharacter(c))
            continue;
        const ccBMFontDef* fontDef = m_pConfiguration->definitionFor(c);
        if (!fontDef)
            continue;

        const int kerningAmount = kerningAmountForFirst(prev, c);
        // Font rectangles are in pixels; dividing by the scale gives points, and the image offset
        // moves the rectangle within the texture.
        CCRect rect(fontDef->rect.origin.x / scale, fontDef->rect.origin.y / scale,
                    fontDef->rect.size.width / scale, fontDef->rect.size.height / scale);
        rect.origin.x += m_tImageOffset.x;
        rect.origin.y += m_tImageOffset.y;

        // Tags are string indexes, so a sprite left from an earlier layout at this index is reused
        // and shown again after setString hid it.
        auto* fontChar = static_cast<CCSprite*>(getChildByTag(i));
        if (fontChar) {
            fontChar->setVisible(true);
        } else {
            CCRefPtr<CCSprite> made;
            made.adopt(new CCSprite());
            if (!made->initWithTexture(texture, rect))
                continue;
            addChild(made, i, i);
            // The batch refused the glyph (it is full): no later glyph fits either.
            if (made->getParent() != this)
                break;
            // The label's children hold it from here on.
            fontChar = made;
            fontChar->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            fontChar->updateDisplayedColor(m_tDisplayedColor);
            fontChar->updateDisplayedOpacity(m_cDisplayedOpacity);
        }
        fontChar->setTextureRect(rect, false, rect.size);

        // In long long: a file's line height, offsets and kerning may each be near the int bounds.
        const long long yOffset = static_cast<long long>(commonHeight) - fontDef->yOffset;
        // x is the pen plus the glyph's xOffset, half its width and the kerning. y is the pen line
        // plus the common height less the glyph's yOffset, minus half its height in pixels. Both
        // are in pixels until they are divided by the scale below.
        const CCPoint fontPos(static_cast<float>(nextFontPositionX) + fontDef->xOffset +
                                  fontDef->rect.size.width * 0.5f + kerningAmount,
                              static_cast<float>(nextFontPositionY + yOffset) -
                                  rect.size.height * 0.5f * scale);
        fontChar->setPosition(CCPoint(fontPos.x / scale, fontPos.y / scale));

        // The pen moves by the glyph's advance plus kerning, and longestLine keeps the widest pen
        // position over all lines.
        nextFontPositionX += static_cast<long long>(fontDef->xAdvance) + kerningAmount;
        prev = c;
        longestLine = std::max(longestLine, nextFontPositionX);
        lastDef = fontDef;
    }

    float width = static_cast<float>(longestLine);
    // The last glyph may reach past its own advance.
    if (lastDef && lastDef->xAdvance < lastDef->rect.size.width)
        width = static_cast<float>(longestLine) + lastDef->rect.size.width - lastDef->xAdvance;
    // The content size is converted from pixels to points, like the glyph positions.
    setContentSize(CCSize(width / scale, static_cast<float>(totalHeight) / scale));
}

void CCLabelBMFont::setString(const char* newString) { setString(newString, true); }

void CCLabelBMFont::setString(const char* newString, bool needUpdateLabel) {
    const char* text = newString ? newString : "";
    // Only the caller's own text is kept as UTF-8, so getString returns it unwrapped even after
    // updateLabel inserts line breaks.
    if (needUpdateLabel)
        m_sInitialStringUTF8 = text;
    const std::unique_ptr<unsigned short[]> utf16String(ccUTF8ToUTF16(text));
    setString(utf16String.get(), needUpdateLabel);
}

void CCLabelBMFont::setString(const unsigned short* newString, bool needUpdateLabel) {
    // Copied before the old text goes: newString may be that very text.
    std::unique_ptr<unsigned short[]> copy = copyUTF16(newString);
    // With true, the copy becomes the unwrapped source and createFontChars lays out the current
    // displayed text; updateLabel then copies the source into m_sString and lays that out. With
    // false, the copy is displayed directly.
    if (needUpdateLabel)
        m_sInitialString = std::move(copy);
    else
        m_sString = std::move(copy);
    if (m_pChildren && m_pChildren->count() != 0) {
        // Every glyph is hidden first, and createFontChars shows only the ones it places, so
        // leftovers from a longer text stay hidden.
        forEachChild([](CCNode* child) { child->setVisible(false); });
    }
    createFontChars();
    if (needUpdateLabel)
        updateLabel();
}

const char* CCLabelBMFont::getString() { return m_sInitialStringUTF8.c_str(); }

void CCLabelBMFont::setCString(const char* label) { setString(label); }

void CCLabelBMFont::updateLabel() {
    // Resets the displayed text to the unwrapped source, so each wrap starts from the original
    // text and not from an earlier wrap.
    setString(m_sInitialString.get(), false);

    // Wrapping happens only for a positive width; the constructor's -1, or a width of zero, leaves
    // the text on its own lines.
    if (m_fWidth > 0 && m_pChildren) {
        const std::vector<unsigned short> str_whole = ccUTF16VectorFromString(m_sString.get());
        const unsigned int stringLength = static_cast<unsigned int>(str_whole.size());
        std::vector<unsigned short> multiline_string;
        multiline_string.reserve(stringLength);
        std::vector<unsigned short> last_word;
        last_word.reserve(stringLength);

        // Glyph tags are string indexes; the search for the next one stops past the highest tag there is, so
        // a missing glyph can never keep it looking.
        int maxTag = -1;
        // maxTag bounds the tag search below; with no children it stays -1.
        forEachChild([&](CCNode* child) { maxTag = std::max(maxTag, child->getTag()); });

        unsigned int i = 0;
        bool start_line = false, start_word = false;
        float startOfLine = -1, startOfWord = -1;
        int skip = 0;
        const float sx = getScaleX();
        const unsigned int childCount = m_pChildren->count();

        // Glyph edges in the label's space, scaled by its x scale and offset by the sprite's
        // anchor.
        auto left = [sx](CCSprite* g) {
            return g->getPosition().x * sx - g->getContentSize().width * sx * g->getAnchorPoint().x;
        };
        auto right = [sx](CCSprite* g) {
            return g->getPosition().x * sx + g->getContentSize().width * sx * g->getAnchorPoint().x;
        };

        // j counts sprite tags in order, skip adds the tags passed over because no sprite holds
        // them, and i indexes the characters being copied into the wrapped text.
        for (unsigned int j = 0; j < childCount;) {
            CCSprite* characterSprite = nullptr;
            unsigned int justSkipped = 0;
            // Each missed tag is a newline or a unit the font lacks. The search stops once it
            // passes the highest tag.
            while (!(characterSprite =
                         static_cast<CCSprite*>(getChildByTag(static_cast<int>(j + skip + justSkipped))))) {
                ++justSkipped;
                if (static_cast<long long>(j) + skip + justSkipped > static_cast<long long>(maxTag))
                    break;
            }
            if (!characterSprite)
                break;
            skip += static_cast<int>(justSkipped);

            // A hidden sprite belongs to no character of this text, so it uses up a tag but no
            // character.
            if (!characterSprite->isSelfVisible()) {
                ++j;
                continue;
            }
            if (i >= stringLength)
                break;

            unsigned short character = str_whole[i];
            bool noNewline = true;

            if (!start_word)
                startOfWord = left(characterSprite);
            float effectiveLineStart = start_line ? startOfLine : startOfWord;

            if (character == '\n') {
                ccUTF16TrimTrailingSpace(last_word);
                last_word.push_back('\n');
                multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());
                last_word.clear();
                startOfWord = -1;
                effectiveLineStart = -1;
                noNewline = false;
                // The search passed over the newline's tag, so i moves by the same count to the
                // character of the found sprite. In ab, newline, cd, j 2 finds tag 3 after one
                // miss, and i goes from 2 to 3, the c.
                i += justSkipped;
                if (i >= stringLength)
                    break;
                character = str_whole[i];
            }

            // A space ends the word: the word and the space go to the output and the line start is
            // kept, so the next word is measured from the same line start.
            if (ccIsUnicodeSpace(character)) {
                last_word.push_back(character);
                multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());
                last_word.clear();
                startOfWord = -1;
                startOfLine = effectiveLineStart;
                start_word = false;
                start_line = noNewline;
                ++i;
                ++j;
                continue;
            }

            // A glyph alone at the start of a line that is still too wide cannot be helped by breaking again:
            // without this it would start a new line before itself for ever. It stays on its own line.
            const bool aloneOnLine = !start_line && !start_word;
            // The line is too wide when this glyph's right edge lies more than m_fWidth past the
            // effective line start. That start is startOfLine once the line has begun, otherwise
            // the current word's left edge.
            if (right(characterSprite) - effectiveLineStart > m_fWidth &&
                !(m_bLineBreakWithoutSpaces && aloneOnLine)) {
                // Word wrapping moves the overflowing word whole to a new line. Trailing spaces
                // are dropped from the output, and a newline is added unless the output is empty.
                // The word stays in last_word, and its left edge becomes the measure for the next
                // line.
                if (!m_bLineBreakWithoutSpaces) {
                    last_word.push_back(character);
                    if (ccUTF16FindLastNotChar(multiline_string, ' ') != -1)
                        ccUTF16TrimTrailingSpace(multiline_string);
                    else
                        multiline_string.clear();
                    if (!multiline_string.empty())
                        multiline_string.push_back('\n');
                    start_line = false;
                    startOfLine = -1;
                    start_word = noNewline;
                    ++i;
                    ++j;
                    continue;
                }
                // When breaking without spaces, the glyphs so far end the line. i and j stay where
                // they are, so the same glyph is measured again as the first on the new line.
                ccUTF16TrimTrailingSpace(last_word);
                last_word.push_back('\n');
                multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());
                last_word.clear();
                if (i >= stringLength)
                    break;
                startOfWord = -1;
                startOfLine = -1;
                start_word = false;
                start_line = false;
                continue;
            }

            last_word.push_back(character);
            startOfLine = effectiveLineStart;
            start_word = noNewline;
            start_line = noNewline;
            ++i;
            ++j;
        }
        // The unfinished last word is added, then the wrapped text is laid out while
        // m_sInitialString keeps the unwrapped source.
        multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());

        const std::unique_ptr<unsigned short[]> wrapped = copyUTF16(multiline_string);
        setString(wrapped.get(), false);
    }

    // Alignment shifts the glyphs of each line by the difference between the label's content width
    // and that line's width. Left alignment leaves them where createFontChars put them.
    if (m_pAlignment != kCCTextAlignmentLeft && m_sString) {
        int i = 0;
        int lineNumber = 0;
        const int str_len = ccUTF16Length(m_sString.get());
        std::vector<unsigned short> last_line;
        for (int ctr = 0; ctr <= str_len; ++ctr) {
            if (m_sString[ctr] == '\n' || m_sString[ctr] == 0) {
                float lineWidth = 0.0f;
                const unsigned int line_length = static_cast<unsigned int>(last_line.size());
                if (line_length == 0) {
                    // An empty line, such as one between two newlines in a row, still used one tag
                    // for its newline.
                    ++lineNumber;
                    continue;
                }
                // Tags are string indexes and every earlier newline used one, so lineNumber is
                // added. In ab, newline, cd, the second line has i 2, lineNumber 1 and 2 units, so
                // its last glyph has tag 4.
                const int index = static_cast<int>(i + line_length - 1 + lineNumber);
                if (index < 0)
                    continue;
                auto* lastChar = static_cast<CCSprite*>(getChildByTag(index));
                if (!lastChar)
                    continue;
                // The line's width is the right edge of its last glyph: its position plus half its
                // width.
                lineWidth = lastChar->getPosition().x + lastChar->getContentSize().width / 2.0f;

                float shift = 0;
                switch (m_pAlignment) {
                case kCCTextAlignmentCenter:
                    shift = getContentSize().width / 2.0f - lineWidth / 2.0f;
                    break;
                case kCCTextAlignmentRight:
                    shift = getContentSize().width - lineWidth;
                    break;
                default:
                    break;
                }
                if (shift != 0) {
                    for (unsigned int j = 0; j < line_length; ++j) {
                        const int tag = static_cast<int>(i + j + lineNumber);
                        CCNode* characterSprite = getChildByTag(tag);
                        if (characterSprite)
                            characterSprite->setPosition(CCPoint(characterSprite->getPosition().x + shift,
                                                                 characterSprite->getPosition().y));
                    }
                }
                i += static_cast<int>(line_length);
                ++lineNumber;
                last_line.clear();
                continue;
            }
            last_line.push_back(m_sString[ctr]);
        }
    }
}

void CCLabelBMFont::setAlignment(CCTextAlignment alignment) {
    // Each layout setter reruns updateLabel, which starts from the unwrapped text, so these
    // settings can be changed in any order.
    m_pAlignment = alignment;
    updateLabel();
}

void CCLabelBMFont::setWidth(float width) {
    m_fWidth = width;
    updateLabel();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

// Wrapping measures glyph edges through the scale, so a new scale rewraps the text.
void CCLabelBMFont::setScale(float scale) {
    CCSpriteBatchNode::setScale(scale);
    updateLabel();
}

void CCLabelBMFont::setScaleX(float scaleX) {
    CCSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void CCLabelBMFont::setScaleY(float scaleY) {
    CCSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void CCLabelBMFont::setAnchorPoint(const CCPoint& point) {
    // An unchanged anchor returns early, which saves a relayout.
    if (point.equals(m_obAnchorPoint))
        return;
    CCSpriteBatchNode::setAnchorPoint(point);
    updateLabel();
}

// ---- colour and opacity

bool CCLabelBMFont::isOpacityModifyRGB() { return m_bIsOpacityModifyRGB; }

void CCLabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    m_bIsOpacityModifyRGB = isOpacityModifyRGB;
    // The flag is passed to each child that supports colour and opacity, which for this label are
    // the glyph sprites.
    forEachChild([isOpacityModifyRGB](CCNode* child) {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child))
            rgba->setOpacityModifyRGB(isOpacityModifyRGB);
    });
}

unsigned char CCLabelBMFont::getOpacity() { return m_cRealOpacity; }
unsigned char CCLabelBMFont::getDisplayedOpacity() { return m_cDisplayedOpacity; }

void CCLabelBMFont::setOpacity(unsigned char opacity) {
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    // With cascading on, the displayed opacity is recomputed from the parent's displayed opacity
    // when the parent cascades. Otherwise it uses 255, which leaves the displayed opacity equal to
    // the real one.
    if (m_bCascadeOpacityEnabled) {
        unsigned char parentOpacity = 255;
        auto* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
        if (parent && parent->isCascadeOpacityEnabled())
            parentOpacity = parent->getDisplayedOpacity();
        updateDisplayedOpacity(parentOpacity);
    }
}

void CCLabelBMFont::updateDisplayedOpacity(unsigned char parentOpacity) {
    // Real opacity is scaled by the parent's with integer division: 128 under a parent of 128
    // gives 64.
    m_cDisplayedOpacity = static_cast<unsigned char>(m_cRealOpacity * parentOpacity / 255);
    forEachChild([this](CCNode* child) {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child))
            rgba->updateDisplayedOpacity(m_cDisplayedOpacity);
    });
}

bool CCLabelBMFont::isCascadeOpacityEnabled() { return false; }
void CCLabelBMFont::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    m_bCascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCLabelBMFont::getColor() { return m_tRealColor; }
const ccColor3B& CCLabelBMFont::getDisplayedColor() { return m_tDisplayedColor; }

void CCLabelBMFont::setColor(const ccColor3B& color) {
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) {
        ccColor3B parentColor{255, 255, 255};
        auto* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
        if (parent && parent->isCascadeColorEnabled())
            parentColor = parent->getDisplayedColor();
        updateDisplayedColor(parentColor);
    }
}

void CCLabelBMFont::updateDisplayedColor(const ccColor3B& parentColor) {
    // Each channel is scaled the same way: red 200 under a parent red of 128 gives 100.
    m_tDisplayedColor.r = static_cast<unsigned char>(m_tRealColor.r * parentColor.r / 255);
    m_tDisplayedColor.g = static_cast<unsigned char>(m_tRealColor.g * parentColor.g / 255);
    m_tDisplayedColor.b = static_cast<unsigned char>(m_tRealColor.b * parentColor.b / 255);
    forEachChild([this](CCNode* child) {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child))
            rgba->updateDisplayedColor(m_tDisplayedColor);
    });
}

bool CCLabelBMFont::isCascadeColorEnabled() { return false; }
void CCLabelBMFont::setCascadeColorEnabled(bool cascadeColorEnabled) {
    m_bCascadeColorEnabled = cascadeColorEnabled;
}

// ---- font

void CCLabelBMFont::setFntFile(const char* fntFile) {
    // Null or the same font name changes nothing.
    if (!fntFile || m_sFntFile == fntFile)
        return;
    CCBMFontConfiguration* newConf = ccLoadFontConfiguration(fntFile);
    if (!newConf) {
        CCLog("Bitmap-font label: cannot load the font %s; the label keeps %s", fntFile, m_sFntFile.c_str());
        return;
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(newConf->getAtlasName());
    if (!texture) {
        CCLog("Bitmap-font label: cannot load the page %s of the font %s; the label keeps %s",
              newConf->getAtlasName(), fntFile, m_sFntFile.c_str());
        return;
    }
    // State changes only after both the configuration and its page have loaded, so a failure above
    // leaves the label on its old font.
    m_sFntFile = fntFile;
    m_pConfiguration = newConf;
    setTexture(texture);
    // Lays out the displayed text again with the new font's metrics and page. Wrapping and
    // alignment are not redone here.
    createFontChars();
}

// Returns m_sFntFile's buffer, valid until the font name next changes.
const char* CCLabelBMFont::getFntFile() { return m_sFntFile.c_str(); }

}  // namespace tessera
