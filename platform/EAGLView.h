#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "platform/host/interfaces/GLSurface.h"
#include "platform/host/interfaces/HostEvents.h"
#include "platform/host/interfaces/KeyboardHost.h"

namespace tessera {

// A view placed over the GL view that can hold the keyboard itself (the edit box's text field). The GL view
// asks the first one named "CustomUITextField" that is first responder to give the keyboard up when a touch
// arrives while the keyboard is shown.
class EAGLSubview {
public:
    virtual ~EAGLSubview() = default;
    virtual const char* className() const = 0;
    virtual bool isFirstResponder() const = 0;
    virtual void resignFirstResponder() = 0;
    // A subview that takes keyboard text gets what is typed while it is first responder; the GL view gets
    // it otherwise.
    virtual bool takesText() const { return false; }
    virtual void insertText(const std::string&) {}
    virtual void deleteBackward() {}
    virtual void setMarkedText(const std::string&) {}
    virtual void unmarkText() {}
    // Drawn over each frame before it is presented; surfaceScale: surface pixels per view point.
    virtual void drawOverFrame(float surfaceScale) {}
    // A subview that covers the point (view points, origin top left) takes the touch that begins there, up
    // to its end; the engine gets none of it. Later subviews lie above earlier ones. A subview may remove
    // itself (or be destroyed) from inside these calls.
    virtual bool takesTouchAt(float x, float y) const { return false; }
    virtual void touchBegan(const host::HostTouch&) {}
    virtual void touchMoved(const host::HostTouch&) {}
    virtual void touchEnded(const host::HostTouch&) {}
    virtual void touchCancelled(const host::HostTouch&) {}
};

// The platform view of the game: owns the drawing surface and presents each frame; it is where touches,
// typed text and the keyboard's frames enter the program. Frames are in points (origin top left); the surface
// and touch positions are in pixels (points times the content scale factor). Main thread only.
class EAGLView : public host::EventSink {
public:
    static constexpr const char* kEAGLColorFormatRGB565 = "EAGLColorFormat565";
    static constexpr const char* kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
    static constexpr unsigned int kMaxTouchesPerEvent = 10;

    // The full initialiser: null when no surface can be made. A successful view becomes the shared view. The
    // drawable is always RGBA8 with a 16-bit depth buffer; the formats asked for are kept and answered.
    static std::unique_ptr<EAGLView> create(const CCRect& frame,
                                            const std::string& pixelFormat = kEAGLColorFormatRGB565,
                                            unsigned int depthFormat = 0, bool preserveBackbuffer = false,
                                            bool multiSampling = false, unsigned int numberOfSamples = 0);
    // A view over a surface made elsewhere (frame = the surface size in points at scale 1).
    static std::unique_ptr<EAGLView> createWithSurface(std::unique_ptr<host::GLSurface> surface);
    // The last view made, while it lives; null before.
    static EAGLView* sharedEGLView();
    ~EAGLView() override;

    // "EAGLColorFormat565" gives GL_RGB565 (0x8D62); any other name GL_RGBA8 (0x8058).
    static unsigned int convertPixelFormat(const std::string& pixelFormat);

    const std::string& pixelFormat() const { return m_pixelFormat; }
    unsigned int depthFormat() const { return m_depthFormat; }
    bool multiSampling() const { return m_multiSampling; }
    void setMultiSampling(bool on) { m_multiSampling = on; }
    unsigned int requestedSamples() const { return m_requestedSamples; }
    bool preserveBackbuffer() const { return m_preserveBackbuffer; }
    // Pixels.
    CCSize surfaceSize() const { return m_size; }
    host::GLSurface* surface() const { return m_surface.get(); }

    // Points; the frame may be shifted out of the keyboard's way, the bounds never move.
    const CCRect& frame() const { return m_frame; }
    void setFrame(const CCRect& frame) { m_frame = frame; }
    CCSize boundsSize() const { return m_bounds; }
    const CCRect& originalRect() const { return m_originalRect; }
    float contentScaleFactor() const { return m_contentScaleFactor; }
    void setContentScaleFactor(float factor);

    // Surface size in pixels: bounds times content scale, truncated.
    int getWidth() const;
    int getHeight() const;
    CCPoint convertPointFromViewToSurface(const CCPoint& point) const;
    CCRect convertRectFromViewToSurface(const CCRect& rect) const;

    // Resizes the surface to the bounds and draws one frame of the new size at once.
    void layoutSubviews();
    // Asks for a layout; it happens before the next frame (runPendingLayout).
    void setNeedsLayout() { m_needsLayout = true; }
    bool needsLayout() const { return m_needsLayout; }
    void runPendingLayout();
    void swapBuffers();

