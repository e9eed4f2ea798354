#pragma once

#include "engine/CCLayer.h"
#include "engine/actions/CCActionTween.h"
#include "engine/base/CCRefPtr.h"
#include "engine/input/CCTouch.h"

namespace tessera {
class CCArray;
}

namespace tessera::extension {

enum CCScrollViewDirection {
    kCCScrollViewDirectionNone = -1,
    kCCScrollViewDirectionHorizontal = 0,
    kCCScrollViewDirectionVertical = 1,
    kCCScrollViewDirectionBoth = 2,
};

class CCScrollView;

// Told when the content moves or zooms. Not retained by the view; one that is a CCObject is forgotten when it
// goes.
class CCScrollViewDelegate {
public:
    virtual ~CCScrollViewDelegate() {}
    virtual void scrollViewDidScroll(CCScrollView* view) = 0;
    virtual void scrollViewDidZoom(CCScrollView* view) = 0;
};

// A layer that shows a window (the view size, in points) of one larger container node: one finger drags the
// container, two fingers pinch its zoom (within fixed limits of 1.0), drawing is clipped to the view with
// the GL scissor. It takes touches only while a script touch handler is registered on it, and passes every
// phase on to that handler after its own handling. With deaccelerateable on, a drag coasts after the lift
// and the script's "ended" comes when the coasting stops. Main thread only.
class CCScrollView : public CCLayer, public CCActionTweenDelegate {
public:
    CCScrollView();
    ~CCScrollView() override;

    // Autoreleased; null when the layer cannot be initialised. A null container makes the view its own
    // (an empty CCLayer).
    static CCScrollView* create(CCSize size, CCNode* container = nullptr);
    // A 200 x 200 view with its own container.
    static CCScrollView* create();

    bool init() override;
    bool initWithViewSize(CCSize size, CCNode* container = nullptr);

    // The container's position. Without animation: clamped to the offsets' range unless bounceable, and
    // the delegate told; animated: a 0.15 s move.
    void setContentOffset(CCPoint offset, bool animated = false);
    CCPoint getContentOffset();
    void setContentOffsetInDuration(CCPoint offset, float duration);

    // The container's scale, kept within the view's limits, zoomed about the view's centre (or the fingers'
    // midpoint during a pinch).
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    float getZoomScale();
    // A tween of that duration; at once for a duration of 0 or less.
    void setZoomScaleInDuration(float scale, float duration);

    // The range of container positions that keeps it covering the view.
    CCPoint minContainerOffset();
    CCPoint maxContainerOffset();
    // Bounce limits: the offsets' range widened by a fifth of the view size.
    void updateInset();

    // Pause or resume the container and its direct children (schedules and actions). Sender ignored.
    void pause(CCObject* sender);
    void resume(CCObject* sender);

    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    bool isBounceable() const { return m_bBounceable; }
    void setBounceable(bool bounceable) { m_bBounceable = bounceable; }
    bool isClippingToBounds() const { return m_bClippingToBounds; }
    void setClippingToBounds(bool clipping) { m_bClippingToBounds = clipping; }
    bool isDeaccelerateable() const { return m_bDeaccelerateable; }
    void setDeaccelerateable(bool deaccelerateable) { m_bDeaccelerateable = deaccelerateable; }

    // Also the view's own content size.
    CCSize getViewSize() const { return m_tViewSize; }
    void setViewSize(CCSize size);

    CCNode* getContainer() { return m_pContainer; }
    // Null is ignored. Every other child of the view is removed (with cleanup). A node that leads back to the
    // view (the view itself, an ancestor, or a scroll view whose container chain reaches it) is refused with
    // a log line: the view would draw or measure itself without end.
    void setContainer(CCNode* container);
    // The container, which a script may have taken out of the children.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;

    int getDirection() const { return m_eDirection; }
    virtual void setDirection(int direction) { m_eDirection = direction; }

    CCScrollViewDelegate* getDelegate() { return m_pDelegate; }
    void setDelegate(CCScrollViewDelegate* delegate) { m_pDelegate = delegate; }

    // The view's rectangle in world coordinates.
    CCRect getViewRect();

    // The container's content size (not the view's).
    void setContentSize(const CCSize& size) override;
    const CCSize& getContentSize() override;

    // Every child is anchored at (0, 0) with its anchor used for position; all but the container go into
    // the container.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;

    void onVisibilityChanged(bool visible) override;
    void visit() override;

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    // Only with a script touch handler entry: targeted, with the entry's priority and swallow flag.
    void registerWithTouchDispatcher() override;
    void setTouchEnabled(bool enabled) override;

    // The zoom tween ("zoomScale").
    void updateTweenAction(float value, const char* key) override;

protected:
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(CCNode* node);
    void beforeDraw();
    void afterDraw();
    void resetTouches();

    CCWeakDelegate<CCScrollViewDelegate> m_pDelegate;
    int m_eDirection = kCCScrollViewDirectionBoth;
    bool m_bDragging = false;
    // Held, so that a container a script removes from the view stays valid for the view.
    CCRefPtr<CCNode> m_pContainer;
    bool m_bTouchMoved = false;
    CCPoint m_fMaxInset;
    CCPoint m_fMinInset;
    bool m_bBounceable = false;
    bool m_bDeaccelerateable = false;
    bool m_bClippingToBounds = false;
    CCPoint m_tScrollDistance;
    CCPoint m_tTouchPoint;
    float m_fTouchLength = 0.0f;
    CCRefPtr<CCArray> m_pTouches;
    CCSize m_tViewSize;
    float m_fMinScale = 0.0f;
    float m_fMaxScale = 0.0f;
    CCRect m_tParentScissorRect;
    bool m_bScissorRestored = false;
    CCTouch m_tEndTouch;
};

}  // namespace tessera::extension
