#include "scripting/CCLuaEngine.h"

#include "engine/CCNode.h"
#include "engine/CCNotificationCenter.h"

namespace tessera {

namespace {
CCLuaEngine* s_defaultEngine = nullptr;
}  // namespace

CCLuaEngine* CCLuaEngine::defaultEngine() {
    if (!s_defaultEngine) s_defaultEngine = new CCLuaEngine();
    return s_defaultEngine;
}

CCLuaEngine::CCLuaEngine() : m_stack(CCLuaStack::create()) { m_stack->retain(); }

CCLuaEngine::~CCLuaEngine() {
    CC_SAFE_RELEASE(m_stack);
    if (s_defaultEngine == this) s_defaultEngine = nullptr;
}

void CCLuaEngine::addSearchPath(const char* path) { m_stack->addSearchPath(path); }

void CCLuaEngine::addLuaLoader(lua_CFunction loader) { m_stack->addLuaLoader(loader); }

void CCLuaEngine::removeScriptObjectByCCObject(CCObject* object) { m_stack->removeScriptObjectByCCObject(object); }

void CCLuaEngine::removeScriptHandler(int handler) { m_stack->removeScriptHandler(handler); }

int CCLuaEngine::reallocateScriptHandler(int handler) {
    int result = m_stack->reallocateScriptHandler(handler);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeString(const char* codes) {
    int result = m_stack->executeString(codes);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeScriptFile(const char* filename) {
    int result = m_stack->executeScriptFile(filename);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeGlobalFunction(const char* functionName) {
    int result = m_stack->executeGlobalFunction(functionName);
    m_stack->clean();
    return result;
}

bool CCLuaEngine::handleAssert(const char* msg) {
    bool result = m_stack->handleAssert(msg);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeSchedule(int handler, float dt, CCNode* node) {
    if (!handler) return 0;
    m_stack->pushFloat(dt);
    int result = m_stack->executeFunctionByHandler(handler, 1);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeEvent(int handler, const char* eventName, CCObject* source, const char* sourceTypeName) {
    m_stack->pushString(eventName);
    int numArgs = 1;
    if (source) {
        m_stack->pushCCObject(source, sourceTypeName ? sourceTypeName : "CCObject");
        ++numArgs;
    }
    int result = m_stack->executeFunctionByHandler(handler, numArgs);
    m_stack->clean();
    return result;
}

}  // namespace tessera

namespace tessera {

int CCLuaEngine::executeNodeEvent(CCNode* node, int action) {
    static const char* const kActionNames[] = {"enter", "exit", "enterTransitionFinish", "exitTransitionStart",
                                               "cleanup"};
    int handler = node->getScriptHandler();
    if (!handler || action < 0 || action > kCCNodeOnCleanup) return 0;
    m_stack->pushString(kActionNames[action]);
    int result = m_stack->executeFunctionByHandler(handler, 1);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeNotificationEvent(CCNotificationCenter* notificationCenter, const char* name) {
    int handler = notificationCenter->getObserverHandlerByName(name);
    if (handler <= 0) return 0;
    m_stack->pushString(name);
    int result = m_stack->executeFunctionByHandler(handler, 1);
    m_stack->clean();
    return result;
}

// The sources of these events (layers, touches, menu items, call-func actions, edit boxes, textures)
// are not part of the engine yet; each is connected here by the change that adds its class. Until then
// nothing is called.
int CCLuaEngine::executeMenuItemEvent(CCMenuItem*) { return 0; }
int CCLuaEngine::executeCallFuncActionEvent(CCCallFunc*, CCObject*) { return 0; }
int CCLuaEngine::executeLayerTouchesEvent(CCLayer*, int, CCSet*) { return 0; }
int CCLuaEngine::executeLayerTouchEvent(CCLayer*, int, CCTouch*) { return 0; }
int CCLuaEngine::executeLayerKeypadEvent(CCLayer*, int) { return 0; }
int CCLuaEngine::executeEditBoxEvent(extension::CCEditBox*, int) { return 0; }
int CCLuaEngine::executeAccelerometerEvent(CCLayer*, CCAcceleration*) { return 0; }
int CCLuaEngine::executeTextureEvent(int, CCTexture2D*) { return 0; }

}  // namespace tessera
