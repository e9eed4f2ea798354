#pragma once

#include "engine/CCLayer.h"
#include "engine/CCRGBAProtocol.h"

namespace tessera {

// A layer with a colour and an opacity that can cascade to its children, as the colour and opacity node does:
// each value is kept as set (real) and as shown (displayed = real x parent's displayed / 255 when cascading).
class CCLayerRGBA : public CCLayer, public CCRGBAProtocol {
public:
    CCLayerRGBA() = default;

    // Autoreleased; null when init fails.
    static CCLayerRGBA* create();
    // Opacities 255, colours white, no cascading.
    bool init() override;

    unsigned char getOpacity() override { return m_realOpacity; }
    unsigned char getDisplayedOpacity() override { return m_displayedOpacity; }
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    bool isCascadeOpacityEnabled() override { return m_bCascadeOpacityEnabled; }
    // Stores only; the next setOpacity applies it.
    void setCascadeOpacityEnabled(bool enabled) override { m_bCascadeOpacityEnabled = enabled; }

    const ccColor3B& getColor() override { return m_realColor; }
    const ccColor3B& getDisplayedColor() override { return m_displayedColor; }
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override { return m_bCascadeColorEnabled; }
    // Stores only; the next setColor applies it.
    void setCascadeColorEnabled(bool enabled) override { m_bCascadeColorEnabled = enabled; }

    // Colour layers never premultiply their colour by their opacity.
    void setOpacityModifyRGB(bool value) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    unsigned char m_displayedOpacity = 255;
    unsigned char m_realOpacity = 255;
    ccColor3B m_displayedColor{255, 255, 255};
    ccColor3B m_realColor{255, 255, 255};
    bool m_bCascadeOpacityEnabled = false;
    bool m_bCascadeColorEnabled = false;
};

}  // namespace tessera
