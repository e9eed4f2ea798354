/*
 * Answers a QR scan from an image file the person drops on the window, unless an image source is
 * configured, in which case the file scanner's own path answers. present puts the prompt in the
 * window title and keeps the old title; fileDropped only stores the path, and the next pump scans
 * it, so the scan runs in pump rather than while window events are handled. dismiss clears any
 * pending drop and restores the title.
 */
#include "platform/host/window/SdlQrScanner.h"

#include "engine/base/CCLog.h"
#include "platform/host/window/SdlLibrary.h"

namespace tessera::host {

bool SdlQrScanner::present(QrScannerDelegate* delegate, const std::string& prompt) {
    if (!FileQrScanner::present(delegate, prompt))
        return false;
    // A configured source is answered by the base scanner, so the title and the drop path are left
    // untouched.
    if (!m_source.empty())
        return true;
    // Nothing to scan until the person drops an image: the prompt goes where the person looks.
    m_answerDue = false;
    // A drop left from an earlier prompt is discarded, so only a file dropped after this prompt is
    // scanned.
    m_dropped.clear();
    const SdlFunctions* f = sdl();
    if (SDL_Window* window = f ? f->GL_GetCurrentWindow() : nullptr) {
        m_savedTitle = f->GetWindowTitle(window);
        m_titleSet = true;
        std::string title = prompt + " (drop an image of the code on this window)";
        // Line breaks in the prompt become spaces so the title stays on one line.
        for (char& c : title)
            if (c == '\r' || c == '\n')
                c = ' ';
        f->SetWindowTitle(window, title.c_str());
    }
    CCLog("scanner: drop an image of the code on the window");
    return true;
}

void SdlQrScanner::dismiss() {
    FileQrScanner::dismiss();
    m_dropped.clear();
    if (m_titleSet) {
        // The title was set through the library, so it is loaded.
        const SdlFunctions* f = sdl();
        if (SDL_Window* window = f->GL_GetCurrentWindow())
            f->SetWindowTitle(window, m_savedTitle.c_str());
        m_titleSet = false;
    }
}

void SdlQrScanner::fileDropped(const std::string& path) {
    if (!m_delegate) {
        CCLog("scanner: %s dropped while no scanner is shown; ignored", path.c_str());
        return;
    }
    m_dropped = path;
}

void SdlQrScanner::pump() {
    if (!m_delegate)
        return;
    if (!m_dropped.empty()) {
        // The path is copied and cleared before answerFrom, so each drop is answered once.
        std::string path = m_dropped;
        m_dropped.clear();
        answerFrom(path);
        return;
    }
    // With no drop pending, the base pump handles any configured source.
    FileQrScanner::pump();
}

}  // namespace tessera::host
