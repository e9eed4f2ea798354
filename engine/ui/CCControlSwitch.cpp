/*
 * Builds and drives an on/off switch from four sprites and two optional labels.
 * CCControlSwitchSprite holds the on and off images, their labels and the thumb. Each layout
 * shifts them by the slider position, renders the images and labels into a new render texture, and
 * draws that texture through a shader that multiplies its alpha by the mask's. CCControlSwitch
 * owns one such sprite as a child and turns touches into slider positions and setOn calls. It
 * moves the slider either directly or with a 0.2 s tween whose steps come back through
 * updateTweenAction. needsLayout and draw do nothing until the parts and the mask are set, so the
 * sprite's init must run first.
 */
#include "engine/ui/CCControlSwitch.h"

#include <cmath>

#include "engine/actions/CCActionTween.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/CCDirector.h"
#include "engine/input/CCTouch.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccShaders.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera::extension {

namespace {

// The image shows only where the mask is opaque; the image's own alpha is kept.
const char* const kSwitchMaskFragmentShader = R"(
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    vec4 finalColor = vec4(texColor.r, texColor.g, texColor.b, maskColor.a * texColor.a);
    gl_FragColor = v_fragmentColor * finalColor;
}
)";

// Tint of the thumb while a touch is held; kThumbIdle puts the untinted colour back on release or
// cancel.
const ccColor3B kThumbPressed = {166, 166, 166};
const ccColor3B kThumbIdle = {255, 255, 255};
// Length in seconds of the slide started by setOn(isOn, true).
constexpr float kSwitchTweenDuration = 0.2f;

}  // namespace

CCControlSwitchSprite::CCControlSwitchSprite() = default;

CCControlSwitchSprite::~CCControlSwitchSprite() = default;

bool CCControlSwitchSprite::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                               CCSprite* thumbSprite, CCLabelTTF* onLabel,
                                               CCLabelTTF* offLabel) {
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite) {
        CCLog("CCControlSwitch: needs mask, on, off and thumb sprites (one is missing)");
        return false;
    }
    // The sprite starts on the mask's texture; the first needsLayout swaps in the rendered image
    // while the mask texture stays the second sampler.
    if (!CCSprite::initWithTexture(maskSprite->getTexture()))
        return false;

    // The slider runs from the on end at 0 down to a negative off end. Example: an on image 100
    // wide and a thumb 40 wide give 20 - 100 = -80, so switching off shifts the images 80 points
    // left; it starts at the on end.
    m_fOnPosition = 0;
    m_fOffPosition = thumbSprite->getContentSize().width / 2 - onSprite->getContentSize().width;
    m_fSliderXPosition = m_fOnPosition;
    setOnSprite(onSprite);
    setOffSprite(offSprite);
    setThumbSprite(thumbSprite);
    setOnLabel(onLabel);
    setOffLabel(offLabel);
    // Only the thumb becomes a child; the images and labels are drawn into the render texture by
    // needsLayout instead.
    addChild(m_pThumbSprite);
    setMaskTexture(maskSprite->getTexture());

    CCGLProgram* program =
        CCGLProgram::createWithVertexShaderByteArray(ccPositionTextureColor_vert, kSwitchMaskFragmentShader);
    setShaderProgram(program);
    // Attributes are added before link() so their locations hold in the linked program; the
    // uniform locations can only be read once it is linked.
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
    program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    program->link();
    program->updateUniforms();
    m_uTextureLocation =
        static_cast<GLuint>(ccGLFunctions().getUniformLocation(program->getProgram(), "u_texture"));
    m_uMaskLocation =
        static_cast<GLuint>(ccGLFunctions().getUniformLocation(program->getProgram(), "u_mask"));

    // The sprite takes the mask's size, and this first layout renders the starting image.
    setContentSize(m_pMaskTexture->getContentSize());
    needsLayout();
    return true;
}

void CCControlSwitchSprite::setMaskTexture(CCTexture2D* texture) { m_pMaskTexture = texture; }
void CCControlSwitchSprite::setOnSprite(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlSwitchSprite::setOnSprite"))
        m_pOnSprite = sprite;
}
void CCControlSwitchSprite::setOffSprite(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlSwitchSprite::setOffSprite"))
        m_pOffSprite = sprite;
}
void CCControlSwitchSprite::setThumbSprite(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlSwitchSprite::setThumbSprite"))
        m_pThumbSprite = sprite;
}
void CCControlSwitchSprite::setOnLabel(CCLabelTTF* label) {
    if (!refusesPart(label, "CCControlSwitchSprite::setOnLabel"))
        m_pOnLabel = label;
}
void CCControlSwitchSprite::setOffLabel(CCLabelTTF* label) {
    if (!refusesPart(label, "CCControlSwitchSprite::setOffLabel"))
        m_pOffLabel = label;
}

