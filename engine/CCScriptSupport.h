#pragma once

#include <memory>

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"
#include "engine/input/TouchPhase.h"

namespace tessera {

class CCNode;
class CCLayer;
class CCSet;
class CCTouch;
class CCTimer;
class CCTexture2D;
class CCMenuItem;
class CCCallFunc;
class CCNotificationCenter;
struct CCAcceleration;
namespace extension {
class CCEditBox;
}

enum ccScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua = 1,
    // Engines of this kind hear about every destroyed object, seen by scripts or not.
    kScriptTypeOther = 2,
};

// Node events, touch phases and keypad keys as scripts receive them.
enum {
    kCCNodeOnEnter = 0,
    kCCNodeOnExit = 1,
    kCCNodeOnEnterTransitionDidFinish = 2,
    kCCNodeOnExitTransitionDidStart = 3,
    kCCNodeOnCleanup = 4,
};
enum {
    CCTOUCHBEGAN = static_cast<int>(TouchPhase::Began),
    CCTOUCHMOVED = static_cast<int>(TouchPhase::Moved),
    CCTOUCHENDED = static_cast<int>(TouchPhase::Ended),
    CCTOUCHCANCELLED = static_cast<int>(TouchPhase::Cancelled),
};
// Keypad keys, as the keypad dispatcher delivers them and scripts receive them.
enum ccKeypadMSGType {
    kTypeBackClicked = 1,
    kTypeMenuClicked = 2,
};

// How the engine calls into scripts. Handler ids are ints that the script side maps to functions (0 = none);
// every call returns the handler's result as an int.
class CCScriptEngineProtocol {
public:
    virtual ~CCScriptEngineProtocol() = default;

    virtual ccScriptType getScriptType() = 0;
    virtual void removeScriptObjectByCCObject(CCObject* object) = 0;
    virtual void removeScriptHandler(int handler) = 0;
    virtual int reallocateScriptHandler(int handler) = 0;
    virtual int executeString(const char* codes) = 0;
    virtual int executeScriptFile(const char* filename) = 0;
    virtual int executeGlobalFunction(const char* functionName) = 0;
    virtual int executeNodeEvent(CCNode* node, int action) = 0;
    virtual int executeMenuItemEvent(CCMenuItem* menuItem) = 0;
    virtual int executeNotificationEvent(CCNotificationCenter* notificationCenter, const char* name) = 0;
    virtual int executeCallFuncActionEvent(CCCallFunc* action, CCObject* target = nullptr) = 0;
    virtual int executeSchedule(int handler, float dt, CCNode* node = nullptr) = 0;
    virtual int executeLayerTouchesEvent(CCLayer* layer, int eventType, CCSet* touches) = 0;
    virtual int executeLayerTouchEvent(CCLayer* layer, int eventType, CCTouch* touch) = 0;
    virtual int executeLayerKeypadEvent(CCLayer* layer, int eventType) = 0;
    virtual int executeEditBoxEvent(extension::CCEditBox* editBox, int eventType) = 0;
    virtual int executeAccelerometerEvent(CCLayer* layer, CCAcceleration* accelerationValue) = 0;
    virtual int executeEvent(int handler, const char* eventName, CCObject* source = nullptr,
                             const char* sourceTypeName = nullptr) = 0;
    virtual bool handleAssert(const char* msg) = 0;
    virtual int executeTextureEvent(int handler, CCTexture2D* texture) = 0;
};

// Holds the one script engine. Replacing the engine deletes the old one.
class CCScriptEngineManager {
public:
    static CCScriptEngineManager* sharedManager();
    static void purgeSharedManager();

    CCScriptEngineProtocol* getScriptEngine() { return m_pScriptEngine.get(); }
    void setScriptEngine(CCScriptEngineProtocol* scriptEngine);
    void removeScriptEngine();

private:
    CCScriptEngineManager() = default;
    ~CCScriptEngineManager();

    std::unique_ptr<CCScriptEngineProtocol> m_pScriptEngine;
};

// A script handler id held as an object: releasing the last reference removes the handler.
class CCScriptHandlerEntry : public CCObject {
public:
    static CCScriptHandlerEntry* create(int handler);
    ~CCScriptHandlerEntry() override;

    int getHandler() const { return m_nHandler; }
    int getEntryId() const { return m_nEntryId; }

protected:
    explicit CCScriptHandlerEntry(int handler);

    int m_nHandler;
    int m_nEntryId;
};

// A timer that calls a script handler; owned by the scheduler's script entries list.
class CCSchedulerScriptHandlerEntry : public CCScriptHandlerEntry {
public:
    static CCSchedulerScriptHandlerEntry* create(int handler, float interval, bool paused);
    ~CCSchedulerScriptHandlerEntry() override;

    CCTimer* getTimer() const { return m_pTimer; }
    bool isPaused() const { return m_bPaused; }
    void markedForDeletion() { m_bMarkedForDeletion = true; }
    bool isMarkedForDeletion() const { return m_bMarkedForDeletion; }

private:
    explicit CCSchedulerScriptHandlerEntry(int handler);
    bool init(float interval, bool paused);

    CCRefPtr<CCTimer> m_pTimer;
    bool m_bPaused = false;
    bool m_bMarkedForDeletion = false;
};

// A layer's script touch handler with the way it registers with the touch dispatcher.
class CCTouchScriptHandlerEntry : public CCScriptHandlerEntry {
public:
    static CCTouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int priority,
                                             bool swallowsTouches);

    bool isMultiTouches() const { return m_bIsMultiTouches; }
    int getPriority() const { return m_nPriority; }
    bool getSwallowsTouches() const { return m_bSwallowsTouches; }

private:
    explicit CCTouchScriptHandlerEntry(int handler) : CCScriptHandlerEntry(handler) {}

    bool m_bIsMultiTouches = false;
    int m_nPriority = 0;
    bool m_bSwallowsTouches = false;
};

}  // namespace tessera
