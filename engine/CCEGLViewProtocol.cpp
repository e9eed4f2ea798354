#include "engine/CCEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/CCDictionary.h"
#include "engine/CCDirector.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/EGLTouchDelegate.h"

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

}  // namespace

CCEGLViewProtocol::CCEGLViewProtocol() = default;

CCEGLViewProtocol::~CCEGLViewProtocol() = default;

const CCSize& CCEGLViewProtocol::getFrameSize() const { return m_obScreenSize; }

void CCEGLViewProtocol::setFrameSize(float width, float height) {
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
    m_obDesignResolutionSize = CCSize(width, height);
    m_fScaleX = m_obScreenSize.width / width;
    m_fScaleY = m_obScreenSize.height / height;
    switch (resolutionPolicy) {
    case kResolutionNoBorder:
        m_fScaleX = m_fScaleY = std::max(m_fScaleX, m_fScaleY);
        break;
    case kResolutionShowAll:
        m_fScaleX = m_fScaleY = std::min(m_fScaleX, m_fScaleY);
        break;
    case kResolutionFixedHeight:
        m_fScaleX = m_fScaleY;
        m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
        break;
    case kResolutionFixedWidth:
        m_fScaleY = m_fScaleX;
        m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
        break;
    default:
        break;
    }
    float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    m_obViewPortRect = CCRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2,
                              viewPortW, viewPortH);
    m_eResolutionPolicy = resolutionPolicy;

    CCDirector* director = CCDirector::sharedDirector();
    director->setWinSize(m_obDesignResolutionSize);
    director->createStatsLabel();
    director->setGLDefaultValues();
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const { return m_obDesignResolutionSize; }

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate) { m_pDelegate = delegate; }

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
    glViewport(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
               static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y), static_cast<GLsizei>(w * m_fScaleX),
               static_cast<GLsizei>(h * m_fScaleY));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
              static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y), static_cast<GLsizei>(w * m_fScaleX),
              static_cast<GLsizei>(h * m_fScaleY));
}

bool CCEGLViewProtocol::isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

CCRect CCEGLViewProtocol::getScissorRect() {
    GLfloat params[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, params);
    return CCRect((params[0] - m_obViewPortRect.origin.x) / m_fScaleX,
                  (params[1] - m_obViewPortRect.origin.y) / m_fScaleY, params[2] / m_fScaleX, params[3] / m_fScaleY);
}

void CCEGLViewProtocol::setViewName(const char* viewName) {
    if (!viewName || !*viewName)
        return;
    std::strncpy(m_szViewName, viewName, sizeof(m_szViewName) - 1);
    m_szViewName[sizeof(m_szViewName) - 1] = '\0';
}

void CCEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[]) {
    TouchState& s = touchState();
    CCSet set;
    for (int i = 0; i < num; ++i) {
        if (slotOf(ids[i]) != -1)
            continue;
        int slot = takeFreeSlot();
        // A sixth finger is ignored for its whole life: its later events find no entry.
        if (slot == -1)
            continue;
        CCTouch* touch = new CCTouch();
        s.slots[slot] = touch;
        touch->setTouchInfo(slot, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                            (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        CCInteger* slotBox = new CCInteger(slot);
        s.idMap->setObject(slotBox, static_cast<intptr_t>(ids[i]));
        slotBox->release();
        set.addObject(touch);
    }
    if (set.count() > 0 && m_pDelegate)
        m_pDelegate->touchesBegan(&set, nullptr);
}

void CCEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[]) {
    TouchState& s = touchState();
    CCSet set;
    for (int i = 0; i < num; ++i) {
        int slot = slotOf(ids[i]);
        if (slot == -1)
            continue;
        CCTouch* touch = s.slots[slot];
        if (!touch)
            return;
        touch->setTouchInfo(slot, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                            (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        set.addObject(touch);
    }
    if (set.count() > 0 && m_pDelegate)
        m_pDelegate->touchesMoved(&set, nullptr);
}

void CCEGLViewProtocol::handleTouchesEndOrCancel(int num, int ids[], float xs[], float ys[], bool cancelled) {
    TouchState& s = touchState();
    CCSet set;
    for (int i = 0; i < num; ++i) {
        int slot = slotOf(ids[i]);
        if (slot == -1)
            continue;
        CCTouch* touch = s.slots[slot];
        if (!touch)
            break;
        touch->setTouchInfo(slot, (xs[i] - m_obViewPortRect.origin.x) / m_fScaleX,
                            (ys[i] - m_obViewPortRect.origin.y) / m_fScaleY);
        set.addObject(touch);
        touch->release();
        s.slots[slot] = nullptr;
        s.mask &= ~(1u << slot);
        s.idMap->removeObjectForKey(static_cast<intptr_t>(ids[i]));
    }
    if (!m_pDelegate)
        return;
    if (cancelled)
        m_pDelegate->touchesCancelled(&set, nullptr);
    else
        m_pDelegate->touchesEnded(&set, nullptr);
}

void CCEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[]) {
    handleTouchesEndOrCancel(num, ids, xs, ys, false);
}

void CCEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[]) {
    handleTouchesEndOrCancel(num, ids, xs, ys, true);
}

}  // namespace tessera