void CCControlSwitchSprite::updateTweenAction(float value, const char* key) { setSliderXPosition(value); }

void CCControlSwitchSprite::setSliderXPosition(float sliderXPosition) {
    if (std::isnan(sliderXPosition)) {
        CCLog("CCControlSwitchSprite::setSliderXPosition: refused a position that is not a number");
        return;
    }
    // Example: with on 0 and off -80, a drag to -120 is held at -80 and one to 15 is held at 0.
    if (sliderXPosition <= m_fOffPosition) {
        sliderXPosition = m_fOffPosition;
    } else if (sliderXPosition >= m_fOnPosition) {
        sliderXPosition = m_fOnPosition;
    }
    m_fSliderXPosition = sliderXPosition;
    needsLayout();
}

void CCControlSwitchSprite::needsLayout() {
    if (!m_pOnSprite || !m_pOffSprite || !m_pThumbSprite || !m_pMaskTexture)
        return;
    // Everything is placed from the shifted x: the on image's right edge, the thumb's centre and
    // the off image's left edge all sit at on.width + x. At x 0 the on image fills the left of the
    // mask; at the off end the off image slides in under it.
    const float x = m_fSliderXPosition;
    const CCSize on = m_pOnSprite->getContentSize();
    const CCSize off = m_pOffSprite->getContentSize();
    const CCSize thumb = m_pThumbSprite->getContentSize();
    const CCSize mask = m_pMaskTexture->getContentSize();
    m_pOnSprite->setPosition(ccp(on.width / 2 + x, on.height / 2));
    m_pOffSprite->setPosition(ccp(on.width + off.width / 2 + x, off.height / 2));
    m_pThumbSprite->setPosition(ccp(on.width + x, mask.height / 2));
    // Each label sits a sixth of the thumb's width from its image's centre, toward the side away
    // from the thumb.
    if (m_pOnLabel)
        m_pOnLabel->setPosition(ccp(m_pOnSprite->getPosition().x - thumb.width / 6, on.height / 2));
    if (m_pOffLabel)
        m_pOffLabel->setPosition(ccp(m_pOffSprite->getPosition().x + thumb.width / 6, off.height / 2));

    // Near a content scale of zero the mask spans more points than the render texture's int sides hold.
    constexpr float kPastInt = 2147483648.0f;
    // Written as a negated test so a width or height that is not a number is refused as well,
    // since every comparison with it is false.
    if (!(std::fabs(mask.width) < kPastInt && std::fabs(mask.height) < kPastInt)) {
        CCLog("CCControlSwitchSprite::needsLayout: refused a mask of %g x %g points; the old image is kept",
              static_cast<double>(mask.width), static_cast<double>(mask.height));
        return;
    }
    // A fresh render texture is made on every layout; if the create fails, the previous texture
    // stays in use.
    CCRenderTexture* target =
        CCRenderTexture::create(static_cast<int>(mask.width), static_cast<int>(mask.height));
    if (!target)
        return;
    // The thumb is left out here; as a child it draws itself over this image.
    target->begin();
    m_pOnSprite->visit();
    m_pOffSprite->visit();
    if (m_pOnLabel)
        m_pOnLabel->visit();
    if (m_pOffLabel)
        m_pOffLabel->visit();
    target->end();
    setTexture(target->getSprite()->getTexture());
    setFlipY(true);
    // Texture coordinates follow the new texture's size.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

// Unit 0 carries the rendered image and unit 1 the mask, matching the u_texture and u_mask
// samplers. Unit 0 is made active again at the end, so later binds that pick no unit go to unit 0.
void CCControlSwitchSprite::draw() {
    CCGLProgram* program = getShaderProgram();
    if (!program || !m_pMaskTexture)
        return;
    // The mask's cut-out needs plain alpha blending, whatever the sprite's own blend function.
    ccDrawSetup(program)
        .node(this, m_eGLServerState)
        .blend(ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA})
        .attributes(kCCVertexAttribFlag_PosColorTex)
        .apply();

    ccGLBindTexture2DN(0, getTexture() ? getTexture()->getName() : 0);
    ccGLFunctions().uniform1i(static_cast<GLint>(m_uTextureLocation), 0);
    ccGLBindTexture2DN(1, m_pMaskTexture->getName());
    ccGLFunctions().uniform1i(static_cast<GLint>(m_uMaskLocation), 1);
    drawQuad();
    ccGLFunctions().activeTexture(GL_TEXTURE0);
}

CCControlSwitch::CCControlSwitch() = default;

CCControlSwitch::~CCControlSwitch() = default;

