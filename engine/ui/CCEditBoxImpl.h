#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/ccTypes.h"

namespace tessera::extension {

class CCEditBox;

// Hears about editing in an edit box. The box is its own delegate.
class CCEditBoxDelegate {
public:
    virtual ~CCEditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(CCEditBox* editBox) {}
    virtual void editBoxEditingDidEnd(CCEditBox* editBox) {}
    virtual void editBoxTextChanged(CCEditBox* editBox, const std::string& text) {}
    virtual void editBoxReturn(CCEditBox* editBox) {}
};

// The platform's side of an edit box: the native text field placed over the box while the person types, and
// what the box shows in between. Owned by its box; sizes and positions are in design points.
class CCEditBoxImpl {
public:
    using Maker = CCEditBoxImpl* (*)(CCEditBox* editBox);

    explicit CCEditBoxImpl(CCEditBox* editBox);
    virtual ~CCEditBoxImpl();

    virtual bool initWithSize(const CCSize& size) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const ccColor3B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const ccColor3B& color) = 0;
    virtual void setInputMode(int inputMode) = 0;
    virtual void setInputFlag(int inputFlag) = 0;
    // UTF-16 units; -1 for no limit.
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const CCPoint& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const CCSize& size) = 0;
    virtual void setAnchorPoint(const CCPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;

    // Not retained; a delegate that is a CCObject is forgotten when it goes.
    void setDelegate(CCEditBoxDelegate* delegate) { m_pDelegate = delegate; }
    CCEditBoxDelegate* getDelegate() { return m_pDelegate; }
    // The box that owns this; null once it is gone.
    CCEditBox* getCCEditBox();

    // The platform's implementation for the box, or null when the platform installed none (a box without
    // one keeps its settings and shows only its background).
    static CCEditBoxImpl* createSystemEditBox(CCEditBox* editBox);
    // Filled by the platform at start.
    static void setSystemEditBoxMaker(Maker maker);

protected:
    CCWeakDelegate<CCEditBoxDelegate> m_pDelegate;
    CCWeakPtr<CCEditBox> m_pEditBox;
};

}  // namespace tessera::extension
