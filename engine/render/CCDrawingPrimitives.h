#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

class CCPointArray;

// Immediate drawing of points, lines and shapes in the current model-view coordinates, meant for a node's
// draw. All share the program "ShaderPosition_uColor", one draw colour (initially opaque white) and one point
// size (initially 1 pixel). Each call issues one glDrawArrays (a rectangle outline four). Null point arrays,
// a count of 0 and 0 segments draw nothing. Main thread only, inside the GL context; not locked.

// Takes the shared program from the shader cache on first use; every drawing function calls it.
void ccDrawInit();
// Releases the program; the next drawing call takes it again. The colour and point size are kept.
void ccDrawFree();

void ccDrawPoint(const CCPoint& point);
// The points are read as ccVertex2F (the same layout).
void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints);
void ccDrawLine(const CCPoint& origin, const CCPoint& destination);
// Outline of the axis-aligned rectangle with the two opposite corners.
void ccDrawRect(CCPoint origin, CCPoint destination);
// Filled with the given colour; the shared draw colour is left as it was.
void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color);
void ccDrawPoly(const CCPoint* vertices, unsigned int numberOfPoints, bool closePolygon);
// A triangle fan over the points, so convex polygons fill correctly.
void ccDrawSolidPoly(const CCPoint* vertices, unsigned int numberOfPoints, ccColor4F color);
// angle in radians; the ellipse radii are radius x scaleX and radius x scaleY.
void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX, float scaleY);
void ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                      unsigned int segments);
void ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                       const CCPoint& destination, unsigned int segments);

// Cardinal spline through the array's points, drawn as segments + 1 vertices; tension 0.5 is Catmull-Rom.
// A null or empty array draws nothing.
void ccDrawCardinalSpline(CCPointArray* config, float tension, unsigned int segments);
void ccDrawCatmullRom(CCPointArray* points, unsigned int segments);

void ccDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
// Each byte / 255.
void ccDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
// In points: multiplied by the director's content scale factor to get pixels.
void ccPointSize(GLfloat pointSize);

}  // namespace tessera
