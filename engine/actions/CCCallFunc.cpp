/*
 * Implements call-func actions. When run, they call a member function on a retained object and/or
 * a script function that the script engine holds by id. update runs execute once. Copies share the
 * selector target and ask the engine for a separate handler id. The destructor removes the
 * action's own id through the engine.
 */
#include "engine/actions/CCCallFunc.h"

#include "engine/CCScriptSupport.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCKeepAlive.h"

namespace tessera {

namespace {
CCScriptEngineProtocol* scriptEngine() { return CCScriptEngineManager::sharedManager()->getScriptEngine(); }
}  // namespace

CCCallFunc::~CCCallFunc() {
    // Id 0 means no handler, and nothing is removed.
    if (m_nScriptHandler != 0) {
        if (CCScriptEngineProtocol* engine = scriptEngine())
            engine->removeScriptHandler(m_nScriptHandler);
    }
}

CCCallFunc* CCCallFunc::create(int handler) {
    CCCallFunc* action = new CCCallFunc();
    action->m_nScriptHandler = handler;
    action->autorelease();
    return action;
}

CCCallFunc* CCCallFunc::create(CCObject* selectorTarget, SEL_CallFunc selector) {
    CCCallFunc* action = new CCCallFunc();
    // The base setTargetCallback always returns true, but an override may refuse. The action is
    // then deleted rather than autoreleased, and create returns null.
    if (!action->setTargetCallback(selectorTarget)) {
        delete action;
        return nullptr;
    }
    action->m_pCallFunc = selector;
    action->autorelease();
    return action;
}

bool CCCallFunc::setTargetCallback(CCObject* selectorTarget) {
    m_pSelectorTarget = selectorTarget;
    return true;
}

void CCCallFunc::copyScriptHandlerTo(CCCallFunc* copy) const {
    // Ids below 1 are treated as no handler and are not copied.
    if (m_nScriptHandler < 1)
        return;
    CCScriptEngineProtocol* engine = scriptEngine();
    // Without a script engine there is no function to share; an id the engine cannot refile is no handler.
    int handler = engine ? engine->reallocateScriptHandler(m_nScriptHandler) : 0;
    // Negative results from the engine are stored as 0, so the copy's destructor and
    // callScriptHandler both skip it.
    copy->m_nScriptHandler = handler > 0 ? handler : 0;
}

CCObject* CCCallFunc::copyWithZone(CCZone* zone) {
    CCCallFunc* copy = ccCopyTarget<CCCallFunc>(zone);
    CCZone own(copy);
    CCActionInstant::copyWithZone(&own);
    copy->setTargetCallback(m_pSelectorTarget);
    copy->m_pCallFunc = m_pCallFunc;
    copyScriptHandlerTo(copy);
    return copy;
}

void CCCallFunc::update(float) { execute(); }

void CCCallFunc::callScriptHandler(CCObject* argument) {
    if (m_nScriptHandler == 0)
        return;
    if (CCScriptEngineProtocol* engine = scriptEngine())
        engine->executeCallFuncActionEvent(this, argument);
}

void CCCallFunc::execute() {
    // The target's callback may stop the actions that hold this one; its script handler still runs.
    CCKeepAlive keepAlive(this);
    // Both the selector and its object must be set; either one alone calls nothing.
    if (m_pCallFunc && m_pSelectorTarget)
        (m_pSelectorTarget->*m_pCallFunc)();
    callScriptHandler(nullptr);
}

}  // namespace tessera
