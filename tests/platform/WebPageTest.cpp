#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCLayer.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "platform/CCEGLView.h"
#include "platform/EAGLView.h"
#include "platform/host/linux/CurlLibrary.h"
#include "platform/host/linux/CurlWebViewHost.h"
#include "platform/host/headless/HeadlessEventSource.h"
#include "platform/host/window/SdlWebViewHost.h"
#include "platform/host/window/SystemBrowser.h"
#include "platform/services/CCWebViewIos.h"
#include "platform/services/WebViewLayer.h"
#include "tests/platform/ServicesFixture.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ProcessMaps.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// A full-screen layer of the game that counts the touches reaching it.
class GameLayer : public CCLayerColor {
public:
    static GameLayer* create() {
        auto* layer = new GameLayer();
        layer->initWithColor(ccc4(255, 0, 0, 255));
        layer->autorelease();
        layer->setTouchEnabled(true);
        return layer;
    }
    void ccTouchesBegan(CCSet*, CCEvent*) override { ++touches; }
    int touches = 0;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// A launched device running a red game layer that counts its touches, with a loopback web server. The
// screen is small (160 x 240 points at scale 2), so that a software-drawn frame costs little.
class WebPageTest : public test::ShellTest {
protected:
    WebPageTest() {
        m_profile.screenWidth = 160;
        m_profile.screenHeight = 240;
        m_profile.scale = 2.0f;
    }
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(launch());
        scene = CCScene::create();
        game = GameLayer::create();
        scene->addChild(game);
        CCDirector::sharedDirector()->runWithScene(scene);
        events = hostPlatform().headlessEvents();
        web = hostPlatform().curlWebViews();
        turns(1);
    }

    std::string pageUrl(const std::string& path = "/news") { return "http://" + server.hostAndPort() + path; }

    // Opens as the services facade does and answers the page's layer (the scene's last child).
    WebViewLayer* open(const std::string& url, const char* title = "Notice") {
        unsigned before = scene->getChildrenCount();
        openInnerWebPage(url.c_str(), title);
        if (scene->getChildrenCount() != before + 1)
            return nullptr;
        return dynamic_cast<WebViewLayer*>(scene->getChildren()->lastObject());
    }
    // Turns the frame loop until `done` holds, for up to 30 seconds of real time (a loaded machine).
    bool turnUntil(const std::function<bool()>& done) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < end;) {
            turns(1);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void tap(float x, float y) {
        events->pushTap(x, y);
        turns(1);
    }
    const std::vector<host::AlertHost::Alert>& alerts() { return hostPlatform().recordingAlerts()->shown(); }

    test::LoopbackHttpServer server;
    CCScene* scene = nullptr;
    GameLayer* game = nullptr;
    host::HeadlessEventSource* events = nullptr;
    host::CurlWebViewHost* web = nullptr;
};

TEST_F(WebPageTest, TheLayoutFollowsTheFrameInPixelsHalvedOnlyAtScaleTwo) {
    struct Case {
        float frameW, frameH, scale;
        float w, h;
    };
    const Case cases[] = {
        {640, 1136, 2, 320, 568},
        {1023, 1136, 2, 511, 568},
        {640.9f, 960.9f, 1, 640, 960},
        {1242, 2208, 3, 1242, 2208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameW);
        CCEGLView::sharedOpenGLView().setFrameSize(c.frameW, c.frameH);
        EAGLView::sharedEGLView()->setContentScaleFactor(c.scale);
        WebViewLayer* layer = open(pageUrl(), "标题");
        ASSERT_NE(layer, nullptr);
        CCWebViewIos* page = layer->webView();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->layerWebView(), layer);
        EXPECT_EQ(layer->getContentSize().width, c.w);
        EXPECT_EQ(layer->getContentSize().height, c.h);
        EXPECT_EQ(layer->getPosition().x, 0.0f);
        EXPECT_EQ(layer->getPosition().y, 0.0f);
        EXPECT_EQ(page->viewFrame().size.width, c.w);
        EXPECT_EQ(page->viewFrame().size.height, c.h);
        EXPECT_EQ(page->toolbarFrame().origin.y, 0.0f);
        EXPECT_EQ(page->toolbarFrame().size.width, c.w);
        EXPECT_EQ(page->toolbarFrame().size.height, 40.0f);
        EXPECT_EQ(page->webViewFrame().origin.x, 0.0f);
        EXPECT_EQ(page->webViewFrame().origin.y, 40.0f);
        EXPECT_EQ(page->webViewFrame().size.width, c.w);
        EXPECT_EQ(page->webViewFrame().size.height, c.h - 40);
        EXPECT_EQ(page->barStyle(), CCWebViewIos::BarStyle::Black);
        const auto& items = page->toolbarItems();
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[0].title, "完成");
        EXPECT_EQ(items[0].style, CCWebViewIos::BarButtonItem::Done);
        EXPECT_TRUE(items[0].hasAction);
        EXPECT_EQ(items[1].style, CCWebViewIos::BarButtonItem::FlexibleSpace);
        EXPECT_EQ(items[2].title, "标题");
        EXPECT_EQ(items[2].style, CCWebViewIos::BarButtonItem::Plain);
        EXPECT_FALSE(items[2].hasAction);
        EXPECT_EQ(items[3].style, CCWebViewIos::BarButtonItem::FlexibleSpace);
        EXPECT_TRUE(page->onScreen());
        EXPECT_FALSE(page->webView()->userInteractionEnabled()) << "no touches before the page has loaded";
        page->backClicked();
        EXPECT_EQ(layer->getParent(), nullptr);
    }
    turns(1);  // the layers made in this frame leave with the autorelease pool
    EXPECT_EQ(web->liveWebViews(), 0u);
}

