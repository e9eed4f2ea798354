/*
 * Builds a label item whose label is an atlas label cut from a character map. The listener and
 * selector are passed on to the label item's init, which adds the label as a child and sizes the
 * item to it.
 */
#include "engine/ui/CCMenuItemAtlasFont.h"

#include "engine/base/CCLog.h"
#include "engine/render/CCLabelAtlas.h"

namespace tessera {

// This short form has no native target, so taps reach only a script handler.
CCMenuItemAtlasFont* CCMenuItemAtlasFont::create(const char* value, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap) {
    return create(value, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

CCMenuItemAtlasFont* CCMenuItemAtlasFont::create(const char* value, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap, CCObject* listener,
                                                 SEL_MenuHandler selector) {
    // The init result is discarded; the item is returned even when it ends up without a label.
    return ccCreate<CCMenuItemAtlasFont>([&](CCMenuItemAtlasFont* item) {
        item->initWithString(value, charMapFile, itemWidth, itemHeight, startCharMap, listener, selector);
        return true;
    });
}

bool CCMenuItemAtlasFont::initWithString(const char* value, const char* charMapFile, int itemWidth,
                                         int itemHeight, char startCharMap, CCObject* listener,
                                         SEL_MenuHandler selector) {
    // A character map that cannot be loaded, or cells of no size, leave the item without a label. A negative
    // size would turn into an enormous unsigned cell size.
    if (itemWidth < 0 || itemHeight < 0) {
        CCLog("CCMenuItemAtlasFont: cell size %d x %d of \"%s\" is negative; the item has no label",
              itemWidth, itemHeight, charMapFile ? charMapFile : "(null)");
        return initWithLabel(nullptr, listener, selector);
    }
    // A null text becomes an empty string. The start character goes through unsigned char, so a
    // char above 127 keeps its code instead of turning negative.
    CCLabelAtlas* label =
        CCLabelAtlas::create(value ? value : "", charMapFile, static_cast<unsigned int>(itemWidth),
                             static_cast<unsigned int>(itemHeight), static_cast<unsigned char>(startCharMap));
    return initWithLabel(label, listener, selector);
}

}  // namespace tessera
