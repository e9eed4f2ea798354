#pragma once

#include <memory>
#include <string>

namespace tessera::host {

// A loading failure as the platform's URL system numbers it.
struct WebLoadError {
    static constexpr int kCancelled = -999;  // a new load or stopLoading replaced this one
    static constexpr int kUnknown = -1;
    static constexpr int kBadURL = -1000;  // the text does not form a URL
    static constexpr int kTimedOut = -1001;
    static constexpr int kUnsupportedURL = -1002;  // not http or https
    static constexpr int kCannotFindHost = -1003;
    static constexpr int kCannotConnectToHost = -1004;
    static constexpr int kNetworkConnectionLost = -1005;
    int code = kUnknown;
    std::string description;
};

// Loading events of a web view, on the main thread from the host's pump, never from inside a call made on the
// web view.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad() = 0;
    virtual void webViewDidFinishLoad() = 0;
    virtual void webViewDidFailLoad(const WebLoadError& error) = 0;
};

// A page in a web view. Linux has no web view to lay over the game: the stand-in fetches the page (http and
// https only) to report the loading events, and renders no HTML; what the page looks like is drawn by its
// owner. An answer with any HTTP status counts as loaded, as a browser shows the server's error page.
class WebView {
public:
    virtual ~WebView() = default;
    // Not owned; null stops the events. Cleared before the delegate goes.
    virtual void setDelegate(WebViewDelegate* delegate) = 0;
    // Starts loading the URL text; a load still under way is cancelled first (its failure, code -999, reaches
    // the delegate). Events follow on later pumps.
    virtual void loadRequest(const std::string& url) = 0;
    // Cancels the load under way (code -999 to the delegate); nothing when none is.
    virtual void stopLoading() = 0;
    virtual bool isLoading() const = 0;
    // Whether the page takes touches; touches reach it through touch() only while on.
    virtual void setUserInteractionEnabled(bool on) = 0;
    virtual bool userInteractionEnabled() const = 0;
    // A touch on the page (points in the page, origin top left); recorded, nothing else happens.
    virtual void touch(float x, float y) = 0;
    virtual int touchesTaken() const = 0;
    // The URL of the last loadRequest.
    virtual const std::string& url() const = 0;
};

// Makes web views and moves their loads on between frames. The web views it makes must go before it does;
// one still alive then stops loading and reports nothing more.
class WebViewHost {
public:
    virtual ~WebViewHost() = default;
    virtual std::unique_ptr<WebView> makeWebView() = 0;
    // Between frames: moves every load on without waiting and delivers the events that are due.
    virtual void pump() = 0;
    // Web views alive now.
    virtual size_t liveWebViews() const = 0;
};

}  // namespace tessera::host
