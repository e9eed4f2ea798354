/*
 * Fades a colour layer in over the first half of the duration, swaps the scenes at the midpoint
 * through revealInScene, and fades the layer back out over the second half before calling finish.
 * The colour is stored with alpha 0, so the layer starts fully transparent. onExit removes the
 * layer, cleaning it when the transition was interrupted.
 */
#include "engine/actions/CCTransitionFade.h"

#include "engine/CCLayerColor.h"
#include "engine/actions/CCActionFade.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCSequence.h"

namespace tessera {

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene, const ccColor3B& color) {
    return ccCreate<CCTransitionFade>(
        [&](CCTransitionFade* transition) { return transition->initWithDuration(duration, scene, color); });
}

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene) {
    return create(duration, scene, ccc3(0, 0, 0));
}

bool CCTransitionFade::initWithDuration(float t, CCScene* scene) {
    return initWithDuration(t, scene, ccc3(0, 0, 0));
}

bool CCTransitionFade::initWithDuration(float t, CCScene* scene, const ccColor3B& color) {
    if (!CCTransitionScene::initWithDuration(t, scene))
        return false;
    // With alpha 0 the layer starts invisible, and CCFadeIn takes it to full cover.
    m_tColor = ccc4(color.r, color.g, color.b, 0);
    return true;
}

void CCTransitionFade::onEnter() {
    CCTransitionScene::onEnter();
    CCLayerColor* layer = CCLayerColor::create(m_tColor);
    // The incoming scene stays hidden until the midpoint reveal, so only the outgoing scene is
    // seen under the rising colour.
    m_pInScene->setVisible(false);
    addChild(layer, 2, kSceneFade);
    CCNode* fader = getChildByTag(kSceneFade);
    // A duration of 1.0 gives a 0.5 fade in, the swap, then a 0.5 fade out.
    float half = m_fDuration / 2;
    fader->runAction(CCSequence::create(
        CCFadeIn::create(half), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::revealInScene)),
        CCFadeOut::create(half), CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
        nullptr));
}

void CCTransitionFade::onExit() {
    CCTransitionScene::onExit();
    // A fade cut short leaves its layer's action unfinished; cleaning the layer lets the action manager
    // drop it.
    removeChildByTag(kSceneFade, m_bInterrupted);
}

}  // namespace tessera
