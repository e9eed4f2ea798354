/*
 * 2D affine transform helpers. A point maps as x' = a*x + c*y + tx and y' = b*x + d*y + ty. Sizes
 * use the same matrix without translation, and rects map to the axis-aligned box around their four
 * mapped corners. Translate, scale and rotate apply their step before the given transform.
 * Concat(t1, t2) applies t1 then t2, and CGAffineToGL writes a transform into a column-major 4x4
 * matrix.
 */
#include "engine/base/CCAffineTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCLog.h"

namespace tessera {

CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return CCAffineTransform{a, b, c, d, tx, ty};
}

CCAffineTransform CCAffineTransformMakeIdentity() { return CCAffineTransformIdentity; }

CCPoint CCPointApplyAffineTransform(const CCPoint& p, const CCAffineTransform& t) {
    // Computed in double and rounded to float once.
    double x = double(t.a) * p.x + double(t.c) * p.y + t.tx;
    double y = double(t.b) * p.x + double(t.d) * p.y + t.ty;
    return CCPoint(static_cast<float>(x), static_cast<float>(y));
}

// Translation is left out because a size is a difference of two points.
CCSize CCSizeApplyAffineTransform(const CCSize& s, const CCAffineTransform& t) {
    double w = double(t.a) * s.width + double(t.c) * s.height;
    double h = double(t.b) * s.width + double(t.d) * s.height;
    return CCSize(static_cast<float>(w), static_cast<float>(h));
}

CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t) {
    const float minX = rect.getMinX(), maxX = rect.getMaxX();
    const float minY = rect.getMinY(), maxY = rect.getMaxY();
    const CCPoint corners[4] = {
        CCPointApplyAffineTransform(CCPoint(minX, minY), t),
        CCPointApplyAffineTransform(CCPoint(maxX, minY), t),
        CCPointApplyAffineTransform(CCPoint(minX, maxY), t),
        CCPointApplyAffineTransform(CCPoint(maxX, maxY), t),
    };
    // Min and max over all four corners, since a rotation or a negative scale can send any corner
    // to any side. Example: a 2 by 1 rect at the origin turned 90 degrees (a=0, b=1, c=-1, d=0)
    // maps to (0,0), (0,2), (-1,0) and (-1,2), giving the rect (-1, 0, 1, 2).
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const CCPoint& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return CCRect(left, bottom, right - left, top - bottom);
}

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty) {
    return CCAffineTransform{t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy) {
    return CCAffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float anAngle) {
    // The angle is in radians, as std::sin takes it; a positive angle turns counter-clockwise in a
    // y-up frame before the given transform.
    const float fSin = static_cast<float>(std::sin(double(anAngle)));
    const float fCos = static_cast<float>(std::cos(double(anAngle)));
    return CCAffineTransform{t.a * fCos + t.c * fSin,
                             t.b * fCos + t.d * fSin,
                             t.c * fCos - t.a * fSin,
                             t.d * fCos - t.b * fSin,
                             t.tx,
                             t.ty};
}

CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2) {
    return CCAffineTransform{t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2) {
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t) {
    // k is the reciprocal of the determinant, and a determinant of 0 gives non-finite entries.
    // Example: a=d=2, tx=10 gives k=0.25, so the inverse has a=d=0.5 and tx=-5, which maps x back
    // as (x-10)/2.
    const float k = 1.0f / (t.a * t.d - t.b * t.c);
    return CCAffineTransform{
        k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx), k * (t.b * t.tx - t.a * t.ty)};
}

void CGAffineToGL(const CCAffineTransform* t, float* m) {
    // A null pointer on either side only logs and leaves m unchanged.
    if (!t || !m) {
        CCLog("CGAffineToGL: null %s", t ? "matrix" : "transform");
        return;
    }
    // Column-major: a and b fill the first column, c and d the second, tx and ty the fourth; m[10]
    // and m[15] pass z and w through.
    std::fill(m, m + 16, 0.0f);
    m[0] = t->a;
    m[1] = t->b;
    m[4] = t->c;
    m[5] = t->d;
    m[12] = t->tx;
    m[13] = t->ty;
    m[10] = 1.0f;
    m[15] = 1.0f;
}

}  // namespace tessera
