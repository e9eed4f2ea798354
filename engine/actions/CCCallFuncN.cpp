#include "engine/actions/CCCallFuncN.h"

#include "engine/CCNode.h"
#include "engine/CCTypeInfo.h"
#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCCallFuncN* CCCallFuncN::create(int handler) {
    CCCallFuncN* action = new CCCallFuncN();
    action->m_nScriptHandler = handler;
    action->autorelease();
    return action;
}

CCCallFuncN* CCCallFuncN::create(CCObject* selectorTarget, SEL_CallFuncN selector) {
    CCCallFuncN* action = new CCCallFuncN();
    if (!action->initWithTarget(selectorTarget, selector)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCCallFuncN::initWithTarget(CCObject* selectorTarget, SEL_CallFuncN selector) {
    if (!setTargetCallback(selectorTarget)) return false;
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
    if (m_pCallFuncN && m_pSelectorTarget) (m_pSelectorTarget->*m_pCallFuncN)(m_pTarget);
    callScriptHandler(m_pTarget);
}

}  // namespace tessera
