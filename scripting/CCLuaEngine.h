#pragma once

#include "engine/CCScriptSupport.h"
#include "scripting/CCLuaStack.h"

namespace tessera {

// The script engine the host installs: turns each engine event into a call of the Lua function registered
// under the event's handler id, with the event's values pushed in a fixed order, and returns that function's
// result converted to an int (0 when nothing is called). Every operation leaves the Lua stack empty.
class CCLuaEngine : public CCScriptEngineProtocol {
public:
    // The one engine, created with its stack on first call.
    static CCLuaEngine* defaultEngine();
    ~CCLuaEngine() override;

    CCLuaStack* getLuaStack() { return m_stack; }

    ccScriptType getScriptType() override { return kScriptTypeLua; }
    void removeScriptObjectByCCObject(CCObject* object) override;
    void removeScriptHandler(int handler) override;
    int reallocateScriptHandler(int handler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    int executeNodeEvent(CCNode* node, int action) override;
    int executeMenuItemEvent(CCMenuItem* menuItem) override;
    int executeNotificationEvent(CCNotificationCenter* notificationCenter, const char* name) override;
    int executeCallFuncActionEvent(CCCallFunc* action, CCObject* target = nullptr) override;
    int executeSchedule(int handler, float dt, CCNode* node = nullptr) override;
    int executeLayerTouchesEvent(CCLayer* layer, int eventType, CCSet* touches) override;
    int executeLayerTouchEvent(CCLayer* layer, int eventType, CCTouch* touch) override;
    int executeLayerKeypadEvent(CCLayer* layer, int eventType) override;
    int executeEditBoxEvent(extension::CCEditBox* editBox, int eventType) override;
    int executeAccelerometerEvent(CCLayer* layer, CCAcceleration* accelerationValue) override;
    int executeEvent(int handler, const char* eventName, CCObject* source = nullptr,
                     const char* sourceTypeName = nullptr) override;
    bool handleAssert(const char* msg) override;
    int executeTextureEvent(int handler, CCTexture2D* texture) override;

    virtual void addSearchPath(const char* path);
    virtual void addLuaLoader(lua_CFunction loader);

private:
    CCLuaEngine();

    CCLuaStack* m_stack;
};

}  // namespace tessera