// The two-label form with both labels null.
CCControlSwitch* CCControlSwitch::create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite) {
    return create(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

CCControlSwitch* CCControlSwitch::create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel) {
    return ccCreate<CCControlSwitch>([&](CCControlSwitch* made) {
        return made->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    });
}

bool CCControlSwitch::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite) {
    return initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

bool CCControlSwitch::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel) {
    // Built again, the old look would stay a child beside the new one.
    if (m_pSwitchSprite) {
        CCLog("CCControlSwitch::initWithMaskSprite: the switch is built already; refused");
        return false;
    }
    if (!CCControl::init())
        return false;
    // Refused before anything is built: the look cannot be laid out without its four images.
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite || !maskSprite->getTexture()) {
        CCLog("CCControlSwitch: needs mask, on, off and thumb sprites with textures (one is missing)");
        return false;
    }
    setTouchEnabled(true);
    // A new switch starts on, matching its look's slider, which starts at the on end.
    m_bOn = true;
    m_pSwitchSprite.adopt(new CCControlSwitchSprite());
    m_pSwitchSprite->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    // The look is centred in a switch of its own size, and the middle anchor makes the switch's
    // position its centre.
    const CCSize size = m_pSwitchSprite->getContentSize();
    m_pSwitchSprite->setPosition(ccp(size.width / 2, size.height / 2));
    addChild(m_pSwitchSprite);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(ccp(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

void CCControlSwitch::setOn(bool isOn) { setOn(isOn, false); }

// The state is stored and value-changed is sent even when the state is unchanged or there is no
// look. An animated move starts from the current slider, so a switch released mid-drag slides on
// from where the finger left it.
void CCControlSwitch::setOn(bool isOn, bool animated) {
    m_bOn = isOn;
    if (m_pSwitchSprite) {
        const float target = isOn ? m_pSwitchSprite->getOnPosition() : m_pSwitchSprite->getOffPosition();
        if (animated) {
            m_pSwitchSprite->runAction(CCActionTween::create(kSwitchTweenDuration, "sliderXPosition",
                                                             m_pSwitchSprite->getSliderXPosition(), target));
        } else {
            m_pSwitchSprite->setSliderXPosition(target);
        }
    }
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlSwitch::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    if (m_pSwitchSprite)
        m_pSwitchSprite->setOpacity(enabled ? 255 : 128);
}

CCPoint CCControlSwitch::locationFromTouch(CCTouch* touch) { return getTouchLocation(touch); }

bool CCControlSwitch::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !m_pSwitchSprite)
        return false;
    m_bMoved = false;
    const CCPoint location = locationFromTouch(touch);
    // The grab offset keeps the finger on the same spot of the images. Example: pressing at x 50
    // with the slider at 0 gives 50; a move to x 20 then sets the slider to -30.
    m_fInitialTouchXPosition = location.x - m_pSwitchSprite->getSliderXPosition();
    if (CCSprite* thumb = m_pSwitchSprite->getThumbSprite())
        thumb->setColor(kThumbPressed);
    m_pSwitchSprite->needsLayout();
    return true;
}

void CCControlSwitch::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    if (!m_pSwitchSprite)
        return;
    const CCPoint location = locationFromTouch(touch);
    // Any move, however small, counts as a drag, so the release picks a side by position instead
    // of toggling.
    m_bMoved = true;
    m_pSwitchSprite->setSliderXPosition(location.x - m_fInitialTouchXPosition);
}

void CCControlSwitch::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    if (!m_pSwitchSprite)
        return;
    const CCPoint location = locationFromTouch(touch);
    if (CCSprite* thumb = m_pSwitchSprite->getThumbSprite())
        thumb->setColor(kThumbIdle);
    // The middle is half the look's width. Example: with a look 120 wide the middle is 60; a drag
    // ended at 60 or 70 turns the switch on and one ended at 59 turns it off. A release with no
    // move toggles the state.
    if (m_bMoved) {
        setOn(location.x >= m_pSwitchSprite->getContentSize().width / 2, true);
    } else {
        setOn(!m_bOn, true);
    }
}

// A cancel finishes like a release, so the thumb loses its tint and the switch settles on a side.
void CCControlSwitch::ccTouchCancelled(CCTouch* touch, CCEvent* event) { ccTouchEnded(touch, event); }

// Null parts are skipped. The thumb is listed as well, although it is a child and not drawn into
// the texture.
void CCControlSwitchSprite::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_pOnSprite)
        kept.push_back(m_pOnSprite);
    if (m_pOffSprite)
        kept.push_back(m_pOffSprite);
    if (m_pThumbSprite)
        kept.push_back(m_pThumbSprite);
    if (m_pOnLabel)
        kept.push_back(m_pOnLabel);
    if (m_pOffLabel)
        kept.push_back(m_pOffLabel);
}

}  // namespace tessera::extension
