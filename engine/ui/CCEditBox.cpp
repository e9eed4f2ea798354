/*
 * Implements the edit box as a control button that mirrors each of its settings into a platform
 * text field, made through a maker function the platform installs. Each setter stores the value on
 * the box and then forwards it when a field exists. A box whose maker is missing, or whose field
 * fails to initialise, keeps working with only its background. Node events are handled by the
 * button first and then passed to the field. The box acts as its own delegate and turns editing
 * callbacks into numeric codes for the script edit handler.
 */
#include "engine/ui/CCEditBox.h"

#include "engine/base/CCAffineTransform.h"
#include "engine/base/CCKeepAlive.h"
#include "engine/base/CCLog.h"

namespace tessera::extension {

namespace {
// Shared by every box and null until setSystemEditBoxMaker runs; a box initialised before then
// never gets a field, since the maker is only asked during init.
CCEditBoxImpl::Maker s_systemEditBoxMaker = nullptr;
}  // namespace

CCEditBoxImpl* CCEditBoxImpl::createSystemEditBox(CCEditBox* editBox) {
    // A null result is what initWithSizeAndBackgroundSprite treats as "background only".
    return s_systemEditBoxMaker ? s_systemEditBoxMaker(editBox) : nullptr;
}

void CCEditBoxImpl::setSystemEditBoxMaker(Maker maker) { s_systemEditBoxMaker = maker; }

CCEditBoxImpl::CCEditBoxImpl(CCEditBox* editBox) : m_pEditBox(editBox) {}

CCEditBoxImpl::~CCEditBoxImpl() = default;

CCEditBox* CCEditBoxImpl::getCCEditBox() { return m_pEditBox; }

CCEditBox::CCEditBox() : m_colText(ccc3(255, 255, 255)), m_colPlaceHolder(ccc3(166, 166, 166)) {
    // The box claims touches without a script touch handler and sends scripts no node or control events.
    m_eScriptType = kScriptTypeNone;
}

CCEditBox::~CCEditBox() {
    // The platform's field goes before the box it points back to.
    m_pEditBoxImpl.reset();
    unregisterScriptEditHandler();
    // The named-event handler goes with the box: nothing could call it afterwards.
    unregisterScriptEditBoxHandler();
}

CCEditBox* CCEditBox::create(const CCSize& size, CCScale9Sprite* normalSprite, CCScale9Sprite* pressedSprite,
                             CCScale9Sprite* disabledSprite) {
    // The pressed and disabled sprites are only attached after init has succeeded, so a failed
    // creation returns before touching them.
    CCEditBox* box = ccCreate<CCEditBox>(
        [&](CCEditBox* made) { return made->initWithSizeAndBackgroundSprite(size, normalSprite); });
    if (!box)
        return nullptr;
    if (pressedSprite)
        box->setBackgroundSpriteForState(pressedSprite, CCControlStateHighlighted);
    if (disabledSprite)
        box->setBackgroundSpriteForState(disabledSprite, CCControlStateDisabled);
    return box;
}

bool CCEditBox::initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* normalSprite) {
    if (!normalSprite) {
        CCLog("CCEditBox: no background sprite; the box is not made");
        return false;
    }
    // The button must be initialised before the field is made, because the size and position calls
    // below also reach the field.
    if (!CCControlButton::initWithBackgroundSprite(normalSprite))
        return false;
    m_pEditBoxImpl.reset(CCEditBoxImpl::createSystemEditBox(this));
    if (!m_pEditBoxImpl) {
        CCLog("CCEditBox: the platform has no text field; the box shows its background only");
    } else if (!m_pEditBoxImpl->initWithSize(size)) {
        CCLog("CCEditBox: the platform's text field cannot be made; the box shows its background only");
        m_pEditBoxImpl.reset();
    }
    // Preferred height grows by 6 minus a tenth of the height: 40 becomes 40 + (6 - 4) = 42, 100
    // becomes 100 + (6 - 10) = 96, and 60 stays 60.
    setPreferredSize(CCSize(size.width, size.height + (6 - size.height / 10)));
    setPosition(CCPoint(0, 0));
    // Opening the keyboard is bound to touch-up-inside, so a drag that leaves the box before
    // release does not open it.
    addTargetWithActionForControlEvent(this, cccontrol_selector(CCEditBox::touchDownAction),
                                       CCControlEventTouchUpInside);
    // The box becomes its field's delegate, so editing callbacks reach sendEditCode; a later
    // setDelegate call replaces the box on both the box and the field.
    setDelegate(this);
    return true;
}

void CCEditBox::setDelegate(CCEditBoxDelegate* delegate) {
    m_pDelegate = delegate;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setDelegate(delegate);
}

