/*
 * Makes label items from TrueType labels. Each item copies a class-wide default font name and size
 * when it is initialised, and can then override them for itself. Changing an item's own name or
 * size rebuilds its label with the text it already shows. Changing the defaults affects only items
 * made later.
 */
#include "engine/ui/CCMenuItemFont.h"

#include "engine/render/CCLabelProtocol.h"
#include "engine/render/CCLabelTTF.h"

namespace tessera {

namespace {

// Shared by every CCMenuItemFont; read by initWithString and fontSize.
unsigned int s_fontSize = 32;
// A function-local static is built on first use, so it does not depend on the order in which other
// files' globals are initialised.
std::string& defaultFontName() {
    static std::string name = "Marker Felt";
    return name;
}

}  // namespace

CCMenuItemFont::CCMenuItemFont() : m_uFontSize(0) {}

CCMenuItemFont* CCMenuItemFont::create(const char* value) { return create(value, nullptr, nullptr); }

CCMenuItemFont* CCMenuItemFont::create(const char* value, CCObject* listener, SEL_MenuHandler selector) {
    return ccCreate<CCMenuItemFont>(
        [&](CCMenuItemFont* item) { return item->initWithString(value, listener, selector); });
}

bool CCMenuItemFont::initWithString(const char* value, CCObject* listener, SEL_MenuHandler selector) {
    m_strFontName = defaultFontName();
    m_uFontSize = s_fontSize;
    CCLabelTTF* label =
        CCLabelTTF::create(value ? value : "", m_strFontName.c_str(), static_cast<float>(m_uFontSize));
    return initWithLabel(label, listener, selector);
}

void CCMenuItemFont::setFontSize(unsigned int size) { s_fontSize = size; }
unsigned int CCMenuItemFont::fontSize() { return s_fontSize; }
// A null name becomes an empty string.
void CCMenuItemFont::setFontName(const char* name) { defaultFontName() = name ? name : ""; }
const char* CCMenuItemFont::fontName() { return defaultFontName().c_str(); }

void CCMenuItemFont::setFontSizeObj(unsigned int size) {
    m_uFontSize = size;
    recreateLabel();
}

unsigned int CCMenuItemFont::fontSizeObj() { return m_uFontSize; }

void CCMenuItemFont::setFontNameObj(const char* name) {
    m_strFontName = name ? name : "";
    recreateLabel();
}

const char* CCMenuItemFont::fontNameObj() { return m_strFontName.c_str(); }

// Text is taken from the current label only when it implements CCLabelProtocol and returns
// non-null; otherwise the new label starts empty. The text is copied first because setLabel
// removes the old label with cleanup.
void CCMenuItemFont::recreateLabel() {
    CCLabelProtocol* current = dynamic_cast<CCLabelProtocol*>(m_pLabel.get());
    std::string text = current && current->getString() ? current->getString() : "";
    setLabel(CCLabelTTF::create(text.c_str(), m_strFontName.c_str(), static_cast<float>(m_uFontSize)));
}

}  // namespace tessera
