#pragma once

#include <memory>
#include <string>

#include "platform/EAGLView.h"
#include "platform/host/interfaces/NativeTextField.h"

namespace tessera {

// The edit box's native text field as a subview of the GL view: a host text field whose text is inset from
// its edges by 5 points of the design (5 x the GL view's scale X / the platform view's content scale). While
// it is first responder it takes what is typed, and the GL view asks it to give the keyboard up when a touch
// arrives while the keyboard shows.
class CustomUITextField : public EAGLSubview {
public:
    explicit CustomUITextField(std::unique_ptr<host::NativeTextField> field);
    ~CustomUITextField() override;

    host::NativeTextField& field() { return *m_field; }
    // The text's rectangle inside the field's bounds (the bounds inset on every side), in view points.
    host::HostRect textRectForBounds(const host::HostRect& bounds) const;
    host::HostRect editingRectForBounds(const host::HostRect& bounds) const {
        return textRectForBounds(bounds);
    }

    // Onto the shared GL view (as its last subview) and off it again.
    void addToView();
    void removeFromSuperview();
    bool isInView() const { return m_view != nullptr; }

    const char* className() const override { return "CustomUITextField"; }
    bool isFirstResponder() const override { return m_field->isFirstResponder(); }
    void resignFirstResponder() override { m_field->resignFirstResponder(); }
    bool takesText() const override { return true; }
    void insertText(const std::string& text) override { m_field->insertText(text); }
    void deleteBackward() override { m_field->deleteBackward(); }
    void setMarkedText(const std::string& text) override { m_field->setMarkedText(text); }
    void unmarkText() override { m_field->unmarkText(); }
    void drawOverFrame(float surfaceScale) override { m_field->draw(surfaceScale); }

private:
    std::unique_ptr<host::NativeTextField> m_field;
    EAGLView* m_view = nullptr;
};

}  // namespace tessera
