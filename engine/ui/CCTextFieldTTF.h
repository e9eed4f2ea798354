#pragma once

#include <memory>
#include <string>

#include "engine/base/CCRefPtr.h"
#include "engine/input/CCIMEDelegate.h"
#include "engine/render/CCLabelTTF.h"

namespace tessera {

class CCTextFieldTTF;

// Optional listener of a text field; each answer of true vetoes what is about to happen (for onDraw: the
// listener has drawn the field itself).
class CCTextFieldDelegate {
public:
    virtual ~CCTextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(CCTextFieldTTF* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(CCTextFieldTTF* sender) { return false; }
    // text: nLen bytes of UTF-8, zero-terminated; "\n" alone when the keyboard's return ends the input.
    virtual bool onTextFieldInsertText(CCTextFieldTTF* sender, const char* text, int nLen) { return false; }
    // delText: the nLen bytes of the last character, not zero-terminated.
    virtual bool onTextFieldDeleteBackward(CCTextFieldTTF* sender, const char* delText, int nLen) {
        return false;
    }
    virtual bool onDraw(CCTextFieldTTF* sender) { return false; }
};

// A TrueType label that takes keyboard text while it is attached to the input-method dispatcher: typed text
// is appended (kept as UTF-8), a backspace removes the last character, and a typed newline ends the input and
// closes the keyboard. While the text is empty the label shows the placeholder in the placeholder colour; in
// secure mode it shows one bullet per byte. Registered with the dispatcher from construction to destruction.
// Main thread only.
class CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate {
public:
    CCTextFieldTTF();
    ~CCTextFieldTTF() override;

    // Autoreleased, or null when the label cannot be initialised. The placeholder is set only when not null.
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                    CCTextAlignment alignment, const char* fontName,
                                                    float fontSize);
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                    float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, CCTextAlignment alignment,
                             const char* fontName, float fontSize);

    // Becomes (or stops being) the receiver of keyboard text; the director's GL view, when there is one,
    // opens (closes) the keyboard. True when it happened.
    bool attachWithIME() override;
    bool detachWithIME() override;

    // Not retained; a delegate that is a CCObject is forgotten when it goes, any other must outlive the field
    // or be cleared first.
    virtual CCTextFieldDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(CCTextFieldDelegate* delegate) { m_pDelegate = delegate; }
    // UTF-8 characters of the input text.
    virtual int getCharCount() { return m_nCharCount; }
    virtual const ccColor3B& getColorSpaceHolder() { return m_ColorSpaceHolder; }
    virtual void setColorSpaceHolder(const ccColor3B& color) { m_ColorSpaceHolder = color; }
    // Null gives "".
    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder();
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry() { return m_bSecureTextEntry; }

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    // text: len bytes of UTF-8. Text that is not UTF-8 is refused with a log line.
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override;

    void draw() override;
    // The input text (null gives ""); shows it, or the placeholder while it is empty.
    void setString(const char* text) override;
    const char* getString() override;

protected:
    CCWeakDelegate<CCTextFieldDelegate> m_pDelegate;
    int m_nCharCount = 0;
    std::unique_ptr<std::string> m_pInputText;
    std::unique_ptr<std::string> m_pPlaceHolder;
    ccColor3B m_ColorSpaceHolder;
    bool m_bSecureTextEntry = false;
};

}  // namespace tessera
