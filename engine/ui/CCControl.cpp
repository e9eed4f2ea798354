/*
 * Keeps a control's state flags and routes its events. Subclasses call sendActionsForControlEvents
 * with a mask, which walks it bit by bit: first the CCInvocation list stored for that bit in
 * m_pDispatchTable, then any script handler in m_mapHandleOfControlEvent. Registration splits a
 * mask into single bits and goes through invocationListForEvent, which creates each bit's list
 * lazily. That needs the table built by init; before init, registration logs and does nothing.
 * Each state setter ends in needsLayout so subclasses can redraw. Hit tests widen small boxes to
 * 80 x 80 points.
 */
#include "engine/ui/CCControl.h"

#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCKeepAlive.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/CCDirector.h"
#include "engine/CCScriptSupport.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"

namespace tessera::extension {

namespace {

// All nine event bits: (1 << 9) - 1 = 0x1FF. Anything above that is outside the enum.
constexpr int kKnownEvents = (1 << kControlEventTotalNumber) - 1;
// Smaller controls are widened to this many points in each direction for hit tests.
constexpr float kMinimumHitSide = 80.0f;

// Logs only; callers still act on the known bits. A mask of 0x220 logs 0x200 and keeps the
// TouchUpInside bit 0x20.
void warnUnknownBits(const char* operation, CCControlEvent mask) {
    if (mask & ~kKnownEvents) {
        CCLog("CCControl::%s: ignoring unknown control event bits 0x%x", operation,
              static_cast<unsigned int>(mask & ~kKnownEvents));
    }
}

}  // namespace

CCControl::CCControl() = default;

CCControl::~CCControl() { m_mapHandleOfControlEvent.clear(); }

bool CCControl::init() {
    // Leaving the highlight can stop a running zoom, a live control's last holder when it is initialised
    // again.
    CCKeepAlive keepAlive(this);
    // Fails before any state is touched.
    if (!CCLayer::init())
        return false;
    m_eState = CCControlStateNormal;
    // setEnabled(true) sets the state to Normal before the selected and highlighted flags are
    // cleared. Each of these calls also reaches needsLayout.
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    setTouchPriority(1);
    // A fresh table on each init, so invocations registered before a second init are no longer
    // reached.
    m_pDispatchTable.adopt(new CCDictionary());
    m_mapHandleOfControlEvent.clear();
    return true;
}

void CCControl::onEnter() { CCLayer::onEnter(); }

void CCControl::onExit() { CCLayer::onExit(); }

void CCControl::registerWithTouchDispatcher() {
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    // Without a dispatcher nothing is registered, and the control gets no touches.
    if (!dispatcher)
        return;
    // A control always takes single touches; the multi-touch flag of a script entry has no effect here.
    if (CCTouchScriptHandlerEntry* entry = getScriptTouchHandlerEntry()) {
        dispatcher->addTargetedDelegate(this, entry->getPriority(), entry->getSwallowsTouches());
    } else {
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

void CCControl::setOpacityModifyRGB(bool opacityModifyRGB) {
    m_bOpacityModifyRGB = opacityModifyRGB;
    CCArray* children = getChildren();
    if (!children)
        return;
    // Children that take no colour are skipped. Grandchildren are not reached.
    for (unsigned int i = 0; i < children->count(); ++i) {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i))) {
            rgba->setOpacityModifyRGB(opacityModifyRGB);
        }
    }
}

void CCControl::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    // Disabling overwrites a highlighted or selected state value, and enabling always returns to
    // Normal.
    m_eState = enabled ? CCControlStateNormal : CCControlStateDisabled;
    needsLayout();
}

void CCControl::setSelected(bool selected) {
    m_bSelected = selected;
    needsLayout();
}

void CCControl::setHighlighted(bool highlighted) {
    m_bHighlighted = highlighted;
    needsLayout();
}

bool CCControl::hasVisibleParents() {
    // Walks up to the root. It returns true for a control with no parent and false at the first
    // hidden ancestor. The control's own visibility is not checked.
    for (CCNode* parent = getParent(); parent; parent = parent->getParent()) {
        if (!parent->isVisible())
            return false;
    }
    return true;
}

void CCControl::sendActionsForControlEvents(CCControlEvent controlEvents) {
    warnUnknownBits("sendActionsForControlEvents", controlEvents);
    // A target or a script handler may release the last hold on the control (removing it from its parent).
    CCRefPtr<CCControl> keepAlive(this);
    // Bits are taken in ascending order, so for TouchDown | ValueChanged the TouchDown actions run
    // first.
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        const int bit = 1 << i;
        if (!(controlEvents & bit))
            continue;
        if (CCArray* list = invocationListForEvent(bit)) {
            // Walked over a retained copy: an action may add or remove registrations of this event, which
            // then take effect at the next send.
            std::vector<CCRefPtr<CCInvocation>> invocations;
            for (unsigned int k = 0; k < list->count(); ++k)
                invocations.emplace_back(static_cast<CCInvocation*>(list->objectAtIndex(k)));
            for (CCInvocation* invocation : invocations)
                invocation->invoke(this);
        }
        if (getScriptType() != kScriptTypeNone) {
            // Looked up by the whole mask, not by the bit, inside the bit loop. A handler under
            // 0x21 runs after the 0x01 actions and again after the 0x20 actions, while a handler
            // under 0x01 alone is not run for that mask. A stored -1 counts as no handler.
            auto entry = m_mapHandleOfControlEvent.find(controlEvents);
            CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
            if (entry != m_mapHandleOfControlEvent.end() && entry->second != -1 && engine) {
                engine->executeEvent(entry->second, "", this, nullptr);
            }
        }
    }
}

