/*
 * Turns a polyline into triangle-strip vertices. ccVertexLineToPolygon places two points, half the
 * stroke either side of each point, along a chosen direction. It then uses ccVertexLineCross to
 * test each quad of the strip and swaps the following pair wherever the sides would cross.
 */
#include "engine/render/ccVertex.h"

#include <cmath>

#include "engine/base/CCPointExtension.h"

namespace tessera {

void ccVertexLineToPolygon(CCPoint* points, float stroke, ccVertex2F* vertices, unsigned int offset,
                           unsigned int count) {
    const unsigned int n = offset + count;
    // A single point has no neighbour to take a direction from.
    if (n <= 1)
        return;
    const float half = stroke * 0.5f;

    for (unsigned int i = offset; i < n; ++i) {
        const CCPoint p = points[i];
        CCPoint direction;
        if (i == 0) {
            direction = ccpPerp(ccpNormalize(ccpSub(p, points[1])));
        } else if (i == n - 1) {
            direction = ccpPerp(ccpNormalize(ccpSub(points[i - 1], p)));
        } else {
            CCPoint a = ccpNormalize(ccpSub(points[i + 1], p));
            CCPoint b = ccpNormalize(ccpSub(points[i - 1], p));
            // The dot product of unit vectors may stray just outside [-1, 1]; acosf would give NaN there.
            float dot = ccpDot(a, b);
            float angle = acosf(dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot));
            // Sharp corners use the perpendicular to the bisector and wide ones the bisector
            // itself. Near a straight line a + b nearly vanishes, so the perpendicular to the
            // chord from the previous to the next point is used instead.
            if (angle < 1.2217305f) {
                direction = ccpPerp(ccpNormalize(ccpMult(ccpAdd(a, b), 0.5f)));
            } else if (angle < 2.9670596f) {
                direction = ccpNormalize(ccpMult(ccpAdd(a, b), 0.5f));
            } else {
                direction = ccpPerp(ccpNormalize(ccpSub(points[i + 1], points[i - 1])));
            }
        }
        vertices[2 * i] = ccVertex2F{p.x + direction.x * half, p.y + direction.y * half};
        vertices[2 * i + 1] = ccVertex2F{p.x - direction.x * half, p.y - direction.y * half};
    }

    // Keep the strip from folding over itself where neighbouring sides cross.
    for (unsigned int i = offset == 0 ? 0 : offset - 1; i + 1 < n; ++i) {
        ccVertex2F p1 = vertices[2 * i];
        ccVertex2F p2 = vertices[2 * i + 1];
        ccVertex2F p3 = vertices[2 * i + 2];
        ccVertex2F p4 = vertices[2 * i + 3];
        float t = 0.0f;
        bool fixVertex = !ccVertexLineCross(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y, &t);
        if (!fixVertex && (t < 0.0f || t > 1.0f))
            fixVertex = true;
        if (fixVertex) {
            vertices[2 * i + 2] = p4;
            vertices[2 * i + 3] = p3;
        }
    }
}

bool ccVertexLineCross(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy,
                       float* T) {
    if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy))
        return false;

    // Moves A to the origin and rotates the frame so AB lies along the x axis; ABpos is then where
    // CD crosses that axis.
    Bx -= Ax;
    By -= Ay;
    Cx -= Ax;
    Cy -= Ay;
    Dx -= Ax;
    Dy -= Ay;

    const float distAB = sqrtf(Bx * Bx + By * By);
    const float theCos = Bx / distAB;
    const float theSin = By / distAB;
    float newX = Cx * theCos + Cy * theSin;
    Cy = Cy * theCos - Cx * theSin;
    Cx = newX;
    newX = Dx * theCos + Dy * theSin;
    Dy = Dy * theCos - Dx * theSin;
    Dx = newX;

    if (Cy == Dy)
        return false;
    // Example: A (0,0), B (2,0), C (1,-1), D (1,1). C and D keep their coordinates, so ABpos = 1 +
    // 0 = 1 and T = 1 / 2 = 0.5.
    const float ABpos = Dx + (Cx - Dx) * Dy / (Dy - Cy);
    *T = ABpos / distAB;
    return true;
}

}  // namespace tessera
