/*
 * Draws a solid rectangle. The layer keeps four corner positions and four float colours in step
 * with its content size and its displayed colour and opacity, and draw hands both arrays to GL as
 * a four-vertex triangle strip. Every path that changes colour or opacity goes through the RGBA
 * base first and then updateColor: the layer's own setters and a cascading parent's updates alike.
 * So the float colours follow the displayed values rather than the real ones.
 */
#include "engine/CCLayerColor.h"

#include "engine/CCDirector.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

// Sizes in points; the layer is deleted and null is returned when initWithColor reports failure.
CCLayerColor* CCLayerColor::create(const ccColor4B& color, float width, float height) {
    auto* layer = new CCLayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color) {
    auto* layer = new CCLayerColor();
    // The result of initWithColor is not checked here; the layer is autoreleased as it comes out
    // of init.
    layer->initWithColor(color);
    layer->autorelease();
    return layer;
}

bool CCLayerColor::init() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // Alpha 0 makes the default layer draw nothing visible until its opacity is raised.
    return initWithColor(ccColor4B{0, 0, 0, 0}, s.width, s.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color, float width, float height) {
    if (!CCLayer::init())
        return true;
    // Straight-alpha blending, matching colours that are never premultiplied (isOpacityModifyRGB
    // is false).
    m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    m_displayedColor = m_realColor = ccColor3B{color.r, color.g, color.b};
    m_displayedOpacity = m_realOpacity = color.a;
    // Corner 0 stays at the origin from here on; setContentSize only ever writes corners 1 to 3.
    for (ccVertex2F& v : m_pSquareVertices)
        v = ccVertex2F{0, 0};
    // Run before the size and program are set: it depends only on the displayed colour and opacity
    // just stored.
    updateColor();
    setContentSize(CCSize(width, height));
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
    return true;
}

bool CCLayerColor::initWithColor(const ccColor4B& color) {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // Takes the window size at the time of the call, so a later window resize does not follow.
    initWithColor(color, s.width, s.height);
    return true;
}

// The corners are written before the base call, so they change even when the base ignores a size
// equal to the current one. For example, CCLayer::init has already set the window size, and this
// call repeats it.
void CCLayerColor::setContentSize(const CCSize& size) {
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;
    CCLayerRGBA::setContentSize(size);
}

void CCLayerColor::changeWidthAndHeight(float w, float h) { setContentSize(CCSize(w, h)); }

// Keeps the current height, so only corners 1 and 3 move in x.
void CCLayerColor::changeWidth(float w) { setContentSize(CCSize(w, m_obContentSize.height)); }

void CCLayerColor::changeHeight(float h) { setContentSize(CCSize(m_obContentSize.width, h)); }

// Converts bytes to 0..1 floats, for example 128 becomes 0.502. All four corners get the same
// value, so the quad is flat.
void CCLayerColor::updateColor() {
    for (ccColor4F& c : m_pSquareColors) {
        c.r = m_displayedColor.r / 255.0f;
        c.g = m_displayedColor.g / 255.0f;
        c.b = m_displayedColor.b / 255.0f;
        c.a = m_displayedOpacity / 255.0f;
    }
}

void CCLayerColor::setColor(const ccColor3B& color) {
    CCLayerRGBA::setColor(color);
    updateColor();
}

void CCLayerColor::setOpacity(unsigned char opacity) {
    CCLayerRGBA::setOpacity(opacity);
    updateColor();
}

void CCLayerColor::updateDisplayedOpacity(unsigned char parentOpacity) {
    CCLayerRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCLayerColor::updateDisplayedColor(const ccColor3B& parentColor) {
    CCLayerRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

// Without a shader program nothing is drawn.
void CCLayerColor::draw() {
    CCGLProgram* program = getShaderProgram();
    if (!program)
        return;
    ccDrawSetup(program)
        .node(this, m_eGLServerState)
        .blend(m_tBlendFunc)
        .attributes(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color)
        .apply();
    // Both attribute pointers refer to the member arrays, which are read at the draw call below.
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0,
                                        m_pSquareVertices);
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    // With the corners ordered (0,0), (w,0), (0,h), (w,h), the strip makes two triangles that
    // cover the rectangle.
    ccDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace tessera
