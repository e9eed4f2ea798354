#include "engine/CCScriptSupport.h"

namespace tessera {

namespace {
CCScriptEngineManager* s_pSharedScriptEngineManager = nullptr;
// Shared by every entry kind: consecutive entries get consecutive ids, the first gets 1.
int s_nEntryIdCounter = 0;
}  // namespace

CCScriptEngineManager* CCScriptEngineManager::sharedManager() {
    if (!s_pSharedScriptEngineManager)
        s_pSharedScriptEngineManager = new CCScriptEngineManager();
    return s_pSharedScriptEngineManager;
}

void CCScriptEngineManager::purgeSharedManager() {
    delete s_pSharedScriptEngineManager;
    s_pSharedScriptEngineManager = nullptr;
}

CCScriptEngineManager::~CCScriptEngineManager() { removeScriptEngine(); }

void CCScriptEngineManager::setScriptEngine(CCScriptEngineProtocol* scriptEngine) {
    if (scriptEngine == m_pScriptEngine.get())
        return;
    removeScriptEngine();
    m_pScriptEngine.reset(scriptEngine);
}

void CCScriptEngineManager::removeScriptEngine() {
    // Cleared before the delete so that objects destroyed by the engine's destructor do not call back into
    // it.
    std::unique_ptr<CCScriptEngineProtocol> old = std::move(m_pScriptEngine);
}

CCScriptHandlerEntry::CCScriptHandlerEntry(int handler)
    : m_nHandler(handler), m_nEntryId(++s_nEntryIdCounter) {}

CCScriptHandlerEntry* CCScriptHandlerEntry::create(int handler) {
    CCScriptHandlerEntry* entry = new CCScriptHandlerEntry(handler);
    entry->autorelease();
    return entry;
}

CCScriptHandlerEntry::~CCScriptHandlerEntry() {
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine)
        engine->removeScriptHandler(m_nHandler);
}

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::create(int handler, bool isMultiTouches, int priority,
                                                             bool swallowsTouches) {
    CCTouchScriptHandlerEntry* entry = new CCTouchScriptHandlerEntry(handler);
    entry->m_bIsMultiTouches = isMultiTouches;
    entry->m_nPriority = priority;
    entry->m_bSwallowsTouches = swallowsTouches;
    entry->autorelease();
    return entry;
}

// CCSchedulerScriptHandlerEntry is defined beside the scheduler, whose timer it owns.

}  // namespace tessera
