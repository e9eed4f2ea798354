/*
 * Free vector helpers over CCPoint: wrappers around its operators and members, projection and
 * complex-style rotation, lengths and angles, clamping, and line intersection. ccpSegmentIntersect
 * and ccpIntersectPoint both call ccpLineIntersect, which finds S along AB and T along CD and
 * hands the parallel-but-touching case to collinearParameters.
 */
#include "engine/base/CCPointExtension.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tessera {

CCPoint ccpNeg(const CCPoint& v) { return -v; }
CCPoint ccpAdd(const CCPoint& v1, const CCPoint& v2) { return v1 + v2; }
CCPoint ccpSub(const CCPoint& v1, const CCPoint& v2) { return v1 - v2; }
CCPoint ccpMult(const CCPoint& v, float s) { return v * s; }
CCPoint ccpMidpoint(const CCPoint& v1, const CCPoint& v2) { return (v1 + v2) / 2.0f; }
float ccpDot(const CCPoint& v1, const CCPoint& v2) { return v1.x * v2.x + v1.y * v2.y; }
float ccpCross(const CCPoint& v1, const CCPoint& v2) { return v1.x * v2.y - v1.y * v2.x; }
CCPoint ccpPerp(const CCPoint& v) { return CCPoint(-v.y, v.x); }
CCPoint ccpRPerp(const CCPoint& v) { return CCPoint(v.y, -v.x); }
// Projects v1 onto v2's direction: v1 = (2,3), v2 = (1,0) gives dot 2 over 1, so (2,0).
CCPoint ccpProject(const CCPoint& v1, const CCPoint& v2) { return v2 * (ccpDot(v1, v2) / ccpDot(v2, v2)); }

// Complex multiplication: rotates v1 by v2's angle and scales it by v2's length; (1,0) by (0,1)
// gives (0,1).
CCPoint ccpRotate(const CCPoint& v1, const CCPoint& v2) {
    return CCPoint(v1.x * v2.x - v1.y * v2.y, v1.x * v2.y + v1.y * v2.x);
}

// Multiplies by v2's conjugate, undoing ccpRotate for a unit v2: (0,1) by (0,1) gives (1,0).
CCPoint ccpUnrotate(const CCPoint& v1, const CCPoint& v2) {
    return CCPoint(v1.x * v2.x + v1.y * v2.y, v1.y * v2.x - v1.x * v2.y);
}

// The squared forms skip the square root when only comparing lengths.
float ccpLengthSQ(const CCPoint& v) { return ccpDot(v, v); }
float ccpDistanceSQ(const CCPoint& p1, const CCPoint& p2) { return ccpLengthSQ(p1 - p2); }
float ccpLength(const CCPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float ccpDistance(const CCPoint& v1, const CCPoint& v2) { return ccpLength(v1 - v2); }

CCPoint ccpNormalize(const CCPoint& v) {
    float length = ccpLength(v);
    // Same zero-vector rule as CCPoint::getAngle, so both helpers agree on a zero input.
    if (length == 0.0f)
        return CCPoint(1.0f, 0.0f);
    return v / length;
}

CCPoint ccpForAngle(float a) { return CCPoint(std::cos(a), std::sin(a)); }
float ccpToAngle(const CCPoint& v) { return std::atan2(v.y, v.x); }

// alpha 0 gives a and 1 gives b; alpha is not clamped, so values outside [0, 1] extrapolate.
CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha) { return a * (1.0f - alpha) + b * alpha; }

float clampf(float value, float min_inclusive, float max_inclusive) {
    // Reversed bounds are swapped: clampf(5, 10, 0) works on [0, 10] and returns 5.
    if (min_inclusive > max_inclusive)
        std::swap(min_inclusive, max_inclusive);
    if (value < min_inclusive)
        return min_inclusive;
    if (value >= max_inclusive)
        return max_inclusive;
    return value;
}

CCPoint ccpClamp(const CCPoint& p, const CCPoint& min_inclusive, const CCPoint& max_inclusive) {
    return CCPoint(clampf(p.x, min_inclusive.x, max_inclusive.x),
                   clampf(p.y, min_inclusive.y, max_inclusive.y));
}

CCPoint ccpFromSize(const CCSize& s) { return CCPoint(s); }
bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance) { return a.fuzzyEquals(b, variance); }
CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b) { return CCPoint(a.x * b.x, a.y * b.y); }
float ccpAngleSigned(const CCPoint& a, const CCPoint& b) { return a.getAngle(b); }

