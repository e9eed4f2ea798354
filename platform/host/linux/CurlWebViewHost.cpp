#include "platform/host/linux/CurlWebViewHost.h"

#include <algorithm>
#include <deque>

#include "engine/base/CCLog.h"
#include "platform/host/linux/CurlLibrary.h"
#include "platform/host/interfaces/UrlOpener.h"

namespace tessera::host {

namespace {

constexpr long kPageSeconds = 60;

WebLoadError errorOf(const CurlLibrary& curl, CURLcode result) {
    WebLoadError e;
    e.description = curl.easy_strerror(result);
    switch (result) {
    case CURLE_COULDNT_CONNECT:
        e.code = WebLoadError::kCannotConnectToHost;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        e.code = WebLoadError::kCannotFindHost;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        e.code = WebLoadError::kTimedOut;
        break;
    case CURLE_URL_MALFORMAT:
        e.code = WebLoadError::kBadURL;
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        e.code = WebLoadError::kUnsupportedURL;
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        e.code = WebLoadError::kNetworkConnectionLost;
        break;
    default:
        e.code = WebLoadError::kUnknown;
        break;
    }
    return e;
}

size_t dropBody(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

class CurlWebViewHost::Page : public WebView {
public:
    explicit Page(CurlWebViewHost* host) : m_host(host) {}

    ~Page() override {
        endTransfer();
        if (m_host)
            m_host->m_pages.erase(std::remove(m_host->m_pages.begin(), m_host->m_pages.end(), this),
                                  m_host->m_pages.end());
    }

    void setDelegate(WebViewDelegate* delegate) override { m_delegate = delegate; }

    void loadRequest(const std::string& url) override {
        stopLoading();
        m_url = url;
        m_events.push_back({Event::Start, {}});
        std::string scheme;
        if (!parseUrlScheme(url, &scheme)) {
            m_events.push_back({Event::Fail, {WebLoadError::kBadURL, "the text does not form a URL"}});
            return;
        }
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (scheme != "http" && scheme != "https") {
            m_events.push_back(
                {Event::Fail, {WebLoadError::kUnsupportedURL, "only http and https pages load"}});
            return;
        }
        if (!m_host) {
            m_events.push_back({Event::Fail, {WebLoadError::kUnknown, "the web view host is gone"}});
            return;
        }
        // The transfer set first: it loads curl, and without it no handle can be made.
        CURLM* multi = m_host->multi();
        const CurlLibrary* curl = m_host->m_curl;
        CURL* easy = multi ? curl->easy_init() : nullptr;
        if (!easy) {
            m_events.push_back({Event::Fail, {WebLoadError::kUnknown, "no transfer could be made"}});
            return;
        }
        curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl->easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_TIMEOUT, kPageSeconds);
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &dropBody);
        curl->easy_setopt(easy, CURLOPT_PRIVATE, static_cast<void*>(this));
        if (curl->multi_add_handle(multi, easy) != CURLM_OK) {
            curl->easy_cleanup(easy);
            m_events.push_back({Event::Fail, {WebLoadError::kUnknown, "the transfer could not start"}});
            return;
        }
        m_easy = easy;
        m_host->m_fetched.push_back(url);
        m_host->fetchStarted(url);
    }

    void stopLoading() override {
        if (!m_easy)
            return;
        endTransfer();
        m_events.push_back({Event::Fail, {WebLoadError::kCancelled, "cancelled"}});
    }

    bool isLoading() const override { return m_easy != nullptr; }
    void setUserInteractionEnabled(bool on) override { m_interaction = on; }
    bool userInteractionEnabled() const override { return m_interaction; }
    void touch(float, float) override {
        if (m_interaction)
            ++m_touches;
    }
    int touchesTaken() const override { return m_touches; }
    const std::string& url() const override { return m_url; }

    // The multi handle says the transfer ended.
    void transferDone(const CurlLibrary& curl, CURLcode result) {
        endTransfer();
        if (result == CURLE_OK)
            m_events.push_back({Event::Finish, {}});
        else
            m_events.push_back({Event::Fail, errorOf(curl, result)});
    }

    // The host goes first: nothing more happens.
    void detach() {
        endTransfer();
        m_host = nullptr;
        m_events.clear();
    }

    // Hands out one due event; false when none is.
    bool deliverOne() {
        if (m_events.empty())
            return false;
        Event e = m_events.front();
        m_events.pop_front();
        WebViewDelegate* delegate = m_delegate;
        if (!delegate)
            return true;
        // The delegate may destroy this page; nothing here is touched after the call.
        switch (e.kind) {
        case Event::Start:
            delegate->webViewDidStartLoad();
            break;
        case Event::Finish:
            delegate->webViewDidFinishLoad();
            break;
        case Event::Fail:
            delegate->webViewDidFailLoad(e.error);
            break;
        }
        return true;
    }

private:
    struct Event {
        enum Kind { Start, Finish, Fail } kind;
        WebLoadError error;
    };

    // A handle exists only once curl is loaded.
    void endTransfer() {
        if (!m_easy)
            return;
        const CurlLibrary* curl = curlLibrary();
        if (m_host)
            curl->multi_remove_handle(m_host->m_multi, m_easy);
        curl->easy_cleanup(m_easy);
        m_easy = nullptr;
    }

    CurlWebViewHost* m_host;
    WebViewDelegate* m_delegate = nullptr;
    CURL* m_easy = nullptr;
    std::deque<Event> m_events;
    std::string m_url;
    bool m_interaction = true;
    int m_touches = 0;
};

CurlWebViewHost::CurlWebViewHost() = default;

CURLM* CurlWebViewHost::multi() {
    // Made on the first page fetched: a run that opens no page never sets up curl and its TLS library.
    if (!m_multi) {
        m_curl = curlLibrary();
        if (!m_curl)
            return nullptr;  // the loader said why
        m_multi = m_curl->multi_init();
        if (!m_multi)
            CCLog("web view: no transfer set could be made; the page fails to load");
    }
    return m_multi;
}

CurlWebViewHost::~CurlWebViewHost() {
    for (Page* page : m_pages)
        page->detach();
    m_pages.clear();
    if (m_multi)
        m_curl->multi_cleanup(m_multi);
}

std::unique_ptr<WebView> CurlWebViewHost::makeWebView() {
    auto page = std::make_unique<Page>(this);
    m_pages.push_back(page.get());
    return page;
}

bool CurlWebViewHost::alive(const Page* page) const {
    return std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end();
}

void CurlWebViewHost::pump() {
    if (m_multi) {
        int running = 0;
        m_curl->multi_perform(m_multi, &running);
        // A few more steps while sockets are ready at once (a connection made, a request to send): a page
        // then needs fewer frames, and the zero time-out never holds the frame up.
        for (int step = 0; step < 4 && running > 0; ++step) {
            int ready = 0;
            if (m_curl->multi_poll(m_multi, nullptr, 0, 0, &ready) != CURLM_OK || ready == 0)
                break;
            m_curl->multi_perform(m_multi, &running);
        }
        int left = 0;
        while (CURLMsg* message = m_curl->multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            void* owner = nullptr;
            m_curl->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            CURLcode result = message->data.result;
            // The page removes and frees the handle: the message is not read after this.
            static_cast<Page*>(owner)->transferDone(*m_curl, result);
        }
    }
    // Delegates may close pages (or open new ones) from their events: the pages of this pump are a copy, and
    // each is checked to be alive before every event it hands out.
    std::vector<Page*> pages = m_pages;
    for (Page* page : pages)
        while (alive(page) && page->deliverOne()) {
        }
}

}  // namespace tessera::host
