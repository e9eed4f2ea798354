/*
 * Drives the QR scanner end to end on a launched headless device. A helper draws QR codes into PNG
 * files, and the file scanner installed by the host is pointed at a file or a folder. Each opening
 * goes through a fresh controller and is answered on the next turn. The fixture replaces the
 * scripts' ApplicationScannerResult with a Lua function that adds one record per call to a global
 * table, which calls() and callField() read back while keeping the Lua stack balanced. The tests
 * cover exact delivery of odd texts, cancels, unreadable files, folders read in name order, a
 * missing or failing script function, and the window scanner that waits for a dropped file.
 */
#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/headless/FileQrScanner.h"
#include "platform/host/linux/PngFile.h"
#include "platform/host/window/SdlQrScanner.h"
#include "platform/services/ZXingController.h"
#include "scripting/CCLuaEngine.h"
#include "tests/platform/ServicesFixture.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// The QR code of `text` drawn black on white, 4 pixels a module with a 4-module quiet zone, as a PNG file.
std::string writeQrPng(const test::TempFolder& folder, const std::string& name, const std::string& text) {
    // The returned matrix is the module grid. Each module is then drawn as a kPixels square, so a
    // 29-module-wide matrix becomes a 116-pixel-wide image.
    ZXing::BitMatrix modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                   .setEncoding(ZXing::CharacterSet::UTF8)
                                   .setMargin(4)
                                   .encode(text, 0, 0);
    constexpr int kPixels = 4;
    const int w = modules.width() * kPixels, h = modules.height() * kPixels;
    // Every byte starts at 255, so the image begins opaque white. Dark modules later clear only
    // the three colour channels and leave alpha at 255.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (modules.get(x / kPixels, y / kPixels))
                for (int c = 0; c < 3; ++c)
                    rgba[(static_cast<size_t>(y) * w + x) * 4 + c] = 0;
    std::string path = folder.at(name);
    // EXPECT rather than ASSERT is used because the helper returns a value, so a failed write is
    // reported and the path is still returned.
    EXPECT_TRUE(host::writeRGBAPng(path, w, h, rgba));
    return path;
}

// Writes a 64 by 64 opaque white image with no dark pixel at all, for the case where a readable
// image must hold no code.
std::string whitePng(const test::TempFolder& folder, const std::string& name) {
    std::string path = folder.at(name);
    EXPECT_TRUE(host::writeRGBAPng(path, 64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)));
    return path;
}

// A launched headless device whose Lua state records each ApplicationScannerResult call: its arguments'
// count, and the first argument's type and value.
class ScannerTest : public test::ShellTest {
protected:
    void SetUp() override {
        ::unsetenv(host::FileQrScanner::kSourceSetting);
        ShellTest::SetUp();
        ASSERT_TRUE(launch());
        scanner = hostPlatform().fileScanner();
        stack = CCLuaEngine::defaultEngine()->getLuaStack();
        L = stack->getLuaState();
        // Wrapping ... in parentheses keeps only the first argument, so kind and text describe it
        // alone while n counts all arguments. A delivery of two values would show n = 2.
        ASSERT_EQ(luaL_dostring(
                      L, "calls = {}\n"
                         "function ApplicationScannerResult(...)\n"
                         "  calls[#calls + 1] = {n = select('#', ...), kind = type((...)), text = (...)}\n"
                         "end"),
                  0);
    }

    int calls() {
        lua_getglobal(L, "calls");
        // The length of the calls table is the number of deliveries so far. The pop leaves the
        // stack as it was found.
        int n = static_cast<int>(lua_objlen(L, -1));
        lua_pop(L, 1);
        return n;
    }
    // Field of call i (1-based) as a string.
    std::string callField(int i, const char* field) {
        lua_getglobal(L, "calls");
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, field);
        size_t len = 0;
        // lua_tolstring also turns the number n into text, which is why the tests compare n with
        // "1". A nil field gives a null pointer and is reported as <nil>.
        const char* s = lua_tolstring(L, -1, &len);
        std::string out = s ? std::string(s, len) : std::string("<nil>");
        // Three values were pushed: the table, the record and the field.
        lua_pop(L, 3);
        return out;
    }
    // Opens a scanner as the services facade does: a new controller each time.
    void open() { (new ZXingController())->openScanner(); }

    host::FileQrScanner* scanner = nullptr;
    CCLuaStack* stack = nullptr;
    lua_State* L = nullptr;
    test::TempFolder images;
};

