/*
 * Builds a push button from a title label and a scale-9 background. Four per-state tables, keyed
 * by state value, hold the title string, title colour, label node and background; each lookup
 * falls back to the Normal entry. needsLayout takes the current state's entries, shows them, sizes
 * the background from the title plus margins or from a preferred size, then sizes and recentres
 * the button. Touch handlers turn touch phases into highlight changes and control events.
 * needsLayout stays inert until initWithLabelAndBackgroundSprite has built the tables.
 */
#include "engine/ui/CCControlButton.h"

#include "engine/actions/CCActionScale.h"
#include "engine/actions/CCEaseElastic.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCKeepAlive.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/base/CCString.h"
#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCLabelProtocol.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/ui/CCControlUtilities.h"
#include "engine/ui/CCScale9Sprite.h"

namespace tessera::extension {

namespace {

// Calls the operation on every background of the table.
template <class Operation>
void forEachBackground(CCDictionary* table, Operation operation) {
    // A null table does nothing, and entries that are not scale-9 sprites are skipped.
    if (!table)
        return;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(table, element) {
        if (auto* sprite = dynamic_cast<CCScale9Sprite*>(element->getObject()))
            operation(sprite);
    }
}

}  // namespace

CCControlButton::CCControlButton() = default;

CCControlButton::~CCControlButton() = default;

CCControlButton* CCControlButton::create() {
    return ccCreate<CCControlButton>([](CCControlButton* button) { return button->init(); });
}

// These three return the button whatever its init answered.
CCControlButton* CCControlButton::create(CCNode* label, CCScale9Sprite* backgroundSprite) {
    return ccCreate<CCControlButton>([&](CCControlButton* button) {
        button->initWithLabelAndBackgroundSprite(label, backgroundSprite);
        return true;
    });
}

CCControlButton* CCControlButton::create(std::string title, const char* fontName, float fontSize) {
    return ccCreate<CCControlButton>([&](CCControlButton* button) {
        button->initWithTitleAndFontNameAndFontSize(std::move(title), fontName, fontSize);
        return true;
    });
}

CCControlButton* CCControlButton::create(CCScale9Sprite* sprite) {
    return ccCreate<CCControlButton>([&](CCControlButton* button) {
        button->initWithBackgroundSprite(sprite);
        return true;
    });
}

bool CCControlButton::init() {
    // An empty 12-point Helvetica label over an empty scale-9 sprite.
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Helvetica", 12),
                                            CCScale9Sprite::create());
}

bool CCControlButton::initWithTitleAndFontNameAndFontSize(std::string title, const char* fontName,
                                                          float fontSize) {
    // Checked before any label is made, so a null name leaves the button uninitialised.
    if (!fontName) {
        CCLog("CCControlButton::initWithTitleAndFontNameAndFontSize: no font name");
        return false;
    }
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create(title.c_str(), fontName, fontSize),
                                            CCScale9Sprite::create());
}

bool CCControlButton::initWithBackgroundSprite(CCScale9Sprite* sprite) {
    // Uses an empty 30-point Arial label. A null sprite is refused in
    // initWithLabelAndBackgroundSprite.
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Arial", 30), sprite);
}

