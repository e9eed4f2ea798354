/*
 * A layer that shows a container node through a window of the view size and scrolls it by moving
 * the container, whose position is the content offset. One-finger drags move the container and,
 * after release, a scheduled coasting step keeps it moving with decaying speed before it is pulled
 * back inside its limits; two fingers pinch-zoom around their midpoint. Children added to the view
 * are put into the container, and each visit clips drawing to the view rectangle with the GL
 * scissor. The touch handlers, the coasting and animation callbacks and the delegate share the
 * touch array, the dragging and moved flags and the last scroll step.
 */
#include "engine/ui/CCScrollView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCEGLViewProtocol.h"
#include "engine/CCScreenDPI.h"
#include "engine/CCScriptSupport.h"
#include "engine/actions/CCActionMove.h"
#include "engine/actions/CCCallFuncN.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCKeepAlive.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/grids/CCGridBase.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera::extension {

namespace {
// Each coasting frame multiplies the remaining step by this. A 50-point release step moves 50, 40,
// 32, 25.6, 20.5, 16.4, 13.1 and 10.5 points, about 208 in all, then stops once the step falls to
// 8.4.
constexpr float kScrollDeaccelerateRate = 0.8f;
// Coasting stops once a frame's step is at most this many points on both axes.
constexpr float kScrollDeaccelerateDistance = 10.0f;
// Used by animated offset and zoom changes, including the pull back inside the limits after
// coasting.
constexpr float kBounceDuration = 0.15f;
// Of the view size, on each side.
constexpr float kInsetRatio = 0.2f;
// A first step shorter than this (in inches) is taken for a trembling tap, not a drag.
constexpr float kMoveInch = 7.0f / 160.0f;
// Message text passed to refusesPart when a container is turned down.
constexpr const char* kContainerLeadingBack =
    "a container that leads back to the view (the view itself, an ancestor or a view it contains)";

// The average of the GL view's X and Y scale turns points into pixels, and the DPI turns pixels
// into inches. At scale 2 and 320 DPI, 7 points gives 7 * 2 / 320 = 0.04375 inches, exactly
// kMoveInch. Without a GL view the factor is 1.
float pointsToInches(float points) {
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    float factor = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
    return points * factor / static_cast<float>(screenDPI());
}

// The caller must keep the index below the array's count; every caller checks the count first.
CCTouch* touchAt(CCArray* touches, unsigned int index) {
    return static_cast<CCTouch*>(touches->objectAtIndex(index));
}
}  // namespace

CCScrollView::CCScrollView() = default;

CCScrollView::~CCScrollView() = default;

CCScrollView* CCScrollView::create(CCSize size, CCNode* container) {
    return ccCreate<CCScrollView>(
        [&](CCScrollView* view) { return view->initWithViewSize(size, container); });
}

CCScrollView* CCScrollView::create() {
    return ccCreate<CCScrollView>([](CCScrollView* view) { return view->init(); });
}

// Default view of 200 by 200 points, with a container made by initWithViewSize.
bool CCScrollView::init() { return initWithViewSize(CCSize(200.0f, 200.0f), nullptr); }

bool CCScrollView::initWithViewSize(CCSize size, CCNode* container) {
    if (!CCLayer::init())
        return false;
    if (refusesPart(container, "CCScrollView::initWithViewSize", kContainerLeadingBack))
        return false;
    m_pContainer = container;
    // Without a given container, an empty layer anchored at (0, 0) is used, so its position is the
    // content offset.
    if (!m_pContainer) {
        m_pContainer = CCLayer::create();
        if (!m_pContainer)
            return false;
        m_pContainer->ignoreAnchorPointForPosition(false);
        m_pContainer->setAnchorPoint(CCPoint(0.0f, 0.0f));
    }
    // Goes through CCLayer::setContentSize; the view's own setContentSize would resize the
    // container instead.
    setViewSize(size);
    setTouchEnabled(true);
    m_pTouches = CCArray::create();
    m_pDelegate = nullptr;
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kCCScrollViewDirectionBoth;
    m_pContainer->setPosition(CCPoint(0.0f, 0.0f));
    m_fTouchLength = 0.0f;
    // The container is the child itself, so addChild hands it to CCLayer rather than into the
    // container.
    addChild(m_pContainer);
    // Equal limits clamp every zoom to 1, so a pinch has no effect until they differ.
    m_fMinScale = m_fMaxScale = 1.0f;
    return true;
}

