/*
 * A TrueType label that works as a keyboard text field. IME callbacks feed insertText and
 * deleteBackward, which edit the UTF-8 input and pass it to setString, and setString decides what
 * the label shows. The input and placeholder strings are kept apart from the label's own text: the
 * label shows the placeholder whenever the input is empty, and a masked string in secure mode. An
 * optional weak delegate is asked before each attach, detach, insert, delete and draw, and can
 * veto any of them.
 */
#include "engine/ui/CCTextFieldTTF.h"

#include "engine/CCDirector.h"
#include "engine/CCEGLViewProtocol.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccUTF8.h"

namespace tessera {

namespace {

// Appended once per byte of input in secure mode, so a two-byte character shows as two masks.
constexpr const char* kBullet = "\xE2\x80\xA2";

}  // namespace

CCTextFieldTTF::CCTextFieldTTF()
    : m_pInputText(new std::string()), m_pPlaceHolder(new std::string()),
      m_ColorSpaceHolder(ccc3(127, 127, 127)) {}

CCTextFieldTTF::~CCTextFieldTTF() = default;

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                         CCTextAlignment alignment, const char* fontName,
                                                         float fontSize) {
    // The label is first made with an empty text; the placeholder is then set through
    // setPlaceHolder, which shows it because the input is still empty.
    CCTextFieldTTF* field = ccCreate<CCTextFieldTTF>([&](CCTextFieldTTF* made) {
        return made->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize);
    });
    if (field && placeholder)
        field->setPlaceHolder(placeholder);
    return field;
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                         float fontSize) {
    CCTextFieldTTF* field = ccCreate<CCTextFieldTTF>(
        [&](CCTextFieldTTF* made) { return made->initWithString("", fontName, fontSize); });
    if (field && placeholder)
        field->setPlaceHolder(placeholder);
    return field;
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                         CCTextAlignment alignment, const char* fontName, float fontSize) {
    if (placeholder)
        *m_pPlaceHolder = placeholder;
    return CCLabelTTF::initWithString(m_pPlaceHolder->c_str(), fontName, fontSize, dimensions, alignment);
}

bool CCTextFieldTTF::attachWithIME() {
    // The keyboard state changes only when the base attach succeeded; with no GL view the field is
    // still attached.
    bool attached = CCIMEDelegate::attachWithIME();
    if (attached)
        if (CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView())
            view->setIMEKeyboardState(true);
    return attached;
}

bool CCTextFieldTTF::detachWithIME() {
    bool detached = CCIMEDelegate::detachWithIME();
    if (detached)
        if (CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView())
            view->setIMEKeyboardState(false);
    return detached;
}

bool CCTextFieldTTF::canAttachWithIME() {
    // The delegate answers true to veto, so its answer is inverted; without a delegate, attaching
    // is always allowed.
    return m_pDelegate ? !m_pDelegate->onTextFieldAttachWithIME(this) : true;
}

bool CCTextFieldTTF::canDetachWithIME() {
    return m_pDelegate ? !m_pDelegate->onTextFieldDetachWithIME(this) : true;
}

void CCTextFieldTTF::insertText(const char* text, int len) {
    if (!text || len <= 0)
        return;
    if (!ccIsWellFormedUTF8(text, static_cast<size_t>(len))) {
        CCLog("CCTextFieldTTF: typed text of %d bytes is not UTF-8; not inserted", len);
        return;
    }
    std::string insert(text, static_cast<size_t>(len));
    // A newline ends the input; whatever was typed after it in the same insertion is dropped.
    size_t newline = insert.find('\n');
    if (newline != std::string::npos) {
        insert.resize(newline);
        len = static_cast<int>(newline);
    }
    // Example: "ab\ncd" (5 bytes) keeps "ab" with len 2; a lone "\n" leaves len 0, so nothing is
    // appended and only the newline step runs.
    if (len > 0) {
        // A veto of the text also returns before the newline step, so the keyboard stays open.
        if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, insert.c_str(), len))
            return;
        std::string joined = *m_pInputText + insert;
        setString(joined.c_str());
    }
    if (newline == std::string::npos)
        return;
    // The delegate sees the newline on its own and can keep the field attached.
    if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, "\n", 1))
        return;
    detachWithIME();
}

void CCTextFieldTTF::deleteBackward() {
    size_t length = m_pInputText->size();
    if (length == 0)
        return;
    // n is the byte length of the last UTF-8 character: for "aé" (3 bytes, last character starting
    // at byte 1), n is 2.
    const size_t n = length - ccUTF8LastCharacterStart(m_pInputText->data(), length);
    if (m_pDelegate &&
        m_pDelegate->onTextFieldDeleteBackward(this, m_pInputText->data() + length - n, static_cast<int>(n)))
        return;
    // Removing the only character clears the input and shows the placeholder directly through the
    // label, not through showString.
    if (length <= n) {
        m_pInputText->clear();
        m_nCharCount = 0;
        CCLabelTTF::setString(m_pPlaceHolder->c_str());
        return;
    }
    std::string shorter = m_pInputText->substr(0, length - n);
    setString(shorter.c_str());
}

const char* CCTextFieldTTF::getContentText() { return m_pInputText->c_str(); }

void CCTextFieldTTF::draw() {
    if (m_pDelegate && m_pDelegate->onDraw(this))
        return;
    if (!m_pInputText->empty()) {
        CCLabelTTF::draw();
        return;
    }
    // With no input, the placeholder is drawn in the placeholder colour; the label's own colour is
    // put back afterwards, so getColor is unchanged.
    ccColor3B saved = getColor();
    setColor(m_ColorSpaceHolder);
    CCLabelTTF::draw();
    setColor(saved);
}

void CCTextFieldTTF::setString(const char* text) {
    std::string input = text ? text : "";
    std::string display;
    if (m_bSecureTextEntry) {
        for (size_t i = 0; i < input.size(); ++i)
            display += kBullet;
    } else {
        display = input;
    }
    // A text past the text budget is refused by the label; the field then keeps its input too.
    if (!showString(input.empty() ? m_pPlaceHolder->c_str() : display.c_str()))
        return;
    *m_pInputText = std::move(input);
    // The count is in UTF-8 characters, not bytes, and is updated only after the label has
    // accepted the text.
    m_nCharCount = ccUTF8CharacterCount(m_pInputText->data(), m_pInputText->size());
}

const char* CCTextFieldTTF::getString() { return m_pInputText->c_str(); }

void CCTextFieldTTF::setPlaceHolder(const char* text) {
    const char* placeholder = text ? text : "";
    // The placeholder is shown only while the input is empty, and one the label refuses leaves the
    // old placeholder stored; with input present it is stored without a check.
    if (m_pInputText->empty() && !showString(placeholder))
        return;
    *m_pPlaceHolder = placeholder;
}

const char* CCTextFieldTTF::getPlaceHolder() { return m_pPlaceHolder->c_str(); }

void CCTextFieldTTF::setSecureTextEntry(bool value) {
    if (m_bSecureTextEntry == value)
        return;
    m_bSecureTextEntry = value;
    // Re-shows the current input, so the mask is applied or removed at once.
    std::string text = *m_pInputText;
    setString(text.c_str());
}

}  // namespace tessera
