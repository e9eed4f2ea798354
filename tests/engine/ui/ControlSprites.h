/*
 * Shared helpers for control tests: autoreleased single-colour textures and sprites with one texel
 * per point, and a target that records the value a control reports each time it sends
 * ValueChanged. ValueChangedLog reads through a callback supplied by the test, so each recorded
 * number is whatever the callback returns at the moment of the event.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ccTypes.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/ui/CCControl.h"

namespace tessera::test {

// A w x h texture of one colour (one texel per point), autoreleased.
inline CCTexture2D* solidTexture(int w, int h, ccColor4B colour) {
    // The size_t cast makes w * h * 4 be computed in size_t rather than int. Each texel takes four
    // bytes, in r, g, b, a order.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = colour.r;
        rgba[i + 1] = colour.g;
        rgba[i + 2] = colour.b;
        rgba[i + 3] = colour.a;
    }
    auto* texture = new CCTexture2D();
    texture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, w, h,
                          CCSize(static_cast<float>(w), static_cast<float>(h)));
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

// Opaque white unless a colour is given.
inline CCSprite* solidSprite(int w, int h, ccColor4B colour = {255, 255, 255, 255}) {
    return CCSprite::createWithTexture(solidTexture(w, h, colour));
}

// Records every value-changed a control sends, as the value the test reads from it at that moment.
class ValueChangedLog : public CCObject {
public:
    explicit ValueChangedLog(std::function<double()> read) : m_read(std::move(read)) {}
    // Registers for ValueChanged only. The control is handed a raw pointer to this object, which
    // must outlive that registration.
    void listen(extension::CCControl* control) {
        control->addTargetWithActionForControlEvents(this, cccontrol_selector(ValueChangedLog::onChanged),
                                                     extension::CCControlEventValueChanged);
    }
    // The event check keeps the log to ValueChanged even if this object is registered elsewhere
    // for more events.
    void onChanged(CCObject*, extension::CCControlEvent event) {
        if (event == extension::CCControlEventValueChanged)
            values.push_back(m_read());
    }
    std::vector<double> values;

private:
    std::function<double()> m_read;
};

}  // namespace tessera::test
