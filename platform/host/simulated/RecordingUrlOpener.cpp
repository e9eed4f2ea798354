/*
 * Maps lower-cased URL schemes to handlers and answers open requests from that map. It records
 * every canOpenURL question and each URL actually opened.
 */
#include "platform/host/simulated/RecordingUrlOpener.h"

#include <algorithm>
#include <cctype>

namespace tessera::host {

namespace {
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

void RecordingUrlOpener::addScheme(const std::string& scheme, Handler handler) {
    m_schemes[lowerCase(scheme)] = std::move(handler);
}

void RecordingUrlOpener::removeScheme(const std::string& scheme) { m_schemes.erase(lowerCase(scheme)); }

const RecordingUrlOpener::Handler* RecordingUrlOpener::handlerOf(const std::string& url) const {
    std::string scheme;
    // A URL whose scheme cannot be parsed has no handler.
    if (!parseUrlScheme(url, &scheme))
        return nullptr;
    auto found = m_schemes.find(lowerCase(scheme));
    return found == m_schemes.end() ? nullptr : &found->second;
}

bool RecordingUrlOpener::canOpenURL(const std::string& url) {
    // The question is recorded before the lookup, so unparsable URLs are recorded too.
    m_asked.push_back(url);
    return handlerOf(url) != nullptr;
}

bool RecordingUrlOpener::openURL(const std::string& url) {
    const Handler* handler = handlerOf(url);
    if (!handler)
        return false;
    m_opened.push_back(url);
    // A copy: the handler may add or remove schemes while it runs.
    Handler run = *handler;
    // A scheme added without a handler still counts as installed: the URL is recorded and true
    // returned, with nothing run.
    if (run)
        run(url);
    return true;
}

}  // namespace tessera::host