bool CCControlButton::initWithLabelAndBackgroundSprite(CCNode* node, CCScale9Sprite* backgroundSprite) {
    // The control's init can drop a live button's last holder (its zoom); the button is let go on return.
    CCKeepAlive keepAlive(this);
    // The node must be both a label and coloured, because its text and colour seed the Normal
    // entries below.
    auto* label = dynamic_cast<CCLabelProtocol*>(node);
    auto* rgbaLabel = dynamic_cast<CCRGBAProtocol*>(node);
    if (!label || !rgbaLabel || !backgroundSprite) {
        CCLog("CCControlButton: needs a label with a colour and a background sprite");
        return false;
    }
    // Checked before CCControl::init, so a refused part leaves the control uninitialised too.
    if (refusesPart(node, "CCControlButton::initWithLabelAndBackgroundSprite") ||
        refusesPart(backgroundSprite, "CCControlButton::initWithLabelAndBackgroundSprite"))
        return false;
    if (!CCControl::init())
        return false;
    // Set only after the control's init. setEnabled and setHighlighted there call needsLayout,
    // which must not act before the tables below exist.
    m_parentInited = true;

    // The tables come before every per-state setter, since those return early on a null table.
    setTitleDispatchTable(CCDictionary::create());
    setTitleColorDispatchTable(CCDictionary::create());
    setTitleLabelDispatchTable(CCDictionary::create());
    setBackgroundSpriteDispatchTable(CCDictionary::create());

    setTouchEnabled(true);
    m_isPushed = false;
    m_zoomOnTouchDown = true;
    m_currentTitle = nullptr;

    setAdjustBackgroundImage(true);
    // A zero size turns adjust mode on, so the background follows the title until a real size is
    // set.
    setPreferredSize(CCSizeZero);
    m_zoomOnTouchDown = true;

    ignoreAnchorPointForPosition(false);
    setAnchorPoint(ccp(0.5f, 0.5f));

    setTitleLabel(node);
    setBackgroundSprite(backgroundSprite);

    // Colour and opacity go to each background in the table. That table is still empty here, so
    // these calls set only the button's own values.
    setColor(ccc3(255, 255, 255));
    setOpacity(255);
    setOpacityModifyRGB(true);

    const char* text = label->getString();
    // Every other state falls back to these Normal entries. A null string from the label becomes
    // an empty title.
    setTitleForState(CCString::create(text ? text : ""), CCControlStateNormal);
    setTitleColorForState(rgbaLabel->getColor(), CCControlStateNormal);
    setTitleLabelForState(node, CCControlStateNormal);
    setBackgroundSpriteForState(backgroundSprite, CCControlStateNormal);

    // needsLayout reapplies this anchor to whichever label the state picks.
    setLabelAnchorPoint(ccp(0.5f, 0.5f));
    needsLayout();
    return true;
}

void CCControlButton::setMargins(int marginH, int marginV) {
    // Used only in adjust mode: a 100 x 20 title with margins 24 and 12 gets a 148 x 44
    // background.
    m_marginV = marginV;
    m_marginH = marginH;
    needsLayout();
}

void CCControlButton::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    needsLayout();
}

void CCControlButton::setSelected(bool selected) {
    CCControl::setSelected(selected);
    needsLayout();
}

void CCControlButton::setHighlighted(bool highlighted) {
    // Stopping the zoom may drop the last reference when the button's action held it.
    CCKeepAlive keepAlive(this);
    // Sets the state outright, before the base setter's needsLayout reads it. A disabled button's
    // state therefore moves from Disabled to Normal or Highlighted.
    m_eState = highlighted ? CCControlStateHighlighted : CCControlStateNormal;
    CCControl::setHighlighted(highlighted);
    // A running zoom is stopped so only the new one acts on the scale.
    if (CCAction* running = getActionByTag(kZoomActionTag))
        stopAction(running);
    needsLayout();
    // 0.9 only when highlighted, enabled and not selected; every other case returns to 1.
    const float scale = isHighlighted() && isEnabled() && !isSelected() ? 0.9f : 1.0f;
    // The action manager holds the node of every action, paused ones included: a zoom queued on a button that
    // is not on screen would keep a button that is never shown alive for good. Off screen it just takes the
    // scale.
    if (!isRunning()) {
        setScale(scale);
        return;
    }
    // 0.6 seconds with an elastic ease-out. The tag lets the next call find and stop it.
    CCAction* zoom = CCEaseElasticOut::create(CCScaleTo::create(0.6f, scale));
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void CCControlButton::setAdjustBackgroundImage(bool adjust) {
    m_doesAdjustBackgroundImage = adjust;
    needsLayout();
}

void CCControlButton::setTitleLabel(CCNode* label) {
    // A refused label leaves the current one in place; setBackgroundSprite below does the same.
    if (!refusesPart(label, "CCControlButton::setTitleLabel"))
        m_titleLabel = label;
}

void CCControlButton::setBackgroundSprite(CCScale9Sprite* sprite) {
    if (!refusesPart(sprite, "CCControlButton::setBackgroundSprite"))
        m_backgroundSprite = sprite;
}

// Lists the current label and background plus every table label and background. A node is listed
// twice when the current one is also a table entry.
void CCControlButton::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_titleLabel)
        kept.push_back(m_titleLabel);
    if (m_backgroundSprite)
        kept.push_back(m_backgroundSprite);
    // A state's label or background may sit under another parent.
    for (CCDictionary* table : {m_titleLabelDispatchTable.get(), m_backgroundSpriteDispatchTable.get()}) {
        if (!table)
            continue;
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(table, element) {
            if (auto* node = dynamic_cast<CCNode*>(element->getObject()))
                kept.push_back(node);
        }
    }
}