TEST_F(WebPageTest, ThePageLoadsAndOnlyThenTakesTouchesWhileTheGameBelowGetsNone) {
    server.queueAnswer({200, "<html><title>News</title></html>"});
    WebViewLayer* layer = open(pageUrl("/news?id=7"));
    ASSERT_NE(layer, nullptr);
    host::WebView* page = layer->webView()->webView();
    tap(80, 150);  // on the page, before it has loaded: ignored
    EXPECT_EQ(page->touchesTaken(), 0);
    EXPECT_EQ(game->touches, 0);
    ASSERT_TRUE(turnUntil([&] { return page->userInteractionEnabled(); }));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/news?id=7");
    tap(80, 150);
    tap(140, 20);  // the bar beside the done button
    EXPECT_EQ(page->touchesTaken(), 1);
    EXPECT_EQ(game->touches, 0);
    EXPECT_TRUE(alerts().empty());
    // An error page from the server is still a page.
    server.queueAnswer({404, "gone"});
    WebViewLayer* second = open(pageUrl("/gone"));
    ASSERT_NE(second, nullptr);
    host::WebView* missing = second->webView()->webView();
    ASSERT_TRUE(turnUntil([&] { return missing->userInteractionEnabled(); }));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(WebPageTest, AFailedLoadShowsTheNetworkErrorAlertAndThePageStaysWithoutTouches) {
    const std::vector<std::string> urls = {
        "http://127.0.0.1:" + std::to_string(closedPort()) + "/",
        "",
        "not a url",
        "ftp://127.0.0.1/file",
    };
    size_t expected = 0;
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        WebViewLayer* layer = open(url);
        ASSERT_NE(layer, nullptr);
        ++expected;
        ASSERT_TRUE(turnUntil([&] { return alerts().size() == expected; }));
        const host::AlertHost::Alert& alert = alerts().back();
        EXPECT_EQ(alert.title, "Network Error");
        EXPECT_EQ(alert.message, "Unable to load the page. Please keep network connection.");
        EXPECT_EQ(alert.button, "OK");
        CCWebViewIos* page = layer->webView();
        EXPECT_TRUE(page->onScreen());
        EXPECT_FALSE(page->webView()->userInteractionEnabled());
        tap(80, 150);
        EXPECT_EQ(page->webView()->touchesTaken(), 0);
        EXPECT_EQ(game->touches, 0);
        tap(20, 20);  // done
        EXPECT_EQ(scene->getChildrenCount(), 1u);
        EXPECT_EQ(web->liveWebViews(), 0u);
    }
    turns(3);
    EXPECT_EQ(alerts().size(), urls.size()) << "one alert a failure";
}

TEST_F(WebPageTest, CurlIsLoadedByTheFirstPageFetchedAndNotBefore) {
    // A launched game, and a page that fails before any fetch, leave curl and its libraries out of the
    // process.
    WebViewLayer* refused = open("ftp://127.0.0.1/file");
    ASSERT_NE(refused, nullptr);
    ASSERT_TRUE(turnUntil([&] { return alerts().size() == 1; }));
    tap(20, 20);  // done
    EXPECT_FALSE(test::mappedInThisProcess("libcurl.so"));

    WebViewLayer* layer = open(pageUrl());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(test::mappedInThisProcess("libcurl.so"));
    ASSERT_TRUE(turnUntil([&] { return layer->webView()->webView()->userInteractionEnabled(); }));
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(alerts().size(), 1u);
}

