#pragma once

#include "engine/base/CCRefPtr.h"
#include "platform/host/headless/HeadlessTextField.h"

namespace tessera {
class CCLabelTTF;
}

namespace tessera::host {

// The window's text field: edits as the headless field does (typed text reaches it through the window's
// text-input and composition events) and adds what the person sees: while shown on the GL view it draws its
// text, or the composition underlined after it, or else the placeholder, over each frame; and it tells SDL
// where it is, so the input method's candidate window opens next to it.
class SdlTextField : public HeadlessTextField {
public:
    SdlTextField(KeyboardHost& keyboard, EventSource& events);
    ~SdlTextField() override;

    void setFrame(const HostRect& frame) override;
    bool becomeFirstResponder() override;
    void draw(float surfaceScale) override;

private:
    // Draws with the engine's own label; made on first draw, while the window's GL context is current.
    CCRefPtr<CCLabelTTF> m_label;
};

}  // namespace tessera::host
