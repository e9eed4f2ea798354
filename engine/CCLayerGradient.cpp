/*
 * Turns two colours, two opacities and a direction vector into per-corner colours. updateColor
 * first lets the colour layer fill every corner flat. Then, for a non-zero vector, it overwrites
 * each corner with a blend weighted by the corner's position along the vector. Every setter stores
 * its value and reruns updateColor. Init routes the start colour through the colour layer as the
 * layer's own colour at full opacity, so the start alpha lives only in m_cStartOpacity.
 */
#include "engine/CCLayerGradient.h"

#include <cmath>

#include "engine/CCDirector.h"
#include "engine/base/CCPointExtension.h"

namespace tessera {

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end) {
    auto* layer = new CCLayerGradient();
    if (!layer->initWithColor(start, end)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v) {
    auto* layer = new CCLayerGradient();
    if (!layer->initWithColor(start, end, v)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CCLayerGradient* CCLayerGradient::create() {
    auto* layer = new CCLayerGradient();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Both ends are opaque black, so the gradient is invisible as a gradient until a colour is
// changed.
bool CCLayerGradient::init() { return initWithColor(ccColor4B{0, 0, 0, 255}, ccColor4B{0, 0, 0, 255}); }

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end) {
    // The vector (0, -1) puts the start colour on the top edge (see the trace in updateColor).
    return initWithColor(start, end, CCPoint(0, -1));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v) {
    m_endColor = ccColor3B{end.r, end.g, end.b};
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;
    // Compression is switched on by every init, whatever the member's default.
    m_bCompressedInterpolation = true;
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // Alpha is forced to 255 so that the layer's own opacity starts at full and scales both end
    // opacities. The size is the window's whatever the caller wants.
    return CCLayerColor::initWithColor(ccColor4B{start.r, start.g, start.b, 255}, s.width, s.height);
}

void CCLayerGradient::updateColor() {
    CCLayerColor::updateColor();
    const float h = ccpLength(m_AlongVector);
    // A zero vector gives no direction: the corners keep the flat displayed colour and opacity set
    // by the base call.
    if (h == 0)
        return;

    const float c = std::sqrt(2.0f);
    CCPoint u(m_AlongVector.x / h, m_AlongVector.y / h);
    if (m_bCompressedInterpolation) {
        // Stretches the unit vector so that |u.x| + |u.y| = sqrt(2). For (0, -1) this gives u =
        // (0, -1.414). A diagonal such as (0.707, 0.707) is unchanged.
        u = u * (c / (std::fabs(u.x) + std::fabs(u.y)));
    }
    // The layer's displayed opacity scales both ends. For example, start opacity 128 at layer
    // opacity 255 gives S.a = 0.502; at layer opacity 128 it gives about 0.252.
    const float opacityf = m_displayedOpacity / 255.0f;
    const ccColor4F S{m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                      m_cStartOpacity * opacityf / 255.0f};
    const ccColor4F E{m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                      m_cEndOpacity * opacityf / 255.0f};
    // Weight of the start colour for each corner (0,0), (w,0), (0,h), (w,h). With compressed u =
    // (0, -1.414) these weights are 0, 0, 1, 1, so the top corners are pure start and the bottom
    // ones pure end. Uncompressed u = (0, -1) gives 0.146 and 0.854 instead, so neither colour is
    // reached.
    const float t[4] = {
        (c + u.x + u.y) / (2.0f * c),
        (c - u.x + u.y) / (2.0f * c),
        (c + u.x - u.y) / (2.0f * c),
        (c - u.x - u.y) / (2.0f * c),
    };
    // Linear blend from the end colour toward the start colour by the corner's weight; alpha
    // blends the same way.
    for (int i = 0; i < 4; ++i) {
        m_pSquareColors[i].r = E.r + (S.r - E.r) * t[i];
        m_pSquareColors[i].g = E.g + (S.g - E.g) * t[i];
        m_pSquareColors[i].b = E.b + (S.b - E.b) * t[i];
        m_pSquareColors[i].a = E.a + (S.a - E.a) * t[i];
    }
}

// The start colour has no setter here: setStartColor goes through setColor, which also reruns
// updateColor.
void CCLayerGradient::setEndColor(const ccColor3B& color) {
    m_endColor = color;
    updateColor();
}

void CCLayerGradient::setStartOpacity(unsigned char opacity) {
    m_cStartOpacity = opacity;
    updateColor();
}

void CCLayerGradient::setEndOpacity(unsigned char opacity) {
    m_cEndOpacity = opacity;
    updateColor();
}

void CCLayerGradient::setVector(const CCPoint& vector) {
    m_AlongVector = vector;
    updateColor();
}

void CCLayerGradient::setCompressedInterpolation(bool compress) {
    m_bCompressedInterpolation = compress;
    updateColor();
}

}  // namespace tessera
