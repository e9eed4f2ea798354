#pragma once

#include <memory>
#include <string>

#include "engine/CCScriptSupport.h"
#include "engine/input/CCIMEDelegate.h"
#include "engine/ui/CCControlButton.h"
#include "engine/ui/CCEditBoxImpl.h"

namespace tessera::extension {

enum KeyboardReturnType {
    kKeyboardReturnTypeDefault = 0,
    kKeyboardReturnTypeDone,
    kKeyboardReturnTypeSend,
    kKeyboardReturnTypeSearch,
    kKeyboardReturnTypeGo,
};

enum EditBoxInputMode {
    kEditBoxInputModeAny = 0,
    kEditBoxInputModeEmailAddr,
    kEditBoxInputModeNumeric,
    kEditBoxInputModePhoneNumber,
    kEditBoxInputModeUrl,
    kEditBoxInputModeDecimal,
    kEditBoxInputModeSingleLine,
};

enum EditBoxInputFlag {
    kEditBoxInputFlagPassword = 0,
    kEditBoxInputFlagSensitive,
    kEditBoxInputFlagInitialCapsWord,
    kEditBoxInputFlagInitialCapsSentence,
    kEditBoxInputFlagInitialCapsAllCharacters,
};

// Codes the script edit handler receives.
enum { kEditBoxTextChange = 0, kEditBoxDigBegin = 1, kEditBoxReturn = 2 };

// A single-line text input box: a control button over a nine-slice background that, when tapped, opens the
// keyboard on the platform's native field placed over it. The box keeps its settings and passes each to the
// platform's implementation; it moves the GL view up when the keyboard would cover it. Scripts hear about
// editing through two handlers: the edit handler gets the codes 1 (began), 0 (changed) and 2 (return); the
// edit-box handler gets "began", "changed", "ended" and "return" with the box. The box claims touches with no
// script touch handler and sends scripts no node or control events. Main thread only.
class CCEditBox : public CCControlButton, public CCIMEDelegate, public CCEditBoxDelegate {
public:
    CCEditBox();
    ~CCEditBox() override;

    // Autoreleased, or null when the button cannot be initialised. pressed and disabled may be null.
    static CCEditBox* create(const CCSize& size, CCScale9Sprite* normalSprite,
                             CCScale9Sprite* pressedSprite = nullptr,
                             CCScale9Sprite* disabledSprite = nullptr);
    // Null background: false.
    bool initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* normalSprite);

    // Null is ignored.
    void setText(const char* text);
    // The native field's text; "" without an implementation.
    const char* getText();
    // A null font name is refused with a log line.
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const ccColor3B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const ccColor3B& color);
    // Null is ignored.
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder();
    void setInputMode(int inputMode);
    // In UTF-16 units, as the platform counts them.
    void setMaxLength(int maxLength);
    int getMaxLength();
    void setInputFlag(int inputFlag);
    // Passed on only; the stored return type does not change.
    void setReturnType(int returnType);

    // Opens the keyboard; sender and event are not looked at.
    void touchDownAction(CCObject* sender, CCControlEvent controlEvent);

    // The handler of event names; a new one replaces (and removes) the one held.
    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return m_nScriptEditBoxHandler; }
    // The handler of numeric codes, held in a retained entry.
    void registerScriptEditHandler(int handler);
    void unregisterScriptEditHandler();
    CCScriptHandlerEntry* getScriptEditHandlerEntry() { return m_pScriptEditHandlerEntry; }

    // Not retained (one that is a CCObject is forgotten when it goes); the box itself after init.
    void setDelegate(CCEditBoxDelegate* delegate);
    CCEditBoxDelegate* getDelegate() { return m_pDelegate; }
    CCEditBoxImpl* getImpl() { return m_pEditBoxImpl.get(); }

    void setPosition(const CCPoint& pos) override;
    void onPositionChanged(const CCPoint& position) override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;
    void setContentSize(const CCSize& size) override;
    void setVisible(bool visible) override;
    void onVisibilityChanged(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void visit() override;

    void editBoxEditingDidBegin(CCEditBox* editBox) override;
    void editBoxEditingDidEnd(CCEditBox* editBox) override;
    void editBoxTextChanged(CCEditBox* editBox, const std::string& text) override;
    void editBoxReturn(CCEditBox* editBox) override;

    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) override;

private:
    void sendEditCode(int code);

    CCRefPtr<CCScriptHandlerEntry> m_pScriptEditHandlerEntry;
    std::unique_ptr<CCEditBoxImpl> m_pEditBoxImpl;
    CCWeakDelegate<CCEditBoxDelegate> m_pDelegate;
    int m_eEditBoxInputMode = kEditBoxInputModeSingleLine;
    int m_eEditBoxInputFlag = kEditBoxInputFlagInitialCapsAllCharacters;
    int m_eKeyboardReturnType = kKeyboardReturnTypeDefault;
    std::string m_strText;
    std::string m_strPlaceHolder;
    std::string m_strFontName;
    std::string m_strPlaceholderFontName;
    int m_nFontSize = -1;
    int m_nPlaceholderFontSize = -1;
    ccColor3B m_colText;
    ccColor3B m_colPlaceHolder;
    int m_nMaxLength = 0;
    float m_fAdjustHeight = 0;
    int m_nScriptEditBoxHandler = 0;
};

}  // namespace tessera::extension
