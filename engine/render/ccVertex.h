#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"

namespace tessera {

// Strip vertices 2i and 2i + 1 (the two sides, stroke apart) for points offset .. offset + count - 1 of the
// polyline points[0 .. offset + count - 1], then swaps pairs whose sides would cross. vertices holds
// 2 x (offset + count) entries.
void ccVertexLineToPolygon(CCPoint* points, float stroke, ccVertex2F* vertices, unsigned int offset,
                           unsigned int count);

// Where line AB meets line CD, as T along AB (A at 0, B at 1). False for a degenerate or parallel pair.
bool ccVertexLineCross(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy,
                       float* T);

}  // namespace tessera
