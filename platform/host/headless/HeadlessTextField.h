#pragma once

#include <string>

#include "platform/host/interfaces/HostEvents.h"
#include "platform/host/interfaces/KeyboardHost.h"
#include "platform/host/interfaces/NativeTextField.h"

namespace tessera::host {

// A native text field that keeps its state and edits it as the platform's field does, drawing nothing:
// typed text is appended at the end (the delegate may refuse it), a backspace removes the last character,
// a line break is the return key, and the input method's composition is held until it is committed. Taking
// the keyboard shows the keyboard and asks the event source for typed text. Tests type into it directly or
// through the GL view. The keyboard and the event source must outlive it.
class HeadlessTextField : public NativeTextField {
public:
    HeadlessTextField(KeyboardHost& keyboard, EventSource& events);
    ~HeadlessTextField() override;

    void setDelegate(NativeTextFieldDelegate* delegate) override { m_delegate = delegate; }
    const HostRect& frame() const override { return m_frame; }
    void setFrame(const HostRect& frame) override { m_frame = frame; }
    void setTextInset(float inset) override { m_inset = inset; }
    float textInset() const override { return m_inset; }

    const std::string& text() const override { return m_text; }
    void setText(const std::string& text) override { m_text = text; }
    const std::string& placeholder() const override { return m_placeholder; }
    void setPlaceholder(const std::string& text) override { m_placeholder = text; }
    const std::string& markedText() const override { return m_marked; }

    const std::string& fontName() const override { return m_fontName; }
    float fontSize() const override { return m_fontSize; }
    void setFont(const std::string& name, float size) override;
    void setTextColor(unsigned char r, unsigned char g, unsigned char b) override;
    void textColor(unsigned char rgb[3]) const override;
    void setSecureTextEntry(bool secure) override { m_secure = secure; }
    bool isSecureTextEntry() const override { return m_secure; }
    void setKeyboardType(int type) override { m_keyboardType = type; }
    int keyboardType() const override { return m_keyboardType; }
    void setReturnKeyType(int type) override { m_returnKeyType = type; }
    int returnKeyType() const override { return m_returnKeyType; }
    void setAutocorrectionType(int type) override { m_autocorrection = type; }
    int autocorrectionType() const override { return m_autocorrection; }
    void setAutocapitalizationType(int type) override { m_autocapitalization = type; }
    int autocapitalizationType() const override { return m_autocapitalization; }

    bool isHidden() const override { return m_hidden; }
    void setHidden(bool hidden) override { m_hidden = hidden; }
    bool isInView() const override { return m_inView; }
    void setInView(bool inView) override { m_inView = inView; }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return m_firstResponder; }

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void unmarkText() override;

    void draw(float) override {}

protected:
    // Appends one piece of typed text without a line break, when the delegate agrees.
    void append(const std::string& piece);

    KeyboardHost& m_keyboard;
    EventSource& m_events;
    NativeTextFieldDelegate* m_delegate = nullptr;
    HostRect m_frame;
    float m_inset = 0;
    std::string m_text;
    std::string m_placeholder;
    std::string m_marked;
    std::string m_fontName = kSystemFontName;
    float m_fontSize = 17;
    unsigned char m_color[3] = {0, 0, 0};
    bool m_secure = false;
    int m_keyboardType = KeyboardDefault;
    int m_returnKeyType = ReturnDefault;
    int m_autocorrection = 0;
    int m_autocapitalization = 0;
    bool m_hidden = false;
    bool m_inView = false;
    bool m_firstResponder = false;
};

}  // namespace tessera::host