TEST_F(ScannerTest, ADecodedTextReachesTheScriptsExactlyAsOneStringOnTheNextTurn) {
    // The texts hold quotes, backslashes, every kind of line break, Lua long-bracket and comment
    // syntax, and multibyte UTF-8. Any delivery that built script source from the text, rather
    // than passing it as a value, would change or break at least one of them.
    const std::vector<std::string> texts = {
        "login:4f2a-77c1",
        "it's \"quoted\" and 'single'",
        "back\\slash \\' \\\" \\n stays",
        "two\nlines\r\nand a\rreturn",
        "]] ') end os.exit(1) --[[",
        "扫码登录 token=\xE2\x9C\x93",
    };
    int expected = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        scanner->setSource(writeQrPng(images, "code" + std::to_string(expected) + ".png", text));
        // The stack height before the opening is compared after the delivery, to catch values left
        // on the Lua stack.
        const int top = lua_gettop(L);
        open();
        ASSERT_TRUE(scanner->isPresented());
        EXPECT_EQ(scanner->prompt(), ZXingController::kPrompt);
        EXPECT_EQ(calls(), expected) << "nothing reaches the scripts inside openScanner";
        // Decoding and delivery happen on this following turn, not inside openScanner.
        turns(1);
        ASSERT_EQ(calls(), ++expected);
        EXPECT_EQ(callField(expected, "n"), "1");
        EXPECT_EQ(callField(expected, "kind"), "string");
        EXPECT_EQ(callField(expected, "text"), text);
        EXPECT_FALSE(scanner->isPresented()) << "the scanner is dismissed";
        EXPECT_EQ(lua_gettop(L), top);
    }
    EXPECT_EQ(std::string(ZXingController::kPrompt),
              "请扫描Quorvane的登陆二维码\r（Ostmere126,61找Pellowisp获取）");
}

TEST_F(ScannerTest, ACancelReachesNoScriptAndTheScannerOpensAgainAfterwards) {
    // No image named: the screen is cancelled.
    testing::internal::CaptureStdout();
    // With no source set, the next turn cancels. The captured output must name the unset setting
    // once and show the prompt once.
    open();
    turns(1);
    std::vector<std::string> out = test::outputLines(testing::internal::GetCapturedStdout());
    EXPECT_EQ(calls(), 0);
    EXPECT_FALSE(scanner->isPresented());
    EXPECT_EQ(test::linesWith(out, "TESSERA_SCANNER_IMAGE").size(), 1u);
    EXPECT_EQ(test::linesWith(out, "scanner: shown with the prompt").size(), 1u);

    // The delegate's own cancel, straight from the screen.
    ZXingController* controller = new ZXingController();
    controller->openScanner();
    // The delegate's cancel dismisses at once, and the two turns afterwards show that nothing is
    // delivered later.
    controller->zxingControllerDidCancel();
    EXPECT_FALSE(scanner->isPresented());
    turns(2);
    EXPECT_EQ(calls(), 0);

    // One scanner at a time: a second opening while one is shown presents nothing more.
    scanner->setSource(writeQrPng(images, "a.png", "after"));
    open();
    // The second call finds a scanner already shown. The three prompts counted are the cancelled
    // opening, the controller opened directly, and the first of this pair.
    open();
    turns(1);
    ASSERT_EQ(calls(), 1);
    EXPECT_EQ(callField(1, "text"), "after");
    EXPECT_EQ(scanner->promptsShown().size(), 3u);
}