void CCControlButton::setTitleDispatchTable(CCDictionary* table) { m_titleDispatchTable = table; }

void CCControlButton::setTitleColorDispatchTable(CCDictionary* table) { m_titleColorDispatchTable = table; }

void CCControlButton::setTitleLabelDispatchTable(CCDictionary* table) { m_titleLabelDispatchTable = table; }

void CCControlButton::setBackgroundSpriteDispatchTable(CCDictionary* table) {
    m_backgroundSpriteDispatchTable = table;
}

void CCControlButton::setPreferredSize(const CCSize& size) {
    // Only 0 x 0 counts as no size. A size of 0 x 30 turns adjust mode off, and needsLayout then
    // takes the title's width for the missing side.
    if (size.width == 0 && size.height == 0) {
        m_doesAdjustBackgroundImage = true;
    } else {
        m_doesAdjustBackgroundImage = false;
        // Only backgrounds already in the table get the size; setBackgroundSpriteForState gives it
        // to later ones.
        forEachBackground(m_backgroundSpriteDispatchTable,
                          [&size](CCScale9Sprite* sprite) { sprite->setPreferredSize(size); });
    }
    m_preferredSize = size;
    needsLayout();
}

void CCControlButton::setLabelAnchorPoint(const CCPoint& point) {
    m_labelAnchorPoint = point;
    if (m_titleLabel)
        m_titleLabel->setAnchorPoint(point);
}

CCString* CCControlButton::getTitleForState(CCControlState state) {
    if (!m_titleDispatchTable)
        return CCString::create("");
    // A missing entry falls back to Normal. With neither, null is returned, while a button without
    // a table gets a new empty string.
    auto* title = dynamic_cast<CCString*>(m_titleDispatchTable->objectForKey(static_cast<intptr_t>(state)));
    if (title)
        return title;
    return dynamic_cast<CCString*>(
        m_titleDispatchTable->objectForKey(static_cast<intptr_t>(CCControlStateNormal)));
}

void CCControlButton::setTitleForState(CCString* title, CCControlState state) {
    if (!m_titleDispatchTable)
        return;
    m_titleDispatchTable->removeObjectForKey(static_cast<intptr_t>(state));
    // A null title only removes the entry, so the state falls back to Normal again.
    if (title)
        m_titleDispatchTable->setObject(title, static_cast<intptr_t>(state));
    // Only the shown state needs a new layout; other states are read when they become current.
    if (getState() == state)
        needsLayout();
}

const ccColor3B CCControlButton::getTitleColorForState(CCControlState state) {
    ccColor3B white{255, 255, 255};
    if (!m_titleColorDispatchTable)
        return white;
    auto* colour =
        dynamic_cast<CCColor3bObject*>(m_titleColorDispatchTable->objectForKey(static_cast<intptr_t>(state)));
    if (!colour) {
        colour = dynamic_cast<CCColor3bObject*>(
            m_titleColorDispatchTable->objectForKey(static_cast<intptr_t>(CCControlStateNormal)));
    }
    // White when neither the state nor Normal has a colour.
    return colour ? colour->value : white;
}

void CCControlButton::setTitleColorForState(ccColor3B color, CCControlState state) {
    if (!m_titleColorDispatchTable)
        return;
    // Boxed so the dictionary can store it; any existing entry for the state is replaced.
    auto* boxed = new CCColor3bObject(color);
    boxed->autorelease();
    m_titleColorDispatchTable->removeObjectForKey(static_cast<intptr_t>(state));
    m_titleColorDispatchTable->setObject(boxed, static_cast<intptr_t>(state));
    if (getState() == state)
        needsLayout();
}

CCNode* CCControlButton::getTitleLabelForState(CCControlState state) {
    if (!m_titleLabelDispatchTable)
        return nullptr;
    auto* label =
        dynamic_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey(static_cast<intptr_t>(state)));
    if (label)
        return label;
    return dynamic_cast<CCNode*>(
        m_titleLabelDispatchTable->objectForKey(static_cast<intptr_t>(CCControlStateNormal)));
}

