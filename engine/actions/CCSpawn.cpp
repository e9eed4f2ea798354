/*
 * Runs two actions side by side over the longer of their durations. init pads the shorter one into
 * a sequence with a delay so both receive the same normalized time, and start, stop and update
 * forward to both parts. Copies rebuild from copies of the stored, already padded parts, so no
 * further padding is added.
 */
#include "engine/actions/CCSpawn.h"

#include "engine/CCNode.h"

#include "engine/actions/CCActionChain.h"
#include "engine/base/CCArray.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/ExtraAction.h"

namespace tessera {

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    if (!one || !two)
        return nullptr;
    return ccCreate<CCSpawn>([&](CCSpawn* spawn) {
        spawn->initWithTwoActions(one, two);
        return true;
    });
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* action1, ...) {
    va_list args;
    va_start(args, action1);
    CCSpawn* spawn = createWithVariableList(action1, args);
    va_end(args);
    return spawn;
}

CCSpawn* CCSpawn::createWithVariableList(CCFiniteTimeAction* action1, va_list args) {
    return ccChainActions<CCSpawn>(action1, args);
}

CCSpawn* CCSpawn::create(CCArray* actions) { return ccChainActions<CCSpawn>(actions); }

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    if (!one || !two)
        return false;
    float d1 = one->getDuration();
    float d2 = two->getDuration();
    initWithDuration(d1 < d2 ? d2 : d1);
    // For 2 s and 0.5 s, the second becomes a sequence of itself and a 1.5 s delay; at t = 0.5 it
    // is already finished inside that sequence while the first is halfway.
    if (d1 > d2) {
        two = CCSequence::createWithTwoActions(two, CCDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = CCSequence::createWithTwoActions(one, CCDelayTime::create(d2 - d1));
    }
    m_pOne = one;
    m_pTwo = two;
    return true;
}

CCObject* CCSpawn::copyWithZone(CCZone* zone) {
    CCSpawn* copy = ccCopyTarget<CCSpawn>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithTwoActions(ccAutoreleasedCopy(m_pOne.get()), ccAutoreleasedCopy(m_pTwo.get()));
    return copy;
}

void CCSpawn::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    m_pOne->startWithTarget(target);
    m_pTwo->startWithTarget(target);
}

void CCSpawn::stop() {
    m_pOne->stop();
    m_pTwo->stop();
    CCActionInterval::stop();
}

void CCSpawn::update(float t) {
    if (m_pOne)
        m_pOne->update(t);
    if (m_pTwo)
        m_pTwo->update(t);
}

// Reverses the padded parts, so in the shorter part the reverse of its padding delay comes before
// its own reverse.
CCSpawn* CCSpawn::reverse() { return createWithTwoActions(m_pOne->reverse(), m_pTwo->reverse()); }

}  // namespace tessera
