#pragma once

#include "engine/base/CCGeometry.h"

namespace tessera {

// 2D affine transform: a point (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty). Plain value.
struct CCAffineTransform {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    float tx = 0.0f, ty = 0.0f;
};

inline constexpr CCAffineTransform CCAffineTransformIdentity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
CCAffineTransform CCAffineTransformMakeIdentity();

CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t);
// Bounding box of the four transformed corners.
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t);

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty);
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
// anAngle in radians.
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float anAngle);
// t1 applied first, then t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
// Exact comparison of the six values.
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
// A singular transform gives non-finite values.
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);

// Fills m (16 floats, column order) with the 4x4 GL matrix of t; null arguments are ignored.
void CGAffineToGL(const CCAffineTransform* t, float* m);

}  // namespace tessera