void CCControlButton::setTitleLabelForState(CCNode* titleLabel, CCControlState state) {
    if (!m_titleLabelDispatchTable)
        return;
    if (!titleLabel) {
        CCLog("CCControlButton::setTitleLabelForState: refused a null label");
        return;
    }
    if (refusesPart(titleLabel, "CCControlButton::setTitleLabelForState"))
        return;
    // Held across the swap: the new label may be the state's current one.
    CCRefPtr<CCNode> held(titleLabel);
    if (auto* previous =
            dynamic_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey(static_cast<intptr_t>(state)))) {
        // When the new label is the old one, it is removed here and added back below, because it
        // no longer has a parent.
        removeChild(previous, true);
        m_titleLabelDispatchTable->removeObjectForKey(static_cast<intptr_t>(state));
    }
    m_titleLabelDispatchTable->setObject(titleLabel, static_cast<intptr_t>(state));
    // Hidden until needsLayout picks it for the current state.
    titleLabel->setVisible(false);
    titleLabel->setAnchorPoint(ccp(0.5f, 0.5f));
    // A label with another parent stays there; needsLayout still positions and shows it.
    if (!titleLabel->getParent())
        addChild(titleLabel, 1);
    if (getState() == state)
        needsLayout();
}

void CCControlButton::setTitleTTFForState(const char* fontName, CCControlState state) {
    if (!fontName) {
        CCLog("CCControlButton::setTitleTTFForState: no font name");
        return;
    }
    CCString* title = getTitleForState(state);
    // A new 12-point TTF label carrying this state's title, or Normal's when the state has none.
    setTitleLabelForState(CCLabelTTF::create(title ? title->getCString() : "", fontName, 12), state);
}

const char* CCControlButton::getTitleTTFForState(CCControlState state) {
    auto* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    // Gives the Normal label's font when the state has no label of its own, and an empty string
    // for a label that is not TTF.
    return label ? label->getFontName() : "";
}

void CCControlButton::setTitleTTFSizeForState(float size, CCControlState state) {
    // Changes the label in place, which through the fallback can be the Normal label shared by
    // other states.
    if (auto* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state)))
        label->setFontSize(size);
}

float CCControlButton::getTitleTTFSizeForState(CCControlState state) {
    auto* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    // 0 when the label is not TTF.
    return label ? label->getFontSize() : 0;
}

void CCControlButton::setTitleBMFontForState(const char* fntFile, CCControlState state) {
    if (!fntFile) {
        CCLog("CCControlButton::setTitleBMFontForState: no font file");
        return;
    }
    CCString* title = getTitleForState(state);
    // A failure is logged and leaves the state's label unchanged.
    CCLabelBMFont* label = CCLabelBMFont::create(title ? title->getCString() : "", fntFile);
    if (!label) {
        CCLog("CCControlButton::setTitleBMFontForState: could not make a label from \"%s\"", fntFile);
        return;
    }
    setTitleLabelForState(label, state);
}

const char* CCControlButton::getTitleBMFontForState(CCControlState state) {
    auto* label = dynamic_cast<CCLabelBMFont*>(getTitleLabelForState(state));
    return label ? label->getFntFile() : "";
}

CCScale9Sprite* CCControlButton::getBackgroundSpriteForState(CCControlState state) {
    if (!m_backgroundSpriteDispatchTable)
        return nullptr;
    auto* sprite = dynamic_cast<CCScale9Sprite*>(
        m_backgroundSpriteDispatchTable->objectForKey(static_cast<intptr_t>(state)));
    if (sprite)
        return sprite;
    return dynamic_cast<CCScale9Sprite*>(
        m_backgroundSpriteDispatchTable->objectForKey(static_cast<intptr_t>(CCControlStateNormal)));
}

