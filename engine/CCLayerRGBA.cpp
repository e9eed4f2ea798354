/*
 * Computes the displayed colour and opacity of a layer from its real values and its parent's
 * displayed ones, and pushes the result down to RGBA children when cascading is on. A setter
 * stores the real value. Only when cascading, it then pulls the parent's displayed value (255 or
 * white when the parent does not cascade) and runs the matching update. The update scales real by
 * parent and recurses into the children only while cascading.
 */
#include "engine/CCLayerRGBA.h"

namespace tessera {

namespace {
// Integer product, divided by 255 in double precision and truncated toward zero.
unsigned char scaled(unsigned char value, unsigned char by) {
    // For example, 200 by 128 gives 25600 / 255.0 = 100.39, stored as 100; 255 by 255 stays 255.
    return static_cast<unsigned char>(static_cast<int>(value) * static_cast<int>(by) / 255.0);
}
}  // namespace

CCLayerRGBA* CCLayerRGBA::create() {
    auto* layer = new CCLayerRGBA();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CCLayerRGBA::init() {
    if (!CCLayer::init())
        return false;
    m_displayedOpacity = m_realOpacity = 255;
    m_displayedColor = m_realColor = ccColor3B{255, 255, 255};
    // These only store the flags; no cascade runs during init.
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

void CCLayerRGBA::setOpacity(unsigned char opacity) {
    m_displayedOpacity = m_realOpacity = opacity;
    // Without cascading, the displayed value equals the real one and the children are not told.
    if (!m_bCascadeOpacityEnabled)
        return;
    unsigned char parentOpacity = 255;
    auto* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
    if (parent && parent->isCascadeOpacityEnabled())
        parentOpacity = parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void CCLayerRGBA::updateDisplayedOpacity(unsigned char parentOpacity) {
    // Always scaled, even with cascading off: a parent that cascades still dims this layer, and
    // only the push to the children depends on this layer's own flag.
    m_displayedOpacity = scaled(m_realOpacity, parentOpacity);
    if (!m_bCascadeOpacityEnabled)
        return;
    forEachChild([this](CCNode* child) {
        if (auto* item = dynamic_cast<CCRGBAProtocol*>(child))
            item->updateDisplayedOpacity(m_displayedOpacity);
    });
}

void CCLayerRGBA::setColor(const ccColor3B& color) {
    m_displayedColor = m_realColor = color;
    if (!m_bCascadeColorEnabled)
        return;
    // White is the neutral factor: scaling by 255 leaves each channel unchanged.
    ccColor3B parentColor{255, 255, 255};
    auto* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
    if (parent && parent->isCascadeColorEnabled())
        parentColor = parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor) {
    // Each channel is scaled on its own; for example real red 200 under parent red 128 shows 100.
    m_displayedColor.r = scaled(m_realColor.r, parentColor.r);
    m_displayedColor.g = scaled(m_realColor.g, parentColor.g);
    m_displayedColor.b = scaled(m_realColor.b, parentColor.b);
    if (!m_bCascadeColorEnabled)
        return;
    forEachChild([this](CCNode* child) {
        if (auto* item = dynamic_cast<CCRGBAProtocol*>(child))
            item->updateDisplayedColor(m_displayedColor);
    });
}

}  // namespace tessera
