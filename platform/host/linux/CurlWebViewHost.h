#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/interfaces/WebViewHost.h"

typedef void CURLM;

namespace tessera::host {

struct CurlLibrary;

// Web views whose pages are fetched with libcurl's multi interface (loaded with the first page fetched;
// without it every page fails as an unreachable one does), moved on by pump without ever waiting:
// http and https only (redirects too), at most 60 seconds a page, the body counted and dropped. Curl's
// failures map to the platform's codes (refused connection -1004, unknown host -1003, time-out -1001, a
// dropped connection -1005, anything else -1). The headless back-end's web views.
class CurlWebViewHost : public WebViewHost {
public:
    CurlWebViewHost();
    ~CurlWebViewHost() override;
    CurlWebViewHost(const CurlWebViewHost&) = delete;
    CurlWebViewHost& operator=(const CurlWebViewHost&) = delete;

    std::unique_ptr<WebView> makeWebView() override;
    void pump() override;
    size_t liveWebViews() const override { return m_pages.size(); }

    // Every URL a page started fetching, in order.
    const std::vector<std::string>& fetched() const { return m_fetched; }

protected:
    // A page starts fetching an http or https URL.
    virtual void fetchStarted(const std::string& url) {}

private:
    class Page;
    friend class Page;
    bool alive(const Page* page) const;
    // The transfer set, made on first use (which loads curl); null when curl is missing or cannot make one.
    CURLM* multi();

    const CurlLibrary* m_curl = nullptr;  // set with the transfer set
    CURLM* m_multi = nullptr;
    std::vector<Page*> m_pages;  // not owned; each page removes itself
    std::vector<std::string> m_fetched;
};

}  // namespace tessera::host
