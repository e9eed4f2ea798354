#pragma once

#include "engine/ui/CCMenuItemLabel.h"

namespace tessera {

// A label item whose label is an atlas label made from a character map.
class CCMenuItemAtlasFont : public CCMenuItemLabel {
public:
    // Autoreleased.
    static CCMenuItemAtlasFont* create(const char* value, const char* charMapFile, int itemWidth,
                                       int itemHeight, char startCharMap);
    static CCMenuItemAtlasFont* create(const char* value, const char* charMapFile, int itemWidth,
                                       int itemHeight, char startCharMap, CCObject* listener,
                                       SEL_MenuHandler selector);
    bool initWithString(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                        char startCharMap, CCObject* listener, SEL_MenuHandler selector);
};

}  // namespace tessera
