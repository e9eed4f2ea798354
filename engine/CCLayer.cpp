/*
 * A node that covers the window and joins the director's three input sources (the touch
 * dispatcher, the accelerometer and the keypad dispatcher), passing their events on to the script
 * engine where a script is attached. Each enabled flag may be set at any time, but the layer joins
 * a source only while it is running: onEnter registers it for every flag that is set, onExit
 * removes it, and the setters register or remove at once only when the layer is running. A change
 * of touch mode or priority turns touch off and on again, so the dispatcher holds the new setting.
 * Local references keep the layer alive across calls that may drop the dispatchers' references to
 * it.
 */
#include "engine/CCLayer.h"

#include "engine/input/CCAccelerometer.h"
#include "engine/base/CCKeepAlive.h"
#include "engine/CCDirector.h"
#include "engine/input/CCKeypadDispatcher.h"
#include "engine/CCScriptSupport.h"
#include "engine/input/CCTouchDispatcher.h"

namespace tessera {

namespace {
// May be null; each caller then does nothing, or returns 0.
CCScriptEngineProtocol* scriptEngine() { return CCScriptEngineManager::sharedManager()->getScriptEngine(); }

// The director's parts, each possibly absent while the engine is only partly set up.
CCTouchDispatcher* touchDispatcher() { return CCDirector::sharedDirector()->getTouchDispatcher(); }
CCKeypadDispatcher* keypadDispatcher() { return CCDirector::sharedDirector()->getKeypadDispatcher(); }
CCAccelerometer* accelerometer() { return CCDirector::sharedDirector()->getAccelerometer(); }

// The accelerometer keeps one delegate, so attaching replaces whichever layer had it.
void attachAccelerometer(CCAccelerometerDelegate* layer) {
    if (CCAccelerometer* a = accelerometer())
        a->setDelegate(layer);
}

// Only the current receiver lets go, so that a layer leaving does not cut off another that took over since.
void detachAccelerometer(CCAccelerometerDelegate* layer) {
    CCAccelerometer* a = accelerometer();
    if (a && a->getDelegate() == layer)
        a->setDelegate(nullptr);
}
}  // namespace

CCLayer::CCLayer() {
    // A layer covers the window from its position: its origin, not its centre, goes there (as for a scene).
    // Without this a full-window layer at (0, 0) would be drawn shifted by half its size.
    m_bIgnoreAnchorPointForPosition = true;
    // The anchor stays at the centre, while the ignore flag set above keeps the position at the
    // layer's origin.
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer() = default;

CCLayer* CCLayer::create() {
    return ccCreate<CCLayer>([](CCLayer* layer) { return layer->init(); });
}

// The size is the window size in points at the time of this call; a later change of design
// resolution does not resize the layer. Fails only without a director.
bool CCLayer::init() {
    CCDirector* director = CCDirector::sharedDirector();
    if (!director)
        return false;
    setContentSize(director->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

// Touch

void CCLayer::registerWithTouchDispatcher() {
    CCTouchDispatcher* dispatcher = touchDispatcher();
    if (!dispatcher)
        return;
    // A script touch handler takes precedence over the touch mode. With multi-touches it joins as
    // a standard delegate at priority 0; otherwise it joins as a targeted delegate with the
    // entry's own priority and swallow flag. Without a script handler, all-at-once mode gives a
    // standard delegate at priority 0, and any other mode gives a targeted delegate at
    // m_nTouchPriority that always swallows.
    if (m_pScriptTouchHandlerEntry) {
        if (m_pScriptTouchHandlerEntry->isMultiTouches()) {
            dispatcher->addStandardDelegate(this, 0);
        } else {
            dispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                            m_pScriptTouchHandlerEntry->getSwallowsTouches());
        }
    } else if (m_eTouchMode == kCCTouchesAllAtOnce) {
        dispatcher->addStandardDelegate(this, 0);
    } else {
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
}

// Only the entry is replaced; the dispatcher registration is not redone. A running layer therefore
// receives the new entry's mode and priority only at the next onEnter or the next off-and-on
// toggle of touch.
void CCLayer::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority,
                                         bool swallowsTouches) {
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry =
        CCTouchScriptHandlerEntry::create(handler, isMultiTouches, priority, swallowsTouches);
}

void CCLayer::unregisterScriptTouchHandler() { m_pScriptTouchHandlerEntry = nullptr; }

// With no engine this returns 0, and ccTouchBegan reads that as not claiming the touch.
int CCLayer::executeScriptTouchHandler(int eventType, CCTouch* touch) {
    CCScriptEngineProtocol* engine = scriptEngine();
    return engine ? engine->executeLayerTouchEvent(this, eventType, touch) : 0;
}

int CCLayer::executeScriptTouchesHandler(int eventType, CCSet* touches) {
    CCScriptEngineProtocol* engine = scriptEngine();
    return engine ? engine->executeLayerTouchesEvent(this, eventType, touches) : 0;
}

bool CCLayer::isTouchEnabled() { return m_bTouchEnabled; }

void CCLayer::setTouchEnabled(bool enabled) {
    if (m_bTouchEnabled == enabled)
        return;
    // The dispatcher's handler may hold the last reference.
    CCRefPtr<CCLayer> keepAlive(this);
    m_bTouchEnabled = enabled;
    // When the layer is not running, only the flag is stored; onEnter registers the layer later.
    if (!m_bRunning)
        return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else if (CCTouchDispatcher* dispatcher = touchDispatcher()) {
        dispatcher->removeDelegate(this);
    }
}

void CCLayer::setTouchMode(ccTouchesMode mode) {
    if (m_eTouchMode == mode)
        return;
    // Alive between leaving the dispatcher and registering again.
    CCRefPtr<CCLayer> keepAlive(this);
    m_eTouchMode = mode;
    if (m_bTouchEnabled) {
        // The layer is re-registered under the new mode. When it is not running, the two calls
        // only change the flag and change it back.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int CCLayer::getTouchMode() { return m_eTouchMode; }

void CCLayer::setTouchPriority(int priority) {
    if (m_nTouchPriority == priority)
        return;
    // Alive between leaving the dispatcher and registering again.
    CCRefPtr<CCLayer> keepAlive(this);
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int CCLayer::getTouchPriority() { return m_nTouchPriority; }

// An invisible layer claims no touch. A layer without a script claims every touch it is offered,
// so that touch's moved, ended and cancelled events come to it.
bool CCLayer::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!isVisible())
        return false;
    if (getScriptType() == kScriptTypeNone)
        return true;
    return executeScriptTouchHandler(CCTOUCHBEGAN, touch) != 0;
}

// Without a script these handlers do nothing.
void CCLayer::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    if (getScriptType() != kScriptTypeNone)
        executeScriptTouchHandler(CCTOUCHMOVED, touch);
}

void CCLayer::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    if (getScriptType() != kScriptTypeNone)
        executeScriptTouchHandler(CCTOUCHENDED, touch);
}

void CCLayer::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
    if (getScriptType() != kScriptTypeNone)
        executeScriptTouchHandler(CCTOUCHCANCELLED, touch);
}

void CCLayer::ccTouchesBegan(CCSet* touches, CCEvent* event) {
    if (getScriptType() != kScriptTypeNone)
        executeScriptTouchesHandler(CCTOUCHBEGAN, touches);
}

void CCLayer::ccTouchesMoved(CCSet* touches, CCEvent* event) {
    if (getScriptType() != kScriptTypeNone)
        executeScriptTouchesHandler(CCTOUCHMOVED, touches);
}

void CCLayer::ccTouchesEnded(CCSet* touches, CCEvent* event) {
    if (getScriptType() != kScriptTypeNone)
        executeScriptTouchesHandler(CCTOUCHENDED, touches);
}

void CCLayer::ccTouchesCancelled(CCSet* touches, CCEvent* event) {
    if (getScriptType() != kScriptTypeNone)
        executeScriptTouchesHandler(CCTOUCHCANCELLED, touches);
}

// Accelerometer

bool CCLayer::isAccelerometerEnabled() { return m_bAccelerometerEnabled; }

void CCLayer::setAccelerometerEnabled(bool enabled) {
    if (m_bAccelerometerEnabled == enabled)
        return;
    m_bAccelerometerEnabled = enabled;
    // As with touch, a layer that is not running only records the flag.
    if (!m_bRunning)
        return;
    if (enabled) {
        attachAccelerometer(this);
    } else {
        detachAccelerometer(this);
    }
}

// The interval is applied only while the layer is enabled and running; it is not kept for later.
void CCLayer::setAccelerometerInterval(double interval) {
    if (!m_bAccelerometerEnabled || !m_bRunning)
        return;
    if (CCAccelerometer* a = accelerometer())
        a->setAccelerometerInterval(static_cast<float>(interval));
}

// The event is passed on only when the layer has a script type.
void CCLayer::didAccelerate(CCAcceleration* accelerationValue) {
    if (getScriptType() == kScriptTypeNone)
        return;
    if (CCScriptEngineProtocol* engine = scriptEngine())
        engine->executeAccelerometerEvent(this, accelerationValue);
}

void CCLayer::registerScriptAccelerateHandler(int handler) {
    unregisterScriptAccelerateHandler();
    m_pScriptAccelerateHandlerEntry = CCScriptHandlerEntry::create(handler);
}

void CCLayer::unregisterScriptAccelerateHandler() { m_pScriptAccelerateHandlerEntry = nullptr; }

// Keypad

bool CCLayer::isKeypadEnabled() { return m_bKeypadEnabled; }

void CCLayer::setKeypadEnabled(bool enabled) {
    if (m_bKeypadEnabled == enabled)
        return;
    // The keypad dispatcher's handler may hold the last reference.
    CCRefPtr<CCLayer> keepAlive(this);
    m_bKeypadEnabled = enabled;
    // Only the flag is stored; onEnter adds the layer to the dispatcher if the flag is still set.
    if (!m_bRunning)
        return;
    if (CCKeypadDispatcher* dispatcher = keypadDispatcher()) {
        if (enabled) {
            dispatcher->addDelegate(this);
        } else {
            dispatcher->removeDelegate(this);
        }
    }
}

void CCLayer::registerScriptKeypadHandler(int handler) {
    unregisterScriptKeypadHandler();
    m_pScriptKeypadHandlerEntry = CCScriptHandlerEntry::create(handler);
}

void CCLayer::unregisterScriptKeypadHandler() { m_pScriptKeypadHandlerEntry = nullptr; }

// Here the test is for the keypad handler entry, not for the script type.
void CCLayer::keyBackClicked() {
    if (!m_pScriptKeypadHandlerEntry)
        return;
    if (CCScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerKeypadEvent(this, kTypeBackClicked);
}

void CCLayer::keyMenuClicked() {
    if (!m_pScriptKeypadHandlerEntry)
        return;
    if (CCScriptEngineProtocol* engine = scriptEngine())
        engine->executeLayerKeypadEvent(this, kTypeMenuClicked);
}

// Life cycle

void CCLayer::onEnter() {
    // The node's enter event runs script handlers, which may drop the last reference.
    CCKeepAlive keepAlive(this);
    // Touch registration comes before the node's own enter; the accelerometer and keypad attach
    // after it.
    if (m_bTouchEnabled)
        registerWithTouchDispatcher();
    CCNode::onEnter();
    if (m_bAccelerometerEnabled)
        attachAccelerometer(this);
    if (m_bKeypadEnabled) {
        if (CCKeypadDispatcher* dispatcher = keypadDispatcher())
            dispatcher->addDelegate(this);
    }
}

void CCLayer::onExit() {
    // Leaving the dispatchers may drop the last reference (a layer entered by a script outside any tree);
    // the node's own exit calls still follow.
    CCRefPtr<CCLayer> keepAlive(this);
    // The layer leaves all three sources before the node's own exit runs.
    if (m_bTouchEnabled) {
        if (CCTouchDispatcher* dispatcher = touchDispatcher())
            dispatcher->removeDelegate(this);
    }
    if (m_bAccelerometerEnabled)
        detachAccelerometer(this);
    if (m_bKeypadEnabled) {
        if (CCKeypadDispatcher* dispatcher = keypadDispatcher())
            dispatcher->removeDelegate(this);
    }
    CCNode::onExit();
}

// The layer attaches again when the transition ends. Because attaching replaces the delegate, this
// layer becomes the receiver even if another layer attached after this layer's onEnter.
void CCLayer::onEnterTransitionDidFinish() {
    if (m_bAccelerometerEnabled)
        attachAccelerometer(this);
    CCNode::onEnterTransitionDidFinish();
}

}  // namespace tessera