// Without curl (a file that is not there, a library without curl's functions) every page fails as an
// unreachable one does, and the log says once why.
struct MissingCurl {
    const char* file;
    const char* log;
};

void PrintTo(const MissingCurl& c, std::ostream* os) { *os << c.file; }

class WebPageWithoutCurlTest : public WebPageTest, public ::testing::WithParamInterface<MissingCurl> {};

TEST_P(WebPageWithoutCurlTest, EveryPageFailsWithTheNetworkErrorAlertAndOneLogLine) {
    host::setCurlLibraryFileForTesting(GetParam().file);
    testing::internal::CaptureStdout();
    for (size_t opened = 1; opened <= 2; ++opened) {
        WebViewLayer* layer = open(pageUrl());
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(turnUntil([&] { return alerts().size() == opened; }));
        EXPECT_EQ(alerts().back().title, "Network Error");
        EXPECT_FALSE(layer->webView()->webView()->isLoading());
        tap(20, 20);  // done
    }
    std::vector<std::string> out = test::outputLines(testing::internal::GetCapturedStdout());
    EXPECT_EQ(test::linesWith(out, GetParam().log).size(), 1u);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(web->liveWebViews(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, WebPageWithoutCurlTest,
    ::testing::Values(MissingCurl{"libtessera-absent-curl.so.4",
                                  "HTTP client unavailable: cannot load libtessera-absent-curl.so.4: "},
                      MissingCurl{"libz.so.1", "HTTP client unavailable: libz.so.1 has no curl_global_init"}),
    [](const ::testing::TestParamInfo<MissingCurl>& info) {
        return info.index == 0 ? "NoFile" : "NoFunctions";
    });

TEST_F(WebPageTest, ACancelledLoadShowsNoAlert) {
    WebViewLayer* layer = open(pageUrl("/first"));
    ASSERT_NE(layer, nullptr);
    host::WebView* page = layer->webView()->webView();
    // A new page replaces the one still loading: the first load ends as cancelled (-999).
    page->loadRequest(pageUrl("/second"));
    ASSERT_TRUE(turnUntil([&] { return page->userInteractionEnabled(); }))
        << "loading " << page->isLoading() << ", requests " << server.requestCount() << ", alerts "
        << alerts().size();
    EXPECT_TRUE(alerts().empty());
    page->loadRequest(pageUrl("/third"));
    page->stopLoading();
    turns(3);
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(page->isLoading());
}

TEST_F(WebPageTest, DoneClosesThePageEvenWhileLoadingAndASecondPageOpensAfterwards) {
    WebViewLayer* layer = open(pageUrl("/slow"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    // Done, while the page is still loading (nothing pumped yet): touched down and lifted on the button.
    tap(20, 20);
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "the layer is removed";
    EXPECT_EQ(web->liveWebViews(), 0u) << "the page and its transfer are gone";
    turns(5);
    EXPECT_TRUE(alerts().empty());
    tap(80, 150);
    EXPECT_EQ(game->touches, 1) << "the game takes touches again";

    server.queueAnswer({200, "again"});
    WebViewLayer* second = open(pageUrl("/again"), "Again");
    ASSERT_NE(second, nullptr);
    host::WebView* page = second->webView()->webView();
    ASSERT_TRUE(turnUntil([&] { return page->userInteractionEnabled(); }));
    EXPECT_EQ(second->webView()->toolbarItems()[2].title, "Again");
    // A press that leaves the button before it ends does not close the page (host touches are in pixels).
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Began, {{5, 40, 40}}); });
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Ended, {{5, 200, 300}}); });
    turns(1);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    tap(20, 20);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(game->touches, 1);
}

