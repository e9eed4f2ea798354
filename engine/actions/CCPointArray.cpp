/*
 * Keeps control points as separately allocated points in a vector that the array owns and creates
 * on first need. The destructor, re-initialisation and setControlPoints release it through
 * freeList, which deletes each point before the vector. Index-taking edits check against count()
 * and log instead of changing the list. ccCardinalSplineAt evaluates one segment from four points.
 */
#include "engine/actions/CCPointArray.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

CCPointArray::~CCPointArray() { freeList(); }

// Resets the pointer afterwards, so a later call, such as from the destructor, finds nothing to
// delete twice.
void CCPointArray::freeList() {
    if (!m_pControlPoints)
        return;
    for (CCPoint* point : *m_pControlPoints)
        delete point;
    delete m_pControlPoints;
    m_pControlPoints = nullptr;
}

CCPointArray* CCPointArray::create(unsigned int capacity) {
    return ccCreate<CCPointArray>([&](CCPointArray* array) { return array->initWithCapacity(capacity); });
}

bool CCPointArray::initWithCapacity(unsigned int) {
    freeList();
    m_pControlPoints = new std::vector<CCPoint*>();
    return true;
}

void CCPointArray::setControlPoints(std::vector<CCPoint*>* controlPoints) {
    // Passing back the held list would otherwise free it and then keep the freed pointer.
    if (controlPoints == m_pControlPoints)
        return;
    freeList();
    m_pControlPoints = controlPoints ? controlPoints : new std::vector<CCPoint*>();
}

void CCPointArray::addControlPoint(CCPoint controlPoint) {
    if (!m_pControlPoints)
        m_pControlPoints = new std::vector<CCPoint*>();
    m_pControlPoints->push_back(new CCPoint(controlPoint.x, controlPoint.y));
}

void CCPointArray::insertControlPoint(CCPoint& controlPoint, unsigned int index) {
    // An index equal to the count appends: with 3 points, index 3 adds a fourth at the end.
    if (index > count()) {
        CCLog("CCPointArray::insertControlPoint: index %u is past the count %u", index, count());
        return;
    }
    if (!m_pControlPoints)
        m_pControlPoints = new std::vector<CCPoint*>();
    m_pControlPoints->insert(m_pControlPoints->begin() + index, new CCPoint(controlPoint.x, controlPoint.y));
}

void CCPointArray::replaceControlPoint(CCPoint& controlPoint, unsigned int index) {
    if (index >= count()) {
        CCLog("CCPointArray::replaceControlPoint: index %u is not below the count %u", index, count());
        return;
    }
    CCPoint* point = (*m_pControlPoints)[index];
    point->x = controlPoint.x;
    point->y = controlPoint.y;
}

CCPoint CCPointArray::getControlPointAtIndex(unsigned int index) const {
    unsigned int n = count();
    if (n == 0) {
        CCLog("CCPointArray::getControlPointAtIndex: the array is empty");
        return CCPoint(0.0f, 0.0f);
    }
    // Clamps: with 3 points, index 7 returns the point at index 2.
    if (index > n - 1)
        index = n - 1;
    return *(*m_pControlPoints)[index];
}

void CCPointArray::removeControlPointAtIndex(unsigned int index) {
    if (index >= count()) {
        CCLog("CCPointArray::removeControlPointAtIndex: index %u is not below the count %u", index, count());
        return;
    }
    CCPoint* point = (*m_pControlPoints)[index];
    m_pControlPoints->erase(m_pControlPoints->begin() + index);
    delete point;
}

unsigned int CCPointArray::count() const {
    return m_pControlPoints ? static_cast<unsigned int>(m_pControlPoints->size()) : 0;
}

CCPointArray* CCPointArray::reverse() const {
    CCPointArray* reversed = CCPointArray::create(0);
    // The i-- in the test keeps unsigned i from wrapping: with count 3 the body sees 2, 1, 0, and
    // an empty array runs no iteration.
    for (unsigned int i = count(); i-- > 0;)
        reversed->addControlPoint(*(*m_pControlPoints)[i]);
    return reversed;
}

void CCPointArray::reverseInline() {
    unsigned int n = count();
    // With an odd count the middle point stays: for 5 points, pairs (0,4) and (1,3) swap.
    for (unsigned int i = 0; i < n / 2; ++i) {
        CCPoint* a = (*m_pControlPoints)[i];
        CCPoint* b = (*m_pControlPoints)[n - 1 - i];
        CCPoint held(a->x, a->y);
        a->x = b->x;
        a->y = b->y;
        b->x = held.x;
        b->y = held.y;
    }
}

CCObject* CCPointArray::copyWithZone(CCZone*) {
    CCPointArray* copy = new CCPointArray();
    copy->initWithCapacity(count());
    for (unsigned int i = 0; i < count(); ++i)
        copy->addControlPoint(*(*m_pControlPoints)[i]);
    return copy;
}

CCPoint ccCardinalSplineAt(CCPoint& p0, CCPoint& p1, CCPoint& p2, CCPoint& p3, float tension, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    // Tension 1 gives s = 0, so b1 and b4 vanish and only p1 and p2 are blended.
    float s = (1.0f - tension) * 0.5f;

    float b1 = s * ((2.0f * t2 - t3) - t);
    float b2 = s * (t2 - t3) + (2.0f * t3 - 3.0f * t2 + 1.0f);
    float b3 = s * (t3 - 2.0f * t2 + t) + (3.0f * t2 - 2.0f * t3);
    float b4 = s * (t3 - t2);

    // The curve passes through p1 at t = 0 (b2 = 1, the rest 0) and through p2 at t = 1 (b3 = 1).
    float x = p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4;
    float y = p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4;
    return CCPoint(x, y);
}

}  // namespace tessera