void CCEditBox::setText(const char* text) {
    if (!text)
        return;
    // Stored even without a field, but getText never reads this copy.
    m_strText = text;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setText(text);
}

// Reads only the field: text set on a box without a field still comes back as "", and so does a
// null from the field.
const char* CCEditBox::getText() {
    if (m_pEditBoxImpl) {
        const char* text = m_pEditBoxImpl->getText();
        if (text)
            return text;
    }
    return "";
}

void CCEditBox::setFont(const char* fontName, int fontSize) {
    if (!fontName) {
        CCLog("CCEditBox: setFont without a font name is ignored");
        return;
    }
    m_strFontName = fontName;
    m_nFontSize = fontSize;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setFont(fontName, fontSize);
}

// Forwards only once a size is known (m_nFontSize starts at -1); the name alone is kept until
// setFontSize supplies the size.
void CCEditBox::setFontName(const char* fontName) {
    if (!fontName) {
        CCLog("CCEditBox: setFontName without a font name is ignored");
        return;
    }
    m_strFontName = fontName;
    if (m_pEditBoxImpl && m_nFontSize != -1)
        m_pEditBoxImpl->setFont(fontName, m_nFontSize);
}

// Forwards only once a name is known, so a size set first is sent when setFontName arrives.
void CCEditBox::setFontSize(int fontSize) {
    m_nFontSize = fontSize;
    if (m_pEditBoxImpl && !m_strFontName.empty())
        m_pEditBoxImpl->setFont(m_strFontName.c_str(), m_nFontSize);
}

void CCEditBox::setFontColor(const ccColor3B& color) {
    m_colText = color;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setFontColor(color);
}

void CCEditBox::setPlaceholderFont(const char* fontName, int fontSize) {
    if (!fontName) {
        CCLog("CCEditBox: setPlaceholderFont without a font name is ignored");
        return;
    }
    m_strPlaceholderFontName = fontName;
    m_nPlaceholderFontSize = fontSize;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setPlaceholderFont(fontName, fontSize);
}

// Same pairing as setFontName: a placeholder name waits for a size other than -1.
void CCEditBox::setPlaceholderFontName(const char* fontName) {
    if (!fontName) {
        CCLog("CCEditBox: setPlaceholderFontName without a font name is ignored");
        return;
    }
    m_strPlaceholderFontName = fontName;
    if (m_pEditBoxImpl && m_nPlaceholderFontSize != -1)
        m_pEditBoxImpl->setPlaceholderFont(fontName, m_nPlaceholderFontSize);
}

// Sent only after a placeholder font name has been stored.
void CCEditBox::setPlaceholderFontSize(int fontSize) {
    m_nPlaceholderFontSize = fontSize;
    if (m_pEditBoxImpl && !m_strPlaceholderFontName.empty())
        m_pEditBoxImpl->setPlaceholderFont(m_strPlaceholderFontName.c_str(), m_nPlaceholderFontSize);
}

void CCEditBox::setPlaceholderFontColor(const ccColor3B& color) {
    m_colPlaceHolder = color;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setPlaceholderFontColor(color);
}

void CCEditBox::setPlaceHolder(const char* text) {
    if (!text)
        return;
    m_strPlaceHolder = text;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setPlaceHolder(text);
}

// Points into the stored string; it stays valid until the next setPlaceHolder or the box's
// destruction.
const char* CCEditBox::getPlaceHolder() { return m_strPlaceHolder.c_str(); }

void CCEditBox::setInputMode(int inputMode) {
    m_eEditBoxInputMode = inputMode;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setInputMode(inputMode);
}

void CCEditBox::setMaxLength(int maxLength) {
    m_nMaxLength = maxLength;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setMaxLength(maxLength);
}

// Returns the stored value, not the field's own getMaxLength.
int CCEditBox::getMaxLength() { return m_nMaxLength; }

void CCEditBox::setInputFlag(int inputFlag) {
    m_eEditBoxInputFlag = inputFlag;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setInputFlag(inputFlag);
}

void CCEditBox::setReturnType(int returnType) {
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setReturnType(returnType);
}

void CCEditBox::touchDownAction(CCObject*, CCControlEvent) {
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->openKeyboard();
}

// The held id is removed from the script engine before the new one is kept; 0 means no handler.
void CCEditBox::registerScriptEditBoxHandler(int handler) {
    unregisterScriptEditBoxHandler();
    m_nScriptEditBoxHandler = handler;
}

void CCEditBox::unregisterScriptEditBoxHandler() {
    if (m_nScriptEditBoxHandler == 0)
        return;
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeScriptHandler(m_nScriptEditBoxHandler);
    m_nScriptEditBoxHandler = 0;
}

