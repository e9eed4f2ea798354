/*
 * Implements the sprite item, which has up to three nodes: normal, selected and disabled. Each
 * node is held by reference, added as a tagged child anchored at the bottom-left, and shown or
 * hidden by the item's state. All three setters go through replaceImage, which refuses nodes the
 * tree will not adopt or that already fill another role. Only when it succeeds do the setters
 * update visibility. The content size follows the normal image. Selection shows the selected image
 * when there is one, and enabling switches between the normal and disabled images.
 */
#include "engine/ui/CCMenuItemSprite.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"

namespace tessera {

CCMenuItemSprite::CCMenuItemSprite() = default;

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite,
                                           CCNode* disabledSprite) {
    return create(normalSprite, selectedSprite, disabledSprite, nullptr, nullptr);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* listener,
                                           SEL_MenuHandler selector) {
    return create(normalSprite, selectedSprite, nullptr, listener, selector);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normalSprite, CCNode* selectedSprite,
                                           CCNode* disabledSprite, CCObject* listener,
                                           SEL_MenuHandler selector) {
    return ccCreate<CCMenuItemSprite>([&](CCMenuItemSprite* item) {
        return item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, listener, selector);
    });
}

bool CCMenuItemSprite::initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite,
                                            CCNode* disabledSprite, CCObject* listener,
                                            SEL_MenuHandler selector) {
    // The target is set first so m_bEnabled is already true when the setters compute visibility.
    // Otherwise a disabled image would stay shown after init.
    initWithTarget(listener, selector);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    // This covers re-initialising with the same normal image, where setNormalImage returns before
    // taking its size.
    if (m_pNormalImage)
        setContentSize(m_pNormalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

CCNode* CCMenuItemSprite::getNormalImage() { return m_pNormalImage; }
CCNode* CCMenuItemSprite::getSelectedImage() { return m_pSelectedImage; }
CCNode* CCMenuItemSprite::getDisabledImage() { return m_pDisabledImage; }

// Returns true when the slot changed or a held image was put back among the children. False tells
// the caller to skip size and visibility updates.
bool CCMenuItemSprite::replaceImage(CCRefPtr<CCNode>& slot, CCNode* image, int tag) {
    // The held image may have been taken out of the children by a script: given again, it goes back in.
    if (image == slot && (!image || image->getParent() == this))
        return false;
    // One node cannot be two images: it would be a child twice and be removed under the other role.
    if (image && image != slot &&
        (image == m_pNormalImage || image == m_pSelectedImage || image == m_pDisabledImage)) {
        CCLog("CCMenuItemSprite: the node already serves this item as another image; ignored");
        return false;
    }
    if (image) {
        // Added with its role tag, so the image can also be found by kCCNormalTag, kCCSelectedTag
        // or kCCDisabledTag.
        if (image->getParent() != this)
            addChild(image, 0, tag);
        // Refused by the tree (it has another parent, or is an ancestor of the item): not an image of the
        // item.
        if (image->getParent() != this) {
            CCLog("CCMenuItemSprite: the image could not become a child of the item; ignored");
            return false;
        }
        // Anchor (0, 0) puts the image's corner at the item's origin, so it fills the item's
        // content box.
        image->setAnchorPoint(ccp(0, 0));
    }
    // The old node leaves the children only after the new one is adopted, so a refused image
    // leaves the old one in place.
    if (slot && slot != image)
        removeChild(slot, true);
    // A null image empties the role after the old node has been removed.
    slot = image;
    return true;
}

void CCMenuItemSprite::setNormalImage(CCNode* image) {
    if (refusesPart(image, "CCMenuItemSprite::setNormalImage"))
        return;
    if (!replaceImage(m_pNormalImage, image, kCCNormalTag))
        return;
    // Only the normal image sets the content size; clearing it keeps the last size.
    if (m_pNormalImage)
        setContentSize(m_pNormalImage->getContentSize());
    updateImagesVisibility();
}

void CCMenuItemSprite::setSelectedImage(CCNode* image) {
    if (refusesPart(image, "CCMenuItemSprite::setSelectedImage"))
        return;
    if (!replaceImage(m_pSelectedImage, image, kCCSelectedTag))
        return;
    updateImagesVisibility();
}

void CCMenuItemSprite::setDisabledImage(CCNode* image) {
    if (refusesPart(image, "CCMenuItemSprite::setDisabledImage"))
        return;
    if (!replaceImage(m_pDisabledImage, image, kCCDisabledTag))
        return;
    updateImagesVisibility();
}

void CCMenuItemSprite::updateImagesVisibility() {
    // The disabled look is used only when a disabled image exists; a disabled item without one
    // keeps showing its normal image. Example: disabled with all three images shows only the
    // disabled one.
    const bool showDisabled = !m_bEnabled && m_pDisabledImage;
    if (m_pNormalImage)
        m_pNormalImage->setVisible(!showDisabled);
    if (m_pSelectedImage)
        m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage)
        m_pDisabledImage->setVisible(showDisabled);
}

void CCMenuItemSprite::selected() {
    CCMenuItem::selected();
    // Without a normal image, visibility is left alone and only the flag changes.
    if (!m_pNormalImage)
        return;
    if (m_pDisabledImage)
        m_pDisabledImage->setVisible(false);
    // Falls back to the normal image when there is no selected one, so a press still shows
    // something.
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        m_pNormalImage->setVisible(true);
    }
}

void CCMenuItemSprite::unselected() {
    CCMenuItem::unselected();
    if (!m_pNormalImage)
        return;
    // Unselecting shows the normal image and hides the other two.
    m_pNormalImage->setVisible(true);
    if (m_pSelectedImage)
        m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage)
        m_pDisabledImage->setVisible(false);
}

void CCMenuItemSprite::setEnabled(bool enabled) {
    // An unchanged state returns early, so visibility is not reset while the item is held pressed.
    if (m_bEnabled == enabled)
        return;
    CCMenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void CCMenuItemSprite::appendKeptNodes(std::vector<CCNode*>& kept) {
    // Lists each held image, including one a script has taken out of the children.
    for (CCNode* image : {m_pNormalImage.get(), m_pSelectedImage.get(), m_pDisabledImage.get()}) {
        if (image)
            kept.push_back(image);
    }
}

}  // namespace tessera
