#pragma once

#include <string>
#include <vector>

#include "platform/host/interfaces/QrScannerHost.h"

namespace tessera::host {

// The headless scanner: it "sees" image files. The source is a file or a folder, named by the setting
// TESSERA_SCANNER_IMAGE or by setSource. A file is scanned at every presentation; a folder gives its files in
// name order, one per presentation. On the first pump after present, the image's QR code goes to the
// delegate as a result; without a source, with no file left, or when the file is not an image or holds no
// code, the delegate gets a cancel and the log says why. Every prompt shown is kept.
class FileQrScanner : public QrScannerHost {
public:
    static constexpr const char* kSourceSetting = "TESSERA_SCANNER_IMAGE";

    FileQrScanner();
    // A file or folder; empty for none. Folder positions start again at the first file.
    void setSource(const std::string& path);
    const std::string& source() const { return m_source; }

    bool present(QrScannerDelegate* delegate, const std::string& prompt) override;
    void dismiss() override;
    bool isPresented() const override { return m_delegate != nullptr; }
    const std::string& prompt() const override { return m_prompt; }
    void pump() override;

    const std::vector<std::string>& promptsShown() const { return m_promptsShown; }

protected:
    // The file to scan now; empty (with the reason logged) when there is none.
    std::string nextImage();
    // Decodes `path` (empty: no image) and answers the delegate; the screen stays until the delegate
    // dismisses it.
    void answerFrom(const std::string& path);

    QrScannerDelegate* m_delegate = nullptr;
    std::string m_prompt;
    std::string m_source;
    bool m_answerDue = false;

private:
    size_t m_folderPosition = 0;
    std::vector<std::string> m_promptsShown;
};

}  // namespace tessera::host