void CCEditBox::registerScriptEditHandler(int handler) {
    unregisterScriptEditHandler();
    // The new entry is retained by m_pScriptEditHandlerEntry, and assigning null in unregister
    // releases it.
    m_pScriptEditHandlerEntry = CCScriptHandlerEntry::create(handler);
}

void CCEditBox::unregisterScriptEditHandler() { m_pScriptEditHandlerEntry = nullptr; }

void CCEditBox::sendEditCode(int code) {
    // The entry only gates the call: the engine is given just the box and the code.
    if (!m_pScriptEditHandlerEntry)
        return;
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeEditBoxEvent(this, code);
}

void CCEditBox::editBoxEditingDidBegin(CCEditBox*) { sendEditCode(kEditBoxDigBegin); }
// Ending editing sends no numeric code.
void CCEditBox::editBoxEditingDidEnd(CCEditBox*) {}
void CCEditBox::editBoxTextChanged(CCEditBox*, const std::string&) { sendEditCode(kEditBoxTextChange); }
void CCEditBox::editBoxReturn(CCEditBox*) { sendEditCode(kEditBoxReturn); }

void CCEditBox::setPosition(const CCPoint& pos) {
    // The field gets the raw position first; onPositionChanged then places it from the box's
    // transform.
    CCControlButton::setPosition(pos);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setPosition(pos);
}

void CCEditBox::onPositionChanged(const CCPoint& position) {
    CCControlButton::onPositionChanged(position);
    if (!m_pEditBoxImpl)
        return;
    // Where the world origin falls in node space, combined with the anchor on the preferred size
    // and with y taken from the top. For example, a 200×40 preferred size, anchor (0.5, 0.5) and
    // origin (-100, -300) give (100 + 100, 20 + 300) = (200, 320).
    CCPoint origin = convertToNodeSpace(CCPoint(0, 0));
    CCSize preferred = getPreferredSize();
    const CCPoint& anchor = getAnchorPoint();
    m_pEditBoxImpl->setPosition(
        CCPoint(preferred.width * anchor.x - origin.x, preferred.height * (1 - anchor.y) - origin.y));
}

void CCEditBox::setAnchorPoint(const CCPoint& anchorPoint) {
    CCControlButton::setAnchorPoint(anchorPoint);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setAnchorPoint(anchorPoint);
}

void CCEditBox::setContentSize(const CCSize& size) {
    CCControlButton::setContentSize(size);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setContentSize(size);
}

void CCEditBox::setVisible(bool visible) {
    CCControlButton::setVisible(visible);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setVisible(visible);
}

void CCEditBox::onVisibilityChanged(bool visible) {
    CCControlButton::onVisibilityChanged(visible);
    // The field follows the parent's visibility rather than the flag passed in; a box with no
    // parent hides it.
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setVisible(m_pParent ? m_pParent->isVisible() : false);
}

// The node events may drop the last reference (a script handler, or leaving the touch dispatcher).
void CCEditBox::onEnter() {
    CCKeepAlive keepAlive(this);
    CCControlButton::onEnter();
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->onEnter();
}

void CCEditBox::onExit() {
    CCKeepAlive keepAlive(this);
    CCControlButton::onExit();
    // Leaving the scene closes the keyboard; the field is not told of the exit in any other way.
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->closeKeyboard();
}

void CCEditBox::visit() {
    CCControlButton::visit();
    // The field is visited after the button so it is handled after the background.
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->visit();
}

void CCEditBox::keyboardWillShow(CCIMEKeyboardNotificationInfo& info) {
    CCRect rect = CCRectApplyAffineTransform(CCRect(0, 0, getContentSize().width, getContentSize().height),
                                             nodeToWorldTransform());
    // The box's world rectangle is lowered by 4 points, so a keyboard whose top lies just below
    // the box still counts as covering it.
    rect.origin.y -= 4;
    // No overlap means no move, and m_fAdjustHeight keeps whatever value it had before.
    if (!rect.intersectsRect(info.end))
        return;
    // The distance from the box's bottom to the keyboard's top: a keyboard reaching y 300 over a
    // box starting at 250 moves the view up by 50.
    m_fAdjustHeight = info.end.getMaxY() - rect.getMinY();
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, m_fAdjustHeight);
}

void CCEditBox::keyboardWillHide(CCIMEKeyboardNotificationInfo& info) {
    // Moves back by the last stored height, which is 0 if no keyboard has ever covered the box.
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, -m_fAdjustHeight);
}

}  // namespace tessera::extension
