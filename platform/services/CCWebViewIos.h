#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCRefPtr.h"
#include "platform/EAGLView.h"
#include "platform/host/interfaces/WebViewHost.h"

namespace tessera {

class CCLabelTTF;
class CCLayerColor;
class WebViewLayer;

// The page laid over the whole GL view: a container (W x H points, the layer's content size) holding a
// 40-point toolbar (done button "完成" at the left, the title centred between flexible spaces) and below it
// the web view (the host's WebView, which fetches the page; no HTML is rendered). The engine draws the
// container over each finished frame, in view points, whatever the game's design resolution: the bar black
// with white texts, the page a plain white panel. The container takes every touch that lands on it: the done
// button closes the page, the page takes touches only once loaded, the game below gets none. Owned by its
// WebViewLayer. Main thread only.
class CCWebViewIos : public host::WebViewDelegate {
public:
    static constexpr float kToolbarHeight = 40.0f;
    static constexpr const char* kDoneTitle = "完成";
    // The done button's touch area: the bar's height, this wide from the bar's left end (points).
    static constexpr float kDoneButtonWidth = 64.0f;

    enum class BarStyle { Default, Black };
    struct BarButtonItem {
        enum Style { Plain, Done, FlexibleSpace };
        std::string title;
        Style style = Plain;
        bool hasAction = false;
    };

    CCWebViewIos();
    // Tears the page down as closing does (without touching the layer): the web view's delegate is cleared,
    // its load stopped and the container taken off the GL view.
    ~CCWebViewIos() override;
    CCWebViewIos(const CCWebViewIos&) = delete;
    CCWebViewIos& operator=(const CCWebViewIos&) = delete;

    // Builds the views from the layer's content size, starts loading the URL and puts the container on the
    // shared GL view. The layer, the page's owner, is not retained. Null texts count as empty.
    void setLayerWebView(WebViewLayer* layer, const char* url, const char* title);

    // host::WebViewDelegate
    void webViewDidStartLoad() override {}
    // The page takes touches from now on.
    void webViewDidFinishLoad() override;
    // The "Network Error" alert, except for a cancelled load (-999); the page stays without touches.
    void webViewDidFailLoad(const host::WebLoadError& error) override;

    // Closes: the container leaves the screen and the layer is removed from its parent with cleanup, which
    // destroys the layer and this page with it. Nothing may use this object after the call.
    void backClicked();

    // Null once the layer is gone.
    WebViewLayer* layerWebView() const;
    // Frames in points, origin at the top left of the GL view.
    const CCRect& viewFrame() const { return mViewFrame; }
    const CCRect& webViewFrame() const { return mWebViewFrame; }
    const CCRect& toolbarFrame() const { return mToolbarFrame; }
    BarStyle barStyle() const { return mBarStyle; }
    // Left to right.
    const std::vector<BarButtonItem>& toolbarItems() const { return mToolbarItems; }
    host::WebView* webView() const { return mWebView.get(); }
    // The container is on the GL view.
    bool onScreen() const;

private:
    class Container;
    friend class Container;

    void draw(float surfaceScale);
    void touchBegan(float x, float y);
    void touchEnded(float x, float y);
    void takeOffScreen();
    bool inDoneButton(float x, float y) const;

    CCWeakPtr<WebViewLayer> mLayerWebView;
    std::unique_ptr<Container> mView;
    std::unique_ptr<host::WebView> mWebView;
    CCRect mViewFrame;
    CCRect mWebViewFrame;
    CCRect mToolbarFrame;
    BarStyle mBarStyle = BarStyle::Default;
    BarButtonItem mBackButton;
    BarButtonItem mTitle;
    BarButtonItem flexibleSpace;
    std::vector<BarButtonItem> mToolbarItems;
    EAGLView* mSuperview = nullptr;
    bool mPressingDone = false;

    // The engine's nodes that draw the container; made on the first draw, in the GL context.
    CCRefPtr<CCLayerColor> mBarNode;
    CCRefPtr<CCLayerColor> mPageNode;
    CCRefPtr<CCLabelTTF> mDoneLabel;
    CCRefPtr<CCLabelTTF> mTitleLabel;
};

}  // namespace tessera
