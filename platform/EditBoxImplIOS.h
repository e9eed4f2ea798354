#pragma once

#include <memory>

#include "engine/base/CCGeometry.h"
#include "platform/CustomUITextField.h"
#include "platform/host/interfaces/NativeTextField.h"

namespace tessera {

namespace extension {
class CCEditBoxImplIOS;
}

// The controller of an edit box's native field: owns the field, is its delegate, and turns the field's
// editing events into the edit box's delegate calls and script events. Positions and sizes are in view
// points.
class EditBoxImplIOS : public host::NativeTextFieldDelegate {
public:
    // Null when the platform cannot make a field.
    static std::unique_ptr<EditBoxImplIOS> initWithFrame(const CCRect& frame,
                                                         extension::CCEditBoxImplIOS* editBox);
    ~EditBoxImplIOS() override;

    CustomUITextField& textField() { return *m_textField; }
    extension::CCEditBoxImplIOS* editBox() { return m_editBox; }
    bool isEditState() const { return m_editState; }

    void openKeyboard();
    void closeKeyboard();
    void setPosition(const CCPoint& pos);
    void setContentSize(const CCSize& size);
    void visit() {}
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    void animationSelector();

    bool textFieldShouldBeginEditing() override;
    bool textFieldShouldEndEditing() override;
    bool textFieldShouldReturn() override;
    bool shouldChangeCharacters(int location, int length, const std::string& replacement) override;
    void textChanged() override;

private:
    EditBoxImplIOS() = default;
    // The box stays alive until the end of the frame, whatever a handler called from here does to it.
    void holdBox();

    std::unique_ptr<CustomUITextField> m_textField;
    extension::CCEditBoxImplIOS* m_editBox = nullptr;
    bool m_editState = false;
};

}  // namespace tessera
