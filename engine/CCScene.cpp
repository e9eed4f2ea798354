/*
 * Builds a screen's root node: create() runs init(), which copies the director's current window
 * size into the content size.
 */
#include "engine/CCScene.h"

#include "engine/CCDirector.h"

namespace tessera {

CCScene::CCScene() {
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCScene::~CCScene() = default;

CCScene* CCScene::create() {
    return ccCreate<CCScene>([&](CCScene* scene) { return scene->init(); });
}

bool CCScene::init() {
    setContentSize(CCDirector::sharedDirector()->getWinSize());
    return true;
}

}  // namespace tessera