TEST_F(WebPageTest, ReplacingTheSceneTearsThePageDownAndNothingArrivesAfterwards) {
    // One page loading from a port where nothing listens, one loaded: neither may call back once torn down.
    WebViewLayer* failing = open("http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    ASSERT_NE(failing, nullptr);
    server.queueAnswer({200, "ok"});
    WebViewLayer* loaded = open(pageUrl());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(web->liveWebViews(), 2u);

    CCScene* next = CCScene::create();
    GameLayer* nextGame = GameLayer::create();
    next->addChild(nextGame);
    CCDirector::sharedDirector()->replaceScene(next);
    // One engine frame, before the host's next pump could deliver anything: the new scene runs and the old
    // one, with both layers, is gone.
    CCDirector::sharedDirector()->mainLoop();
    EXPECT_EQ(web->liveWebViews(), 0u);
    turns(10);
    EXPECT_TRUE(alerts().empty());
    tap(80, 150);
    EXPECT_EQ(nextGame->touches, 1) << "the page no longer covers the game";
}

// The drawing test's device: 320 x 568 points at scale 2 (a 640 x 1136 frame).
class WebPageDrawingTest : public WebPageTest {
protected:
    WebPageDrawingTest() {
        m_profile.screenWidth = 320;
        m_profile.screenHeight = 568;
    }
};

TEST_F(WebPageDrawingTest, TheToolbarIsDrawnOverTheGameAndGoesWithThePage) {
    WebViewLayer* layer = open(pageUrl(), "Notice");
    ASSERT_NE(layer, nullptr);
    turns(1);
    EAGLView* view = EAGLView::sharedEGLView();
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(view->surface()->readPixels(rgba));
    const int w = view->surface()->pixelWidth(), h = view->surface()->pixelHeight();
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 1136);
    test::writeRGBAPng(test::testOutputDir() + "/web_page_toolbar.png", w, h, rgba);
    auto px = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; };
    auto isBlack = [&](int x, int y) { return px(x, y)[0] < 16 && px(x, y)[1] < 16 && px(x, y)[2] < 16; };
    auto isWhite = [&](int x, int y) { return px(x, y)[0] > 240 && px(x, y)[1] > 240 && px(x, y)[2] > 240; };
    auto whiteIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += px(x, y)[0] > 160 && px(x, y)[1] > 160 && px(x, y)[2] > 160;
        return n;
    };
    // The bar: 40 points (80 pixels) of black across the top, the page a white panel below it.
    for (int x : {2, 200, 450, 637}) {
        EXPECT_TRUE(isBlack(x, 1)) << x;
        EXPECT_TRUE(isBlack(x, 78)) << x;
        EXPECT_TRUE(isWhite(x, 82)) << x;
        EXPECT_TRUE(isWhite(x, 1130)) << x;
    }
    // "完成" at the left and the title in the middle, in white on the bar; nothing on the bar's far right.
    EXPECT_GT(whiteIn(0, 128, 0, 80), 40);
    EXPECT_GT(whiteIn(240, 400, 0, 80), 40);
    EXPECT_EQ(whiteIn(480, 640, 0, 80), 0);

    tap(20, 20);
    turns(1);
    ASSERT_TRUE(view->surface()->readPixels(rgba));
    EXPECT_EQ(px(320, 10)[0], 255);
    EXPECT_EQ(px(320, 10)[1], 0) << "the game shows again once the page is closed";
    EXPECT_EQ(px(320, 600)[1], 0);
}

// The window's web views hand each page to the desktop's browser: a stand-in xdg-open on PATH records its
// arguments, one a line.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        record = bin.at("args");
        std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + record +
                             ".tmp\nmv " + record + ".tmp " + record + "\n";
        std::string launcher = bin.write("xdg-open", script);
        ::chmod(launcher.c_str(), 0755);
        ::setenv("PATH", (bin.path() + ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", m_oldPath.c_str(), 1); }
    // The recorded arguments, once the launcher has run (up to five seconds).
    std::string recorded() {
        for (int i = 0; i < 500 && !bin.exists("args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return bin.read("args");
    }

    test::TempFolder bin;
    std::string record;
    std::string m_oldPath;
};

TEST_F(BrowserTest, OnlyHttpPagesAreHandedOverAndEachAsOneArgumentWithoutAShell) {
    host::SystemBrowser browser;
    const std::string tricky = "https://example.test/p?q=$(touch%20" + bin.at("pwned") + ");id&x=$HOME#a";
    ASSERT_TRUE(browser.open(tricky));
    EXPECT_EQ(recorded(), tricky + "\n");
    EXPECT_FALSE(bin.exists("pwned"));
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "-http://x", "http://a b", "http://x/\"y"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(browser.open(refused));
    }
}

TEST_F(BrowserTest, TheWindowsWebViewFetchesThePageAndOpensItInTheBrowser) {
    test::LoopbackHttpServer server;
    host::SdlWebViewHost host;
    std::unique_ptr<host::WebView> page = host.makeWebView();
    const std::string url = "http://" + server.hostAndPort() + "/shown";
    page->loadRequest(url);
    EXPECT_EQ(recorded(), url + "\n");
    for (int i = 0; i < 2500 && page->isLoading(); ++i) {
        host.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
