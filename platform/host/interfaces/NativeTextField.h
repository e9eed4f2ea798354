#pragma once

#include <string>

#include "platform/host/interfaces/KeyboardHost.h"

namespace tessera::host {

// What a native text field asks and tells its owner while the person edits (the platform's text-field
// delegate and its editing-changed action). Called on the main thread, between frames.
class NativeTextFieldDelegate {
public:
    virtual ~NativeTextFieldDelegate() = default;
    // The field is about to take the keyboard; false keeps it from editing.
    virtual bool textFieldShouldBeginEditing() = 0;
    // The field is about to give the keyboard up; false keeps it editing.
    virtual bool textFieldShouldEndEditing() = 0;
    // The return key was pressed; the answer is not used by the field.
    virtual bool textFieldShouldReturn() = 0;
    // Whether `length` UTF-16 units of the text from `location` may be replaced by `replacement` (UTF-8).
    virtual bool shouldChangeCharacters(int location, int length, const std::string& replacement) = 0;
    // The text changed through typing (not through setText).
    virtual void textChanged() = 0;
};

// The platform's single-line text field, placed over the GL view while a person types into it. Frames are
// in view points (origin top left). It takes typed text while it is first responder, which also shows the
// keyboard. Two implementations: HeadlessTextField (state only, typed into by tests) and SdlTextField (draws
// itself over the window's frames and places the input method's candidate window).
class NativeTextField {
public:
    // Keyboard, return-key, correction and capitalisation kinds, as the platform numbers them.
    enum KeyboardType {
        KeyboardDefault = 0,
        KeyboardNumbersAndPunctuation = 2,
        KeyboardURL = 3,
        KeyboardPhonePad = 5,
        KeyboardEmailAddress = 7,
        KeyboardDecimalPad = 8
    };
    enum ReturnKeyType { ReturnDefault = 0, ReturnGo = 1, ReturnSearch = 6, ReturnSend = 7, ReturnDone = 9 };
    enum { AutocorrectionNo = 1 };
    enum { CapitalizeWords = 1, CapitalizeSentences = 2, CapitalizeAllCharacters = 3 };
    // The font a field uses when no other is asked for, or the one asked for is not known.
    static constexpr const char* kSystemFontName = "DejaVu Sans";

    virtual ~NativeTextField() = default;

    virtual void setDelegate(NativeTextFieldDelegate* delegate) = 0;
    virtual const HostRect& frame() const = 0;
    virtual void setFrame(const HostRect& frame) = 0;
    // How far the text is kept from the field's edges, in points.
    virtual void setTextInset(float inset) = 0;
    virtual float textInset() const = 0;

    // UTF-8.
    virtual const std::string& text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual const std::string& placeholder() const = 0;
    virtual void setPlaceholder(const std::string& text) = 0;
    // The composition the input method is building, shown after the text until it is committed.
    virtual const std::string& markedText() const = 0;

    virtual const std::string& fontName() const = 0;
    virtual float fontSize() const = 0;
    virtual void setFont(const std::string& name, float size) = 0;
    // Red, green, blue bytes.
    virtual void setTextColor(unsigned char r, unsigned char g, unsigned char b) = 0;
    virtual void textColor(unsigned char rgb[3]) const = 0;
    virtual void setSecureTextEntry(bool secure) = 0;
    virtual bool isSecureTextEntry() const = 0;
    virtual void setKeyboardType(int type) = 0;
    virtual int keyboardType() const = 0;
    virtual void setReturnKeyType(int type) = 0;
    virtual int returnKeyType() const = 0;
    virtual void setAutocorrectionType(int type) = 0;
    virtual int autocorrectionType() const = 0;
    virtual void setAutocapitalizationType(int type) = 0;
    virtual int autocapitalizationType() const = 0;

    virtual bool isHidden() const = 0;
    virtual void setHidden(bool hidden) = 0;
    // On the GL view (added as its subview) or not.
    virtual bool isInView() const = 0;
    virtual void setInView(bool inView) = 0;

    // Taking the keyboard asks the delegate to begin editing; false when it refused. Giving it up asks the
    // delegate to end editing; false when it refused and the field keeps editing.
    virtual bool becomeFirstResponder() = 0;
    virtual bool resignFirstResponder() = 0;
    virtual bool isFirstResponder() const = 0;

    // Typed input while first responder (ignored otherwise). Text is UTF-8; a line break in it is the return
    // key. Text that is not UTF-8 is refused with a log line.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual void setMarkedText(const std::string& text) = 0;
    virtual void unmarkText() = 0;

    // Draws the field over the frame about to be presented, where the implementation shows anything.
    // surfaceScale: surface pixels per view point.
    virtual void draw(float surfaceScale) = 0;
};

// UTF-16 units of well-formed UTF-8 text (two for a character above U+FFFF); -1 when it is not UTF-8.
int utf16Length(const std::string& utf8);

}  // namespace tessera::host