// Registers as a targeted delegate only when a script touch handler entry exists, taking its
// priority and swallowing from that entry; otherwise nothing is registered here.
void CCScrollView::registerWithTouchDispatcher() {
    CCTouchScriptHandlerEntry* entry = getScriptTouchHandlerEntry();
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (!entry || !dispatcher)
        return;
    dispatcher->addTargetedDelegate(this, entry->getPriority(), entry->getSwallowsTouches());
}

// Clears a stale drag; ccTouchBegan refuses new touches while m_bTouchMoved is set or more than
// two touches are held.
void CCScrollView::resetTouches() {
    m_bDragging = false;
    m_bTouchMoved = false;
    if (m_pTouches)
        m_pTouches->removeAllObjects();
}

void CCScrollView::setTouchEnabled(bool enabled) {
    // Leaving the touch dispatcher may drop the last reference.
    CCKeepAlive keepAlive(this);
    CCLayer::setTouchEnabled(enabled);
    if (!enabled)
        resetTouches();
}

void CCScrollView::onVisibilityChanged(bool visible) {
    if (visible)
        resetTouches();
    CCLayer::onVisibilityChanged(visible);
}

// Offsets

void CCScrollView::setContentOffset(CCPoint offset, bool animated) {
    // The offset is the container's position. Without bouncing it is clamped: a view 200 wide over
    // a container 500 wide gives the x range -300 to 0, so -350 becomes -300. The animated path
    // skips this clamp.
    if (!m_pContainer)
        return;
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (!m_bBounceable) {
        const CCPoint minOffset = minContainerOffset();
        const CCPoint maxOffset = maxContainerOffset();
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    m_pContainer->setPosition(offset);
    if (m_pDelegate)
        m_pDelegate->scrollViewDidScroll(this);
}

// The move runs on the container and ends by unscheduling the per-frame notifier, which reports
// scrollViewDidScroll while the move lasts.
void CCScrollView::setContentOffsetInDuration(CCPoint offset, float duration) {
    if (!m_pContainer)
        return;
    CCFiniteTimeAction* scroll = CCMoveTo::create(duration, offset);
    CCFiniteTimeAction* expire =
        CCCallFuncN::create(this, callfuncN_selector(CCScrollView::stoppedAnimatedScroll));
    m_pContainer->runAction(CCSequence::createWithTwoActions(scroll, expire));
    schedule(schedule_selector(CCScrollView::performedAnimatedScroll));
}

CCPoint CCScrollView::getContentOffset() { return m_pContainer ? m_pContainer->getPosition() : CCPoint(); }

// A drag that starts during the move stops the reports; the move action itself is not stopped
// here.
void CCScrollView::performedAnimatedScroll(float) {
    if (m_bDragging) {
        unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
        return;
    }
    if (m_pDelegate)
        m_pDelegate->scrollViewDidScroll(this);
}

void CCScrollView::stoppedAnimatedScroll(CCNode*) {
    unschedule(schedule_selector(CCScrollView::performedAnimatedScroll));
}

// View size minus scaled content size. A view 200 high over content 150 high gives +50, above the
// maximum of 0.
CCPoint CCScrollView::minContainerOffset() {
    if (!m_pContainer)
        return CCPoint();
    const CCSize& size = m_pContainer->getContentSize();
    return CCPoint(m_tViewSize.width - size.width * m_pContainer->getScaleX(),
                   m_tViewSize.height - size.height * m_pContainer->getScaleY());
}

CCPoint CCScrollView::maxContainerOffset() { return CCPoint(0.0f, 0.0f); }

// Bounce limits reach 20% of the view size past each end. A view 200 by 300 over content 500 by
// 300 gives a maximum inset of (40, 60) and a minimum of (-340, -60). Only setContentSize calls
// this.
void CCScrollView::updateInset() {
    if (!m_pContainer)
        return;
    const CCPoint maxOffset = maxContainerOffset();
    const CCPoint minOffset = minContainerOffset();
    m_fMaxInset = CCPoint(maxOffset.x + m_tViewSize.width * kInsetRatio,
                          maxOffset.y + m_tViewSize.height * kInsetRatio);
    m_fMinInset = CCPoint(minOffset.x - m_tViewSize.width * kInsetRatio,
                          minOffset.y - m_tViewSize.height * kInsetRatio);
}

void CCScrollView::relocateContainer(bool animated) {
    if (!m_pContainer)
        return;
    const CCPoint minOffset = minContainerOffset();
    const CCPoint maxOffset = maxContainerOffset();
    const CCPoint oldPoint = m_pContainer->getPosition();
    float x = oldPoint.x;
    float y = oldPoint.y;
    // When the container is narrower than the view (minimum above 0), x ends at 0, the left edge.
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionHorizontal) {
        x = std::min(std::max(x, minOffset.x), maxOffset.x);
    }
    // Max before min: a container smaller than the view ends at the top (min.y), not the bottom.
    if (m_eDirection == kCCScrollViewDirectionBoth || m_eDirection == kCCScrollViewDirectionVertical) {
        y = std::max(std::min(y, maxOffset.y), minOffset.y);
    }
    // The offset is only set on a change, so a container already inside its limits starts no
    // animation and sends no delegate call.
    if (x != oldPoint.x || y != oldPoint.y)
        setContentOffset(CCPoint(x, y), animated);
}

