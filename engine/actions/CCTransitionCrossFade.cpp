#include "engine/actions/CCTransitionCrossFade.h"

#include <GLES2/gl2.h>

#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/actions/CCActionFade.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCKeepAlive.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCSprite.h"

namespace tessera {

namespace {
// A window-sized snapshot of one scene, centred on the window; null when no render texture can be made.
CCRenderTexture* snapshotOf(CCScene* scene, const CCSize& size) {
    CCRenderTexture* texture =
        CCRenderTexture::create(ccSaturatingCast<int>(size.width), ccSaturatingCast<int>(size.height));
    if (!texture)
        return nullptr;
    texture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
    texture->setPosition(CCPoint(size.width / 2, size.height / 2));
    texture->setAnchorPoint(CCPoint(0.5f, 0.5f));
    texture->begin();
    scene->visit();
    texture->end();
    return texture;
}
}  // namespace

CCTransitionCrossFade* CCTransitionCrossFade::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionCrossFade>(t, scene);
}

void CCTransitionCrossFade::draw() {}

void CCTransitionCrossFade::onEnter() {
    CCTransitionScene::onEnter();
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    CCLayerColor* layer = CCLayerColor::create(ccc4(0, 0, 0, 0));

    CCRenderTexture* inTexture = snapshotOf(m_pInScene, size);
    CCRenderTexture* outTexture = inTexture ? snapshotOf(m_pOutScene, size) : nullptr;
    if (!inTexture || !outTexture) {
        // Without snapshots no action would ever call finish(); ending at once keeps touches from staying
        // off.
        finish();
        return;
    }

    inTexture->getSprite()->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
    outTexture->getSprite()->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    // The out snapshot is drawn over the in snapshot.
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inTexture->getSprite()->setOpacity(255);
    outTexture->getSprite()->setOpacity(255);

    outTexture->getSprite()->runAction(
        CCSequence::create(CCFadeTo::create(m_fDuration, 0),
                           CCCallFunc::create(this, callfunc_selector(CCTransitionScene::revealInScene)),
                           CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)), nullptr));
    addChild(layer, 2, kSceneFade);
}

void CCTransitionCrossFade::onExit() {
    // A cross-fade cut short leaves its sprite's action unfinished; cleaning the layer lets the action
    // manager drop it. That action's callback may hold the transition's last reference.
    CCKeepAlive keepAlive(this);
    removeChildByTag(kSceneFade, isCutShort());
    CCTransitionScene::onExit();
}

}  // namespace tessera
