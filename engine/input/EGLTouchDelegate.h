#pragma once

namespace tessera {

class CCSet;
// Opaque platform event record; this system always passes null.
class CCEvent;

// Receiver of the touch sets the GL view builds from platform touches (the touch dispatcher).
// Each set holds the CCTouches that changed, positions in design units with the origin top left.
class EGLTouchDelegate {
public:
    virtual void touchesBegan(CCSet* touches, CCEvent* event) = 0;
    virtual void touchesMoved(CCSet* touches, CCEvent* event) = 0;
    virtual void touchesEnded(CCSet* touches, CCEvent* event) = 0;
    virtual void touchesCancelled(CCSet* touches, CCEvent* event) = 0;
    virtual ~EGLTouchDelegate() = default;
};

}  // namespace tessera
