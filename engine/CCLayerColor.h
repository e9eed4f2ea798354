#pragma once

#include "engine/CCBlendProtocol.h"
#include "engine/CCLayerRGBA.h"
#include "engine/base/ccTypes.h"

namespace tessera {

// A layer that draws its content rectangle as one quad in its displayed colour and opacity (backdrops of the
// transitions and menus). Draws with the "ShaderPositionColor" program.
class CCLayerColor : public CCLayerRGBA, public CCBlendProtocol {
public:
    CCLayerColor() = default;

    // Autoreleased; null when init fails. Sizes in points.
    static CCLayerColor* create(const ccColor4B& color, float width, float height);
    // Covers the window.
    static CCLayerColor* create(const ccColor4B& color);

    // Transparent black over the window.
    bool init() override;
    virtual bool initWithColor(const ccColor4B& color, float width, float height);
    virtual bool initWithColor(const ccColor4B& color);

    // Moves the quad's corners with the size.
    void setContentSize(const CCSize& size) override;
    void changeWidthAndHeight(float w, float h);
    void changeWidth(float w);
    void changeHeight(float h);

    void draw() override;

    void setOpacity(unsigned char opacity) override;
    void setColor(const ccColor3B& color) override;
    // A cascading parent changes what is drawn too.
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override {}
    bool isOpacityModifyRGB() override { return false; }

    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }

protected:
    // Every corner in the displayed colour and opacity.
    virtual void updateColor();

    // Corners (0, 0), (w, 0), (0, h), (w, h) and their colours, in that order.
    ccVertex2F m_pSquareVertices[4] = {};
    ccColor4F m_pSquareColors[4] = {};
    ccBlendFunc m_tBlendFunc{1, 771};  // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
};

}  // namespace tessera
