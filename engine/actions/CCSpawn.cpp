#include "engine/actions/CCSpawn.h"

#include "engine/CCArray.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/ExtraAction.h"

namespace tessera {

CCSpawn::~CCSpawn() {
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
}

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    if (!one || !two) return nullptr;
    CCSpawn* spawn = new CCSpawn();
    spawn->initWithTwoActions(one, two);
    spawn->autorelease();
    return spawn;
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* action1, ...) {
    va_list args;
    va_start(args, action1);
    CCSpawn* spawn = createWithVariableList(action1, args);
    va_end(args);
    return spawn;
}

CCSpawn* CCSpawn::createWithVariableList(CCFiniteTimeAction* action1, va_list args) {
    if (!action1) return nullptr;
    CCFiniteTimeAction* chain = action1;
    bool alone = true;
    while (CCFiniteTimeAction* next = va_arg(args, CCFiniteTimeAction*)) {
        chain = createWithTwoActions(chain, next);
        alone = false;
    }
    if (alone) return createWithTwoActions(chain, ExtraAction::create());
    return static_cast<CCSpawn*>(chain);
}

CCSpawn* CCSpawn::create(CCArray* actions) {
    if (!actions || actions->count() == 0) return nullptr;
    CCFiniteTimeAction* chain = dynamic_cast<CCFiniteTimeAction*>(actions->objectAtIndex(0));
    if (!chain) return nullptr;
    if (actions->count() == 1) return createWithTwoActions(chain, ExtraAction::create());
    for (unsigned int i = 1; i < actions->count(); ++i) {
        chain = createWithTwoActions(chain, dynamic_cast<CCFiniteTimeAction*>(actions->objectAtIndex(i)));
        if (!chain) return nullptr;
    }
    return static_cast<CCSpawn*>(chain);
}

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
    if (!one || !two) return false;
    float d1 = one->getDuration();
    float d2 = two->getDuration();
    initWithDuration(d1 < d2 ? d2 : d1);
    if (d1 > d2) {
        two = CCSequence::createWithTwoActions(two, CCDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = CCSequence::createWithTwoActions(one, CCDelayTime::create(d2 - d1));
    }
    one->retain();
    two->retain();
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
    m_pOne = one;
    m_pTwo = two;
    return true;
}

CCObject* CCSpawn::copyWithZone(CCZone* zone) {
    CCSpawn* copy = ccCopyTarget<CCSpawn>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithTwoActions(ccAutoreleasedCopy(m_pOne), ccAutoreleasedCopy(m_pTwo));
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
    if (m_pOne) m_pOne->update(t);
    if (m_pTwo) m_pTwo->update(t);
}

CCSpawn* CCSpawn::reverse() {
    return createWithTwoActions(m_pOne->reverse(), m_pTwo->reverse());
}

}  // namespace tessera