// Runs each frame after a moving drag ends, and ends itself if a new drag starts or the container
// is gone.
void CCScrollView::deaccelerateScrolling(float) {
    if (m_bDragging || !m_pContainer) {
        unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        return;
    }
    // The raw move comes first; setContentOffset below then clamps it when bouncing is off and
    // tells the delegate.
    m_pContainer->setPosition(ccpAdd(m_pContainer->getPosition(), m_tScrollDistance));
    const CCPoint p = m_pContainer->getPosition();
    CCPoint maxInset, minInset;
    if (m_bBounceable) {
        maxInset = m_fMaxInset;
        minInset = m_fMinInset;
    } else {
        maxInset = maxContainerOffset();
        minInset = minContainerOffset();
    }
    m_tScrollDistance = ccpMult(m_tScrollDistance, kScrollDeaccelerateRate);
    setContentOffset(p);

    // The equality test looks only at the axis the view scrolls along.
    bool atEdge =
        (m_eDirection == kCCScrollViewDirectionVertical && (p.y == maxInset.y || p.y == minInset.y)) ||
        (m_eDirection == kCCScrollViewDirectionHorizontal && (p.x == maxInset.x || p.x == minInset.x));
    // The stop tests use the unclamped position p, so without bouncing a step past an end stops
    // the coasting at once.
    bool stop = (std::fabs(m_tScrollDistance.x) <= kScrollDeaccelerateDistance &&
                 std::fabs(m_tScrollDistance.y) <= kScrollDeaccelerateDistance) ||
                p.y > maxInset.y || p.y < minInset.y || p.x > maxInset.x || p.x < minInset.x || atEdge;
    if (!stop)
        return;
    unschedule(schedule_selector(CCScrollView::deaccelerateScrolling));
    relocateContainer(true);
    // The touch end, held back by ccTouchEnded, reaches the script engine only now, once the
    // coasting stops.
    if (getScriptType() != kScriptTypeNone) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
            engine->executeLayerTouchEvent(this, CCTOUCHENDED, &m_tEndTouch);
    }
}

// Zoom

void CCScrollView::setZoomScale(float scale) {
    // The container-space point under the focus is found before scaling, and the container is
    // shifted so it stays under the focus. With the container at (0, 0), focus (100, 100) and
    // scale 1 going to 2, that point lands at (200, 200), so the container moves by (-100, -100).
    if (!m_pContainer || m_pContainer->getScale() == scale)
        return;
    CCPoint center;
    // A zero touch length means no pinch is under way, so the view's centre is the focus.
    if (m_fTouchLength == 0.0f) {
        center = convertToWorldSpace(CCPoint(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f));
    } else {
        center = m_tTouchPoint;
    }
    const CCPoint oldCenter = m_pContainer->convertToNodeSpace(center);
    // The scale is clamped to the min and max scale.
    m_pContainer->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, scale)));
    const CCPoint newCenter = m_pContainer->convertToWorldSpace(oldCenter);
    const CCPoint offset = ccpSub(center, newCenter);
    // The delegate hears of the zoom before the offset is moved, so during this call the content
    // may appear shifted.
    if (m_pDelegate)
        m_pDelegate->scrollViewDidZoom(this);
    setContentOffset(ccpAdd(m_pContainer->getPosition(), offset));
}