void CCControlButton::setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state) {
    if (!m_backgroundSpriteDispatchTable)
        return;
    if (!sprite) {
        CCLog("CCControlButton::setBackgroundSpriteForState: refused a null sprite");
        return;
    }
    if (refusesPart(sprite, "CCControlButton::setBackgroundSpriteForState"))
        return;
    // Read before the swap and compared after it to decide on the nudge below.
    const CCSize oldPreferredSize = m_preferredSize;
    CCRefPtr<CCScale9Sprite> held(sprite);
    if (auto* previous = dynamic_cast<CCScale9Sprite*>(
            m_backgroundSpriteDispatchTable->objectForKey(static_cast<intptr_t>(state)))) {
        removeChild(previous, true);
        m_backgroundSpriteDispatchTable->removeObjectForKey(static_cast<intptr_t>(state));
    }
    m_backgroundSpriteDispatchTable->setObject(sprite, static_cast<intptr_t>(state));
    sprite->setVisible(false);
    sprite->setAnchorPoint(ccp(0.5f, 0.5f));
    // As with labels, a sprite under another parent stays there.
    if (!sprite->getParent())
        addChild(sprite);

    // With a preferred size of 120 x 40 unchanged across the swap, the sprite gets 121 x 41 and
    // then 120 x 40. In adjust mode (0 x 0) the sprite keeps its own preferred size.
    if (m_preferredSize.width != 0 || m_preferredSize.height != 0) {
        if (m_preferredSize.equals(oldPreferredSize)) {
            // Forces the sprite to lay its parts out again.
            sprite->setPreferredSize(CCSize(m_preferredSize.width + 1, m_preferredSize.height + 1));
        }
        sprite->setPreferredSize(m_preferredSize);
    }
    if (getState() == state)
        needsLayout();
}

void CCControlButton::setBackgroundSpriteFrameForState(CCSpriteFrame* spriteFrame, CCControlState state) {
    // A null frame or a failed create is refused before the table is touched.
    CCScale9Sprite* sprite = spriteFrame ? CCScale9Sprite::createWithSpriteFrame(spriteFrame) : nullptr;
    if (!sprite) {
        CCLog("CCControlButton::setBackgroundSpriteFrameForState: no usable sprite frame");
        return;
    }
    setBackgroundSpriteForState(sprite, state);
}

void CCControlButton::needsLayout() {
    if (!m_parentInited)
        return;
    // The outgoing label and background are hidden first; only the state's pair is shown again at
    // the end.
    if (m_titleLabel)
        m_titleLabel->setVisible(false);
    if (m_backgroundSprite)
        m_backgroundSprite->setVisible(false);
    setLabelAnchorPoint(m_labelAnchorPoint);

    const CCControlState state = getState();
    // Each lookup falls back to Normal, so a state with no entries draws the Normal title, colour,
    // label and background.
    m_currentTitle = getTitleForState(state);
    m_currentTitleColor = getTitleColorForState(state);

    // Centre of the old content size; the pair is recentred once the new size is known.
    const CCPoint centre = ccp(m_obContentSize.width / 2, m_obContentSize.height / 2);
    // Through the checked setters: a script can fill the tables it is handed with anything.
    setTitleLabel(getTitleLabelForState(state));
    if (auto* label = dynamic_cast<CCLabelProtocol*>(m_titleLabel.get())) {
        if (m_currentTitle)
            label->setString(m_currentTitle->getCString());
    }
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_titleLabel.get()))
        rgba->setColor(m_currentTitleColor);
    if (m_titleLabel)
        m_titleLabel->setPosition(centre);

    setBackgroundSprite(getBackgroundSpriteForState(state));
    if (m_backgroundSprite)
        m_backgroundSprite->setPosition(centre);

    // Read after setString, so the new text's size counts.
    const CCSize titleSize = m_titleLabel ? m_titleLabel->boundingBox().size : CCSizeZero;
    if (m_backgroundSprite) {
        if (m_doesAdjustBackgroundImage) {
            // Doubled as floats: a margin near the int range would overflow doubled as an int.
            m_backgroundSprite->setContentSize(
                CCSize(titleSize.width + 2.0f * static_cast<float>(m_marginH),
                       titleSize.height + 2.0f * static_cast<float>(m_marginV)));
        } else {
            CCSize preferred = m_backgroundSprite->getPreferredSize();
            // A side of 0 or less follows the title: a preferred size of 0 x 30 with a 100 x 20
            // title gives 100 x 30.
            if (preferred.width <= 0)
                preferred.width = titleSize.width;
            if (preferred.height <= 0)
                preferred.height = titleSize.height;
            m_backgroundSprite->setContentSize(preferred);
        }
    }

    const CCRect labelBox = m_titleLabel ? m_titleLabel->boundingBox() : CCRectZero;
    const CCRect backgroundBox = m_backgroundSprite ? m_backgroundSprite->boundingBox() : CCRectZero;
    const CCRect maxRect = CCControlUtilities::rectUnion(labelBox, backgroundBox);
    setContentSize(CCSize(maxRect.size.width, maxRect.size.height));

    // Recomputed from the new content size: at 148 x 44 the pair goes to (74, 22).
    const CCPoint newCentre = ccp(m_obContentSize.width / 2, m_obContentSize.height / 2);
    if (m_titleLabel) {
        m_titleLabel->setPosition(newCentre);
        m_titleLabel->setVisible(true);
    }
    if (m_backgroundSprite) {
        m_backgroundSprite->setPosition(newCentre);
        m_backgroundSprite->setVisible(true);
    }
}

