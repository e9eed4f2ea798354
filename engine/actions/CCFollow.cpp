/*
 * Implements a camera-like action that moves its target so the followed node sits at the screen
 * centre. initWithTarget reads the window size once and turns the world rectangle into limits for
 * the target's position; step then recomputes that position each frame and clamps it. The action
 * ends when the followed node is gone or stops running.
 */
#include "engine/actions/CCFollow.h"

#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/CCNode.h"
#include "engine/base/CCPointExtension.h"

namespace tessera {

CCFollow::CCFollow()
    : m_bBoundarySet(false), m_bBoundaryFullyCovered(false), m_fLeftBoundary(0.0f), m_fRightBoundary(0.0f),
      m_fTopBoundary(0.0f), m_fBottomBoundary(0.0f) {}

CCFollow::~CCFollow() = default;

CCFollow* CCFollow::create(CCNode* followedNode, const CCRect& rect) {
    if (!followedNode) {
        CCLog("CCFollow::create: no node to follow");
        return nullptr;
    }
    return ccCreate<CCFollow>([&](CCFollow* follow) {
        follow->initWithTarget(followedNode, rect);
        return true;
    });
}

bool CCFollow::initWithTarget(CCNode* followedNode, const CCRect& rect) {
    if (!followedNode)
        return false;
    m_pobFollowedNode = followedNode;

    // A zero rectangle means no limits: the target tracks the node freely.
    m_bBoundarySet = !rect.equals(CCRectZero);
    m_bBoundaryFullyCovered = false;

    CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    m_obFullScreenSize = CCPoint(winSize.width, winSize.height);
    m_obHalfScreenSize = m_obFullScreenSize * 0.5f;

    if (m_bBoundarySet) {
        // With a 480x320 window and rect (0, 0, 1000, 500): left = -520, right = 0, top = 0,
        // bottom = -180.
        m_fLeftBoundary = -((rect.origin.x + rect.size.width) - m_obFullScreenSize.x);
        m_fRightBoundary = -rect.origin.x;
        m_fTopBoundary = -rect.origin.y;
        m_fBottomBoundary = -((rect.origin.y + rect.size.height) - m_obFullScreenSize.y);

        // A world narrower (or lower) than the screen is centred on that axis.
        if (m_fRightBoundary < m_fLeftBoundary)
            m_fRightBoundary = m_fLeftBoundary = (m_fLeftBoundary + m_fRightBoundary) / 2;
        if (m_fTopBoundary < m_fBottomBoundary)
            m_fTopBoundary = m_fBottomBoundary = (m_fTopBoundary + m_fBottomBoundary) / 2;

        // With both axes collapsed the position is fixed, and step leaves the target where it is.
        if (m_fTopBoundary == m_fBottomBoundary && m_fLeftBoundary == m_fRightBoundary)
            m_bBoundaryFullyCovered = true;
    }
    return true;
}

CCObject* CCFollow::copyWithZone(CCZone* zone) {
    CCZone* newZone = nullptr;
    CCFollow* copy = nullptr;
    // A caller-supplied copy object is filled in place; otherwise a new CCFollow and a temporary
    // zone are made, and the zone is deleted before returning.
    if (zone && zone->m_pCopyObject) {
        copy = static_cast<CCFollow*>(zone->m_pCopyObject);
    } else {
        copy = new CCFollow();
        zone = newZone = new CCZone(copy);
    }
    CCAction::copyWithZone(zone);
    copy->m_pobFollowedNode = m_pobFollowedNode;
    copy->m_bBoundarySet = m_bBoundarySet;
    copy->m_bBoundaryFullyCovered = m_bBoundaryFullyCovered;
    copy->m_obHalfScreenSize = m_obHalfScreenSize;
    copy->m_obFullScreenSize = m_obFullScreenSize;
    copy->m_fLeftBoundary = m_fLeftBoundary;
    copy->m_fRightBoundary = m_fRightBoundary;
    copy->m_fTopBoundary = m_fTopBoundary;
    copy->m_fBottomBoundary = m_fBottomBoundary;
    delete newZone;
    return copy;
}

void CCFollow::step(float) {
    if (!m_pTarget || !m_pobFollowedNode)
        return;
    if (m_bBoundarySet) {
        if (m_bBoundaryFullyCovered)
            return;
        // A node at (100, 50) with the limits above gives p = (140, 110), clamped to (0, 0).
        CCPoint p = m_obHalfScreenSize - m_pobFollowedNode->getPosition();
        m_pTarget->setPosition(CCPoint(clampf(p.x, m_fLeftBoundary, m_fRightBoundary),
                                       clampf(p.y, m_fBottomBoundary, m_fTopBoundary)));
    } else {
        m_pTarget->setPosition(m_obHalfScreenSize - m_pobFollowedNode->getPosition());
    }
}

bool CCFollow::isDone() { return !m_pobFollowedNode || !m_pobFollowedNode->isRunning(); }

void CCFollow::stop() {
    // Clearing the target first makes any later step return at its null check.
    m_pTarget = nullptr;
    CCAction::stop();
}

}  // namespace tessera
