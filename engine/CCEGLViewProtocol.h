#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/input/TouchPhase.h"

namespace tessera {

class EGLTouchDelegate;

enum ResolutionPolicy {
    // The design area is stretched to the frame (the scales may differ).
    kResolutionExactFit = 0,
    // The larger scale: the design area fills the frame and overflows it equally on both sides.
    kResolutionNoBorder = 1,
    // The smaller scale: the whole design area is visible, centred, with bars.
    kResolutionShowAll = 2,
    // The design height fits; the design width follows the frame's shape.
    kResolutionFixedHeight = 3,
    // The design width fits; the design height follows the frame's shape.
    kResolutionFixedWidth = 4,
    kResolutionUnKnown = 5,
};

// The platform-independent part of the GL view: maps between the frame (the drawable, in pixels), the
// design resolution (the game's logical size) and the viewport (where the design area lands in the frame),
// converts viewport and scissor rectangles to pixels, and turns platform touches into CCTouches for the
// touch delegate. The platform view derives from it. Main thread only.
class CCEGLViewProtocol {
public:
    CCEGLViewProtocol();
    virtual ~CCEGLViewProtocol();

    // Stops the frame driver and takes the view off the screen (the director's shutdown calls it once).
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    // Presents the frame just drawn.
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;

    virtual const CCSize& getFrameSize() const;
    // Sets the frame size in pixels and makes the design size the same.
    virtual void setFrameSize(float width, float height);
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;
    // A zero width or height changes nothing; a NaN or infinite one, or one whose viewport or window in
    // pixels is more than the driver draws, is refused with a log line. Afterwards the director's window size
    // is the (possibly adjusted) design size and its GL defaults are applied again.
    virtual void setDesignResolutionSize(float width, float height, int resolutionPolicy);
    virtual const CCSize& getDesignResolutionSize() const;
    // Not owned.
    virtual void setTouchDelegate(EGLTouchDelegate* delegate);
    // In design units; each value goes to GL truncated toward zero. A rectangle whose pixels leave GL's
    // integers is refused with a log line and GL keeps the old one.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    // GL's scissor box in design units.
    virtual CCRect getScissorRect();
    // Null or empty is ignored; at most 49 characters are kept.
    virtual void setViewName(const char* viewName);
    // Changed touches with their platform ids and positions in frame pixels, origin top left.
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);
    // The platform view's entry: the handler above of the phase.
    void handleTouches(TouchPhase phase, int num, int ids[], float xs[], float ys[]);

    const char* getViewName() const { return m_szViewName; }
    const CCRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    int getResolutionPolicy() const { return m_eResolutionPolicy; }

protected:
    EGLTouchDelegate* m_pDelegate = nullptr;
    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    CCRect m_obViewPortRect;
    char m_szViewName[50] = {};
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    int m_eResolutionPolicy = kResolutionUnKnown;
};

}  // namespace tessera
