#pragma once

#include <string>

namespace tessera::host {

// What the scanner screen reports: one decoded text or a cancel, on the main thread, from the scanner's pump
// (never from inside present).
class QrScannerDelegate {
public:
    virtual ~QrScannerDelegate() = default;
    // The text of the code as decoded (UTF-8; any bytes, line breaks and quotes included).
    virtual void didScanResult(const std::string& text) = 0;
    virtual void didCancel() = 0;
};

// The camera QR-code scanner screen. Linux has no camera: the stand-ins decode image files with zxing (QR
// codes only). Presenting shows the prompt and looks for a code; the answer reaches the delegate on a later
// pump, and the delegate then dismisses the screen. Main thread only.
class QrScannerHost {
public:
    virtual ~QrScannerHost() = default;
    // Shows the screen with the prompt (logged). False, with a log line, while a screen is already shown.
    // The delegate is not owned and must outlive the screen or dismiss it.
    virtual bool present(QrScannerDelegate* delegate, const std::string& prompt) = 0;
    // Takes the screen away; no answer is delivered afterwards.
    virtual void dismiss() = 0;
    virtual bool isPresented() const = 0;
    // The prompt of the screen shown now (empty when none).
    virtual const std::string& prompt() const = 0;
    // Between frames: delivers an answer that is ready.
    virtual void pump() = 0;
};

}  // namespace tessera::host
