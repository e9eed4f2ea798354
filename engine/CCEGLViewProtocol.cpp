#include "engine/CCEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/CCConfiguration.h"
#include "engine/base/CCDictionary.h"
#include "engine/CCDirector.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/EGLTouchDelegate.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

namespace {

const int kMaxTouches = 5;

// The fingers now down, process-wide (one set for the program, not per view).
struct TouchState {
    CCTouch* slots[kMaxTouches] = {};
    unsigned int mask = 0;
    // platform id -> CCInteger holding the slot
    CCDictionary* idMap = new CCDictionary();

    ~TouchState() {
        for (CCTouch*& touch : slots)
            CC_SAFE_RELEASE_NULL(touch);
        idMap->release();
    }
};

TouchState& touchState() {
    static TouchState state;
    return state;
}

int takeFreeSlot() {
    TouchState& s = touchState();
    for (int i = 0; i < kMaxTouches; ++i) {
        if (!(s.mask & (1u << i))) {
            s.mask |= 1u << i;
            return i;
        }
    }
    return -1;
}

// The slot of a platform id, or -1 when the id is not down.
int slotOf(int id) {
    auto* slot = static_cast<CCInteger*>(touchState().idMap->objectForKey(static_cast<intptr_t>(id)));
    return slot ? slot->getValue() : -1;
}

// The one loop from the platform's frame pixels to the delegate: a new id takes a free slot when it begins,
// an id that is not down is skipped in the other phases, every changed touch gets its design point by the one
// conversion (view port origin, then scale), and an ending touch gives its slot back after it is handed on.
// Began and moved reach the delegate only with touches; ended and cancelled always do.
void dispatchTouches(const CCEGLViewProtocol& view, EGLTouchDelegate* delegate, TouchPhase phase, int num,
                     int ids[], float xs[], float ys[]) {
    TouchState& s = touchState();
    const CCPoint& origin = view.getViewPortRect().origin;
    const bool ending = isLastTouchPhase(phase);
    CCSet set;
    for (int i = 0; i < num; ++i) {
        int slot = slotOf(ids[i]);
        if (phase == TouchPhase::Began) {
            if (slot != -1)
                continue;
            slot = takeFreeSlot();
            // A sixth finger is ignored for its whole life: its later events find no entry.
            if (slot == -1)
                continue;
            s.slots[slot] = new CCTouch();
            CCInteger* slotBox = new CCInteger(slot);
            s.idMap->setObject(slotBox, static_cast<intptr_t>(ids[i]));
            slotBox->release();
        } else if (slot == -1) {
            continue;
        }
        CCTouch* touch = s.slots[slot];
        touch->setTouchInfo(slot, (xs[i] - origin.x) / view.getScaleX(),
                            (ys[i] - origin.y) / view.getScaleY());
        set.addObject(touch);
        if (ending) {
            touch->release();
            s.slots[slot] = nullptr;
            s.mask &= ~(1u << slot);
            s.idMap->removeObjectForKey(static_cast<intptr_t>(ids[i]));
        }
    }
    if (!delegate || (!ending && set.count() == 0))
        return;
    switch (phase) {
    case TouchPhase::Began:
        delegate->touchesBegan(&set, nullptr);
        break;
    case TouchPhase::Moved:
        delegate->touchesMoved(&set, nullptr);
        break;
    case TouchPhase::Ended:
        delegate->touchesEnded(&set, nullptr);
        break;
    case TouchPhase::Cancelled:
        delegate->touchesCancelled(&set, nullptr);
        break;
    }
}

// The rectangle in design units as GL's x, y, width and height; false (logged) where one leaves an int.
bool rectInPixels(const char* setter, float x, float y, float w, float h, float scaleX, float scaleY,
                  const CCPoint& origin, int pixels[4]) {
    const float converted[4] = {x * scaleX + origin.x, y * scaleY + origin.y, w * scaleX, h * scaleY};
    for (float v : converted) {
        // GL takes integers: what no GLint holds (NaN included) is refused, not converted.
        if (!(v >= -2147483648.0f && v < 2147483648.0f)) {
            CCLog("%s: refused %g, %g, %g x %g points, %g, %g, %g x %g pixels (past GL's integers); the old "
                  "rectangle is kept",
                  setter, static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                  static_cast<double>(h), static_cast<double>(converted[0]),
                  static_cast<double>(converted[1]), static_cast<double>(converted[2]),
                  static_cast<double>(converted[3]));
            return false;
        }
    }
    for (int i = 0; i < 4; ++i)
        pixels[i] = static_cast<int>(converted[i]);
    return true;
}

}  // namespace

CCEGLViewProtocol::CCEGLViewProtocol() = default;

CCEGLViewProtocol::~CCEGLViewProtocol() = default;

const CCSize& CCEGLViewProtocol::getFrameSize() const { return m_obScreenSize; }

void CCEGLViewProtocol::setFrameSize(float width, float height) {
    if (CCConfiguration::sharedConfiguration()->refusesWindowInPixels("CCEGLView::setFrameSize", width,
                                                                      height))
        return;
    m_obScreenSize = CCSize(width, height);
    m_obDesignResolutionSize = CCSize(width, height);
}

