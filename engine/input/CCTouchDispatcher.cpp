/*
 * Keeps two handler lists, targeted and standard, each sorted by ascending priority, and delivers
 * each touch phase from the GL view to them. touches() locks the dispatcher and walks held
 * snapshots of both lists. For each touch, targeted handlers may claim it in Began and then get
 * its later phases; a swallowing claimant ends that touch's walk and hides it from standard
 * handlers, which then receive the remaining set. Add, remove and remove-all requests made while
 * locked are queued and applied after the outermost dispatch returns: removals first, then
 * additions, then remove-all.
 */
#include "engine/input/CCTouchDispatcher.h"

#include <algorithm>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDelegate.h"
#include "engine/input/CCTouchHandler.h"

namespace tessera {

namespace {
// Comparator for std::sort; lower priority values sort first and so are called first.
bool lessPriority(const CCObject* a, const CCObject* b) {
    return static_cast<const CCTouchHandler*>(a)->getPriority() <
           static_cast<const CCTouchHandler*>(b)->getPriority();
}

// Whether an existing handler already registers exactly what a new one asks for.
bool sameRegistration(CCTouchHandler* existing, CCTouchHandler* wanted) {
    // A null existing handler means the delegate has no handler in that list (for example, it
    // switched between targeted and standard), so the queued removal must stay.
    if (!existing || existing->getPriority() != wanted->getPriority())
        return false;
    auto* a = dynamic_cast<CCTargetedTouchHandler*>(existing);
    auto* b = dynamic_cast<CCTargetedTouchHandler*>(wanted);
    // Both handlers come from the same list, so either both are targeted or neither is; standard
    // handlers match on priority alone.
    return !a || !b || a->isSwallowsTouches() == b->isSwallowsTouches();
}
}  // namespace

CCTouchDispatcher::CCTouchDispatcher() = default;

CCTouchDispatcher::~CCTouchDispatcher() = default;

// Creates the lists that the other methods use without null checks, so it must run before them; it
// also clears every queue and flag.
bool CCTouchDispatcher::init() {
    m_bDispatchEvents = true;
    m_pTargetedHandlers = CCArray::createWithCapacity(8);
    m_pStandardHandlers = CCArray::createWithCapacity(4);
    m_pHandlersToAdd = CCArray::createWithCapacity(8);
    m_handlersToRemove.clear();
    m_handlersToRemove.reserve(8);
    m_bToRemove = m_bToAdd = m_bToQuit = m_bLocked = false;
    return true;
}

void CCTouchDispatcher::forceAddHandler(CCTouchHandler* handler, CCArray* array) {
    // index counts the handlers with strictly lower priority, so a new handler goes ahead of
    // existing ones of equal priority: priorities 0, 5, 5 and a new 5 give index 1. A delegate
    // already in this list is not added again, even with another priority.
    unsigned int index = 0;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(array, obj) {
        auto* h = static_cast<CCTouchHandler*>(obj);
        if (h->getPriority() < handler->getPriority())
            ++index;
        if (h->getDelegate() == handler->getDelegate())
            return;
    }
    array->insertObject(handler, index);
}

void CCTouchDispatcher::addDelegateHandler(CCTouchHandler* handler, CCArray* array) {
    CCTouchDelegate* delegate = handler->getDelegate();
    // Unlocked means no dispatch is running, so the list can change at once.
    if (!m_bLocked) {
        forceAddHandler(handler, array);
        return;
    }
    auto queued = std::find(m_handlersToRemove.begin(), m_handlersToRemove.end(), delegate);
    if (queued != m_handlersToRemove.end()) {
        // Removed and added again within one dispatch. When the handler it has in this list already says what
        // the new one says, cancelling the removal keeps it (and the touches it claimed). Otherwise the
        // removal stays queued and the new handler follows it, so that a new priority, swallow flag or list
        // (touch mode changed from a callback) takes effect.
        if (sameRegistration(findHandler(array, delegate), handler)) {
            m_handlersToRemove.erase(queued);
            return;
        }
    }
    // Also reached when the delegate was not queued for removal. The target list is not stored and
    // is chosen again from the handler's class when the queue is flushed.
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* delegate, int priority) {
    if (!delegate)
        return;
    // When locked, the list passed here is only where an earlier handler of the delegate is looked
    // for.
    addDelegateHandler(CCStandardTouchHandler::handlerWithDelegate(delegate, priority), m_pStandardHandlers);
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate)
        return;
    addDelegateHandler(CCTargetedTouchHandler::handlerWithDelegate(delegate, priority, swallowsTouches),
                       m_pTargetedHandlers);
}

