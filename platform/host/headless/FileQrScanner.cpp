/*
 * Answers QR scanner presentations from image files instead of a camera. present records the
 * delegate and prompt and marks an answer as due. The next pump picks the image through nextImage,
 * decodes it in answerFrom and calls the delegate back once. It clears the due flag, so later
 * pumps do nothing until the next present.
 */
#include "platform/host/headless/FileQrScanner.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/base/CCLog.h"
#include "platform/host/interfaces/HostSettings.h"
#include "platform/host/linux/QrImageDecoder.h"

namespace tessera::host {

namespace fs = std::filesystem;

FileQrScanner::FileQrScanner() : m_source(hostSetting(kSourceSetting, "")) {}

void FileQrScanner::setSource(const std::string& path) {
    m_source = path;
    m_folderPosition = 0;
}

bool FileQrScanner::present(QrScannerDelegate* delegate, const std::string& prompt) {
    // Only one presentation at a time: a second present fails until dismiss clears the delegate,
    // and a null delegate fails without a log.
    if (m_delegate) {
        CCLog("scanner: already shown; a second one is not opened");
        return false;
    }
    if (!delegate)
        return false;
    m_delegate = delegate;
    m_prompt = prompt;
    m_promptsShown.push_back(prompt);
    m_answerDue = true;
    CCLog("scanner: shown with the prompt \"%s\"", prompt.c_str());
    return true;
}

void FileQrScanner::dismiss() {
    m_delegate = nullptr;
    m_prompt.clear();
    m_answerDue = false;
}

std::string FileQrScanner::nextImage() {
    if (m_source.empty()) {
        CCLog("scanner: no image to scan (the setting %s names none)", kSourceSetting);
        return "";
    }
    std::error_code ec;
    // A path that cannot be examined counts as a file, so its decode fails later and the delegate
    // gets a cancel.
    if (!fs::is_directory(m_source, ec))
        return m_source;
    std::vector<std::string> files;
    for (fs::directory_iterator it(m_source, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path().string());
    // Sorting by full path gives name order, and the folder is listed again on each call. Example:
    // a.png and b.png give a.png first, then b.png, then an empty path.
    std::sort(files.begin(), files.end());
    if (m_folderPosition >= files.size()) {
        CCLog("scanner: no image left in %s", m_source.c_str());
        return "";
    }
    return files[m_folderPosition++];
}

void FileQrScanner::answerFrom(const std::string& path) {
    // The flag is cleared before any callback and the delegate is held locally, so a delegate that
    // dismisses inside its callback is still answered exactly once.
    QrScannerDelegate* delegate = m_delegate;
    m_answerDue = false;
    if (!delegate)
        return;
    std::string text, reason;
    if (path.empty()) {
        delegate->didCancel();
        return;
    }
    if (!decodeQrImageFile(path, &text, &reason)) {
        CCLog("scanner: %s %s; cancelled", path.c_str(), reason.c_str());
        delegate->didCancel();
        return;
    }
    CCLog("scanner: read a code of %zu bytes from %s", text.size(), path.c_str());
    delegate->didScanResult(text);
}

void FileQrScanner::pump() {
    if (m_delegate && m_answerDue)
        answerFrom(nextImage());
}

}  // namespace tessera::host