bool CCControlButton::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    // Refused when outside the widened box, disabled, hidden or under a hidden ancestor.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    for (CCNode* c = m_pParent; c; c = c->getParent()) {
        if (!c->isVisible())
            return false;
    }
    CCRefPtr<CCControlButton> keepAlive(this);
    // Pushed and Highlighted are set first. setHighlighted then zooms and lays out, and TouchDown
    // goes out only when the layer accepts the touch.
    m_eState = CCControlStateHighlighted;
    m_isPushed = true;
    if (!CCLayer::ccTouchBegan(touch, event))
        return false;
    setHighlighted(true);
    sendActionsForControlEvents(CCControlEventTouchDown);
    return true;
}

void CCControlButton::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    CCRefPtr<CCControlButton> keepAlive(this);
    // A touch that is not pushed, or one on a disabled or selected button, only drops the
    // highlight and sends nothing.
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted())
            setHighlighted(false);
        return;
    }
    // Inside and the highlight flag pick one event. Entering highlights, exiting unhighlights, and
    // staying inside or outside only reports.
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        m_eState = CCControlStateHighlighted;
        setHighlighted(true);
        sendActionsForControlEvents(CCControlEventTouchDragEnter);
    } else if (inside && isHighlighted()) {
        sendActionsForControlEvents(CCControlEventTouchDragInside);
    } else if (!inside && isHighlighted()) {
        m_eState = CCControlStateNormal;
        setHighlighted(false);
        sendActionsForControlEvents(CCControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(CCControlEventTouchDragOutside);
    }
    CCLayer::ccTouchMoved(touch, event);
}

void CCControlButton::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    CCRefPtr<CCControlButton> keepAlive(this);
    // Cleared before any action runs, so targets see a released button.
    m_eState = CCControlStateNormal;
    m_isPushed = false;
    // A highlighted touch ends the layer's touch; an unhighlighted one cancels it.
    if (isHighlighted()) {
        CCLayer::ccTouchEnded(touch, event);
    } else {
        CCLayer::ccTouchCancelled(touch, event);
    }
    // Other modes keep the highlight after release.
    if (m_buttonMode == CCControlButtonModeNormal)
        setHighlighted(false);
    // Judged at the release point with the widened box, not by the highlight flag.
    sendActionsForControlEvents(isTouchInside(touch) ? CCControlEventTouchUpInside
                                                     : CCControlEventTouchUpOutside);
}

void CCControlButton::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
    CCRefPtr<CCControlButton> keepAlive(this);
    m_eState = CCControlStateNormal;
    m_isPushed = false;
    // Always unhighlights and sends TouchCancel before the layer is told.
    setHighlighted(false);
    sendActionsForControlEvents(CCControlEventTouchCancel);
    CCLayer::ccTouchCancelled(touch, event);
}

unsigned char CCControlButton::getOpacity() { return m_realOpacity; }

void CCControlButton::setOpacity(unsigned char opacity) {
    CCLayerRGBA::setOpacity(opacity);
    // Every background in the table gets the same value, whether it is shown or not.
    forEachBackground(m_backgroundSpriteDispatchTable,
                      [opacity](CCScale9Sprite* sprite) { sprite->setOpacity(opacity); });
}

const ccColor3B& CCControlButton::getColor() { return m_realColor; }

void CCControlButton::setColor(const ccColor3B& color) {
    CCLayerRGBA::setColor(color);
    // Every table background is tinted, whichever state it belongs to; the title colour is set per
    // state instead.
    forEachBackground(m_backgroundSpriteDispatchTable,
                      [&color](CCScale9Sprite* sprite) { sprite->setColor(color); });
}

}  // namespace tessera::extension
