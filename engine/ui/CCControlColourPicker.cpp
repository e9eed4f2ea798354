/*
 * Builds a colour panel from one sprite sheet and keeps an HSV colour in step with two child
 * pickers. init loads the sheet's frames into the sprite-frame cache and makes a batch node from
 * its texture. It centres the panel background on the origin and places the hue and
 * saturation-brightness pickers at fixed offsets from the panel's bottom-left corner, then
 * subscribes to both pickers' value-changed events. A picker's change updates the matching HSV
 * parts, sets the layer colour from them and passes the event on to this control's own targets.
 * setColor goes the other way: from RGB to HSV, then into both pickers.
 */
#include "engine/ui/CCControlColourPicker.h"

#include "engine/base/CCKeepAlive.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/ui/CCControlHuePicker.h"
#include "engine/ui/CCControlSaturationBrightnessPicker.h"

namespace tessera::extension {

namespace {

constexpr const char* kSheetPlist = "extensions/CCControlColourPickerSpriteSheet.plist";
constexpr const char* kSheetTexture = "extensions/CCControlColourPickerSpriteSheet.png";
constexpr unsigned int kSheetCapacity = 29;
// Where the two pickers' images start, from the panel's bottom-left corner.
const CCPoint kHuePickerOffset = {8.0f, 8.0f};
const CCPoint kColourPickerOffset = {28.0f, 28.0f};

// Alpha is dropped; each of r, g and b goes through colourChannelByte into the byte fields of
// ccColor3B.
ccColor3B bytesOf(const RGBAColour& rgb) {
    return ccColor3B{colourChannelByte(rgb.r), colourChannelByte(rgb.g), colourChannelByte(rgb.b)};
}

}  // namespace

CCControlColourPicker::CCControlColourPicker() = default;

CCControlColourPicker::~CCControlColourPicker() {
    // A picker someone else still holds must not call back into this one.
    if (m_huePicker) {
        m_huePicker->removeTargetWithActionForControlEvents(
            this, cccontrol_selector(CCControlColourPicker::hueSliderValueChanged),
            CCControlEventValueChanged);
    }
    if (m_colourPicker) {
        m_colourPicker->removeTargetWithActionForControlEvents(
            this, cccontrol_selector(CCControlColourPicker::colourSliderValueChanged),
            CCControlEventValueChanged);
    }
}

CCControlColourPicker* CCControlColourPicker::create() {
    return ccCreate<CCControlColourPicker>([](CCControlColourPicker* picker) {
        picker->init();
        return true;
    });
}

bool CCControlColourPicker::init() {
    // A picker set through setHuePicker or setcolourPicker before init also makes init refuse.
    if (m_huePicker || m_colourPicker) {
        CCLog("CCControlColourPicker::init: the picker is built already; refused");
        return false;
    }
    if (!CCControl::init())
        return false;
    setTouchEnabled(true);
    // The frames must be in the cache before addSpriteToTarget and the pickers' init look up
    // images by name below.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheetPlist);
    CCSpriteBatchNode* sheet = CCSpriteBatchNode::create(kSheetTexture, kSheetCapacity);
    if (sheet && sheet->getTexture()) {
        addChild(sheet);
    } else {
        // With no sheet no background is made, so the panel origin stays at zero and the content
        // size becomes zero below.
        sheet = nullptr;
        CCLog(
            "CCControlColourPicker: the sprite sheet \"%s\" could not be loaded; the picker shows no images",
            kSheetTexture);
    }
    m_hsv = HSVColour{0.0, 0.0, 0.0};

    setBackground(sheet ? CCControlUtilities::addSpriteToTarget("menuColourPanelBackground.png", sheet,
                                                                CCPointZero, ccp(0.5f, 0.5f))
                        : nullptr);
    CCPoint panelOrigin = CCPointZero;
    if (m_background) {
        const CCSize size = m_background->getContentSize();
        // The corner of the centred panel: a 200 by 150 background at (0, 0) gives (-100, -75), so
        // the hue picker starts at (-92, -67) and the saturation-brightness picker at (-72, -47).
        panelOrigin = ccpSub(m_background->getPosition(), ccp(size.width / 2, size.height / 2));
    }

    // The pickers' images go into the sheet; these nodes only take touches, and they are added as
    // children after they are wired up.
    m_huePicker.adopt(new CCControlHuePicker());
    m_huePicker->initWithTargetAndPosition(sheet, ccpAdd(panelOrigin, kHuePickerOffset));
    m_colourPicker.adopt(new CCControlSaturationBrightnessPicker());
    m_colourPicker->initWithTargetAndPosition(sheet, ccpAdd(panelOrigin, kColourPickerOffset));

    m_huePicker->addTargetWithActionForControlEvents(
        this, cccontrol_selector(CCControlColourPicker::hueSliderValueChanged), CCControlEventValueChanged);
    m_colourPicker->addTargetWithActionForControlEvents(
        this, cccontrol_selector(CCControlColourPicker::colourSliderValueChanged),
        CCControlEventValueChanged);
    // Pushes the starting all-zero HSV into both pickers, including the saturation-brightness
    // dragger.
    updateHueAndControlPicker();
    addChild(m_huePicker);
    addChild(m_colourPicker);
    setContentSize(m_background ? m_background->getContentSize() : CCSizeZero);
    return true;
}

void CCControlColourPicker::setcolourPicker(CCControlSaturationBrightnessPicker* picker) {
    if (!refusesPart(picker, "CCControlColourPicker::setcolourPicker"))
        m_colourPicker = picker;
}

void CCControlColourPicker::setHuePicker(CCControlHuePicker* picker) {
    if (!refusesPart(picker, "CCControlColourPicker::setHuePicker"))
        m_huePicker = picker;
}

void CCControlColourPicker::setBackground(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlColourPicker::setBackground"))
        m_background = sprite;
}

void CCControlColourPicker::setColor(const ccColor3B& colour) {
    // The bytes are stored as given; HSV is derived from them scaled to 0..1, so (255, 128, 0)
    // becomes (1.0, about 0.502, 0.0).
    CCLayerRGBA::setColor(colour);
    m_hsv =
        CCControlUtilities::hsvFromRgb(RGBAColour{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 1.0});
    updateHueAndControlPicker();
}

void CCControlColourPicker::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    if (m_huePicker)
        m_huePicker->setEnabled(enabled);
    if (m_colourPicker)
        m_colourPicker->setEnabled(enabled);
}

