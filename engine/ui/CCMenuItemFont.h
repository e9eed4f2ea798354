#pragma once

#include <string>

#include "engine/ui/CCMenuItemLabel.h"

namespace tessera {

// A label item whose label is a TrueType label of the item's font name and size, copied from the class-wide
// defaults (32, "Marker Felt") when the item is made.
class CCMenuItemFont : public CCMenuItemLabel {
public:
    CCMenuItemFont();

    // Autoreleased.
    static CCMenuItemFont* create(const char* value);
    static CCMenuItemFont* create(const char* value, CCObject* listener, SEL_MenuHandler selector);
    bool initWithString(const char* value, CCObject* listener, SEL_MenuHandler selector);

    // Class-wide defaults for items made afterwards.
    static void setFontSize(unsigned int size);
    static unsigned int fontSize();
    static void setFontName(const char* name);
    static const char* fontName();

    // This item's font; setting rebuilds the label with the current text.
    void setFontSizeObj(unsigned int size);
    unsigned int fontSizeObj();
    void setFontNameObj(const char* name);
    const char* fontNameObj();

protected:
    void recreateLabel();

    unsigned int m_uFontSize;
    std::string m_strFontName;
};

}  // namespace tessera
