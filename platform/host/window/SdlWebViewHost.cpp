/*
 * Opens each fetched page in the desktop browser and collects finished launchers on each pump.
 */
#include "platform/host/window/SdlWebViewHost.h"

namespace tessera::host {

void SdlWebViewHost::pump() {
    CurlWebViewHost::pump();
    m_browser.reap();
}

void SdlWebViewHost::fetchStarted(const std::string& url) { m_browser.open(url); }

}  // namespace tessera::host
