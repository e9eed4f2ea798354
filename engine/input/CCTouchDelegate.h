#pragma once

namespace tessera {

class CCTouch;
class CCSet;
class CCEvent;

// A receiver of touches. Every implementation is also a CCObject (the touch handler retains it through a
// dynamic cast). Targeted receivers get one touch at a time and claim it by returning true from ccTouchBegan;
// standard receivers get whole sets. The event is always null here.
class CCTouchDelegate {
public:
    virtual ~CCTouchDelegate() = default;

    virtual bool ccTouchBegan(CCTouch* touch, CCEvent* event) { return false; }
    virtual void ccTouchMoved(CCTouch* touch, CCEvent* event) {}
    virtual void ccTouchEnded(CCTouch* touch, CCEvent* event) {}
    virtual void ccTouchCancelled(CCTouch* touch, CCEvent* event) {}

    virtual void ccTouchesBegan(CCSet* touches, CCEvent* event) {}
    virtual void ccTouchesMoved(CCSet* touches, CCEvent* event) {}
    virtual void ccTouchesEnded(CCSet* touches, CCEvent* event) {}
    virtual void ccTouchesCancelled(CCSet* touches, CCEvent* event) {}
};

}  // namespace tessera