TEST_F(ScannerTest, FilesThatAreNotImagesOrHoldNoCodeCancelWithALogLine) {
    struct Case {
        std::string path;
        const char* reason;
    };
    // Reads the bytes of a valid code image; half of them are written below as a truncated file.
    std::string png = test::readFileBytes(writeQrPng(images, "whole.png", "cut short"));
    const std::vector<Case> cases = {
        {images.write("notes.png", "just some text, no picture"), "is not an image"},
        {images.write("empty.png", ""), "is empty"},
        {images.write("cut.png", png.substr(0, png.size() / 2)), "is not an image"},
        {whitePng(images, "blank.png"), "holds no QR code"},
        {images.at("missing.png"), "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string& path = c.path;
        scanner->setSource(path);
        open();
        // Capture starts after the opening, so only the lines of the turn that reads the file are
        // checked. Each case must log exactly one line of the form "scanner: <path> <reason>".
        testing::internal::CaptureStdout();
        turns(1);
        std::vector<std::string> out = test::outputLines(testing::internal::GetCapturedStdout());
        EXPECT_EQ(calls(), 0);
        EXPECT_FALSE(scanner->isPresented());
        std::vector<std::string> lines =
            test::linesWith(out, std::string("scanner: ") + path + " " + c.reason);
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST_F(ScannerTest, AFolderGivesItsImagesInNameOrderOnePerOpening) {
    test::TempFolder folder;
    // Written second but named first: the folder is read in name order, not in writing order.
    writeQrPng(folder, "2-second.png", "second");
    writeQrPng(folder, "1-first.png", "first");
    scanner->setSource(folder.path());
    for (int i = 0; i < 3; ++i) {
        open();
        turns(1);
    }
    ASSERT_EQ(calls(), 2) << "the third opening finds no image left and is cancelled";
    EXPECT_EQ(callField(1, "text"), "first");
    EXPECT_EQ(callField(2, "text"), "second");
}

TEST_F(ScannerTest, WithoutTheScriptsFunctionTheResultIsDroppedSafely) {
    // With the global removed, the result has nowhere to go. The checks are that the scanner is
    // still dismissed and the Lua stack height is unchanged.
    ASSERT_EQ(luaL_dostring(L, "ApplicationScannerResult = nil"), 0);
    scanner->setSource(writeQrPng(images, "code.png", "nobody listens"));
    const int top = lua_gettop(L);
    open();
    turns(1);
    EXPECT_FALSE(scanner->isPresented());
    EXPECT_EQ(lua_gettop(L), top);
    // A function that fails is reported as the engine reports any failed call, and the run goes on.
    ASSERT_EQ(luaL_dostring(L, "function ApplicationScannerResult(t) error('refused ' .. t) end"), 0);
    // The failing function's error must not leave values on the stack or keep the scanner shown.
    open();
    turns(1);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_FALSE(scanner->isPresented());
}

TEST_F(ScannerTest, TheWindowsScannerWaitsForADroppedImage) {
    // This scanner is made here rather than taken from the host, so it is driven by hand through
    // fileDropped and pump.
    host::SdlQrScanner window;
    ASSERT_TRUE(window.source().empty());
    // Not opened through openScanner, so this test owns it.
    auto owned = std::make_unique<ZXingController>();
    ZXingController* controller = owned.get();
    // A drop while nothing is shown is ignored; otherwise the "too early" text would be delivered
    // after present.
    window.fileDropped(writeQrPng(images, "early.png", "too early"));  // nothing shown yet: ignored
    ASSERT_TRUE(window.present(controller, ZXingController::kPrompt));
    for (int i = 0; i < 3; ++i)
        window.pump();
    EXPECT_TRUE(window.isPresented()) << "no answer before a file is dropped";
    window.fileDropped(writeQrPng(images, "dropped.png", "dropped \"code\""));
    EXPECT_EQ(calls(), 0) << "the drop is scanned on the next pump";
    // The dropped file is scanned and delivered only here, during the pump.
    window.pump();
    ASSERT_EQ(calls(), 1);
    EXPECT_EQ(callField(1, "text"), "dropped \"code\"");
    // The controller dismissed the installed scanner, not this one; a dropped file that is no image cancels.
    window.dismiss();
    ASSERT_TRUE(window.present(controller, ZXingController::kPrompt));
    window.fileDropped(images.write("text.png", "no image"));
    // The drop that is no image cancels on this pump, so the count stays at the one earlier
    // delivery.
    window.pump();
    EXPECT_EQ(calls(), 1);
    window.dismiss();
}

}  // namespace
