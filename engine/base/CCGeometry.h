#pragma once

namespace tessera {

class CCSize;

// A position or a vector, in points. A plain value: copy freely.
class CCPoint {
public:
    float x;
    float y;

    constexpr CCPoint() : x(0.0f), y(0.0f) {}
    constexpr CCPoint(float x, float y) : x(x), y(y) {}
    constexpr CCPoint(const CCPoint& other) = default;
    explicit CCPoint(const CCSize& size);
    CCPoint& operator=(const CCPoint& other) = default;

    CCPoint operator+(const CCPoint& right) const { return CCPoint(x + right.x, y + right.y); }
    CCPoint operator-(const CCPoint& right) const { return CCPoint(x - right.x, y - right.y); }
    CCPoint operator-() const { return CCPoint(-x, -y); }
    CCPoint operator*(float a) const { return CCPoint(x * a, y * a); }
    CCPoint operator/(float a) const { return CCPoint(x / a, y / a); }

    // Both coordinates differ by less than the single-precision epsilon.
    bool equals(const CCPoint& target) const;
    // Each coordinate of target lies within variance of this one, bounds included.
    bool fuzzyEquals(const CCPoint& target, float variance) const;
    // Signed angle in radians from this vector to other; a zero vector counts as (1, 0).
    float getAngle(const CCPoint& other) const;
    // This point rotated by angle radians (counter-clockwise) about pivot.
    CCPoint rotateByAngle(const CCPoint& pivot, float angle) const;
};

class CCSize {
public:
    float width;
    float height;

    constexpr CCSize() : width(0.0f), height(0.0f) {}
    constexpr CCSize(float width, float height) : width(width), height(height) {}
    constexpr CCSize(const CCSize& other) = default;
    CCSize& operator=(const CCSize& other) = default;

    void setSize(float width, float height);
    bool equals(const CCSize& target) const;
};

// Origin and size; a negative size is kept as given (no normalisation).
class CCRect {
public:
    CCPoint origin;
    CCSize size;

    constexpr CCRect() = default;
    constexpr CCRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr CCRect(const CCRect& other) = default;
    CCRect& operator=(const CCRect& other) = default;

    void setRect(float x, float y, float width, float height);
    float getMinX() const;
    float getMidX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMidY() const;
    float getMaxY() const;
    bool equals(const CCRect& rect) const;
    // Edges count as inside.
    bool containsPoint(const CCPoint& point) const;
    // Rectangles that only touch at an edge intersect.
    bool intersectsRect(const CCRect& rect) const;
};

// Constant-initialised, so they hold their values before any dynamic initialiser runs.
inline constexpr CCPoint CCPointZero{};
inline constexpr CCSize CCSizeZero{};
inline constexpr CCRect CCRectZero{};

inline CCPoint CCPointMake(float x, float y) { return CCPoint(x, y); }
inline CCSize CCSizeMake(float width, float height) { return CCSize(width, height); }
inline CCRect CCRectMake(float x, float y, float width, float height) { return CCRect(x, y, width, height); }

}  // namespace tessera