void CCScrollView::setZoomScale(float scale, bool animated) {
    if (animated) {
        setZoomScaleInDuration(scale, kBounceDuration);
    } else {
        setZoomScale(scale);
    }
}

float CCScrollView::getZoomScale() { return m_pContainer ? m_pContainer->getScale() : 1.0f; }

// A positive duration tweens the key "zoomScale"; updateTweenAction ignores the key and feeds each
// value to setZoomScale. Zero or a negative duration applies the scale at once.
void CCScrollView::setZoomScaleInDuration(float scale, float duration) {
    if (!m_pContainer)
        return;
    if (duration > 0.0f) {
        if (m_pContainer->getScale() != scale) {
            runAction(CCActionTween::create(duration, "zoomScale", m_pContainer->getScale(), scale));
        }
    } else {
        setZoomScale(scale);
    }
}

void CCScrollView::updateTweenAction(float value, const char*) { setZoomScale(value); }

// Sizes and children

void CCScrollView::setViewSize(CCSize size) {
    // Sets the view's own size only; the bounce insets are not recomputed.
    m_tViewSize = size;
    CCLayer::setContentSize(size);
}

void CCScrollView::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_pContainer)
        kept.push_back(m_pContainer);
}

// A null container is ignored, and refusesPart turns down containers that lead back to the view.
void CCScrollView::setContainer(CCNode* container) {
    if (!container)
        return;
    if (refusesPart(container, "CCScrollView::setContainer", kContainerLeadingBack))
        return;
    // Held across the removal below: the new container may be the current one.
    CCRefPtr<CCNode> held(container);
    // Removes the old container and every other direct child of the view.
    removeAllChildrenWithCleanup(true);
    m_pContainer = container;
    m_pContainer->ignoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(CCPoint(0.0f, 0.0f));
    // The container may still sit under another parent; it moves into the view.
    if (m_pContainer->getParent())
        m_pContainer->removeFromParentAndCleanup(false);
    // Keeps the container's own z order and tag.
    CCLayer::addChild(m_pContainer, m_pContainer->getZOrder(), m_pContainer->getTag());
    // When adding fails the view is left without a container, and the offset, zoom and touch
    // methods do nothing.
    if (m_pContainer->getParent() != this) {
        CCLog("CCScrollView::setContainer: the container could not become a child of the view; the view has "
              "none");
        m_pContainer = nullptr;
    }
    setViewSize(m_tViewSize);
}

// Resizes the scrolled content, not the view, then recomputes the bounce limits; without a
// container nothing happens.
void CCScrollView::setContentSize(const CCSize& size) {
    if (!m_pContainer)
        return;
    m_pContainer->setContentSize(size);
    updateInset();
}

// The container's size when there is one, so callers see the scrollable size.
const CCSize& CCScrollView::getContentSize() {
    return m_pContainer ? m_pContainer->getContentSize() : CCLayer::getContentSize();
}

// Uses the child's own z order and tag.
void CCScrollView::addChild(CCNode* child) {
    if (!child)
        return;
    addChild(child, child->getZOrder(), child->getTag());
}

void CCScrollView::addChild(CCNode* child, int zOrder) {
    if (!child)
        return;
    addChild(child, zOrder, child->getTag());
}

// Each child is anchored at (0, 0) and, unless it is the container itself or there is none, goes
// into the container so it scrolls with the content.
void CCScrollView::addChild(CCNode* child, int zOrder, int tag) {
    if (!child)
        return;
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(CCPoint(0.0f, 0.0f));
    if (m_pContainer && m_pContainer != child) {
        m_pContainer->addChild(child, zOrder, tag);
    } else {
        CCLayer::addChild(child, zOrder, tag);
    }
}

// Pauses the container and its direct children only; deeper descendants keep running.
void CCScrollView::pause(CCObject*) {
    if (!m_pContainer)
        return;
    m_pContainer->pauseSchedulerAndActions();
    if (CCArray* children = m_pContainer->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i)
            static_cast<CCNode*>(children->objectAtIndex(i))->pauseSchedulerAndActions();
    }
}

