#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace tessera {

// One finger for the time it is down. The GL view creates it when the finger lands and updates it on every
// move; positions are in design units with the origin at the top left of the design area.
class CCTouch : public CCObject {
public:
    CCTouch() = default;

    // Moves the touch: the old position becomes the previous one; the first call also sets the start point
    // (so right after it the previous position is (0, 0)).
    void setTouchInfo(int id, float x, float y);

    // Positions as the GL view gave them (origin top left).
    CCPoint getLocationInView() const { return m_point; }
    CCPoint getPreviousLocationInView() const { return m_prevPoint; }
    // The same converted to GL coordinates (origin bottom left) through the director.
    CCPoint getLocation() const;
    CCPoint getPreviousLocation() const;
    // getLocation() - getPreviousLocation().
    CCPoint getDelta() const;
    // The slot the GL view gave this touch (0 to 4).
    int getID() const { return m_nId; }

private:
    int m_nId = 0;
    bool m_startPointCaptured = false;
    CCPoint m_startPoint;
    CCPoint m_point;
    CCPoint m_prevPoint;
};

}  // namespace tessera
