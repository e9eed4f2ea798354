#include "engine/actions/CCCallFuncN.h"

#include "engine/CCNode.h"
#include "engine/base/CCTypeInfo.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCKeepAlive.h"

namespace tessera {

CCCallFuncN* CCCallFuncN::create(int handler) {
    CCCallFuncN* action = new CCCallFuncN();
    action->m_nScriptHandler = handler;
    action->autorelease();
    return action;
}

CCCallFuncN* CCCallFuncN::create(CCObject* selectorTarget, SEL_CallFuncN selector) {
    return ccCreate<CCCallFuncN>(
        [&](CCCallFuncN* action) { return action->initWithTarget(selectorTarget, selector); });
}

bool CCCallFuncN::initWithTarget(CCObject* selectorTarget, SEL_CallFuncN selector) {
    if (!setTargetCallback(selectorTarget))
        return false;
    m_pCallFuncN = selector;
    return true;
}

uint32_t CCCallFuncN::getClassTypeInfo() { return ccTypeKeyOf<CCCallFunc>(); }

CCObject* CCCallFuncN::copyWithZone(CCZone* zone) {
    CCCallFuncN* copy = ccCopyTarget<CCCallFuncN>(zone);
    CCZone own(copy);
    CCCallFunc::copyWithZone(&own);
    copy->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    return copy;
}

void CCCallFuncN::execute() {
    // The target's callback may stop the actions that hold this one; its script handler still runs.
    CCKeepAlive keepAlive(this);
    // Through locals: GCC's sanitizer misreads a member-pointer call made straight on inherited members.
    CCObject* selectorTarget = m_pSelectorTarget;
    SEL_CallFuncN selector = m_pCallFuncN;
    CCNode* node = m_pTarget;
    if (selector && selectorTarget)
        (selectorTarget->*selector)(node);
    callScriptHandler(m_pTarget);
}

}  // namespace tessera