void CCScrollView::resume(CCObject*) {
    if (!m_pContainer)
        return;
    if (CCArray* children = m_pContainer->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i)
            static_cast<CCNode*>(children->objectAtIndex(i))->resumeSchedulerAndActions();
    }
    m_pContainer->resumeSchedulerAndActions();
}

// Drawing

CCRect CCScrollView::getViewRect() {
    // Multiplying the scales up the parent chain gives the view's size in world space. A view 100
    // by 50 under a parent scaled -2 in x gets scaleX -2, so the origin moves 200 to the left and
    // the width becomes 200.
    CCPoint screenPos = convertToWorldSpace(CCPoint(0.0f, 0.0f));
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (CCNode* p = m_pParent; p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A mirrored view's origin is at its other edge.
    if (scaleX < 0.0f) {
        screenPos.x += m_tViewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f) {
        screenPos.y += m_tViewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return CCRect(screenPos.x, screenPos.y, m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
}

void CCScrollView::beforeDraw() {
    if (!m_bClippingToBounds)
        return;
    // Reset every frame so afterDraw knows whether to restore an outer scissor rectangle or turn
    // the test off.
    m_bScissorRestored = false;
    CCEGLViewProtocol* glView = CCDirector::sharedDirector()->getOpenGLView();
    if (!glView)
        return;
    const CCRect frame = getViewRect();
    // Inside another clipping view the scissor is narrowed to the overlap: frame (0, 0, 100, 100)
    // and outer (50, 50, 200, 200) give (50, 50, 50, 50).
    if (glView->isScissorEnabled()) {
        m_bScissorRestored = true;
        m_tParentScissorRect = glView->getScissorRect();
        if (frame.intersectsRect(m_tParentScissorRect)) {
            float x = std::max(frame.getMinX(), m_tParentScissorRect.getMinX());
            float y = std::max(frame.getMinY(), m_tParentScissorRect.getMinY());
            float xx = std::min(frame.getMaxX(), m_tParentScissorRect.getMaxX());
            float yy = std::min(frame.getMaxY(), m_tParentScissorRect.getMaxY());
            glView->setScissorInPoints(x, y, xx - x, yy - y);
        }
    } else {
        ccGLFunctions().enable(GL_SCISSOR_TEST);
        glView->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void CCScrollView::afterDraw() {
    if (!m_bClippingToBounds)
        return;
    // Puts back the outer rectangle saved by beforeDraw, or turns the scissor test off when this
    // view turned it on.
    if (m_bScissorRestored) {
        if (CCEGLViewProtocol* glView = CCDirector::sharedDirector()->getOpenGLView()) {
            glView->setScissorInPoints(m_tParentScissorRect.origin.x, m_tParentScissorRect.origin.y,
                                       m_tParentScissorRect.size.width, m_tParentScissorRect.size.height);
        }
    } else {
        ccGLFunctions().disable(GL_SCISSOR_TEST);
    }
}

void CCScrollView::visit() {
    // The clip is set before the children are visited and undone after them.
    visitFrame(GridPlacement::kOnScreen, [this] {
        beforeDraw();
        visitChildrenAroundDraw(false);
        afterDraw();
        m_uOrderOfArrival = 0;
    });
}

// Touches

bool CCScrollView::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    // Turned down when hidden, without a container or touch array, while a drag has already moved,
    // or when more than two touches are held.
    if (!isVisible() || !m_pContainer || !m_pTouches)
        return false;
    if (m_pTouches->count() > 2 || m_bTouchMoved)
        return false;
    const CCRect frame = getViewRect();
    // Converting into container space and back gives the touch's world position, which must lie
    // inside the view rectangle.
    if (!frame.containsPoint(m_pContainer->convertToWorldSpace(m_pContainer->convertTouchToNodeSpace(touch))))
        return false;
    // With two touches held a third is still taken and counted but changes no state; a fourth is
    // refused.
    if (!m_pTouches->containsObject(touch))
        m_pTouches->addObject(touch);

    // One touch starts a drag and clears the last scroll step and the pinch length.
    if (m_pTouches->count() == 1) {
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        m_bDragging = true;
        m_tScrollDistance = CCPoint(0.0f, 0.0f);
        m_fTouchLength = 0.0f;
    } else if (m_pTouches->count() == 2) {
        CCTouch* first = touchAt(m_pTouches, 0);
        CCTouch* second = touchAt(m_pTouches, 1);
        m_tTouchPoint = ccpMidpoint(convertTouchToNodeSpace(first), convertTouchToNodeSpace(second));
        m_fTouchLength = ccpDistance(m_pContainer->convertTouchToNodeSpace(first),
                                     m_pContainer->convertTouchToNodeSpace(second));
        m_bDragging = false;
    }
    CCLayer::ccTouchBegan(touch, event);
    return true;
}

void CCScrollView::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    if (!isVisible() || !m_pContainer || !m_pTouches)
        return;
    if (m_pTouches->containsObject(touch)) {
        // Only the tracked touch of a one-finger drag scrolls, and only a two-touch pinch zooms.
        if (m_pTouches->count() == 1 && m_bDragging) {
            const CCRect frame = getViewRect();
            const CCPoint newPoint = convertTouchToNodeSpace(touchAt(m_pTouches, 0));
            CCPoint moveDistance = ccpSub(newPoint, m_tTouchPoint);
            m_tTouchPoint = newPoint;
            float distance;
            // Vertical and horizontal views measure the step along their axis only, other views
            // use its full length.
            if (m_eDirection == kCCScrollViewDirectionVertical) {
                distance = moveDistance.y;
            } else if (m_eDirection == kCCScrollViewDirectionHorizontal) {
                distance = moveDistance.x;
            } else {
                distance = std::sqrt(moveDistance.x * moveDistance.x + moveDistance.y * moveDistance.y);
            }
            if (!m_bTouchMoved) {
                // Each short step is judged alone: the touch point has already moved on.
                if (std::fabs(pointsToInches(distance)) < kMoveInch)
                    return;
                // The step that crosses the threshold does not move the content, so scrolling
                // starts smoothly from the next step.
                moveDistance = CCPoint(0.0f, 0.0f);
            }
            m_tTouchPoint = newPoint;
            m_bTouchMoved = true;
            // Outside the view rectangle the touch point follows the finger but the content does
            // not move.
            if (frame.containsPoint(convertToWorldSpace(newPoint))) {
                if (m_eDirection == kCCScrollViewDirectionVertical) {
                    moveDistance = CCPoint(0.0f, moveDistance.y);
                } else if (m_eDirection == kCCScrollViewDirectionHorizontal) {
                    moveDistance = CCPoint(moveDistance.x, 0.0f);
                }
                // The last step becomes the coasting speed after release.
                m_tScrollDistance = moveDistance;
                setContentOffset(ccpAdd(m_pContainer->getPosition(), moveDistance));
            }
        } else if (m_pTouches->count() == 2 && !m_bDragging) {
            const float length = ccpDistance(m_pContainer->convertTouchToNodeSpace(touchAt(m_pTouches, 0)),
                                             m_pContainer->convertTouchToNodeSpace(touchAt(m_pTouches, 1)));
            // Distance is taken in container space, so with fingers held still the scale stays
            // put: start 100 apart at scale 1, spread to 150 gives 1.5; the next move then
            // measures 100 again and keeps 1.5.
            setZoomScale(getZoomScale() * length / m_fTouchLength);
        }
    }
    CCLayer::ccTouchMoved(touch, event);
}

void CCScrollView::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    if (!isVisible() || !m_pTouches)
        return;
    if (m_pTouches->containsObject(touch)) {
        // Coasting starts only when the last of one moving touch lifts and coasting is allowed;
        // its position is saved for the deferred end event.
        if (m_pTouches->count() == 1 && m_bTouchMoved && m_bDeaccelerateable) {
            const CCPoint location = touch->getLocationInView();
            m_tEndTouch.setTouchInfo(touch->getID(), location.x, location.y);
            schedule(schedule_selector(CCScrollView::deaccelerateScrolling));
        }
        m_pTouches->removeObject(touch);
    }
    // Read before the flags are cleared, so the choice below still sees that the touch moved.
    const bool touchMoved = m_bTouchMoved;
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
    // After a coasting drag, "ended" waits for the coasting to stop.
    if (!(m_bDeaccelerateable && touchMoved))
        CCLayer::ccTouchEnded(touch, event);
}

void CCScrollView::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
    if (!isVisible() || !m_pTouches)
        return;
    // A cancelled touch never starts coasting, and the base handler is always called.
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
    CCLayer::ccTouchCancelled(touch, event);
}

}  // namespace tessera::extension