    // On screen: the window holds the view. Taking it off stops nothing else.
    bool isInWindow() const { return m_inWindow; }
    void removeFromSuperview() { m_inWindow = false; }
    // Moving into a window registers the view for the keyboard's notifications (again on every move).
    void didMoveToWindow(host::KeyboardHost* keyboard);
    void addSubview(EAGLSubview* subview) { m_subviews.push_back(subview); }
    // The touches the subview had taken go nowhere from then on, up to their end.
    void removeSubview(EAGLSubview* subview);

    // Touches (host::EventSink), handed to the engine's GL view as they come, in surface pixels. At most ten
    // of one event reach the engine; none while the keyboard shows, when a touch that begins only closes the
    // edit box's field (handleTouchesAfterKeyboardShow).
    void touches(TouchPhase phase, const std::vector<host::HostTouch>& touches) override;
    void handleTouchesAfterKeyboardShow();

    // Text input: the view takes keyboard text only while it is first responder; a subview that takes text
    // and is first responder gets it instead.
    bool canBecomeFirstResponder();
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return m_firstResponder; }
    // The view or one of its text-taking subviews is first responder.
    bool takesTypedText() const { return m_firstResponder || textSubview() != nullptr; }
    bool isUseUITextField() const { return m_isUseUITextField; }
    bool hasText() const { return false; }
    int autocapitalizationType() const { return 0; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void unmarkText() override;
    const std::optional<std::string>& markedText() const { return m_markedText; }
    CCRect caretRectForPosition() const { return m_caretRect; }
    CCRect firstRectForRange() const { return CCRect(); }
    std::string textInRange() const { return ""; }
    int baseWritingDirection() const { return -1; }

    // Keyboard.
    void onUIKeyboardNotification(const host::KeyboardNotification& notification);
    // Shifts the view up by `distance` design units (negative counts as 0), animated over `duration`.
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    void doAnimationWhenAnotherEditBeClicked();
    bool isKeyboardShown() const { return m_keyboardShown; }
    const std::optional<host::KeyboardNotification>& keyboardShowNotification() const {
        return m_keyboardShowNotification;
    }
    void setKeyboardShowNotification(const std::optional<host::KeyboardNotification>& n) {
        m_keyboardShowNotification = n;
    }
    // Duration of the last view shift.
    float lastShiftDuration() const { return m_lastShiftDuration; }

    // Not for the view: routed by the application delegate.
    void keyPressed(host::HostKey) override {}
    void lifeCycle(host::LifeCycleEvent) override {}
    void quitRequested() override {}

    // The status bar orientation (1 portrait, 2 upside down, 3 landscape right, 4 landscape left) and the
    // small system font size, from the device.
    int statusBarOrientation = 1;
    float smallSystemFontSize = 12.0f;

private:
    EAGLView() = default;
    void passTouches(TouchPhase phase, const std::vector<host::HostTouch>& touches);
    // Hands the touches that subviews own to them (in view points) and answers the rest, which are the
    // engine's.
    std::vector<host::HostTouch> routeToSubviews(const std::vector<host::HostTouch>& touches,
                                                 TouchPhase phase);
    bool hasSubview(const EAGLSubview* subview) const;
    // The subview that takes typed text now, or null.
    EAGLSubview* textSubview() const;

    std::unique_ptr<host::GLSurface> m_surface;
    std::string m_pixelFormat = kEAGLColorFormatRGB565;
    unsigned int m_depthFormat = 0;
    bool m_preserveBackbuffer = false;
    bool m_multiSampling = false;
    unsigned int m_requestedSamples = 0;
    CCSize m_size;
    CCRect m_frame;
    CCSize m_bounds;
    float m_contentScaleFactor = 1.0f;
    bool m_needsLayout = false;
    bool m_inWindow = false;
    std::vector<EAGLSubview*> m_subviews;
    std::map<intptr_t, EAGLSubview*>
        m_touchOwners;  // touch id -> the subview that took it (null: removed since)
    host::KeyboardHost* m_keyboard = nullptr;

    bool m_isUseUITextField = true;
    bool m_firstResponder = false;
    std::optional<std::string> m_markedText;
    CCRect m_caretRect;
    CCRect m_originalRect;
    std::optional<host::KeyboardNotification> m_keyboardShowNotification;
    bool m_keyboardShown = false;
    float m_lastShiftDuration = 0.0f;
};

}  // namespace tessera
