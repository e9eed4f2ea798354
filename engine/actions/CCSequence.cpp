/*
 * Plays two actions in turn inside one interval: startWithTarget computes the split, the first
 * action's share of normalized time, and update routes each time to the part it falls in, rescaled
 * to that part's 0..1. m_last records the part last updated, so each part is started on entry and
 * finished or rewound on exit, even when one step jumps over a part. Longer lists become nested
 * pairs.
 */
#include "engine/actions/CCSequence.h"

#include "engine/CCNode.h"

#include "engine/actions/CCActionChain.h"
#include "engine/base/CCArray.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/actions/ExtraAction.h"

namespace tessera {

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    if (!one || !two)
        return nullptr;
    return ccCreate<CCSequence>([&](CCSequence* sequence) {
        sequence->initWithTwoActions(one, two);
        return true;
    });
}

CCSequence* CCSequence::create(CCFiniteTimeAction* action1, ...) {
    va_list args;
    va_start(args, action1);
    CCSequence* sequence = createWithVariableList(action1, args);
    va_end(args);
    return sequence;
}

CCSequence* CCSequence::createWithVariableList(CCFiniteTimeAction* action1, va_list args) {
    return ccChainActions<CCSequence>(action1, args);
}

CCSequence* CCSequence::create(CCArray* actions) { return ccChainActions<CCSequence>(actions); }

bool CCSequence::initWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    if (!one || !two)
        return false;
    initWithDuration(one->getDuration() + two->getDuration());
    m_pActions[0] = one;
    m_pActions[1] = two;
    return true;
}

CCObject* CCSequence::copyWithZone(CCZone* zone) {
    CCSequence* copy = ccCopyTarget<CCSequence>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithTwoActions(ccAutoreleasedCopy(m_pActions[0].get()),
                             ccAutoreleasedCopy(m_pActions[1].get()));
    return copy;
}

void CCSequence::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // Parts of 1 s and 3 s give a split of 0.25.
    m_fSplit = m_pActions[0]->getDuration() / m_fDuration;
    m_last = -1;
}

void CCSequence::stop() {
    // Just the part last updated is stopped; m_last is -1 before the first update.
    if (m_last != -1)
        m_pActions[m_last]->stop();
    CCActionInterval::stop();
}

void CCSequence::update(float t) {
    int found = 0;
    float newTime = 0.0f;
    if (t < m_fSplit) {
        found = 0;
        // Guards the division; with a split of 0.25, t = 0.1 maps to 0.4.
        newTime = m_fSplit != 0.0f ? t / m_fSplit : 1.0f;
    } else {
        found = 1;
        // With a split of 0.25, t = 0.625 maps to (0.625 - 0.25) / 0.75 = 0.5 in the second part.
        newTime = m_fSplit == 1.0f ? 1.0f : (t - m_fSplit) / (1.0f - m_fSplit);
    }

    if (found == 1) {
        if (m_last == -1) {
            // The first part was skipped over: it still gets its start and end.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            // Leaving the first part: it is finished at its end time before the second starts.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    } else if (m_last == 1) {
        // Time ran backwards (under a reverse-time action).
        m_pActions[1]->update(0.0f);
        m_pActions[1]->stop();
    }

    // An instant part is always done: this applies it once.
    if (found == m_last && m_pActions[found]->isDone())
        return;

    if (found != m_last)
        m_pActions[found]->startWithTarget(m_pTarget);
    m_pActions[found]->update(newTime);
    m_last = found;
}

CCSequence* CCSequence::reverse() {
    CCFiniteTimeAction* second = m_pActions[1]->reverse();
    CCFiniteTimeAction* first = m_pActions[0]->reverse();
    return createWithTwoActions(second, first);
}

}  // namespace tessera
