/*
 * Keeps each node's real colour and opacity (the values set on it) apart from the displayed ones
 * (real scaled by the parent's displayed values), and pushes displayed values down the tree.
 * setColor and setOpacity store the real value. When this node cascades, they then read the
 * parent's displayed value and call the matching update method. That method recomputes displayed
 * from real and, while cascading is on, recurses into each child that implements CCRGBAProtocol.
 */
#include "engine/CCNodeRGBA.h"

#include "engine/base/CCArray.h"

namespace tessera {

namespace {
// Integer product, divided by 255 in double precision and truncated toward zero.
unsigned char scaled(unsigned char value, unsigned char by) {
    // Example: value 200 by 128 gives 25600 / 255.0 = 100.39, truncated to 100; by 255 returns
    // value unchanged, by 0 gives 0.
    return static_cast<unsigned char>(static_cast<int>(value) * static_cast<int>(by) / 255.0);
}
}  // namespace

CCNodeRGBA::CCNodeRGBA()
    : m_displayedOpacity(255),
      m_realOpacity(255), m_displayedColor{255, 255, 255}, m_realColor{255, 255, 255},
      m_bCascadeColorEnabled(false), m_bCascadeOpacityEnabled(false) {}

CCNodeRGBA::~CCNodeRGBA() = default;

CCNodeRGBA* CCNodeRGBA::create() {
    return ccCreate<CCNodeRGBA>([&](CCNodeRGBA* node) { return node->init(); });
}

bool CCNodeRGBA::init() {
    if (!CCNode::init())
        return false;
    // Resets everything the constructor set, so an init after other setters still starts white,
    // fully opaque and non-cascading.
    m_displayedOpacity = m_realOpacity = 255;
    m_displayedColor = m_realColor = ccColor3B{255, 255, 255};
    m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = false;
    return true;
}

unsigned char CCNodeRGBA::getOpacity() { return m_realOpacity; }

unsigned char CCNodeRGBA::getDisplayedOpacity() { return m_displayedOpacity; }

void CCNodeRGBA::setOpacity(unsigned char opacity) {
    m_displayedOpacity = m_realOpacity = opacity;
    if (m_bCascadeOpacityEnabled) {
        // 255 leaves the real value unchanged in scaled(), used when the parent is not RGBA or
        // does not cascade.
        unsigned char parentOpacity = 255;
        CCRGBAProtocol* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
        if (parent && parent->isCascadeOpacityEnabled())
            parentOpacity = parent->getDisplayedOpacity();
        updateDisplayedOpacity(parentOpacity);
    }
}

void CCNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity) {
    // Always derived from the real value, so repeated updates do not compound.
    m_displayedOpacity = scaled(m_realOpacity, parentOpacity);
    if (m_bCascadeOpacityEnabled) {
        // A child that is not RGBA is skipped, and nothing below it is reached from here.
        forEachChild([&](CCNode* child) {
            if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(child))
                item->updateDisplayedOpacity(m_displayedOpacity);
        });
    }
}

bool CCNodeRGBA::isCascadeOpacityEnabled() { return m_bCascadeOpacityEnabled; }

void CCNodeRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    m_bCascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCNodeRGBA::getColor() { return m_realColor; }

const ccColor3B& CCNodeRGBA::getDisplayedColor() { return m_displayedColor; }

void CCNodeRGBA::setColor(const ccColor3B& color) {
    m_displayedColor = m_realColor = color;
    if (m_bCascadeColorEnabled) {
        ccColor3B parentColor{255, 255, 255};
        CCRGBAProtocol* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
        if (parent && parent->isCascadeColorEnabled())
            parentColor = parent->getDisplayedColor();
        updateDisplayedColor(parentColor);
    }
}

void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor) {
    // Per channel: real (255, 128, 0) under parent (128, 255, 255) shows (128, 128, 0).
    m_displayedColor.r = scaled(m_realColor.r, parentColor.r);
    m_displayedColor.g = scaled(m_realColor.g, parentColor.g);
    m_displayedColor.b = scaled(m_realColor.b, parentColor.b);
    if (m_bCascadeColorEnabled) {
        forEachChild([&](CCNode* child) {
            if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(child))
                item->updateDisplayedColor(m_displayedColor);
        });
    }
}

bool CCNodeRGBA::isCascadeColorEnabled() { return m_bCascadeColorEnabled; }

void CCNodeRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) {
    m_bCascadeColorEnabled = cascadeColorEnabled;
}

void CCNodeRGBA::setOpacityModifyRGB(bool) {}

bool CCNodeRGBA::isOpacityModifyRGB() { return false; }

}  // namespace tessera
