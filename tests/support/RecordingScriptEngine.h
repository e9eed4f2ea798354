#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/CCScriptSupport.h"

namespace tessera::test {

// A script engine that records every call the engine makes into scripts and answers as the test says.
// Install it with install(); the engine manager owns and deletes it.
class RecordingScriptEngine : public CCScriptEngineProtocol {
public:
    struct Call {
        std::string method;            // e.g. "executeNodeEvent"
        int handler = 0;               // handler id, when the call carries one
        int code = 0;                  // node action, touch phase, keypad key, edit-box code
        float dt = 0.0f;               // schedule delta
        std::string text;              // string argument: code, file, function, notification or event name
        const void* object = nullptr;  // first object argument (node, layer, action, ...)
        const void* other = nullptr;   // second object argument (target, touch, touches, texture, ...)
    };

    // Installs a new recording engine as the process's script engine and returns it.
    static RecordingScriptEngine* install(ccScriptType type = kScriptTypeLua);

    explicit RecordingScriptEngine(ccScriptType type = kScriptTypeLua) : m_type(type) {}

    std::vector<Call> calls;
    // Answer per method name (default 0).
    std::map<std::string, int> answers;
    // Runs after a call is recorded, before it answers; may re-enter the engine.
    std::function<void(const Call&)> onCall;
    // Handlers removed through removeScriptHandler, in order.
    std::vector<int> removedHandlers;
    // Objects reported through removeScriptObjectByCCObject, in order.
    std::vector<const void*> removedObjects;

    std::vector<Call> callsTo(const std::string& method) const;
    int countOf(const std::string& method) const;
    void clear() {
        calls.clear();
        removedHandlers.clear();
        removedObjects.clear();
    }

    ccScriptType getScriptType() override { return m_type; }
    void removeScriptObjectByCCObject(CCObject* object) override;
    void removeScriptHandler(int handler) override;
    int reallocateScriptHandler(int handler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    int executeNodeEvent(CCNode* node, int action) override;
    int executeMenuItemEvent(CCMenuItem* menuItem) override;
    int executeNotificationEvent(CCNotificationCenter* notificationCenter, const char* name) override;
    int executeCallFuncActionEvent(CCCallFunc* action, CCObject* target) override;
    int executeSchedule(int handler, float dt, CCNode* node) override;
    int executeLayerTouchesEvent(CCLayer* layer, int eventType, CCSet* touches) override;
    int executeLayerTouchEvent(CCLayer* layer, int eventType, CCTouch* touch) override;
    int executeLayerKeypadEvent(CCLayer* layer, int eventType) override;
    int executeEditBoxEvent(extension::CCEditBox* editBox, int eventType) override;
    int executeAccelerometerEvent(CCLayer* layer, CCAcceleration* accelerationValue) override;
    int executeEvent(int handler, const char* eventName, CCObject* source,
                     const char* sourceTypeName) override;
    bool handleAssert(const char* msg) override;
    int executeTextureEvent(int handler, CCTexture2D* texture) override;

    // Next id handed out by reallocateScriptHandler.
    int nextHandler = 1000;

private:
    int record(Call call);
    ccScriptType m_type;
};

}  // namespace tessera::test