void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* delegate) {
    // Removes at most one handler per list; forceAddHandler keeps one handler per delegate per
    // list, and the break stops the walk over the array just changed.
    for (CCArray* array : {m_pStandardHandlers.get(), m_pTargetedHandlers.get()}) {
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(array, obj) {
            if (static_cast<CCTouchHandler*>(obj)->getDelegate() == delegate) {
                array->removeObject(obj);
                break;
            }
        }
    }
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* delegate) {
    if (!delegate)
        return;
    if (!m_bLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // A handler queued earlier in this same dispatch is dropped first.
    CCTouchHandler* pending = findHandler(m_pHandlersToAdd, delegate);
    if (pending) {
        m_pHandlersToAdd->removeObject(pending);
        // Cancelling the add is all when the delegate had no handler before; otherwise it must still go.
        if (!findHandler(delegate))
            return;
    }
    // Each delegate is queued only once, however many times it is removed.
    if (std::find(m_handlersToRemove.begin(), m_handlersToRemove.end(), delegate) == m_handlersToRemove.end())
        m_handlersToRemove.push_back(delegate);
    m_bToRemove = true;
}

void CCTouchDispatcher::removeAllDelegates() {
    // During a dispatch only the flag is set. The lists are emptied after the queued removals and
    // additions are applied, so handlers added during that dispatch are discarded too.
    if (m_bLocked) {
        m_bToQuit = true;
        return;
    }
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

CCTouchHandler* CCTouchDispatcher::findHandler(CCArray* array, CCTouchDelegate* delegate) {
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(array, obj) {
        auto* handler = static_cast<CCTouchHandler*>(obj);
        if (handler->getDelegate() == delegate)
            return handler;
    }
    return nullptr;
}

CCTouchHandler* CCTouchDispatcher::findHandler(CCTouchDelegate* delegate) {
    // Searches the targeted list before the standard one and returns the first match.
    if (CCTouchHandler* handler = findHandler(m_pTargetedHandlers, delegate))
        return handler;
    return findHandler(m_pStandardHandlers, delegate);
}

void CCTouchDispatcher::rearrangeHandlers(CCArray* array) {
    // Sorts the array's backing storage in place; std::sort is not stable, so handlers of equal
    // priority may change order.
    std::sort(array->array->items, array->array->items + array->array->count, lessPriority);
}

// Only the first handler found is changed, targeted before standard. Re-sorting during a dispatch
// does not disturb it because touches() walks its own snapshots.
void CCTouchDispatcher::setPriority(int priority, CCTouchDelegate* delegate) {
    CCTouchHandler* handler = findHandler(delegate);
    if (!handler || handler->getPriority() == priority)
        return;
    handler->setPriority(priority);
    rearrangeHandlers(m_pTargetedHandlers);
    rearrangeHandlers(m_pStandardHandlers);
}

void CCTouchDispatcher::touches(CCSet* touches, CCEvent* event, TouchPhase phase) {
    if (!touches) {
        CCLog("CCTouchDispatcher::touches: null touch set");
        return;
    }
    // A callback may replace the director's dispatcher, or free the set it was handed.
    CCRefPtr<CCTouchDispatcher> keepAlive(this);
    CCRefPtr<CCSet> keepTouches(touches);
    // The depth counter lets nested dispatches from callbacks share the lock; only the outermost
    // one unlocks and flushes the queues.
    m_bLocked = true;
    ++m_nDispatchDepth;

    // Rule for changes made by callbacks: while locked, additions and removals are queued and applied after
    // the outermost dispatch; the walk goes over held snapshots of the lists, so a re-sort (setPriority)
    // or a nested dispatch cannot disturb it.
    std::vector<CCRefPtr<CCTouchHandler>> targeted, standard;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pTargetedHandlers, obj) { targeted.emplace_back(static_cast<CCTouchHandler*>(obj)); }
    CCARRAY_FOREACH(m_pStandardHandlers, obj) { standard.emplace_back(static_cast<CCTouchHandler*>(obj)); }

    // Touches are removed from the set only when both kinds of handler exist, so only then is a
    // copy made; otherwise the handlers get the set passed in.
    const bool needsMutableSet = !targeted.empty() && !standard.empty();
    CCRefPtr<CCSet> touchesCopy;
    if (needsMutableSet)
        touchesCopy.adopt(touches->mutableCopy());
    CCSet* mutableTouches = needsMutableSet ? touchesCopy.get() : touches;

    if (!targeted.empty()) {
        // The set's order, from a copy that keeps each touch alive whatever a callback does to the sets.
        const std::vector<CCRefPtr<CCObject>> order(touches->set.begin(), touches->set.end());
        for (CCObject* touchObj : order) {
            auto* touch = static_cast<CCTouch*>(touchObj);
            // Handlers in priority order; each sees the touch until a swallowing handler claims
            // it.
            for (CCTouchHandler* h : targeted) {
                auto* handler = static_cast<CCTargetedTouchHandler*>(h);
                CCTouchDelegate* delegate = handler->getDelegate();
                // A handler with a null delegate is skipped.
                if (!delegate)
                    continue;
                CCSet* claimed = handler->getClaimedTouches();
                bool claimedNow = false;
                // In Began every targeted handler is asked in turn; a later phase reaches only
                // handlers that claimed this touch in Began.
                if (phase == TouchPhase::Began) {
                    if (delegate->ccTouchBegan(touch, event)) {
                        claimed->addObject(touch);
                        claimedNow = true;
                    }
                } else if (claimed->containsObject(touch)) {
                    claimedNow = true;
                    switch (phase) {
                    // Unreachable, since Began is handled above; it keeps the switch covering
                    // every phase.
                    case TouchPhase::Began:
                        break;
                    case TouchPhase::Moved:
                        delegate->ccTouchMoved(touch, event);
                        break;
                    case TouchPhase::Ended:
                        delegate->ccTouchEnded(touch, event);
                        break;
                    case TouchPhase::Cancelled:
                        delegate->ccTouchCancelled(touch, event);
                        break;
                    }
                    // After the phase that isLastTouchPhase reports as final, the claim is
                    // released, so a handler's claimed set does not keep finished touches.
                    if (isLastTouchPhase(phase))
                        claimed->removeObject(touch);
                }
                // Example: a swallowing handler at priority -1 and a non-swallowing one at 0. A
                // touch the first claims reaches neither the second nor the standard handlers; a
                // touch it declines goes on to both.
                if (claimedNow && handler->isSwallowsTouches()) {
                    if (needsMutableSet)
                        mutableTouches->removeObject(touch);
                    break;
                }
            }
        }
    }

    // Skipped when every touch was swallowed or the set is empty, so standard handlers never get
    // an empty set.
    if (!standard.empty() && mutableTouches->count() > 0) {
        for (CCTouchHandler* handler : standard) {
            CCTouchDelegate* delegate = handler->getDelegate();
            if (!delegate)
                continue;
            switch (phase) {
            case TouchPhase::Began:
                delegate->ccTouchesBegan(mutableTouches, event);
                break;
            case TouchPhase::Moved:
                delegate->ccTouchesMoved(mutableTouches, event);
                break;
            case TouchPhase::Ended:
                delegate->ccTouchesEnded(mutableTouches, event);
                break;
            case TouchPhase::Cancelled:
                delegate->ccTouchesCancelled(mutableTouches, event);
                break;
            }
        }
    }

    // A nested dispatch returns here and leaves the lock and the queues to the outermost one.
    if (--m_nDispatchDepth > 0)
        return;
    m_bLocked = false;

    // Removals run before additions, so a delegate removed and added again in one dispatch ends up
    // with its new handler.
    if (m_bToRemove) {
        m_bToRemove = false;
        for (CCTouchDelegate* delegate : m_handlersToRemove)
            forceRemoveDelegate(delegate);
        m_handlersToRemove.clear();
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        CCARRAY_FOREACH(m_pHandlersToAdd, obj) {
            auto* handler = static_cast<CCTouchHandler*>(obj);
            // The handler's class picks its list, because the list given when the handler was
            // queued is not stored.
            forceAddHandler(handler, dynamic_cast<CCTargetedTouchHandler*>(handler)
                                         ? m_pTargetedHandlers.get()
                                         : m_pStandardHandlers.get());
        }
        m_pHandlersToAdd->removeAllObjects();
    }
    // Applied last, so it also discards handlers just added from the queue.
    if (m_bToQuit) {
        m_bToQuit = false;
        m_pStandardHandlers->removeAllObjects();
        m_pTargetedHandlers->removeAllObjects();
    }
}

void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* event) {
    // While m_bDispatchEvents is false, phases are dropped; touches already claimed by targeted
    // handlers stay claimed until a later dispatch delivers their final phase.
    if (m_bDispatchEvents)
        this->touches(touches, event, TouchPhase::Began);
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* event) {
    if (m_bDispatchEvents)
        this->touches(touches, event, TouchPhase::Moved);
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* event) {
    if (m_bDispatchEvents)
        this->touches(touches, event, TouchPhase::Ended);
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* event) {
    if (m_bDispatchEvents)
        this->touches(touches, event, TouchPhase::Cancelled);
}

}  // namespace tessera
