/*
 * Turns image file names into sprites and hands them to the sprite item, which installs them as
 * the normal, selected and disabled images. A null name yields no sprite for that role. The
 * sprite-frame setters build a new sprite for each frame and swap it in through the same image
 * setters. As a result, the item's content size follows whatever normal image it ends up with.
 */
#include "engine/ui/CCMenuItemImage.h"

#include "engine/render/CCSprite.h"

namespace tessera {

namespace {

// A null file name gives a null node, which leaves that image role empty.
CCNode* spriteOf(const char* file) { return file ? CCSprite::create(file) : nullptr; }

}  // namespace

CCMenuItemImage* CCMenuItemImage::create() {
    return ccCreate<CCMenuItemImage>([&](CCMenuItemImage* item) {
        // The init result is ignored; an item with no images is still returned.
        item->init();
        return true;
    });
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage) {
    return create(normalImage, selectedImage, nullptr, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage) {
    return create(normalImage, selectedImage, disabledImage, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         CCObject* listener, SEL_MenuHandler selector) {
    return create(normalImage, selectedImage, nullptr, listener, selector);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage, CCObject* listener,
                                         SEL_MenuHandler selector) {
    // As with the empty form, the item is returned whatever the init result.
    return ccCreate<CCMenuItemImage>([&](CCMenuItemImage* item) {
        item->initWithNormalImage(normalImage, selectedImage, disabledImage, listener, selector);
        return true;
    });
}

bool CCMenuItemImage::init() { return initWithNormalImage(nullptr, nullptr, nullptr, nullptr, nullptr); }

bool CCMenuItemImage::initWithNormalImage(const char* normalImage, const char* selectedImage,
                                          const char* disabledImage, CCObject* listener,
                                          SEL_MenuHandler selector) {
    return initWithNormalSprite(spriteOf(normalImage), spriteOf(selectedImage), spriteOf(disabledImage),
                                listener, selector);
}

// A null frame is ignored, so it never clears the current normal image.
void CCMenuItemImage::setNormalSpriteFrame(CCSpriteFrame* frame) {
    if (frame)
        setNormalImage(CCSprite::createWithSpriteFrame(frame));
}

// Same rule as the normal frame: a null frame leaves the selected image in place.
void CCMenuItemImage::setSelectedSpriteFrame(CCSpriteFrame* frame) {
    if (frame)
        setSelectedImage(CCSprite::createWithSpriteFrame(frame));
}

// Same rule as the normal frame: a null frame leaves the disabled image in place.
void CCMenuItemImage::setDisabledSpriteFrame(CCSpriteFrame* frame) {
    if (frame)
        setDisabledImage(CCSprite::createWithSpriteFrame(frame));
}

}  // namespace tessera