void CCControlColourPicker::hueSliderValueChanged(CCObject* sender, CCControlEvent controlEvent) {
    auto* huePicker = dynamic_cast<CCControlHuePicker*>(sender);
    if (!huePicker) {
        CCLog("CCControlColourPicker::hueSliderValueChanged: the sender is not a hue picker; ignored");
        return;
    }
    m_hsv.h = huePicker->getHue();
    // The base setter is used because this class's setColor would derive HSV again from the bytes
    // and push it back into the pickers.
    CCLayerRGBA::setColor(bytesOf(CCControlUtilities::rgbFromHsv(m_hsv)));
    // The picker's own handlers may drop its last reference; the sliders are updated after them.
    CCKeepAlive keepAlive(this);
    sendActionsForControlEvents(CCControlEventValueChanged);
    // The saturation-brightness picker gets the new hue through updateWithHSV, but
    // updateDraggerWithHSV is not called, so its dragger stays where the user left it.
    updateControlPicker();
}

void CCControlColourPicker::colourSliderValueChanged(CCObject* sender, CCControlEvent controlEvent) {
    auto* colourPicker = dynamic_cast<CCControlSaturationBrightnessPicker*>(sender);
    if (!colourPicker) {
        CCLog("CCControlColourPicker::colourSliderValueChanged: the sender is not a saturation-brightness "
              "picker; "
              "ignored");
        return;
    }
    // Hue is kept, and neither picker is updated afterwards: the dragger already shows the chosen
    // saturation and brightness.
    m_hsv.s = colourPicker->getSaturation();
    m_hsv.v = colourPicker->getBrightness();
    CCLayerRGBA::setColor(bytesOf(CCControlUtilities::rgbFromHsv(m_hsv)));
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlColourPicker::updateControlPicker() {
    // setHue recomputes the hue picker's percentage and marker position from m_hsv.h.
    if (m_huePicker)
        m_huePicker->setHue(static_cast<float>(m_hsv.h));
    if (m_colourPicker)
        m_colourPicker->updateWithHSV(m_hsv);
}

void CCControlColourPicker::updateHueAndControlPicker() {
    if (m_huePicker)
        m_huePicker->setHue(static_cast<float>(m_hsv.h));
    if (m_colourPicker) {
        m_colourPicker->updateWithHSV(m_hsv);
        // Only this path moves the dragger; slider-driven changes go through updateControlPicker.
        m_colourPicker->updateDraggerWithHSV(m_hsv);
    }
}

void CCControlColourPicker::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_colourPicker)
        kept.push_back(m_colourPicker);
    if (m_huePicker)
        kept.push_back(m_huePicker);
    if (m_background)
        kept.push_back(m_background);
}

}  // namespace tessera::extension
