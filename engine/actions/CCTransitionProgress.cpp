/*
 * Captures one scene into a window-size render texture and wipes that snapshot with a progress
 * timer. setupProgress picks the scene and the percentage range, and progressNodeForTexture builds
 * the timer through the shared helpers here. onEnter runs the timer from m_fFrom to m_fTo and then
 * calls finish. onExit keeps the transition alive while it removes the wipe node and then runs the
 * base exit.
 */
#include "engine/actions/CCTransitionProgress.h"

#include "engine/CCDirector.h"
#include "engine/actions/CCActionProgressTimer.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCKeepAlive.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCSprite.h"

namespace tessera {

namespace {
// The shared first steps of the variants: a timer over the snapshot, shown upright.
CCProgressTimer* timerOver(CCRenderTexture* texture, CCProgressTimerType type) {
    CCProgressTimer* node = CCProgressTimer::create(texture->getSprite());
    if (!node)
        return nullptr;
    node->getSprite()->setFlipY(true);
    node->setType(type);
    return node;
}

// Centres the timer on the window with a middle anchor and sets its starting percentage.
CCProgressTimer* placed(CCProgressTimer* node, float percentage) {
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    node->setPercentage(percentage);
    node->setPosition(CCPoint(size.width / 2, size.height / 2));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    return node;
}

CCProgressTimer* barTimer(CCRenderTexture* texture, const CCPoint& midpoint, const CCPoint& rate,
                          float percentage) {
    CCProgressTimer* node = timerOver(texture, kCCProgressTimerTypeBar);
    if (!node)
        return nullptr;
    node->setMidpoint(midpoint);
    node->setBarChangeRate(rate);
    return placed(node, percentage);
}

// A radial wipe always starts full at 100; reverse picks the sweep direction.
CCProgressTimer* radialTimer(CCRenderTexture* texture, bool reverse) {
    CCProgressTimer* node = timerOver(texture, kCCProgressTimerTypeRadial);
    if (!node)
        return nullptr;
    node->setReverseDirection(reverse);
    return placed(node, 100);
}
}  // namespace

CCTransitionProgress* CCTransitionProgress::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgress>(t, scene);
}

// The incoming scene is drawn under the outgoing one.
void CCTransitionProgress::sceneOrder() { m_bIsInSceneOnTop = false; }

void CCTransitionProgress::setupProgress() {
    // The outgoing scene is captured and its snapshot wipes from full to empty.
    m_pSceneToBeModified = m_pOutScene;
    m_fFrom = 100;
    m_fTo = 0;
}

CCProgressTimer* CCTransitionProgress::progressNodeForTexture(CCRenderTexture*) { return nullptr; }

void CCTransitionProgress::onEnter() {
    CCTransitionScene::onEnter();
    // Called after the base onEnter and before the capture, since it chooses which scene is drawn
    // into the texture.
    setupProgress();
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    CCRenderTexture* texture =
        CCRenderTexture::create(ccSaturatingCast<int>(size.width), ccSaturatingCast<int>(size.height));
    // Without a snapshot or a wipe node nothing would ever call finish(): the transition ends at once.
    if (!texture) {
        finish();
        return;
    }
    texture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
    texture->setPosition(CCPoint(size.width / 2, size.height / 2));
    texture->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The texture is cleared to opaque black before the scene is drawn into it.
    texture->clear(0, 0, 0, 1);
    texture->begin();
    m_pSceneToBeModified->visit();
    texture->end();
    // Once the outgoing scene is captured, the live incoming scene is revealed beneath the
    // snapshot, which now stands in for the outgoing scene.
    if (m_pSceneToBeModified == m_pOutScene)
        revealInScene();

    CCProgressTimer* node = progressNodeForTexture(texture);
    // The base class returns null here, so a plain progress transition ends at once.
    if (!node) {
        finish();
        return;
    }
    // With a duration of 2, a radial wipe goes from 100 to 0 over 2 and then calls finish.
    node->runAction(CCSequence::create(CCProgressFromTo::create(m_fDuration, m_fFrom, m_fTo),
                                       CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                       nullptr));
    // The tag lets onExit find and remove the node.
    addChild(node, 2, kCCSceneRadial);
}

void CCTransitionProgress::onExit() {
    // The wipe's actions may hold the transition's last reference.
    CCKeepAlive keepAlive(this);
    // Cleanup is true, so the timer's actions are dropped together with the node.
    removeChildByTag(kCCSceneRadial, true);
    CCTransitionScene::onExit();
}

CCTransitionProgressRadialCCW* CCTransitionProgressRadialCCW::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressRadialCCW>(t, scene);
}

CCProgressTimer* CCTransitionProgressRadialCCW::progressNodeForTexture(CCRenderTexture* texture) {
    return radialTimer(texture, false);
}

CCTransitionProgressRadialCW* CCTransitionProgressRadialCW::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressRadialCW>(t, scene);
}

CCProgressTimer* CCTransitionProgressRadialCW::progressNodeForTexture(CCRenderTexture* texture) {
    return radialTimer(texture, true);
}

CCTransitionProgressHorizontal* CCTransitionProgressHorizontal::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressHorizontal>(t, scene);
}

CCProgressTimer* CCTransitionProgressHorizontal::progressNodeForTexture(CCRenderTexture* texture) {
    // A bar wipe with midpoint (1, 0) and change rate (1, 0) varies only in width, starting full
    // at 100 to match m_fFrom.
    return barTimer(texture, CCPoint(1, 0), CCPoint(1, 0), 100);
}

CCTransitionProgressVertical* CCTransitionProgressVertical::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressVertical>(t, scene);
}

CCProgressTimer* CCTransitionProgressVertical::progressNodeForTexture(CCRenderTexture* texture) {
    // A midpoint at the origin and change rate (0, 1) make the bar vary only in height.
    return barTimer(texture, CCPoint(0, 0), CCPoint(0, 1), 100);
}

CCTransitionProgressInOut* CCTransitionProgressInOut::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressInOut>(t, scene);
}

void CCTransitionProgressInOut::sceneOrder() { m_bIsInSceneOnTop = false; }

void CCTransitionProgressInOut::setupProgress() {
    // The incoming scene is captured and grows from 0 to 100.
    m_pSceneToBeModified = m_pInScene;
    m_fFrom = 0;
    m_fTo = 100;
}

CCProgressTimer* CCTransitionProgressInOut::progressNodeForTexture(CCRenderTexture* texture) {
    // The bar starts at 0 to match m_fFrom, growing from the centre in both directions.
    return barTimer(texture, CCPoint(0.5f, 0.5f), CCPoint(1, 1), 0);
}

CCTransitionProgressOutIn* CCTransitionProgressOutIn::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressOutIn>(t, scene);
}

CCProgressTimer* CCTransitionProgressOutIn::progressNodeForTexture(CCRenderTexture* texture) {
    // The same centred bar starts full at 100 and, with the base range, shrinks to 0.
    return barTimer(texture, CCPoint(0.5f, 0.5f), CCPoint(1, 1), 100);
}

}  // namespace tessera
