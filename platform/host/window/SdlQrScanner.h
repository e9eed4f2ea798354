#pragma once

#include <string>

#include "platform/host/headless/FileQrScanner.h"

namespace tessera::host {

// The window's scanner: with TESSERA_SCANNER_IMAGE set it answers from that source as the headless one does;
// otherwise it puts the prompt in the window's title and waits for the person to drop an image file on the
// window (SDL_DROPFILE), which it scans on the next pump. A drop while no scanner is shown is ignored.
class SdlQrScanner : public FileQrScanner {
public:
    bool present(QrScannerDelegate* delegate, const std::string& prompt) override;
    void dismiss() override;
    void pump() override;
    // From the window's events.
    void fileDropped(const std::string& path);

private:
    std::string m_dropped;
    std::string m_savedTitle;
    bool m_titleSet = false;
};

}  // namespace tessera::host
