/*
 * Keeps a list of menu items and shows one of them at a time as its tagged child; each activation
 * moves the selected index on by one, wrapping at the end, before the base item's activation runs.
 * initWithTarget copies the given items into a new array, puts the index past every sub-item and
 * then selects 0, so the first sub-item becomes the child and gives the toggle its size. Pressing
 * and releasing go to the shown sub-item, enabling to every sub-item, and entries that are not
 * menu items, or are the toggle itself, are skipped.
 */
#include "engine/ui/CCMenuItemToggle.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"

namespace tessera {

namespace {

const CCArrayKind* subItemKind() { return CC_ARRAY_KIND(CCMenuItem); }

}  // namespace

CCMenuItemToggle::CCMenuItemToggle() : m_uSelectedIndex(0) {}

CCMenuItemToggle* CCMenuItemToggle::create(CCMenuItem* item) {
    return ccCreate<CCMenuItemToggle>([&](CCMenuItemToggle* toggle) {
        toggle->initWithItem(item);
        return true;
    });
}

CCMenuItemToggle* CCMenuItemToggle::createWithTarget(CCObject* listener, SEL_MenuHandler selector,
                                                     CCArray* menuItems) {
    return ccCreate<CCMenuItemToggle>([&](CCMenuItemToggle* toggle) {
        toggle->initWithTarget(listener, selector, menuItems);
        return true;
    });
}

bool CCMenuItemToggle::initWithItem(CCMenuItem* item) {
    // Even a single item goes into an array; a null item leaves it empty, so no sub-item is shown
    // until one is added and the toggle is activated.
    CCArray* items = CCArray::create();
    if (item)
        items->addObject(item);
    return initWithTarget(nullptr, nullptr, items);
}

bool CCMenuItemToggle::initWithTarget(CCObject* listener, SEL_MenuHandler selector, CCArray* menuItems) {
    CCMenuItem::initWithTarget(listener, selector);
    // A new array, so later changes to the caller's menuItems array do not reach the toggle.
    CCArray* items = CCArray::create();
    if (menuItems)
        items->addObjectsFromArray(menuItems);
    setSubItems(items);
    // No unsigned index below the count can equal 0xFFFFFFFF, so the setSelectedIndex(0) below is
    // not skipped by its same-index check; with no sub-items the index stays there and
    // selectedItem reports none.
    m_uSelectedIndex = 0xFFFFFFFF;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenuItemToggle::addSubItem(CCMenuItem* item) {
    if (!item || refusesPart(item, "CCMenuItemToggle::addSubItem"))
        return;
    // setSubItems(null) leaves no array to append to.
    if (!m_pSubItems)
        setSubItems(CCArray::create());
    m_pSubItems->addObject(item);
}

CCMenuItem* CCMenuItemToggle::selectedItem() {
    if (!m_pSubItems || m_uSelectedIndex >= m_pSubItems->count())
        return nullptr;
    // The array is the caller's and may hold other objects, even the toggle: those count as no sub-item.
    CCMenuItem* item = dynamic_cast<CCMenuItem*>(m_pSubItems->objectAtIndex(m_uSelectedIndex));
    return item == this ? nullptr : item;
}

unsigned int CCMenuItemToggle::getSelectedIndex() { return m_uSelectedIndex; }

void CCMenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index == m_uSelectedIndex || !m_pSubItems || m_pSubItems->count() == 0)
        return;
    if (index >= m_pSubItems->count())
        return;
    CCMenuItem* item = dynamic_cast<CCMenuItem*>(m_pSubItems->objectAtIndex(index));
    if (!item || item == this) {
        CCLog("CCMenuItemToggle: sub-item %u is no menu item of its own; the index stays %u", index,
              m_uSelectedIndex);
        return;
    }
    m_uSelectedIndex = index;
    // Without cleanup: the sub-item keeps its actions while it is not shown.
    if (CCNode* current = getChildByTag(kCCCurrentItemTag))
        current->removeFromParentAndCleanup(false);
    // The fixed tag is how the next change finds the shown sub-item to remove it.
    addChild(item, 0, kCCCurrentItemTag);
    // The toggle takes the sub-item's size: a 40 x 20 item is placed at (20, 10), the middle of
    // the toggle's new 40 x 20 size.
    const CCSize& size = item->getContentSize();
    setContentSize(size);
    item->setPosition(ccp(size.width / 2, size.height / 2));
}

CCArray* CCMenuItemToggle::getSubItems() { return m_pSubItems; }

void CCMenuItemToggle::setSubItems(CCArray* subItems) {
    // Read as menu items from now on: the array takes no other kind, and another owner's is copied.
    m_pSubItems.keep(subItems, subItemKind(), "CCMenuItemToggle::setSubItems");
}

void CCMenuItemToggle::activate() {
    if (m_bEnabled && m_pSubItems && m_pSubItems->count() > 0) {
        // From "no sub-item shown" (index past the end) the first activation shows sub-item 0.
        unsigned int next =
            m_uSelectedIndex >= m_pSubItems->count() ? 0 : (m_uSelectedIndex + 1) % m_pSubItems->count();
        setSelectedIndex(next);
    }
    // The base activation runs after the switch, so a listener reads the new index; it is called
    // even when the toggle is disabled or empty.
    CCMenuItem::activate();
}

void CCMenuItemToggle::selected() {
    // The toggle's own state changes first; only the shown sub-item follows, and hidden ones keep
    // theirs.
    CCMenuItem::selected();
    if (CCMenuItem* item = selectedItem())
        item->selected();
}

void CCMenuItemToggle::unselected() {
    CCMenuItem::unselected();
    if (CCMenuItem* item = selectedItem())
        item->unselected();
}

void CCMenuItemToggle::setEnabled(bool enabled) {
    // A repeated value returns early, so sub-items whose state was set apart from the toggle are
    // left alone.
    if (m_bEnabled == enabled)
        return;
    CCMenuItem::setEnabled(enabled);
    if (!m_pSubItems)
        return;
    // Hidden sub-items follow too, so the one shown after a later switch is in the same state.
    for (unsigned int i = 0; i < m_pSubItems->count(); ++i)
        if (auto* item = dynamic_cast<CCMenuItem*>(m_pSubItems->objectAtIndex(i)); item && item != this)
            item->setEnabled(enabled);
}

void CCMenuItemToggle::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (!m_pSubItems)
        return;
    for (unsigned int i = 0; i < m_pSubItems->count(); ++i) {
        if (auto* item = dynamic_cast<CCNode*>(m_pSubItems->objectAtIndex(i)))
            kept.push_back(item);
    }
}

}  // namespace tessera