float ccpAngle(const CCPoint& a, const CCPoint& b) {
    // Two unit vectors can have a dot product a rounding step past 1, where acos has no value.
    float cosine = std::max(-1.0f, std::min(1.0f, ccpDot(ccpNormalize(a), ccpNormalize(b))));
    float angle = std::acos(cosine);
    // ccpAngle is unsigned, in [0, pi]; tiny results are snapped to 0 as in getAngle.
    if (std::fabs(angle) < FLT_EPSILON)
        return 0.0f;
    return angle;
}

CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle) {
    return v.rotateByAngle(pivot, angle);
}

// Both lines are one line. Rather than report the meaningless zeros of the parallel case, place S and T on
// the first point of AB that also lies on CD, or, when the segments do not overlap, on the end of CD nearest
// to AB, whose S then lies outside [0, 1].
static void collinearParameters(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D,
                                double& s, double& t) {
    // Parameters of C and D along AB, in double. Example: A(0,0), B(2,0), C(1,0), D(3,0) gives bb
    // 4, sC 0.5, sD 1.5.
    const double bax = double(B.x) - A.x, bay = double(B.y) - A.y;
    const double bb = bax * bax + bay * bay;
    const double sC = ((double(C.x) - A.x) * bax + (double(C.y) - A.y) * bay) / bb;
    const double sD = ((double(D.x) - A.x) * bax + (double(D.y) - A.y) * bay) / bb;
    // The end of CD with the smaller and the larger parameter along AB, and their parameters along CD.
    const double lo = std::min(sC, sD), hi = std::max(sC, sD);
    const double tLo = sC <= sD ? 0.0 : 1.0, tHi = 1.0 - tLo;

    // CD lies wholly before A, so its nearest end is the one with the larger parameter.
    if (hi < 0.0) {
        s = hi;
        t = tHi;
    } else if (lo > 1.0) {
        s = lo;
        t = tLo;
    } else if (lo >= 0.0) {
        s = lo;
        t = tLo;
    } else {
        // CD starts before A, so A itself is on CD.
        s = 0.0;
        const double dcx = double(D.x) - C.x, dcy = double(D.y) - C.y;
        t = ((double(A.x) - C.x) * dcx + (double(A.y) - C.y) * dcy) / (dcx * dcx + dcy * dcy);
        // Clamped, so rounding in the projection cannot push T past an end of CD.
        t = std::max(0.0, std::min(1.0, t));
    }
}

// Solves A + S(B-A) = C + T(D-C) by Cramer's rule. Example: A(0,0), B(2,0), C(1,-1), D(1,1) gives
// denom 4 and numerators 2 and 2, so S = T = 0.5 at (1,0). False for a zero-length AB or CD.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S,
                      float* T) {
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y))
        return false;

    const float BAx = B.x - A.x, BAy = B.y - A.y;
    const float DCx = D.x - C.x, DCy = D.y - C.y;
    const float ACx = A.x - C.x, ACy = A.y - C.y;

    const float denom = DCy * BAx - DCx * BAy;
    float s = DCx * ACy - DCy * ACx;
    float t = BAx * ACy - BAy * ACx;

    // With parallel directions a zero numerator means A lies on line CD, so the lines coincide.
    if (denom == 0.0f) {
        if (s != 0.0f && t != 0.0f)
            return false;  // parallel, apart
        double ds = 0.0, dt = 0.0;
        collinearParameters(A, B, C, D, ds, dt);
        s = static_cast<float>(ds);
        t = static_cast<float>(dt);
    } else {
        s /= denom;
        t /= denom;
    }
    // S and T are optional; null pointers just skip the store.
    if (S)
        *S = s;
    if (T)
        *T = t;
    return true;
}

bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D) {
    float s = 0.0f, t = 0.0f;
    // Ends count as touching; collinear segments that do not overlap get an S outside [0, 1] and
    // fail.
    return ccpLineIntersect(A, B, C, D, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D) {
    float s = 0.0f, t = 0.0f;
    // The point lies on line AB even when outside both segments; CCPointZero when the lines do not
    // meet.
    if (ccpLineIntersect(A, B, C, D, &s, &t))
        return A + (B - A) * s;
    return CCPointZero;
}

}  // namespace tessera
