/*
 * Creates the layer that hosts the in-game web page and opens it over the running scene.
 * openInnerWebPage works in a fixed order: it checks the scene and GL view, creates the layer,
 * sizes it, gives it a new page, starts loading, and only then adds the layer to the scene.
 */
#include "platform/services/WebViewLayer.h"

#include "engine/CCDirector.h"
#include "engine/CCEGLViewProtocol.h"
#include "engine/CCScene.h"
#include "engine/base/CCLog.h"
#include "platform/EAGLView.h"
#include "platform/services/CCWebViewIos.h"
#include "scripting/LuaConversions.h"

namespace tessera {

// A failed init deletes the layer; a successful one is autoreleased rather than owned by the
// caller.
WebViewLayer* WebViewLayer::create() {
    WebViewLayer* layer = new WebViewLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool WebViewLayer::init() { return CCLayer::init(); }

WebViewLayer::~WebViewLayer() = default;

void WebViewLayer::setWebView(std::unique_ptr<CCWebViewIos> page) { m_page = std::move(page); }

void openInnerWebPage(const char* url, const char* title) {
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = director->getRunningScene();
    CCEGLViewProtocol* glView = director->getOpenGLView();
    if (!scene || !glView) {
        CCLog("openInnerUrl: no running scene or GL view; the page is not opened");
        return;
    }
    WebViewLayer* layer = WebViewLayer::create();
    if (!layer)
        return;
    const CCSize& frame = glView->getFrameSize();
    // Truncated toward zero; a frame no int can hold saturates instead of overflowing.
    int width = luaNumberTo<int>(frame.width);
    int height = luaNumberTo<int>(frame.height);
    EAGLView* view = EAGLView::sharedEGLView();
    // Only a scale of exactly 2 halves the size, so a 1536x2048 frame becomes 768x1024; any other
    // scale keeps the pixel size.
    if (view && view->contentScaleFactor() == 2.0f) {
        width /= 2;
        height /= 2;
    }
    layer->setContentSize(CCSize(static_cast<float>(width), static_cast<float>(height)));
    // The page must be set before setLayerWebView, because webView() returns null until then.
    layer->setWebView(std::make_unique<CCWebViewIos>());
    layer->webView()->setLayerWebView(layer, url, title);
    layer->setPosition(CCPoint(0, 0));
    scene->addChild(layer);
}

}  // namespace tessera
