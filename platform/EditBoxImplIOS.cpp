/*
 * Connects an edit box to a native platform text field. initWithFrame builds a hidden field with
 * this controller as its delegate, and openKeyboard and closeKeyboard add it to the view and take
 * it off again. The field's editing callbacks come back here and are passed on first to the box's
 * CCEditBoxDelegate, then to its script handler. Each callback holds the box first, so a handler
 * that releases it cannot destroy it while the callback is still running. The keyboard's view
 * shifts go to the shared EAGLView, and do nothing when there is none.
 */
#include "platform/EditBoxImplIOS.h"

#include "engine/CCScriptSupport.h"
#include "engine/base/CCLog.h"
#include "engine/ui/CCEditBox.h"
#include "platform/CCEditBoxImplIOS.h"
#include "platform/EAGLView.h"
#include "platform/host/interfaces/HostPlatform.h"

namespace tessera {

using extension::CCEditBox;
using extension::CCEditBoxDelegate;

namespace {

// Sends a named event to the box's script edit-box handler, when one is held.
void sendScriptEvent(CCEditBox* box, const char* name) {
    // A box that is null, or that has no handler (handler 0), sends nothing. The script engine is
    // looked up only after that.
    int handler = box ? box->getScriptEditBoxHandler() : 0;
    if (handler == 0)
        return;
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeEvent(handler, name, box);
}

}  // namespace

std::unique_ptr<EditBoxImplIOS> EditBoxImplIOS::initWithFrame(const CCRect& frame,
                                                              extension::CCEditBoxImplIOS* editBox) {
    std::unique_ptr<EditBoxImplIOS> control(new EditBoxImplIOS());
    control->m_editState = false;
    // If the platform gives no field, the controller is dropped here and the caller gets null.
    std::unique_ptr<host::NativeTextField> field = host::HostPlatform::current().makeTextField();
    if (!field)
        return nullptr;
    field->setFrame({frame.origin.x, frame.origin.y, frame.size.width, frame.size.height});
    field->setTextColor(255, 255, 255);
    // The font size follows the frame height: a 30-point-high frame gives a 20-point font.
    field->setFont(host::NativeTextField::kSystemFontName, frame.size.height * 2 / 3);
    field->setDelegate(control.get());
    // The field starts hidden and gets its delegate before it is wrapped, so every callback
    // reaches this controller.
    field->setHidden(true);
    field->setReturnKeyType(host::NativeTextField::ReturnDefault);
    control->m_textField = std::make_unique<CustomUITextField>(std::move(field));
    control->m_editBox = editBox;
    return control;
}

EditBoxImplIOS::~EditBoxImplIOS() {
    // The box is going: the field ends without telling it (or its scripts) anything.
    m_textField->field().setDelegate(nullptr);
    m_textField->field().resignFirstResponder();
    m_textField->removeFromSuperview();
}

void EditBoxImplIOS::openKeyboard() {
    // The field joins the view before it asks for first responder; closeKeyboard undoes these two
    // steps in the reverse order.
    m_textField->addToView();
    m_textField->field().becomeFirstResponder();
}

void EditBoxImplIOS::closeKeyboard() {
    m_textField->field().resignFirstResponder();
    m_textField->removeFromSuperview();
}

void EditBoxImplIOS::setPosition(const CCPoint& pos) {
    // Only the origin changes here, and the field keeps its size; setContentSize below does the
    // opposite.
    host::HostRect frame = m_textField->field().frame();
    frame.x = pos.x;
    frame.y = pos.y;
    m_textField->field().setFrame(frame);
}

void EditBoxImplIOS::setContentSize(const CCSize& size) {
    host::HostRect frame = m_textField->field().frame();
    frame.w = size.width;
    frame.h = size.height;
    m_textField->field().setFrame(frame);
}

void EditBoxImplIOS::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {
    if (EAGLView* view = EAGLView::sharedEGLView())
        view->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

void EditBoxImplIOS::animationSelector() {
    if (EAGLView* view = EAGLView::sharedEGLView())
        view->doAnimationWhenAnotherEditBeClicked();
}

void EditBoxImplIOS::holdBox() {
    CCEditBox* box = m_editBox->getCCEditBox();
    box->retain();
    box->autorelease();
}

bool EditBoxImplIOS::textFieldShouldBeginEditing() {
    // The box is held before any delegate or script runs, since any of them may release it.
    holdBox();
    m_editState = true;
    EAGLView* view = EAGLView::sharedEGLView();
    // The keyboard is up already (another box was being edited): the view is adjusted for this box.
    if (view && view->isKeyboardShown())
        animationSelector();
    CCEditBox* box = m_editBox->getCCEditBox();
    if (CCEditBoxDelegate* delegate = m_editBox->getDelegate())
        delegate->editBoxEditingDidBegin(box);
    sendScriptEvent(box, "began");
    return true;
}

bool EditBoxImplIOS::textFieldShouldEndEditing() {
    holdBox();
    m_editState = false;
    // The current text is read and set back on the box before the delegate and scripts hear that
    // editing ended. onEndEditing runs last, after all of them.
    std::string text = m_editBox->getText();
    m_editBox->setText(text.c_str());
    CCEditBox* box = m_editBox->getCCEditBox();
    if (CCEditBoxDelegate* delegate = m_editBox->getDelegate())
        delegate->editBoxEditingDidEnd(box);
    sendScriptEvent(box, "ended");
    sendScriptEvent(box, "return");
    m_editBox->onEndEditing();
    return true;
}

bool EditBoxImplIOS::textFieldShouldReturn() {
    holdBox();
    // Giving up first responder comes before the delegate's editBoxReturn, so the field is already
    // out of focus when the delegate runs.
    m_textField->field().resignFirstResponder();
    if (CCEditBoxDelegate* delegate = m_editBox->getDelegate())
        delegate->editBoxReturn(m_editBox->getCCEditBox());
    return false;
}

bool EditBoxImplIOS::shouldChangeCharacters(int location, int length, const std::string& replacement) {
    int maxLength = m_editBox->getMaxLength();
    // A negative maximum length means no limit, so every change is accepted.
    if (maxLength < 0)
        return true;
    int current = host::utf16Length(m_textField->field().text());
    int added = host::utf16Length(replacement);
    // A negative count from utf16Length refuses the change outright.
    if (current < 0 || added < 0)
        return false;
    // The replaced range is taken away and the replacement added. For example, with 8 units now, 2
    // replaced and 3 typed, the result is 9; a maximum of 10 accepts it and a maximum of 8 refuses
    // it.
    if (current - length + added <= maxLength)
        return true;
    CCLog("CCEditBox: %d more UTF-16 units would pass the maximum length of %d; refused", added - length,
          maxLength);
    return false;
}

void EditBoxImplIOS::textChanged() {
    holdBox();
    CCEditBox* box = m_editBox->getCCEditBox();
    // The delegate gets the field's text as it stands after the change.
    if (CCEditBoxDelegate* delegate = m_editBox->getDelegate())
        delegate->editBoxTextChanged(box, m_textField->field().text());
    sendScriptEvent(box, "changed");
}

}  // namespace tessera
