#pragma once

#include <string>

#include "platform/host/interfaces/QrScannerHost.h"

namespace tessera {

// The QR scanner's hand-off to the scripts: presents the scanner screen (the host's QrScannerHost) over the
// game's view controller and, as the screen's delegate, hands a decoded text to the global Lua function
// ApplicationScannerResult as one string argument (passed as data, never compiled). A cancel reaches no
// script. Made with new for each opening; openScanner hands the object to the scanner, which keeps it for
// the rest of the run (never delete it). Answers arrive on a later turn of the frame loop, never inside
// openScanner. Main thread only.
class ZXingController : public host::QrScannerDelegate {
public:
    // The scanner's displayed message: the first line, a carriage return, the second line. It is also the key
    // of its translation in the bundle's table.
    static constexpr const char* kPrompt = "请扫描Quorvane的登陆二维码\r（Ostmere126,61找Pellowisp获取）";

    // Presents the scanner with one reader (QR codes). Nothing happens without a launched game view to
    // present on, or while a scanner is already shown (logged).
    void openScanner();
    // Dismisses the scanner, then calls ApplicationScannerResult(text) on the default Lua engine's stack.
    void zxingControllerDidScanResult(const std::string& text);
    // Dismisses the scanner; nothing reaches the scripts.
    void zxingControllerDidCancel();

    // host::QrScannerDelegate
    void didScanResult(const std::string& text) override { zxingControllerDidScanResult(text); }
    void didCancel() override { zxingControllerDidCancel(); }
};

}  // namespace tessera
