/*
 * Out-of-line members of the point, size and rectangle value types: absolute-epsilon and tolerance
 * comparisons, the signed angle between vectors, rotation about a pivot, and rectangle edges. The
 * rectangle tests are built on getMinX through getMaxY, so they share one reading of origin and
 * size.
 */
#include "engine/base/CCGeometry.h"

#include <cfloat>
#include <cmath>

namespace tessera {

CCPoint::CCPoint(const CCSize& size) : x(size.width), y(size.height) {}

bool CCPoint::equals(const CCPoint& target) const {
    // The tolerance is absolute, so at magnitudes of 1 and above two distinct floats never compare
    // equal.
    return std::fabs(x - target.x) < FLT_EPSILON && std::fabs(y - target.y) < FLT_EPSILON;
}

bool CCPoint::fuzzyEquals(const CCPoint& target, float variance) const {
    // Example: x = 2 with variance 0.5 accepts target.x from 1.5 to 2.5; a negative variance
    // accepts nothing.
    return x - variance <= target.x && target.x <= x + variance && y - variance <= target.y &&
           target.y <= y + variance;
}

// A zero vector becomes (1, 0), so getAngle never divides by a zero length.
static CCPoint normalizedOrUnitX(const CCPoint& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0.0f)
        return CCPoint(1.0f, 0.0f);
    return v / length;
}

float CCPoint::getAngle(const CCPoint& other) const {
    CCPoint a = normalizedOrUnitX(*this);
    CCPoint b = normalizedOrUnitX(other);
    // atan2 of cross and dot gives the signed angle in [-pi, pi], positive counter-clockwise;
    // (1,0) to (0,1) gives cross 1, dot 0, so pi/2.
    float angle = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    // Rounding noise from nearly parallel vectors is snapped to exactly 0.
    if (std::fabs(angle) < FLT_EPSILON)
        return 0.0f;
    return angle;
}

CCPoint CCPoint::rotateByAngle(const CCPoint& pivot, float angle) const {
    // Works on the offset from pivot with the rotation matrix: (1,0) about the origin by pi/2
    // gives about (0,1).
    CCPoint r = *this - pivot;
    float c = std::cos(angle);
    float s = std::sin(angle);
    return pivot + CCPoint(r.x * c - r.y * s, r.x * s + r.y * c);
}

void CCSize::setSize(float w, float h) {
    width = w;
    height = h;
}

bool CCSize::equals(const CCSize& target) const {
    return std::fabs(width - target.width) < FLT_EPSILON && std::fabs(height - target.height) < FLT_EPSILON;
}

void CCRect::setRect(float x, float y, float width, float height) {
    origin.x = x;
    origin.y = y;
    size.width = width;
    size.height = height;
}

float CCRect::getMinX() const { return origin.x; }
float CCRect::getMaxX() const { return origin.x + size.width; }
float CCRect::getMinY() const { return origin.y; }
float CCRect::getMaxY() const { return origin.y + size.height; }
// The half-width sum is formed in double so the midpoint rounds once.
float CCRect::getMidX() const { return static_cast<float>(double(origin.x) + double(size.width) * 0.5); }
float CCRect::getMidY() const { return static_cast<float>(double(origin.y) + double(size.height) * 0.5); }

bool CCRect::equals(const CCRect& rect) const { return origin.equals(rect.origin) && size.equals(rect.size); }

bool CCRect::containsPoint(const CCPoint& point) const {
    // With a negative width or height the max edge lies below the min edge, so no point is inside.
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool CCRect::intersectsRect(const CCRect& rect) const {
    // Negated separation test: false only when one rectangle lies wholly past an edge of the
    // other.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

}  // namespace tessera
