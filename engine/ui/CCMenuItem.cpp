/*
 * Implements the base menu item. A hit box is derived from position, content size and anchor.
 * Activation calls the native selector on the weakly held listener, then passes the item to the
 * script engine. Selection only flips a flag here; subclasses add visuals on top of selected,
 * unselected and setEnabled. The item owns its script tap handler id: registering a new one
 * releases the old one, and the destructor releases the last.
 */
#include "engine/ui/CCMenuItem.h"

#include "engine/base/CCKeepAlive.h"
#include "engine/base/CCPointExtension.h"
#include "engine/CCScriptSupport.h"

namespace tessera {

// Items start disabled. Only initWithTarget turns them on, so an item built without it ignores
// activate.
CCMenuItem::CCMenuItem()
    : m_bSelected(false), m_bEnabled(false), m_pfnSelector(nullptr), m_nScriptTapHandler(0) {}

CCMenuItem::~CCMenuItem() { unregisterScriptTapHandler(); }

CCMenuItem* CCMenuItem::create() { return create(nullptr, nullptr); }

CCMenuItem* CCMenuItem::create(CCObject* listener, SEL_MenuHandler selector) {
    return ccCreate<CCMenuItem>([&](CCMenuItem* item) {
        item->initWithTarget(listener, selector);
        return true;
    });
}

// With the anchor at the centre, rect() centres the box on the item's position.
bool CCMenuItem::initWithTarget(CCObject* listener, SEL_MenuHandler selector) {
    setAnchorPoint(ccp(0.5f, 0.5f));
    m_pListener = listener;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

// Example: position (100, 50), size 40 x 20 and anchor (0.5, 0.5) give a box with origin (80, 40)
// and size 40 x 20. Scale is not applied.
CCRect CCMenuItem::rect() {
    const CCPoint& position = getPosition();
    const CCSize& size = getContentSize();
    const CCPoint& anchor = getAnchorPoint();
    return CCRect(position.x - size.width * anchor.x, position.y - size.height * anchor.y, size.width,
                  size.height);
}

void CCMenuItem::activate() {
    if (!m_bEnabled)
        return;
    // The target's callback may remove the item (its parent held the last reference); the script handler
    // still gets it.
    CCKeepAlive keepAlive(this);
    // Both checks are needed: a listener that has gone reads null through the weak pointer, and
    // without a selector there is no native callback.
    if (m_pListener && m_pfnSelector)
        (m_pListener.get()->*m_pfnSelector)(this);
    if (getScriptType() != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
            engine->executeMenuItemEvent(this);
    }
}

void CCMenuItem::selected() { m_bSelected = true; }

void CCMenuItem::unselected() { m_bSelected = false; }

void CCMenuItem::registerScriptTapHandler(int handler) {
    // Releasing first means the engine never keeps a handler id that the item no longer refers to.
    unregisterScriptTapHandler();
    m_nScriptTapHandler = handler;
}

void CCMenuItem::unregisterScriptTapHandler() {
    // Zero means no handler, so nothing is sent to the engine.
    if (!m_nScriptTapHandler)
        return;
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeScriptHandler(m_nScriptTapHandler);
    // Cleared even without a script engine, so a later call, such as the destructor's, does
    // nothing.
    m_nScriptTapHandler = 0;
}

bool CCMenuItem::isEnabled() { return m_bEnabled; }

void CCMenuItem::setEnabled(bool enabled) { m_bEnabled = enabled; }

bool CCMenuItem::isSelected() { return m_bSelected; }

void CCMenuItem::setTarget(CCObject* listener, SEL_MenuHandler selector) {
    m_pListener = listener;
    m_pfnSelector = selector;
}

}  // namespace tessera
