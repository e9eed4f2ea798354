#pragma once

#include "engine/CCNode.h"
#include "engine/CCRGBAProtocol.h"

namespace tessera {

// A node with a colour and an opacity (white and 255 to start); cascading is off until enabled.
class CCNodeRGBA : public CCNode, public CCRGBAProtocol {
public:
    CCNodeRGBA();
    ~CCNodeRGBA() override;

    static CCNodeRGBA* create();
    bool init() override;

    unsigned char getOpacity() override;
    unsigned char getDisplayedOpacity() override;
    // Sets the real and displayed opacity, then passes it down when cascading.
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    // Stores only: the next setOpacity applies it.
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;

    const ccColor3B& getColor() override;
    const ccColor3B& getDisplayedColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    // Nothing in this class; false.
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

protected:
    unsigned char m_displayedOpacity;
    unsigned char m_realOpacity;
    ccColor3B m_displayedColor;
    ccColor3B m_realColor;
    bool m_bCascadeColorEnabled;
    bool m_bCascadeOpacityEnabled;
};

}  // namespace tessera
