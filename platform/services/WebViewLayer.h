#pragma once

#include <memory>

#include "engine/CCLayer.h"

namespace tessera {

class CCWebViewIos;

// The in-game web page's place in the scene: an engine layer that draws nothing and ties the page's lifetime
// to the scene. It owns its page (CCWebViewIos) and destroys it with itself, which takes the page off the
// screen, so a scene replaced under an open page closes the page. Main thread only.
class WebViewLayer : public CCLayer {
public:
    // Autoreleased, after init; null when init fails.
    static WebViewLayer* create();
    bool init() override;
    ~WebViewLayer() override;

    // Takes the page over (a page already held is destroyed first).
    void setWebView(std::unique_ptr<CCWebViewIos> page);
    CCWebViewIos* webView() const { return m_page.get(); }

private:
    std::unique_ptr<CCWebViewIos> m_page;
};

// Opens the page at `url` (UTF-8) under the toolbar titled `title` (UTF-8) over the running scene: a new
// WebViewLayer sized to the GL view's frame in pixels (halved on a content scale of exactly 2), its page
// built and loading, the layer added at (0, 0) to the running scene. Nothing is opened without a running
// scene or a GL view (logged). A null text counts as empty (an empty URL fails to load).
void openInnerWebPage(const char* url, const char* title);

}  // namespace tessera
