#pragma once

#include "engine/input/CCAccelerometerDelegate.h"
#include "engine/input/CCKeypadDelegate.h"
#include "engine/CCNode.h"
#include "engine/CCScriptSupport.h"
#include "engine/base/CCRefPtr.h"
#include "engine/input/CCTouchDelegate.h"

namespace tessera {

// How a layer without a script touch handler registers with the touch dispatcher.
enum ccTouchesMode {
    kCCTouchesAllAtOnce = 0,  // standard handler: whole sets of touches
    kCCTouchesOneByOne = 1,   // targeted handler: one touch at a time, claimed at began
};

// A full-screen node that receives input. Its registrations (touch dispatcher, accelerometer, keypad) follow
// its enabled flags and whether it runs: enabling a layer that is not running only stores the flag, and the
// registration is made at onEnter and undone at onExit. While registered with the touch dispatcher the layer
// is retained by its handler: the calls that unregister it (onExit, switching touches off, changing the touch
// mode or priority) keep the layer alive until they return, even when the handler held its last reference.
// With a script type set, the layer forwards its input to the script handlers it carries. Main thread only.
class CCLayer : public CCNode,
                public CCTouchDelegate,
                public CCAccelerometerDelegate,
                public CCKeypadDelegate {
public:
    CCLayer();
    ~CCLayer() override;

    // Autoreleased; null when init fails (no director).
    static CCLayer* create();
    // Content size = the director's window size.
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    // Targeted: refuses when the layer (or an ancestor) is invisible; without a script type claims every
    // touch; with one, claims when the script handler answers non-zero.
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void ccTouchesBegan(CCSet* touches, CCEvent* event) override;
    void ccTouchesMoved(CCSet* touches, CCEvent* event) override;
    void ccTouchesEnded(CCSet* touches, CCEvent* event) override;
    void ccTouchesCancelled(CCSet* touches, CCEvent* event) override;

    void didAccelerate(CCAcceleration* accelerationValue) override;

    // Registers with the director's touch dispatcher as the script entry or the touch mode says. Standard
    // registrations always use priority 0.
    virtual void registerWithTouchDispatcher();
    // Takes effect at the next registration.
    virtual void registerScriptTouchHandler(int handler, bool isMultiTouches = false, int priority = 0,
                                            bool swallowsTouches = false);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled();
    virtual void setTouchEnabled(bool enabled);
    // Changing mode or priority of an enabled layer renews its registration.
    virtual void setTouchMode(ccTouchesMode mode);
    virtual int getTouchMode();
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority();

    virtual bool isAccelerometerEnabled();
    virtual void setAccelerometerEnabled(bool enabled);
    // Applied only while enabled and running.
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool enabled);
    void keyBackClicked() override;
    void keyMenuClicked() override;

    // Passes a touch to the layer's script touch handler (subclasses that forward touches use it).
    int executeScriptTouchHandler(int eventType, CCTouch* touch);

    void registerScriptKeypadHandler(int handler);
    void unregisterScriptKeypadHandler();
    void registerScriptAccelerateHandler(int handler);
    void unregisterScriptAccelerateHandler();

    // Null when none is registered.
    CCTouchScriptHandlerEntry* getScriptTouchHandlerEntry() const { return m_pScriptTouchHandlerEntry; }
    CCScriptHandlerEntry* getScriptKeypadHandlerEntry() const { return m_pScriptKeypadHandlerEntry; }
    CCScriptHandlerEntry* getScriptAccelerateHandlerEntry() const { return m_pScriptAccelerateHandlerEntry; }

protected:
    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;

private:
    int executeScriptTouchesHandler(int eventType, CCSet* touches);

    CCRefPtr<CCTouchScriptHandlerEntry> m_pScriptTouchHandlerEntry;
    CCRefPtr<CCScriptHandlerEntry> m_pScriptKeypadHandlerEntry;
    CCRefPtr<CCScriptHandlerEntry> m_pScriptAccelerateHandlerEntry;
    int m_nTouchPriority = 0;
    ccTouchesMode m_eTouchMode = kCCTouchesAllAtOnce;
};

}  // namespace tessera
