#include "engine/actions/CCActionManager.h"

#include <uthash.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/CCNode.h"
#include "engine/base/CCSet.h"
#include "engine/actions/CCAction.h"

namespace tessera {

struct _hashElement {
    ccArray* actions;
    CCObject* target;
    unsigned int actionIndex;
    CCAction* currentAction;
    bool currentActionSalvaged;
    bool paused;
    UT_hash_handle hh;
};

CCActionManager::CCActionManager() : m_pTargets(nullptr), m_pCurrentTarget(nullptr), m_bCurrentTargetSalvaged(false) {}

CCActionManager::~CCActionManager() { removeAllActions(); }

void CCActionManager::deleteHashElement(_hashElement* element) {
    CCObject* target = element->target;
    ccArrayFree(element->actions);
    HASH_DEL(m_pTargets, element);
    free(element);
    // Last: the target's destructor may call back into the manager.
    target->release();
}

void CCActionManager::actionAllocWithHashElement(_hashElement* element) {
    if (!element->actions)
        element->actions = ccArrayNew(4);
    else if (element->actions->count == element->actions->capacity)
        ccArrayDoubleCapacity(element->actions);
}

void CCActionManager::removeActionAtIndex(unsigned int index, _hashElement* element) {
    CCAction* action = static_cast<CCAction*>(element->actions->items[index]);
    if (action == element->currentAction && !element->currentActionSalvaged) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    ccArrayRemoveObjectAtIndex(element->actions, index, true);

    // Keeps update()'s loop on the action that moved into the freed place; from 0 it wraps and the loop's
    // increment brings it back.
    if (element->actionIndex >= index) element->actionIndex--;

    if (element->actions->count == 0) {
        if (m_pCurrentTarget == element)
            m_bCurrentTargetSalvaged = true;
        else
            deleteHashElement(element);
    }
}

void CCActionManager::pauseTarget(CCObject* target) {
    if (!target) return;
    _hashElement* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (element) element->paused = true;
}

void CCActionManager::resumeTarget(CCObject* target) {
    if (!target) return;
    _hashElement* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (element) element->paused = false;
}

CCSet* CCActionManager::pauseAllRunningActions() {
    CCSet* paused = new CCSet();
    paused->autorelease();
    for (_hashElement* element = m_pTargets; element; element = static_cast<_hashElement*>(element->hh.next)) {
        if (!element->paused) {
            element->paused = true;
            paused->addObject(element->target);
        }
    }
    return paused;
}

void CCActionManager::resumeTargets(CCSet* targetsToResume) {
    if (!targetsToResume) return;
    for (CCSetIterator it = targetsToResume->begin(); it != targetsToResume->end(); ++it) resumeTarget(*it);
}

void CCActionManager::addAction(CCAction* action, CCNode* target, bool paused) {
    if (!action || !target) {
        CCLog("CCActionManager::addAction: refused an action without %s", action ? "a target" : "an action");
        return;
    }
    // Stepping one action object twice a frame, or under two targets, would corrupt both.
    CCObject* previous = static_cast<CCObject*>(action->getOriginalTarget());
    if (previous) {
        _hashElement* held = nullptr;
        HASH_FIND_PTR(m_pTargets, &previous, held);
        if (held && held->actions && ccArrayContainsObject(held->actions, action)) {
            CCLog("CCActionManager::addAction: refused an action that is already running");
            return;
        }
    }

    CCObject* key = static_cast<CCObject*>(target);
    _hashElement* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &key, element);
    if (!element) {
        element = static_cast<_hashElement*>(calloc(1, sizeof(*element)));
        element->paused = paused;
        key->retain();
        element->target = key;
        HASH_ADD_PTR(m_pTargets, target, element);
    }

    actionAllocWithHashElement(element);
    ccArrayAppendObject(element->actions, action);
    action->startWithTarget(target);
}

void CCActionManager::removeAllActions() {
    for (_hashElement* element = m_pTargets; element;) {
        _hashElement* next = static_cast<_hashElement*>(element->hh.next);
        removeAllActionsFromTarget(element->target);
        element = next;
    }
}

void CCActionManager::removeAllActionsFromTarget(CCObject* target) {
    if (!target) return;
    _hashElement* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (!element) return;

    if (ccArrayContainsObject(element->actions, element->currentAction) && !element->currentActionSalvaged) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    ccArrayRemoveAllObjects(element->actions);
    if (m_pCurrentTarget == element)
        m_bCurrentTargetSalvaged = true;
    else
        deleteHashElement(element);
}

void CCActionManager::removeAction(CCAction* action) {
    if (!action) return;
    CCObject* target = static_cast<CCObject*>(action->getOriginalTarget());
    if (!target) return;
    _hashElement* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (!element) return;
    unsigned int index = ccArrayGetIndexOfObject(element->actions, action);
    if (index != CC_INVALID_INDEX) removeActionAtIndex(index, element);
}

void CCActionManager::removeActionByTag(unsigned int tag, CCObject* target) {
    if (!target) return;
    _hashElement* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (!element) return;

    unsigned int limit = element->actions->count;
    for (unsigned int i = 0; i < limit; ++i) {
        CCAction* action = static_cast<CCAction*>(element->actions->items[i]);
        if (static_cast<unsigned int>(action->getTag()) == tag &&
            static_cast<CCObject*>(action->getOriginalTarget()) == target) {
            removeActionAtIndex(i, element);
            return;
        }
    }
}

CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* target) {
    if (!target) return nullptr;
    _hashElement* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (!element || !element->actions) return nullptr;
    for (unsigned int i = 0; i < element->actions->count; ++i) {
        CCAction* action = static_cast<CCAction*>(element->actions->items[i]);
        if (static_cast<unsigned int>(action->getTag()) == tag) return action;
    }
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* target) {
    if (!target) return 0;
    _hashElement* element = nullptr;
    HASH_FIND_PTR(m_pTargets, &target, element);
    if (!element || !element->actions) return 0;
    return element->actions->count;
}

void CCActionManager::update(float dt) {
    // The current record is never deleted during its turn (salvaged instead) and its successor is read only
    // after the turn, so records deleted by the actions' callbacks are already unlinked.
    for (_hashElement* element = m_pTargets; element;) {
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;

        if (!element->paused) {
            // The count is re-read on every pass: actions added during the turn run in it.
            for (element->actionIndex = 0; element->actionIndex < element->actions->count;
                 ++element->actionIndex) {
                element->currentAction = static_cast<CCAction*>(element->actions->items[element->actionIndex]);
                if (!element->currentAction) continue;

                element->currentActionSalvaged = false;
                element->currentAction->step(dt);

                if (element->currentActionSalvaged) {
                    // Removed during its own step: drop the extra reference; it is neither tested nor stopped.
                    element->currentAction->release();
                } else if (element->currentAction->isDone()) {
                    CCAction* finished = element->currentAction;
                    finished->stop();
                    element->currentAction = nullptr;
                    removeAction(finished);
                }
                element->currentAction = nullptr;
            }
        }

        _hashElement* next = static_cast<_hashElement*>(element->hh.next);
        if (m_bCurrentTargetSalvaged && element->actions->count == 0) deleteHashElement(element);
        element = next;
    }
    m_pCurrentTarget = nullptr;
}

}  // namespace tessera
