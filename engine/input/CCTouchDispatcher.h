#pragma once

#include <vector>

#include "engine/base/CCRefPtr.h"
#include "engine/input/EGLTouchDelegate.h"
#include "engine/input/TouchPhase.h"

namespace tessera {

class CCArray;
class CCTouchDelegate;
class CCTouchHandler;

// Hands the GL view's touch sets to registered receivers: targeted handlers first, one touch at a time, by
// ascending priority (a claiming handler that swallows hides the touch from later handlers), then standard
// handlers with the touches nobody swallowed. Registrations changed from inside a callback take effect when
// the outermost dispatch ends. Owned by the director; main thread only.
class CCTouchDispatcher : public CCObject, public EGLTouchDelegate {
public:
    CCTouchDispatcher();
    ~CCTouchDispatcher() override;

    bool init();

    // While off, touch sets are dropped unseen.
    bool isDispatchEvents() const { return m_bDispatchEvents; }
    void setDispatchEvents(bool dispatchEvents) { m_bDispatchEvents = dispatchEvents; }

    // A delegate has at most one handler per list; adding it again to the same list changes nothing.
    void addStandardDelegate(CCTouchDelegate* delegate, int priority);
    void addTargetedDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches);
    // Removes the delegate's handlers from both lists. Null is ignored.
    void removeDelegate(CCTouchDelegate* delegate);
    void removeAllDelegates();

    // The delegate's targeted handler, else its standard one, else null.
    CCTouchHandler* findHandler(CCTouchDelegate* delegate);
    // Gives the delegate's handler a new priority and re-sorts the lists; unknown delegates are ignored.
    void setPriority(int priority, CCTouchDelegate* delegate);

    // Dispatches one phase of a touch set.
    void touches(CCSet* touches, CCEvent* event, TouchPhase phase);
    void touchesBegan(CCSet* touches, CCEvent* event) override;
    void touchesMoved(CCSet* touches, CCEvent* event) override;
    void touchesEnded(CCSet* touches, CCEvent* event) override;
    void touchesCancelled(CCSet* touches, CCEvent* event) override;

protected:
    void forceAddHandler(CCTouchHandler* handler, CCArray* array);
    void forceRemoveDelegate(CCTouchDelegate* delegate);
    void rearrangeHandlers(CCArray* array);
    CCTouchHandler* findHandler(CCArray* array, CCTouchDelegate* delegate);
    void addDelegateHandler(CCTouchHandler* handler, CCArray* array);

    CCRefPtr<CCArray> m_pTargetedHandlers;
    CCRefPtr<CCArray> m_pStandardHandlers;
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    CCRefPtr<CCArray> m_pHandlersToAdd;
    // Delegates whose handlers go when the outermost dispatch ends; compared by address only.
    std::vector<CCTouchDelegate*> m_handlersToRemove;
    bool m_bToQuit = false;
    bool m_bDispatchEvents = true;
    // Dispatches in progress (a callback may feed touches in again); queued changes wait for the outermost.
    int m_nDispatchDepth = 0;
};

}  // namespace tessera
