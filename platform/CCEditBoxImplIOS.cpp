/*
 * Places a native text field over an engine edit box. While the box is not being edited, the field
 * is hidden and two engine labels, one for the text and one for the placeholder, stand in its
 * place. openKeyboard shows the field and hides the labels, and onEndEditing reverses that. Sizes
 * and positions are converted from design points with the GL view's scale and halved on a platform
 * view at scale 2. initWithSize must succeed before any other call, because every method uses the
 * native control or the labels it creates.
 */
#include "platform/CCEditBoxImplIOS.h"

#include "engine/base/CCAffineTransform.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/ui/CCEditBox.h"
#include "engine/CCDirector.h"
#include "engine/CCEGLViewProtocol.h"
#include "platform/EAGLView.h"
#include "platform/EditBoxImplIOS.h"

namespace tessera::extension {

namespace {

// Design points to the platform view's: the director's GL view scale (1 without a view).
float scaleX() {
    // Without a GL view the scale is 1, so design points pass through unchanged.
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    return view ? view->getScaleX() : 1.0f;
}
float scaleY() {
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    return view ? view->getScaleY() : 1.0f;
}

constexpr float kLabelMargin = 5.0f;
constexpr int kLabelZOrder = 9999;
// Shown in place of each byte of secure text.
constexpr const char* kSecureBullet = "\xE2\x97\x8F";  // U+25CF

}  // namespace

CCEditBoxImpl* CCEditBoxImplIOS::create(CCEditBox* editBox) { return new CCEditBoxImplIOS(editBox); }

CCEditBoxImplIOS::CCEditBoxImplIOS(CCEditBox* editBox) : CCEditBoxImpl(editBox), m_obAnchorPoint(0.5f, 0.5f) {
    EAGLView* view = EAGLView::sharedEGLView();
    // Only a content scale of exactly 2 turns on retina mode and the halving that goes with it.
    m_bInRetinaMode = view && view->contentScaleFactor() == 2.0f;
}

CCEditBoxImplIOS::~CCEditBoxImplIOS() = default;

bool CCEditBoxImplIOS::initWithSize(const CCSize& size) {
    // Example: a 100×40 box at GL scale 2 becomes 200×80, which retina mode halves to a 100×40
    // native frame.
    CCSize frameSize(size.width * scaleX(), size.height * scaleY());
    if (m_bInRetinaMode) {
        frameSize.width /= 2.0f;
        frameSize.height /= 2.0f;
    }
    m_systemControl = EditBoxImplIOS::initWithFrame(CCRect(0, 0, frameSize.width, frameSize.height), this);
    // On failure no labels exist and the content size is not set.
    if (!m_systemControl)
        return false;
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

void CCEditBoxImplIOS::initInactiveLabels(const CCSize& size) {
    std::string fontName = m_systemControl->textField().field().fontName();
    m_pLabel = CCLabelTTF::create("", "", 0);
    m_pLabel->setAnchorPoint(CCPoint(0, 0.5f));
    m_pLabel->setColor(ccc3(255, 255, 255));
    m_pLabel->setVisible(false);
    // Both labels are children of the edit box at z 9999. The text label starts hidden and the
    // placeholder shown, matching an empty box.
    m_pEditBox->addChild(m_pLabel, kLabelZOrder);

    m_pLabelPlaceHolder = CCLabelTTF::create("", "", 0);
    m_pLabelPlaceHolder->setAnchorPoint(CCPoint(0, 0.5f));
    m_pLabelPlaceHolder->setColor(ccc3(166, 166, 166));
    m_pEditBox->addChild(m_pLabelPlaceHolder, kLabelZOrder);

    // A box taller than an int's worth of font size gets the largest one.
    int fontSize = ccSaturatingCast<int>(size.height * 2 / 3);
    // Example: a box 60 points high gets a 40-point font.
    setFont(fontName.c_str(), fontSize);
    setPlaceholderFont(fontName.c_str(), fontSize);
}

void CCEditBoxImplIOS::placeInactiveLabels() {
    // Both labels are anchored at their left middle, so they start 5 points in from the left edge
    // and are centred vertically.
    m_pLabel->setPosition(CCPoint(kLabelMargin, m_tContentSize.height / 2.0f));
    m_pLabelPlaceHolder->setPosition(CCPoint(kLabelMargin, m_tContentSize.height / 2.0f));
}

void CCEditBoxImplIOS::setFont(const char* fontName, int fontSize) {
    // The native field's size is scaled like its frame and then divided by retinaFactor(). The
    // labels keep the design size and the font name exactly as given, even when it is empty.
    float nativeSize = fontSize * scaleX() / retinaFactor();
    // An empty name is the system font.
    std::string name = fontName && *fontName ? fontName : host::NativeTextField::kSystemFontName;
    m_systemControl->textField().field().setFont(name, nativeSize);
    m_pLabel->setFontName(fontName);
    m_pLabel->setFontSize(static_cast<float>(fontSize));
    m_pLabelPlaceHolder->setFontName(fontName);
    m_pLabelPlaceHolder->setFontSize(static_cast<float>(fontSize));
}

void CCEditBoxImplIOS::setFontColor(const ccColor3B& color) {
    m_systemControl->textField().field().setTextColor(color.r, color.g, color.b);
    m_pLabel->setColor(color);
}

void CCEditBoxImplIOS::setPlaceholderFontColor(const ccColor3B& color) {
    m_pLabelPlaceHolder->setColor(color);
}

void CCEditBoxImplIOS::setInputMode(int inputMode) {
    using F = host::NativeTextField;
    int type;
    // Any input mode not listed gets the default keyboard.
    switch (inputMode) {
    case kEditBoxInputModeEmailAddr:
        type = F::KeyboardEmailAddress;
        break;
    case kEditBoxInputModeNumeric:
        type = F::KeyboardNumbersAndPunctuation;
        break;
    case kEditBoxInputModePhoneNumber:
        type = F::KeyboardPhonePad;
        break;
    case kEditBoxInputModeUrl:
        type = F::KeyboardURL;
        break;
    case kEditBoxInputModeDecimal:
        type = F::KeyboardDecimalPad;
        break;
    default:
        type = F::KeyboardDefault;
        break;
    }
    m_systemControl->textField().field().setKeyboardType(type);
}

void CCEditBoxImplIOS::setInputFlag(int inputFlag) {
    using F = host::NativeTextField;
    host::NativeTextField& field = m_systemControl->textField().field();
    // Each call applies one flag, and nothing set by an earlier call is undone; values not listed
    // change nothing.
    switch (inputFlag) {
    case kEditBoxInputFlagPassword:
        field.setSecureTextEntry(true);
        break;
    case kEditBoxInputFlagSensitive:
        field.setAutocorrectionType(F::AutocorrectionNo);
        break;
    case kEditBoxInputFlagInitialCapsWord:
        field.setAutocapitalizationType(F::CapitalizeWords);
        break;
    case kEditBoxInputFlagInitialCapsSentence:
        field.setAutocapitalizationType(F::CapitalizeSentences);
        break;
    case kEditBoxInputFlagInitialCapsAllCharacters:
        field.setAutocapitalizationType(F::CapitalizeAllCharacters);
        break;
    default:
        break;
    }
}

void CCEditBoxImplIOS::setReturnType(int returnType) {
    using F = host::NativeTextField;
    int type;
    switch (returnType) {
    case kKeyboardReturnTypeDone:
        type = F::ReturnDone;
        break;
    case kKeyboardReturnTypeSend:
        type = F::ReturnSend;
        break;
    case kKeyboardReturnTypeSearch:
        type = F::ReturnSearch;
        break;
    case kKeyboardReturnTypeGo:
        type = F::ReturnGo;
        break;
    default:
        type = F::ReturnDefault;
        break;
    }
    m_systemControl->textField().field().setReturnKeyType(type);
}

bool CCEditBoxImplIOS::isEditing() { return m_systemControl->isEditState(); }

void CCEditBoxImplIOS::setText(const char* text) {
    host::NativeTextField& field = m_systemControl->textField().field();
    field.setText(text ? text : "");
    // While the field is shown for editing, only its text changes; the labels are refreshed only
    // when the field is hidden.
    if (!field.isHidden())
        return;
    setInactiveText(field.text().c_str());
    bool empty = field.text().empty();
    m_pLabel->setVisible(!empty);
    m_pLabelPlaceHolder->setVisible(empty);
}

const char* CCEditBoxImplIOS::getText() {
    // The text is copied into a member, so the returned pointer stays valid until the next call.
    m_textBuffer = m_systemControl->textField().field().text();
    return m_textBuffer.c_str();
}

void CCEditBoxImplIOS::setPlaceHolder(const char* text) {
    m_systemControl->textField().field().setPlaceholder(text ? text : "");
    // The label receives the text as passed, null included.
    m_pLabelPlaceHolder->setString(text);
}

void CCEditBoxImplIOS::setInactiveText(const char* text) {
    host::NativeTextField& field = m_systemControl->textField().field();
    // With secure entry the label shows one bullet per byte of the argument, so "abc" becomes
    // three bullets. Otherwise it shows the field's own text, not the argument.
    if (field.isSecureTextEntry()) {
        std::string bullets;
        for (size_t i = 0, n = std::string(text ? text : "").size(); i < n; ++i)
            bullets += kSecureBullet;
        m_pLabel->setString(bullets.c_str());
    } else {
        m_pLabel->setString(field.text().c_str());
    }
    // Text wider than the box is clipped on the right.
    float maxWidth = m_pEditBox->getContentSize().width - 2 * kLabelMargin;
    // Example: a box 200 points wide allows 190 points of label, so a wider texture rect is cut to
    // 190, keeping its left part.
    CCRect clip = m_pLabel->getTextureRect();
    if (clip.size.width > maxWidth) {
        clip.size.width = maxWidth;
        m_pLabel->setTextureRect(clip);
    }
}

void CCEditBoxImplIOS::onEndEditing() {
    host::NativeTextField& field = m_systemControl->textField().field();
    field.setHidden(true);
    // Empty text shows the placeholder in place of the text label.
    if (field.text().empty()) {
        m_pLabel->setVisible(false);
        m_pLabelPlaceHolder->setVisible(true);
    } else {
        m_pLabel->setVisible(true);
        m_pLabelPlaceHolder->setVisible(false);
        setInactiveText(field.text().c_str());
    }
}

void CCEditBoxImplIOS::doAnimationWhenKeyboardMove(float duration, float distance) {
    // While the box is being edited the control always moves; otherwise only a negative distance
    // moves it.
    if (m_systemControl->isEditState() || distance < 0.0f)
        m_systemControl->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

void CCEditBoxImplIOS::openKeyboard() {
    m_pLabel->setVisible(false);
    m_pLabelPlaceHolder->setVisible(false);
    m_systemControl->textField().field().setHidden(false);
    m_systemControl->openKeyboard();
}

void CCEditBoxImplIOS::closeKeyboard() { m_systemControl->closeKeyboard(); }

void CCEditBoxImplIOS::adjustTextFieldPosition() {
    // The box's rectangle is taken into world space, and its top-left corner is used because the
    // native view's y axis runs downward from the top.
    CCSize size = m_pEditBox->getContentSize();
    CCRect rect =
        CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), m_pEditBox->nodeToWorldTransform());
    CCPoint designCoord(rect.origin.x, rect.origin.y + rect.size.height);
    CCEGLViewProtocol* glView = CCDirector::sharedDirector()->getOpenGLView();
    CCPoint viewportOrigin = glView ? glView->getViewPortRect().origin : CCPoint(0, 0);
    EAGLView* view = EAGLView::sharedEGLView();
    float viewHeight = view ? static_cast<float>(view->getHeight()) : 0.0f;
    // Example: a world top-left of (10, 60) with GL scale 2, viewport origin 0 and a view 960 high
    // gives (20, 840). Retina mode halves that to (10, 420).
    CCPoint screen(designCoord.x * scaleX() + viewportOrigin.x,
                   viewHeight - (designCoord.y * scaleY() + viewportOrigin.y));
    if (m_bInRetinaMode) {
        screen.x /= 2.0f;
        screen.y /= 2.0f;
    }
    m_systemControl->setPosition(screen);
}

void CCEditBoxImplIOS::setPosition(const CCPoint& pos) {
    m_obPosition = pos;
    adjustTextFieldPosition();
}

// The labels use the design size, while the native control gets the scaled size, halved in retina
// mode as in initWithSize.
void CCEditBoxImplIOS::setContentSize(const CCSize& size) {
    m_tContentSize = size;
    placeInactiveLabels();
    CCSize controlSize(size.width * scaleX(), size.height * scaleY());
    if (m_bInRetinaMode) {
        controlSize.width /= 2.0f;
        controlSize.height /= 2.0f;
    }
    m_systemControl->setContentSize(controlSize);
}

void CCEditBoxImplIOS::setAnchorPoint(const CCPoint& anchorPoint) {
    m_obAnchorPoint = anchorPoint;
    // The control is placed again from the stored position.
    setPosition(m_obPosition);
}

void CCEditBoxImplIOS::onEnter() {
    // Entering the scene places the control again and refreshes the text label from the native
    // field's text.
    adjustTextFieldPosition();
    const char* text = getText();
    if (text)
        setInactiveText(text);
}

}  // namespace tessera::extension
