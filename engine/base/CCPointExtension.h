#pragma once

#include "engine/base/CCGeometry.h"

namespace tessera {

// Point and vector helpers. Angles are in radians.

inline CCPoint ccp(float x, float y) { return CCPoint(x, y); }
CCPoint ccpNeg(const CCPoint& v);
CCPoint ccpAdd(const CCPoint& v1, const CCPoint& v2);
CCPoint ccpSub(const CCPoint& v1, const CCPoint& v2);
CCPoint ccpMult(const CCPoint& v, float s);
CCPoint ccpMidpoint(const CCPoint& v1, const CCPoint& v2);
float ccpDot(const CCPoint& v1, const CCPoint& v2);
float ccpCross(const CCPoint& v1, const CCPoint& v2);
// Counter-clockwise perpendicular (-y, x).
CCPoint ccpPerp(const CCPoint& v);
// Clockwise perpendicular (y, -x).
CCPoint ccpRPerp(const CCPoint& v);
// v1 projected onto v2; v2 of length zero gives NaN coordinates.
CCPoint ccpProject(const CCPoint& v1, const CCPoint& v2);
// Complex multiplication: v1 rotated by the angle of v2 and scaled by its length.
CCPoint ccpRotate(const CCPoint& v1, const CCPoint& v2);
CCPoint ccpUnrotate(const CCPoint& v1, const CCPoint& v2);
float ccpLengthSQ(const CCPoint& v);
float ccpDistanceSQ(const CCPoint& p1, const CCPoint& p2);
float ccpLength(const CCPoint& v);
float ccpDistance(const CCPoint& v1, const CCPoint& v2);
// Unit vector; a zero vector gives (1, 0).
CCPoint ccpNormalize(const CCPoint& v);
CCPoint ccpForAngle(float a);
float ccpToAngle(const CCPoint& v);
// alpha 0 gives a, 1 gives b.
CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha);
// Bounds given in the wrong order are swapped first.
float clampf(float value, float min_inclusive, float max_inclusive);
CCPoint ccpClamp(const CCPoint& p, const CCPoint& min_inclusive, const CCPoint& max_inclusive);
CCPoint ccpFromSize(const CCSize& s);
bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance);
CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b);
float ccpAngleSigned(const CCPoint& a, const CCPoint& b);
// Unsigned angle between the two directions, 0 for an angle below epsilon.
float ccpAngle(const CCPoint& a, const CCPoint& b);
CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle);

// Whether the line through A and B meets the line through C and D. On success *S is the parameter of the
// meeting point along AB and *T along CD. Collinear lines meet: S and T then name the start of the overlap
// of the two segments when they overlap, else the end of CD nearest to segment AB (so S or T lies outside
// [0, 1]). A degenerate line (A == B or C == D) gives false and leaves S and T untouched. S or T may be
// null.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S,
                      float* T);
// Whether the segments AB and CD share a point; collinear segments do only when they overlap.
bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);
// The meeting point of the two lines, or CCPointZero when they do not meet.
CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);

}  // namespace tessera