CCSize CCEGLViewProtocol::getVisibleSize() const {
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return CCSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    return m_obDesignResolutionSize;
}

CCPoint CCEGLViewProtocol::getVisibleOrigin() const {
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return CCPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    return CCPointZero;
}

void CCEGLViewProtocol::setDesignResolutionSize(float width, float height, int resolutionPolicy) {
    if (width == 0.0f || height == 0.0f)
        return;
    if (!std::isfinite(width) || !std::isfinite(height)) {
        CCLog("CCEGLView::setDesignResolutionSize: refused a design size of %g x %g; the old one is kept",
              static_cast<double>(width), static_cast<double>(height));
        return;
    }
    CCSize design(width, height);
    float scaleX = m_obScreenSize.width / width;
    float scaleY = m_obScreenSize.height / height;
    switch (resolutionPolicy) {
    case kResolutionNoBorder:
        scaleX = scaleY = std::max(scaleX, scaleY);
        break;
    case kResolutionShowAll:
        scaleX = scaleY = std::min(scaleX, scaleY);
        break;
    case kResolutionFixedHeight:
        scaleX = scaleY;
        design.width = std::ceil(m_obScreenSize.width / scaleX);
        break;
    case kResolutionFixedWidth:
        scaleY = scaleX;
        design.height = std::ceil(m_obScreenSize.height / scaleY);
        break;
    default:
        break;
    }
    float viewPortW = design.width * scaleX;
    float viewPortH = design.height * scaleY;
    // The design area in frame pixels (the viewport) and in the director's pixels are both windows GL draws:
    // a size or a scale making either larger than the driver takes is turned away like a frame size.
    CCDirector* director = CCDirector::sharedDirector();
    const double contentScale = director->getContentScaleFactor();
    const CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
    if (configuration->refusesWindowInPixels("CCEGLView::setDesignResolutionSize", viewPortW, viewPortH) ||
        configuration->refusesWindowInPixels("CCEGLView::setDesignResolutionSize",
                                             design.width * contentScale, design.height * contentScale))
        return;
    m_obDesignResolutionSize = design;
    m_fScaleX = scaleX;
    m_fScaleY = scaleY;
    m_obViewPortRect = CCRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2,
                              viewPortW, viewPortH);
    m_eResolutionPolicy = resolutionPolicy;

    director->setWinSize(m_obDesignResolutionSize);
    director->createStatsLabel();
    director->setGLDefaultValues();
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const { return m_obDesignResolutionSize; }

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate) { m_pDelegate = delegate; }

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
    int pixels[4];
    if (rectInPixels("CCEGLView::setViewPortInPoints", x, y, w, h, m_fScaleX, m_fScaleY,
                     m_obViewPortRect.origin, pixels))
        ccGLFunctions().viewport(pixels[0], pixels[1], pixels[2], pixels[3]);
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
    int pixels[4];
    if (rectInPixels("CCEGLView::setScissorInPoints", x, y, w, h, m_fScaleX, m_fScaleY,
                     m_obViewPortRect.origin, pixels))
        ccGLFunctions().scissor(pixels[0], pixels[1], pixels[2], pixels[3]);
}

bool CCEGLViewProtocol::isScissorEnabled() { return ccGLFunctions().isEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

CCRect CCEGLViewProtocol::getScissorRect() {
    GLfloat params[4] = {};
    ccGLFunctions().getFloatv(GL_SCISSOR_BOX, params);
    return CCRect((params[0] - m_obViewPortRect.origin.x) / m_fScaleX,
                  (params[1] - m_obViewPortRect.origin.y) / m_fScaleY, params[2] / m_fScaleX,
                  params[3] / m_fScaleY);
}

void CCEGLViewProtocol::setViewName(const char* viewName) {
    if (!viewName || !*viewName)
        return;
    std::strncpy(m_szViewName, viewName, sizeof(m_szViewName) - 1);
    m_szViewName[sizeof(m_szViewName) - 1] = '\0';
}

void CCEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[]) {
    dispatchTouches(*this, m_pDelegate, TouchPhase::Began, num, ids, xs, ys);
}

void CCEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[]) {
    dispatchTouches(*this, m_pDelegate, TouchPhase::Moved, num, ids, xs, ys);
}

void CCEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[]) {
    dispatchTouches(*this, m_pDelegate, TouchPhase::Ended, num, ids, xs, ys);
}

void CCEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[]) {
    dispatchTouches(*this, m_pDelegate, TouchPhase::Cancelled, num, ids, xs, ys);
}

void CCEGLViewProtocol::handleTouches(TouchPhase phase, int num, int ids[], float xs[], float ys[]) {
    // Through the virtual handlers, so that a view overriding one of them is still reached.
    switch (phase) {
    case TouchPhase::Began:
        handleTouchesBegin(num, ids, xs, ys);
        break;
    case TouchPhase::Moved:
        handleTouchesMove(num, ids, xs, ys);
        break;
    case TouchPhase::Ended:
        handleTouchesEnd(num, ids, xs, ys);
        break;
    case TouchPhase::Cancelled:
        handleTouchesCancel(num, ids, xs, ys);
        break;
    }
}

}  // namespace tessera
