#pragma once

#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace tessera {

// An owned list of control points for the spline actions and the spline drawing. Each point is its own heap
// object owned by the array. Indexes from scripts are checked: a bad one is logged and changes nothing.
class CCPointArray : public CCObject {
public:
    CCPointArray() : m_pControlPoints(nullptr) {}
    ~CCPointArray() override;

    // Autoreleased, with an empty list. The capacity is not used.
    static CCPointArray* create(unsigned int capacity);
    // Gives the array a new empty list, freeing any list it held.
    bool initWithCapacity(unsigned int capacity);

    // The list itself, still owned by the array.
    const std::vector<CCPoint*>* getControlPoints() const { return m_pControlPoints; }
    // Takes the list and its points into the array's ownership, deleting the held ones. Null empties the
    // array.
    void setControlPoints(std::vector<CCPoint*>* controlPoints);

    void addControlPoint(CCPoint controlPoint);
    // Before the point at index; at the end when index equals the count.
    void insertControlPoint(CCPoint& controlPoint, unsigned int index);
    void replaceControlPoint(CCPoint& controlPoint, unsigned int index);
    // The point at index, limited to the last point; (0, 0) for an empty array.
    CCPoint getControlPointAtIndex(unsigned int index) const;
    void removeControlPointAtIndex(unsigned int index);
    unsigned int count() const;

    // A new autoreleased array with the points in the opposite order.
    CCPointArray* reverse() const;
    // Swaps the coordinates of mirrored points; the point objects keep their places.
    void reverseInline();

    // A new array (one reference, owned by the caller) with copies of the points; the zone is not used.
    CCObject* copyWithZone(CCZone* zone) override;

private:
    void freeList();

    std::vector<CCPoint*>* m_pControlPoints;
};

// The point at local time t (0..1) of the cardinal spline segment from p1 to p2; p0 and p3 shape the
// tangents. Tension 0.5 is the Catmull-Rom spline, tension 1 straight segments.
CCPoint ccCardinalSplineAt(CCPoint& p0, CCPoint& p1, CCPoint& p2, CCPoint& p3, float tension, float t);

}  // namespace tessera
