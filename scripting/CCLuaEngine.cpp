/*
 * Turns engine events into calls of Lua functions. Each event method finds the handler id, pushes
 * the event's values onto the shared CCLuaStack and calls executeFunctionByHandler. It then
 * empties the stack and returns the converted result. Script loading and handler-management calls
 * forward to the stack and also clean up afterwards. One default engine is made lazily; it holds a
 * retained stack that its destructor releases.
 */
#include "scripting/CCLuaEngine.h"

#include "engine/input/CCAccelerometerDelegate.h"
#include "engine/CCDirector.h"
#include "engine/CCLayer.h"
#include "engine/CCNode.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/TouchPhase.h"
#include "engine/render/CCTexture2D.h"
#include "scripting/LuaConversions.h"
#include "engine/CCNotificationCenter.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/ui/CCEditBox.h"
#include "engine/ui/CCMenuItem.h"

namespace tessera {

namespace {
// Cleared by the destructor of the engine it points to, so a later defaultEngine call builds a new
// engine.
CCLuaEngine* s_defaultEngine = nullptr;
}  // namespace

CCLuaEngine* CCLuaEngine::defaultEngine() {
    if (!s_defaultEngine)
        s_defaultEngine = new CCLuaEngine();
    return s_defaultEngine;
}

// create returns an autoreleased stack; the retain keeps it alive until the destructor releases
// it.
CCLuaEngine::CCLuaEngine() : m_stack(CCLuaStack::create()) { m_stack->retain(); }

CCLuaEngine::~CCLuaEngine() {
    CC_SAFE_RELEASE(m_stack);
    if (s_defaultEngine == this)
        s_defaultEngine = nullptr;
}

void CCLuaEngine::addSearchPath(const char* path) { m_stack->addSearchPath(path); }

void CCLuaEngine::addLuaLoader(lua_CFunction loader) { m_stack->addLuaLoader(loader); }

void CCLuaEngine::removeScriptObjectByCCObject(CCObject* object) {
    m_stack->removeScriptObjectByCCObject(object);
}

void CCLuaEngine::removeScriptHandler(int handler) { m_stack->removeScriptHandler(handler); }

int CCLuaEngine::reallocateScriptHandler(int handler) {
    int result = m_stack->reallocateScriptHandler(handler);
    // reallocateScriptHandler leaves the function it pushed on the stack; clean removes it.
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
    // Handler id 0 means no handler, and nothing is pushed.
    if (!handler)
        return 0;
    m_stack->pushFloat(dt);
    int result = m_stack->executeFunctionByHandler(handler, 1);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeEvent(int handler, const char* eventName, CCObject* source,
                              const char* sourceTypeName) {
    m_stack->pushString(eventName);
    int numArgs = 1;
    if (source) {
        // Without a type name the source goes to Lua typed as CCObject.
        m_stack->pushCCObject(source, sourceTypeName ? sourceTypeName : "CCObject");
        ++numArgs;
    }
    int result = m_stack->executeFunctionByHandler(handler, numArgs);
    m_stack->clean();
    return result;
}

}  // namespace tessera

namespace tessera {

namespace {

// The layer's touch handler with the phase's name for scripts, or 0 when nothing is to be called: no handler,
// or an event number that is no touch phase.
int touchHandlerFor(CCLayer* layer, int eventType, const char** phaseName) {
    CCTouchScriptHandlerEntry* entry = layer->getScriptTouchHandlerEntry();
    // An event number that maps to no touch phase yields an empty optional, and nothing is called.
    std::optional<TouchPhase> phase = touchPhaseOf(eventType);
    if (!entry || !phase)
        return 0;
    *phaseName = touchPhaseName(*phase);
    return entry->getHandler();
}

}  // namespace

int CCLuaEngine::executeLayerTouchEvent(CCLayer* layer, int eventType, CCTouch* touch) {
    const char* phaseName = nullptr;
    int handler = touchHandlerFor(layer, eventType, &phaseName);
    if (!handler)
        return 0;
    CCPoint location = touch->getLocation();
    m_stack->pushString(phaseName);
    m_stack->pushFloat(location.x);
    m_stack->pushFloat(location.y);
    int result = m_stack->executeFunctionByHandler(handler, 3);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeLayerTouchesEvent(CCLayer* layer, int eventType, CCSet* touches) {
    const char* phaseName = nullptr;
    int handler = touchHandlerFor(layer, eventType, &phaseName);
    if (!handler)
        return 0;
    m_stack->pushString(phaseName);
    lua_State* L = m_stack->getLuaState();
    // The touches go into one flat array, three entries per touch: x, y and the touch id. Two
    // touches fill indices 1 to 6 as x1, y1, id1, x2, y2, id2, in the set's iteration order.
    lua_newtable(L);
    int index = 1;
    for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
        CCTouch* touch = static_cast<CCTouch*>(*it);
        CCPoint location = touch->getLocation();
        lua_pushnumber(L, location.x);
        lua_rawseti(L, -2, index++);
        lua_pushnumber(L, location.y);
        lua_rawseti(L, -2, index++);
        lua_pushinteger(L, touch->getID());
        lua_rawseti(L, -2, index++);
    }
    // The two arguments are the phase name and the array.
    int result = m_stack->executeFunctionByHandler(handler, 2);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeLayerKeypadEvent(CCLayer* layer, int eventType) {
    CCScriptHandlerEntry* entry = layer->getScriptKeypadHandlerEntry();
    if (!entry || !entry->getHandler())
        return 0;
    // Only back and menu clicks reach the script; any other keypad event returns 0 without a call.
    const char* name = eventType == kTypeBackClicked   ? "backClicked"
                       : eventType == kTypeMenuClicked ? "menuClicked"
                                                       : nullptr;
    if (!name)
        return 0;
    m_stack->pushString(name);
    int result = m_stack->executeFunctionByHandler(entry->getHandler(), 1);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeAccelerometerEvent(CCLayer* layer, CCAcceleration* accelerationValue) {
    CCScriptHandlerEntry* entry = layer->getScriptAccelerateHandlerEntry();
    if (!entry || !entry->getHandler())
        return 0;
    // The handler receives x, y, z and then the timestamp, each converted to float.
    m_stack->pushFloat(luaNumberTo<float>(accelerationValue->x));
    m_stack->pushFloat(luaNumberTo<float>(accelerationValue->y));
    m_stack->pushFloat(luaNumberTo<float>(accelerationValue->z));
    m_stack->pushFloat(luaNumberTo<float>(accelerationValue->timestamp));
    int result = m_stack->executeFunctionByHandler(entry->getHandler(), 4);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeNodeEvent(CCNode* node, int action) {
    // Indexed by the action number, from 0 for enter. The check that follows rejects negative
    // actions and any above kCCNodeOnCleanup before the array is read.
    static const char* const kActionNames[] = {"enter", "exit", "enterTransitionFinish",
                                               "exitTransitionStart", "cleanup"};
    int handler = node->getScriptHandler();
    if (!handler || action < 0 || action > kCCNodeOnCleanup)
        return 0;
    m_stack->pushString(kActionNames[action]);
    int result = m_stack->executeFunctionByHandler(handler, 1);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeNotificationEvent(CCNotificationCenter* notificationCenter, const char* name) {
    int handler = notificationCenter->getObserverHandlerByName(name);
    // Ids of 0 or below count as no observer.
    if (handler <= 0)
        return 0;
    m_stack->pushString(name);
    int result = m_stack->executeFunctionByHandler(handler, 1);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeMenuItemEvent(CCMenuItem* menuItem) {
    int handler = menuItem ? menuItem->getScriptTapHandler() : 0;
    if (!handler)
        return 0;
    // The tag is pushed before the item, so the handler gets (tag, item).
    m_stack->pushInt(menuItem->getTag());
    m_stack->pushCCObject(menuItem, "CCMenuItem");
    int result = m_stack->executeFunctionByHandler(handler, 2);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeTextureEvent(int handler, CCTexture2D* texture) {
    if (!handler)
        return 0;
    // Empties any leftover values first, so the stack holds only the texture and the function.
    m_stack->clean();
    m_stack->pushCCObject(texture, "CCTexture2D");
    int result = m_stack->executeFunctionByHandler(handler, 1);
    m_stack->clean();
    return result;
}

int CCLuaEngine::executeCallFuncActionEvent(CCCallFunc* action, CCObject* target) {
    int handler = action ? action->getScriptHandler() : 0;
    if (!handler)
        return 0;
    int numArgs = 0;
    if (target) {
        // The target goes to Lua typed as CCNode; without a target the handler is called with no
        // arguments.
        m_stack->pushCCObject(target, "CCNode");
        numArgs = 1;
    }
    int result = m_stack->executeFunctionByHandler(handler, numArgs);
    m_stack->clean();
    return result;
}

// The code is the handler's only argument; the stack is emptied first.
int CCLuaEngine::executeEditBoxEvent(extension::CCEditBox* editBox, int eventType) {
    CCScriptHandlerEntry* entry = editBox ? editBox->getScriptEditHandlerEntry() : nullptr;
    if (!entry || !entry->getHandler())
        return 0;
    m_stack->clean();
    // The event code goes to Lua as an integer.
    m_stack->pushInt(eventType);
    int result = m_stack->executeFunctionByHandler(entry->getHandler(), 1);
    m_stack->clean();
    return result;
}

}  // namespace tessera
