/*
 * Wraps a host text field as a subview of the shared GL view and remembers which view it joined,
 * so it is removed from that view only while that view is still the shared one. The inset is set
 * once, at construction, and serves as the text rectangle's margin on every side.
 */
#include "platform/CustomUITextField.h"

#include "engine/CCDirector.h"
#include "engine/CCEGLViewProtocol.h"

namespace tessera {

CustomUITextField::CustomUITextField(std::unique_ptr<host::NativeTextField> field)
    : m_field(std::move(field)) {
    EAGLView* view = EAGLView::sharedEGLView();
    float scale = view ? view->contentScaleFactor() : 1.0f;
    CCEGLViewProtocol* glView = CCDirector::sharedDirector()->getOpenGLView();
    // Example: a GL view scale X of 1.5 on a content scale of 2 gives 5 × 1.5 / 2 = 3.75 points.
    m_field->setTextInset(5.0f * (glView ? glView->getScaleX() : 1.0f) / scale);
}

CustomUITextField::~CustomUITextField() { removeFromSuperview(); }

host::HostRect CustomUITextField::textRectForBounds(const host::HostRect& bounds) const {
    float i = m_field->textInset();
    return {bounds.x + i, bounds.y + i, bounds.w - 2 * i, bounds.h - 2 * i};
}

void CustomUITextField::addToView() {
    EAGLView* view = EAGLView::sharedEGLView();
    // Adding to the same view again does nothing, so the field is never listed twice.
    if (view == m_view)
        return;
    removeFromSuperview();
    if (!view)
        return;
    view->addSubview(this);
    m_view = view;
    m_field->setInView(true);
}

void CustomUITextField::removeFromSuperview() {
    // The platform view may have gone first (the program's end); it is only touched while it is shared.
    if (m_view && m_view == EAGLView::sharedEGLView())
        m_view->removeSubview(this);
    m_view = nullptr;
    m_field->setInView(false);
}

}  // namespace tessera
