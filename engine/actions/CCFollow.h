#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/actions/CCAction.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

// Moves its target so that the followed node stays at the centre of the screen, optionally keeping the
// target inside a boundary. Done as soon as the followed node is not running.
class CCFollow : public CCAction {
public:
    CCFollow();
    ~CCFollow() override;

    // Autoreleased; the followed node is retained. A zero rect means no boundary. A null node gives null
    // (and a log line).
    static CCFollow* create(CCNode* followedNode, const CCRect& rect = CCRectZero);
    // Reads the director's window size once, here.
    bool initWithTarget(CCNode* followedNode, const CCRect& rect = CCRectZero);

    bool isBoundarySet() const { return m_bBoundarySet; }
    void setBoudarySet(bool value) { m_bBoundarySet = value; }

    CCObject* copyWithZone(CCZone* zone) override;
    // Places the target; dt is not used.
    void step(float dt) override;
    bool isDone() override;
    void stop() override;

protected:
    CCRefPtr<CCNode> m_pobFollowedNode;
    bool m_bBoundarySet;
    bool m_bBoundaryFullyCovered;
    CCPoint m_obHalfScreenSize;
    CCPoint m_obFullScreenSize;
    float m_fLeftBoundary;
    float m_fRightBoundary;
    float m_fTopBoundary;
    float m_fBottomBoundary;
};

}  // namespace tessera