void CCControl::addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                    CCControlEvent controlEvents) {
    warnUnknownBits("addTargetWithActionForControlEvents", controlEvents);
    // Each set bit gets its own invocation with the same target and action. Adding the same pair
    // twice gives two invocations and two calls per send.
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        const int bit = 1 << i;
        if (controlEvents & bit)
            addTargetWithActionForControlEvent(target, action, bit);
    }
}

void CCControl::addTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                                   CCControlEvent controlEvent) {
    CCArray* list = invocationListForEvent(controlEvent);
    // Only before init, when there is no table; the registration is dropped.
    if (!list) {
        CCLog("CCControl::addTargetWithActionForControlEvent: the control has not been initialised");
        return;
    }
    list->addObject(CCInvocation::create(target, action, controlEvent));
}

void CCControl::removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                       CCControlEvent controlEvents) {
    warnUnknownBits("removeTargetWithActionForControlEvents", controlEvents);
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        const int bit = 1 << i;
        if (controlEvents & bit)
            removeTargetWithActionForControlEvent(target, action, bit);
    }
}

void CCControl::removeTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                                      CCControlEvent controlEvent) {
    CCArray* list = invocationListForEvent(controlEvent);
    if (!list)
        return;
    if (!target && !action) {
        list->removeAllObjects();
        return;
    }
    // Matches are collected first so that removing them leaves the walk alone.
    std::vector<CCObject*> matches;
    for (unsigned int i = 0; i < list->count(); ++i) {
        auto* invocation = static_cast<CCInvocation*>(list->objectAtIndex(i));
        if ((!target || invocation->getTarget() == target) &&
            (!action || invocation->getAction() == action)) {
            matches.push_back(invocation);
        }
    }
    for (CCObject* match : matches)
        list->removeObject(match);
}

CCArray* CCControl::invocationListForEvent(CCControlEvent controlEvent) {
    if (!m_pDispatchTable)
        return nullptr;
    // Keyed by the event value as given. A multi-bit value gets its own list, which
    // sendActionsForControlEvents never reads since it looks up single bits.
    auto* list = static_cast<CCArray*>(m_pDispatchTable->objectForKey(static_cast<intptr_t>(controlEvent)));
    if (!list) {
        // Created on first lookup and kept in the table, so removals and sends also leave empty
        // lists behind.
        list = CCArray::createWithCapacity(1);
        m_pDispatchTable->setObject(list, static_cast<intptr_t>(controlEvent));
    }
    return list;
}

void CCControl::addHandleOfControlEvent(int handler, CCControlEvent controlEvent) {
    // A second handler under the same value replaces the first.
    m_mapHandleOfControlEvent[controlEvent] = handler;
}

void CCControl::removeHandleOfControlEvent(CCControlEvent controlEvent) {
    m_mapHandleOfControlEvent.erase(controlEvent);
}

int CCControl::getHandleOfControlEvent(CCControlEvent controlEvent) const {
    auto found = m_mapHandleOfControlEvent.find(controlEvent);
    // 0 means nothing is stored, while sendActionsForControlEvents skips only a stored -1.
    return found == m_mapHandleOfControlEvent.end() ? 0 : found->second;
}

CCPoint CCControl::getTouchLocation(CCTouch* touch) {
    if (!touch)
        return CCPointZero;
    // In node space, so (0, 0) is the control's bottom-left corner.
    return convertToNodeSpace(touch->getLocation());
}

bool CCControl::isTouchInside(CCTouch* touch) {
    if (!touch)
        return false;
    // Compared in the parent's space, which is where boundingBox is expressed.
    CCPoint location = touch->getLocation();
    // Without a parent the bounding box is already in world space.
    if (CCNode* parent = getParent())
        location = parent->convertToNodeSpace(location);
    CCRect box = boundingBox();
    // Widened about the centre: a 30 x 20 box at (100, 50) becomes 80 x 80 at (75, 20). Sides of
    // 80 or more are kept.
    if (box.size.height < kMinimumHitSide) {
        box.origin.y -= (kMinimumHitSide - box.size.height) / 2;
        box.size.height = kMinimumHitSide;
    }
    if (box.size.width < kMinimumHitSide) {
        box.origin.x -= (kMinimumHitSide - box.size.width) / 2;
        box.size.width = kMinimumHitSide;
    }
    return box.containsPoint(location);
}

}  // namespace tessera::extension
