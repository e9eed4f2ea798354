#pragma once

#include <memory>
#include <string>

#include "engine/base/CCRefPtr.h"
#include "engine/ui/CCEditBoxImpl.h"

namespace tessera {
class CCLabelTTF;
class EditBoxImplIOS;
}  // namespace tessera

namespace tessera::extension {

// The edit box's platform side: a native text field (EditBoxImplIOS) placed over the box while the person
// types, and two TrueType labels inside the box that show the text or the placeholder in between. Converts
// design points to the platform view's points through the GL view's scale and the retina factor. The box
// holds its labels: one a script took out of the box is still updated, but no longer drawn.
class CCEditBoxImplIOS : public CCEditBoxImpl {
public:
    explicit CCEditBoxImplIOS(CCEditBox* editBox);
    ~CCEditBoxImplIOS() override;

    // Installed by the platform at start as the maker of CCEditBoxImpl::createSystemEditBox.
    static CCEditBoxImpl* create(CCEditBox* editBox);

    bool initWithSize(const CCSize& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const ccColor3B& color) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override {}
    void setPlaceholderFontColor(const ccColor3B& color) override;
    void setInputMode(int inputMode) override;
    void setInputFlag(int inputFlag) override;
    void setMaxLength(int maxLength) override { m_nMaxTextLength = maxLength; }
    int getMaxLength() override { return m_nMaxTextLength; }
    void setReturnType(int returnType) override;
    bool isEditing() override;
    void setText(const char* text) override;
    const char* getText() override;
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const CCPoint& pos) override;
    void setVisible(bool visible) override {}
    void setContentSize(const CCSize& size) override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;
    void visit() override {}
    void onEnter() override;

    void onEndEditing();
    // The labels while not editing: the text (bullets when secure), clipped 10 points short of the box.
    void setInactiveText(const char* text);

    EditBoxImplIOS* systemControl() { return m_systemControl.get(); }
    CCLabelTTF* textLabel() { return m_pLabel; }
    CCLabelTTF* placeholderLabel() { return m_pLabelPlaceHolder; }

private:
    void initInactiveLabels(const CCSize& size);
    void placeInactiveLabels();
    void adjustTextFieldPosition();
    // Retina factor: 2 when the platform view's content scale is exactly 2.
    float retinaFactor() const { return m_bInRetinaMode ? 2.0f : 1.0f; }

    CCRefPtr<CCLabelTTF> m_pLabel;
    CCRefPtr<CCLabelTTF> m_pLabelPlaceHolder;
    CCSize m_tContentSize;
    CCPoint m_obPosition;
    CCPoint m_obAnchorPoint;
    std::unique_ptr<EditBoxImplIOS> m_systemControl;
    int m_nMaxTextLength = -1;
    bool m_bInRetinaMode = false;
    std::string m_textBuffer;
};

}  // namespace tessera::extension
