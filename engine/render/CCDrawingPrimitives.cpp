/*
 * Draws simple shapes by turning each call into an array of two-float vertices and handing it to
 * drawVertices. drawVertices fetches the shared colour program through ccDrawInit on first use,
 * uploads the colour (and, for points, the point size) as uniforms and issues one draw. The
 * program, its uniform locations, the current colour and the point size live in file-level state
 * shared by every function. ccDrawFree resets only the program part, so the next draw fetches it
 * again. Curves are sampled on the CPU into segments + 1 (or + 2) vertices and drawn as line
 * strips.
 */
#include "engine/render/CCDrawingPrimitives.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRefPtr.h"
#include "engine/actions/CCPointArray.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

namespace {

// Set only after a program was found, so a failed lookup is tried again on the next draw.
bool s_initialized = false;
CCRefPtr<CCGLProgram> s_shader;
// These stay -1 until ccDrawInit finds the uniforms; ccDrawFree sets them back to -1.
GLint s_colorLocation = -1;
GLint s_pointSizeLocation = -1;
// The colour every outline and point uses; the solid shapes take their colour as an argument
// instead.
ccColor4F s_color = {1.0f, 1.0f, 1.0f, 1.0f};
GLfloat s_pointSize = 1.0f;

// ccDrawPoints and the polygon functions pass CCPoint arrays straight to vertexAttribPointer as
// two floats each, which needs the two types to have the same size.
static_assert(sizeof(CCPoint) == sizeof(ccVertex2F), "point arrays are handed to GL as vertices");

// The steps every primitive shares; false when there is no program to draw with.
bool prepare(const ccColor4F& color, bool points) {
    ccDrawInit();
    // ccDrawInit leaves s_shader null when the cache has no program, and then every primitive
    // draws nothing.
    if (!s_shader)
        return false;
    ccDrawSetup(s_shader).attributes(kCCVertexAttribFlag_Position).apply();
    ccColor4F c = color;
    s_shader->setUniformLocationWith4fv(s_colorLocation, &c.r, 1);
    // Only GL_POINTS uses the point size, so other modes skip the upload.
    if (points)
        s_shader->setUniformLocationWith1f(s_pointSizeLocation, s_pointSize);
    return true;
}

void drawVertices(GLenum mode, const void* vertices, unsigned int count, const ccColor4F& color) {
    // A null array or a zero count returns before any GL state is touched.
    if (!vertices || count == 0 || !prepare(color, mode == GL_POINTS))
        return;
    // Two tightly packed floats per vertex (stride 0), read from client memory by the draw call,
    // so the array only has to outlive ccDrawArrays.
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    ccDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

}  // namespace

void ccDrawInit() {
    if (s_initialized)
        return;
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    // Returning before s_initialized is set makes every later drawing call try the lookup again.
    if (!program) {
        CCLog("ccDrawInit: no program \"%s\" in the shader cache", kCCShader_Position_uColor);
        return;
    }
    s_shader = program;
    s_colorLocation = ccGLFunctions().getUniformLocation(program->getProgram(), "u_color");
    s_pointSizeLocation = ccGLFunctions().getUniformLocation(program->getProgram(), "u_pointSize");
    s_initialized = true;
}

void ccDrawFree() {
    s_shader = nullptr;
    s_colorLocation = -1;
    s_pointSizeLocation = -1;
    s_initialized = false;
}

void ccDrawPoint(const CCPoint& point) {
    ccVertex2F p = {point.x, point.y};
    drawVertices(GL_POINTS, &p, 1, s_color);
}

void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints) {
    drawVertices(GL_POINTS, points, numberOfPoints, s_color);
}

void ccDrawLine(const CCPoint& origin, const CCPoint& destination) {
    ccVertex2F v[2] = {{origin.x, origin.y}, {destination.x, destination.y}};
    drawVertices(GL_LINES, v, 2, s_color);
}

// Four separate line draws, each running prepare again.
void ccDrawRect(CCPoint origin, CCPoint destination) {
    ccDrawLine(CCPoint(origin.x, origin.y), CCPoint(destination.x, origin.y));
    ccDrawLine(CCPoint(destination.x, origin.y), CCPoint(destination.x, destination.y));
    ccDrawLine(CCPoint(destination.x, destination.y), CCPoint(origin.x, destination.y));
    ccDrawLine(CCPoint(origin.x, destination.y), CCPoint(origin.x, origin.y));
}

void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color) {
    // The corners go in order around the rectangle, so the triangle fan covers it with two
    // triangles.
    CCPoint v[4] = {origin, CCPoint(destination.x, origin.y), destination, CCPoint(origin.x, destination.y)};
    ccDrawSolidPoly(v, 4, color);
}

void ccDrawPoly(const CCPoint* vertices, unsigned int numberOfPoints, bool closePolygon) {
    drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfPoints, s_color);
}

void ccDrawSolidPoly(const CCPoint* vertices, unsigned int numberOfPoints, ccColor4F color) {
    drawVertices(GL_TRIANGLE_FAN, vertices, numberOfPoints, color);
}

