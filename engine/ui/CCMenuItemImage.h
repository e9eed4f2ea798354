#pragma once

#include "engine/ui/CCMenuItemSprite.h"

namespace tessera {

class CCSpriteFrame;

// A sprite item whose images are sprites made from image files (or sprite frames). A file that cannot be
// loaded leaves its role empty; the item is still made.
class CCMenuItemImage : public CCMenuItemSprite {
public:
    // Autoreleased. The first makes an item without images.
    static CCMenuItemImage* create();
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage,
                                   const char* disabledImage);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage, CCObject* listener,
                                   SEL_MenuHandler selector);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage,
                                   const char* disabledImage, CCObject* listener, SEL_MenuHandler selector);

    bool init();
    bool initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                             CCObject* listener, SEL_MenuHandler selector);

    // A new sprite showing the frame becomes that image; a null frame changes nothing.
    void setNormalSpriteFrame(CCSpriteFrame* frame);
    void setSelectedSpriteFrame(CCSpriteFrame* frame);
    void setDisabledSpriteFrame(CCSpriteFrame* frame);
};

}  // namespace tessera
