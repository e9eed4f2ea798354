#pragma once

#include "platform/host/linux/CurlWebViewHost.h"
#include "platform/host/window/SystemBrowser.h"

namespace tessera::host {

// The window's web views: fetched as the headless ones are (for the loading events), and each page is also
// handed to the desktop's browser, where the person reads it.
class SdlWebViewHost : public CurlWebViewHost {
public:
    void pump() override;

protected:
    void fetchStarted(const std::string& url) override;

private:
    SystemBrowser m_browser;
};

}  // namespace tessera::host
