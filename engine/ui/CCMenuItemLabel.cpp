/*
 * Implements the label item. It holds its label through a counted reference, keeps it as a child
 * anchored at the bottom-left, and sizes the item to it. Pressing runs a tagged scale-up action,
 * and releasing scales back to the remembered original. Activation snaps the scale back before the
 * base activation runs. Disabling swaps the label's colour for the disabled colour and remembers
 * the old one, which enabling restores.
 */
#include "engine/ui/CCMenuItemLabel.h"

#include "engine/base/CCKeepAlive.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/CCRGBAProtocol.h"
#include "engine/actions/CCActionScale.h"
#include "engine/render/CCLabelProtocol.h"

namespace tessera {

// These match the values initWithLabel sets, so a constructed but uninitialised item still holds
// consistent state.
CCMenuItemLabel::CCMenuItemLabel()
    : m_tDisabledColor{126, 126, 126}, m_tColorBackup{255, 255, 255}, m_fOriginalScale(1.0f) {}

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label) { return create(label, nullptr, nullptr); }

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label, CCObject* listener, SEL_MenuHandler selector) {
    return ccCreate<CCMenuItemLabel>(
        [&](CCMenuItemLabel* item) { return item->initWithLabel(label, listener, selector); });
}

bool CCMenuItemLabel::initWithLabel(CCNode* label, CCObject* listener, SEL_MenuHandler selector) {
    initWithTarget(listener, selector);
    m_fOriginalScale = 1.0f;
    m_tColorBackup = ccc3(255, 255, 255);
    setDisabledColor(ccc3(126, 126, 126));
    setLabel(label);
    // Cascading lets colour and opacity set on the item reach the label child.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenuItemLabel::setString(const char* text) {
    // A label node without the text interface has no text to set; its size is still taken.
    if (CCLabelProtocol* label = dynamic_cast<CCLabelProtocol*>(m_pLabel.get()))
        label->setString(text);
    if (m_pLabel)
        setContentSize(m_pLabel->getContentSize());
}

const ccColor3B& CCMenuItemLabel::getDisabledColor() { return m_tDisabledColor; }

void CCMenuItemLabel::setDisabledColor(const ccColor3B& color) { m_tDisabledColor = color; }

CCNode* CCMenuItemLabel::getLabel() { return m_pLabel; }

void CCMenuItemLabel::setLabel(CCNode* label) {
    if (refusesPart(label, "CCMenuItemLabel::setLabel"))
        return;
    // The held label may have been taken out of the children by a script: given again, it goes back in.
    if (label == m_pLabel && (!label || label->getParent() == this))
        return;
    if (label && label->getParent() != this) {
        addChild(label);
        // The tree can refuse the node, so the parent is checked again before the label is
        // adopted; on refusal the old label stays.
        if (label->getParent() != this) {
            CCLog("CCMenuItemLabel: the label could not become a child of the item; ignored");
            return;
        }
    }
    if (label) {
        // Anchor (0, 0) puts the label's corner at the item's origin, so the item's content box
        // matches the label.
        label->setAnchorPoint(ccp(0, 0));
        setContentSize(label->getContentSize());
    }
    // The old label is removed only once the new one is a child, and only when they differ.
    if (m_pLabel && m_pLabel != label)
        removeChild(m_pLabel, true);
    m_pLabel = label;
}

// Stopping the zoom may drop the last reference when the item's action held it.
void CCMenuItemLabel::activate() {
    if (!m_bEnabled)
        return;
    // Example: pressed at scale 1, the zoom is part way to 1.2. Activation stops it and restores 1
    // before any callback runs.
    CCKeepAlive keepAlive(this);
    stopAllActions();
    setScale(m_fOriginalScale);
    CCMenuItem::activate();
}

void CCMenuItemLabel::selected() {
    if (!m_bEnabled)
        return;
    CCKeepAlive keepAlive(this);
    CCMenuItem::selected();
    // A running zoom means the remembered scale is still the resting one. Example: original 1 with
    // a zoom-out at 1.1 keeps 1, so the target is 1.2 and not 1.32.
    if (CCAction* zoom = getActionByTag(kCCZoomActionTag))
        stopAction(zoom);
    else
        m_fOriginalScale = getScale();
    CCAction* zoomIn = CCScaleTo::create(0.1f, m_fOriginalScale * 1.2f);
    zoomIn->setTag(kCCZoomActionTag);
    runAction(zoomIn);
}

void CCMenuItemLabel::unselected() {
    if (!m_bEnabled)
        return;
    CCKeepAlive keepAlive(this);
    CCMenuItem::unselected();
    // Stops any zoom-in first, so the two scale actions never run at once.
    stopActionByTag(kCCZoomActionTag);
    CCAction* zoomOut = CCScaleTo::create(0.1f, m_fOriginalScale);
    zoomOut->setTag(kCCZoomActionTag);
    runAction(zoomOut);
}

void CCMenuItemLabel::setEnabled(bool enabled) {
    // Colours change only on a real change. Disabling twice would otherwise overwrite the backup
    // with the disabled colour, and enabling would then restore grey.
    if (m_bEnabled != enabled) {
        // A label node without colours keeps its look; the flag still changes.
        if (CCRGBAProtocol* label = dynamic_cast<CCRGBAProtocol*>(m_pLabel.get())) {
            if (!enabled) {
                m_tColorBackup = label->getColor();
                label->setColor(m_tDisabledColor);
            } else {
                label->setColor(m_tColorBackup);
            }
        }
    }
    CCMenuItem::setEnabled(enabled);
}

// The label is reported even when a script has taken it out of the children.
void CCMenuItemLabel::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_pLabel)
        kept.push_back(m_pLabel);
}

}  // namespace tessera
