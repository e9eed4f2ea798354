/*
 * Records a touch's id and current point, keeps the point before it, and holds on to the first
 * point ever set.
 */
#include "engine/CCTouch.h"

namespace tessera {

void CCTouch::setTouchInfo(int id, float x, float y) {
    m_nId = id;
    m_prevPoint = m_point;
    m_point = CCPoint(x, y);
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

}  // namespace tessera