void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX, float scaleY) {
    // Zero segments would divide by zero; and the count plus two must not wrap.
    if (segments == 0 || segments > 0x3fffffffu)
        return;
    std::vector<ccVertex2F> v;
    try {
        v.assign(static_cast<size_t>(segments) + 2, ccVertex2F{0.0f, 0.0f});
    } catch (const std::bad_alloc&) {
        CCLog("ccDrawCircle: no memory for %u segments", segments);
        return;
    }
    // A full turn divided into segments: with 4 segments the vertices sit at angle + 0, π/2, π,
    // 3π/2 and 2π.
    const float coef = 6.2831855f / static_cast<float>(segments);
    // i runs up to segments inclusive, so vertex segments repeats vertex 0 and closes the outline;
    // with 4 segments these are vertices 0 to 4.
    for (unsigned int i = 0; i <= segments; ++i) {
        float a = static_cast<float>(i) * coef + angle;
        v[i] = {center.x + radius * std::cos(a) * scaleX, center.y + radius * std::sin(a) * scaleY};
    }
    // The last slot holds the centre; drawing segments + 2 vertices adds the line from the closing
    // point to it.
    v[segments + 1] = {center.x, center.y};
    drawVertices(GL_LINE_STRIP, v.data(), drawLineToCenter ? segments + 2 : segments + 1, s_color);
}

void ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                      unsigned int segments) {
    if (segments == 0 || segments > 0x3fffffffu)
        return;
    // There are segments samples at t = 0, 1/segments, and so on, plus the exact end point.
    std::vector<ccVertex2F> v(static_cast<size_t>(segments) + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        float u = 1.0f - t;
        v[i].x = u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x;
        v[i].y = u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y;
        t += 1.0f / static_cast<float>(segments);
    }
    // The end point is written exactly rather than taken from the summed t, which drifts in float.
    v[segments] = {destination.x, destination.y};
    drawVertices(GL_LINE_STRIP, v.data(), segments + 1, s_color);
}

void ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                       const CCPoint& destination, unsigned int segments) {
    if (segments == 0 || segments > 0x3fffffffu)
        return;
    std::vector<ccVertex2F> v(static_cast<size_t>(segments) + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        float u = 1.0f - t;
        float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
        v[i].x = a * origin.x + b * control1.x + c * control2.x + d * destination.x;
        v[i].y = a * origin.y + b * control1.y + c * control2.y + d * destination.y;
        t += 1.0f / static_cast<float>(segments);
    }
    v[segments] = {destination.x, destination.y};
    drawVertices(GL_LINE_STRIP, v.data(), segments + 1, s_color);
}

void ccDrawCardinalSpline(CCPointArray* config, float tension, unsigned int segments) {
    // No points or no segments: nothing to interpolate (the step 1/segments is undefined).
    if (!config || config->count() == 0 || segments == 0 || segments > 0x3fffffffu)
        return;
    std::vector<ccVertex2F> v(static_cast<size_t>(segments) + 1);
    // Each control point owns an equal share of the parameter range: 4 points give deltaT 0.25.
    const float deltaT = 1.0f / static_cast<float>(config->count());
    for (unsigned int i = 0; i <= segments; ++i) {
        float dt = static_cast<float>(i) / static_cast<float>(segments);
        unsigned int p;
        float lt;
        // At dt = 1 the division below would give index count, so the last point is used with a
        // local t of 1.
        if (dt == 1.0f) {
            p = config->count() - 1;
            lt = 1.0f;
        } else {
            // Example: 4 points and 8 segments, i = 3: dt is 0.375, p is 1 and lt is (0.375 -
            // 0.25) / 0.25 = 0.5, halfway between points 1 and 2.
            p = static_cast<unsigned int>(dt / deltaT);
            lt = (dt - deltaT * static_cast<float>(p)) / deltaT;
        }
        // The first segment has no point before it: it uses its own start, as the spline actions do,
        // rather than wrapping round to the last point.
        CCPoint pp0 = config->getControlPointAtIndex(p == 0 ? 0 : p - 1);
        CCPoint pp1 = config->getControlPointAtIndex(p + 0);
        CCPoint pp2 = config->getControlPointAtIndex(p + 1);
        CCPoint pp3 = config->getControlPointAtIndex(p + 2);
        CCPoint out = ccCardinalSplineAt(pp0, pp1, pp2, pp3, tension, lt);
        v[i] = {out.x, out.y};
    }
    drawVertices(GL_LINE_STRIP, v.data(), segments + 1, s_color);
}

void ccDrawCatmullRom(CCPointArray* points, unsigned int segments) {
    ccDrawCardinalSpline(points, 0.5f, segments);
}

void ccDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { s_color = {r, g, b, a}; }

void ccDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    // 128 gives about 0.502; 255 gives exactly 1.
    s_color = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void ccPointSize(GLfloat pointSize) {
    // Stored in pixels at call time: 2 points with a scale factor of 2 becomes 4, and a later
    // change of the scale factor does not update it.
    s_pointSize = pointSize * CCDirector::sharedDirector()->getContentScaleFactor();
}

}  // namespace tessera
