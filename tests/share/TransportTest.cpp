// The SDK's interface and its app-to-app transport: registration, URLs, the exchange between two apps over
// one pasteboard, registration records and icons.
#include <gtest/gtest.h>

#include "share/APIObject/TYApiObject.h"
#include "share/TYApi.h"
#include "tests/share/ShareFixtures.h"

namespace tessera::test {
namespace {

using namespace share;

// Records what arrives; a request of the class given is answered later by the test.
class RecordingDelegate : public TYApiDelegate {
public:
    void onReceiveRequest(TYBaseReq& request) override {
        requests.push_back(request.className());
        if (auto* send = dynamic_cast<SendMessageToTYReq*>(&request)) {
            lastText = send->text.value_or("<nil>");
            lastScene = send->scene;
            lastFrom = send->fromAppID.value_or("<nil>");
        }
    }
    // Keeps every response's class name, and each response's code overwrites lastCode, so lastCode
    // holds the most recent one.
    void onReceiveResponse(TYBaseResp& response) override {
        responses.push_back(response.className());
        lastCode = response.code;
    }
    std::vector<std::string> requests;
    std::vector<std::string> responses;
    std::string lastText;
    std::string lastFrom;
    // -1 and 99 are values the tests never send, so a check against them shows that nothing
    // arrived.
    int lastScene = -1;
    int lastCode = 99;
};

// Plays the messenger's app-info store. appInfoCached answers from `cached`. saveAppInfos counts
// its calls, keeps the last list and returns `answer`. saveAppInfo keeps every single info and
// accepts it.
class RecordingCache : public TYAppCacheDelegate {
public:
    bool appInfoCached(const std::string& appID) override { return cached.count(appID) > 0; }
    bool saveAppInfos(const std::vector<std::shared_ptr<TYShareAppInfo>>& infos) override {
        ++saveCalls;
        saved = infos;
        return answer;
    }
    bool saveAppInfo(const std::shared_ptr<TYShareAppInfo>& info) override {
        single.push_back(info);
        return true;
    }
    std::set<std::string> cached;
    std::vector<std::shared_ptr<TYShareAppInfo>> saved;
    std::vector<std::shared_ptr<TYShareAppInfo>> single;
    int saveCalls = 0;
    bool answer = true;
};

class Transport : public ShareTest {
protected:
    // Both sides are built over the base fixture's one board and one opener, so a URL that one
    // side opens can reach the other. The partner's bundle has an Info.plist naming "Demo" and
    // listing two icons, whose PNGs are 57 and 114 pixels square. The messenger registers with
    // kTYTallyoAppID, which makes it the Tallyo side.
    void SetUp() override {
        ShareTest::SetUp();
        writeInfoPlist(m_partnerBundle, "Demo", {"icon57", "icon114"});
        writePng(m_partnerBundle, "icon57.png", 57, 57);
        writePng(m_partnerBundle, "icon114.png", 114, 114);
        m_partner = std::make_unique<SdkSide>(board(), opener(), m_partnerBundle.path());
        m_messenger = std::make_unique<SdkSide>(board(), opener(), m_messengerBundle.path());
        m_partner->manager.registerApp(std::string("partnerapp"));
        m_messenger->manager.registerApp(std::string(kTYTallyoAppID));
    }
    // The sides are built over the base fixture's board and opener, so they are destroyed first,
    // before ShareTest tears those down.
    void TearDown() override {
        m_partner.reset();
        m_messenger.reset();
        ShareTest::TearDown();
    }
    TYAPIManager& partner() { return m_partner->manager; }
    TYAPIManager& messenger() { return m_messenger->manager; }

    TempFolder m_partnerBundle;
    TempFolder m_messengerBundle;
    std::unique_ptr<SdkSide> m_partner;
    std::unique_ptr<SdkSide> m_messenger;
};

// Each registerApp call replaces the previous one. Only the exact Tallyo id makes isTallyoApp
// true, and appID then reports "tallyoopenapi" instead of the id. The same id in upper case counts
// as an ordinary id, and a missing id still registers, leaving no app id.
TEST_F(Transport, RegistrationDecidesTheSide) {
    struct Case {
        TYText id;
        bool tallyo;
        TYText appID;
    };
    // An upper-cased copy of the Tallyo id, to show that recognising it depends on case.
    std::string upper = kTYTallyoAppID;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::vector<Case> cases = {
        {std::string(kTYTallyoAppID), true, std::string("tallyoopenapi")},
        {upper, false, upper},
        {std::string("abc"), false, std::string("abc")},
        {std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(partner().registerApp(c.id));
        EXPECT_EQ(partner().isTallyoApp(), c.tallyo);
        EXPECT_EQ(partner().appID(), c.appID);
    }
    // The Tallyo id and the shared board's name are both expected to be 36 characters long.
    EXPECT_EQ(std::string(kTYTallyoAppID).size(), 36u);
    EXPECT_EQ(TYAPIManager::sharedBoardName().size(), 36u);
}

// The installed and support questions only ask the opener whether a scheme can be opened. Only
// openTYApp actually opens a URL.
TEST_F(Transport, InstalledQuestionsOpenNothing) {
    EXPECT_FALSE(partner().isTYAppInstalled());
    opener().addScheme("tallyo");
    opener().addScheme("tallyofav");
    EXPECT_TRUE(partner().isTYAppInstalled());
    EXPECT_FALSE(partner().isTYAppSupportApi());
    EXPECT_FALSE(partner().isTYAppSupportOAuth());
    EXPECT_TRUE(partner().isTYAppSupportFav());
    // One asked URL per question, in order. Both isTYAppInstalled calls ask the tallyo scheme. The
    // API, OAuth and favourites questions ask tallyoopenapi, tallyooauth and tallyofav; the API
    // and OAuth answers are false because those schemes were never added.
    EXPECT_EQ(opener().asked(),
              (std::vector<std::string>{"tallyo://product=tallyo", "tallyo://product=tallyo",
                                        "tallyoopenapi://product=tallyo", "tallyooauth://product=tallyo",
                                        "tallyofav://product=tallyo"}));
    EXPECT_TRUE(opener().opened().empty());
    EXPECT_TRUE(partner().openTYApp());
    EXPECT_EQ(opener().opened(), std::vector<std::string>{"tallyo://product=tallyo"});
}

// A request class the exchange does not know: valid, written, but without a URL.
class OtherReq : public TYBaseReq {
public:
    // Class number 9 and its own class name give the exchange a valid request that has no URL.
    explicit OtherReq(TYAPIManager* m) : TYBaseReq(9, m) {}
    const char* className() const override { return "OtherReq"; }
    bool isValid() override { return true; }
};
class BareReq : public TYBaseReq {
public:
    // Overrides nothing, so the base TYBaseReq validation applies, and
    // RefusedMessagesWriteAndOpenNothing expects it to fail with a log line.
    explicit BareReq(TYAPIManager* m) : TYBaseReq(1, m) {}
};

// Each case sends one message on a cleared board, then checks the result, that a payload with the
// info data dictionary was written, and which URL, if any, was opened. Partner requests go to
// tallyoopenapi. Messenger messages go to the scheme named by toAppID. The partner's
// ShowMessageFromTYResp goes to the tallyo scheme.
TEST_F(Transport, EachClassOpensItsUrl) {
    for (const char* scheme : {"tallyo", "tallyoopenapi", "abc"})
        opener().addScheme(scheme);
    struct Case {
        std::function<bool()> send;
        const char* url;  // nullptr: nothing opened
        bool result;
    };
    const std::vector<Case> cases = {
        {[&] {
             SendMessageToTYReq r(&partner());
             r.bText = true;
             r.text = "t";
             return partner().sendReq(r);
         },
         "tallyoopenapi://product=tallyo", true},
        {[&] {
             SendOAuthToTYReq r(&partner());
             return partner().sendReq(r);
         },
         "tallyoopenapi://product=tallyo", true},
        {[&] {
             ShowMessageFromTYReq r(&messenger());
             r.toAppID = "abc";
             return messenger().sendReq(r);
         },
         "abc://product=tallyo", true},
        {[&] {
             OtherReq r(&partner());
             return partner().sendReq(r);
         },
         nullptr, false},
        {[&] {
             SendMessageToTYResp r(&messenger());
             r.toAppID = "abc";
             return messenger().sendResp(r);
         },
         "abc://product=tallyo", true},
        {[&] {
             SendOAuthToTYResp r(&messenger());
             r.toAppID = "abc";
             return messenger().sendResp(r);
         },
         "abc://product=tallyo", true},
        {[&] {
             ShowMessageFromTYResp r(&partner());
             return partner().sendResp(r);
         },
         "tallyo://product=tallyo", true},
        {[&] {
             // An app id that is no URL scheme: the URL does not parse.
             SendMessageToTYResp r(&messenger());
             r.toAppID = "a b";
             return messenger().sendResp(r);
         },
         nullptr, false},
        {[&] {
             // Schemes compare without regard to case, as the platform's do.
             SendMessageToTYResp r(&messenger());
             r.toAppID = "ABC";
             return messenger().sendResp(r);
         },
         "ABC://product=tallyo", true},
        {[&] {
             // An app that is not installed: written, opened nowhere.
             SendMessageToTYResp r(&messenger());
             r.toAppID = "notinstalled";
             return messenger().sendResp(r);
         },
         nullptr, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        board().clear();
        // The opener's list keeps growing across cases, so each case compares against the count
        // taken just before its send.
        size_t openedBefore = opener().opened().size();
        EXPECT_EQ(cases[i].send(), cases[i].result);
        // Even the refused sends here (OtherReq, an unparsable target, an uninstalled target) must
        // leave their payload on the board.
        TYPlist tree(payloadTree(board()));
        ASSERT_NE(tree, nullptr);
        EXPECT_NE(tyReadDictionary(tree.get(), kTYDictInfoData), nullptr);
        if (cases[i].url) {
            ASSERT_EQ(opener().opened().size(), openedBefore + 1);
            EXPECT_EQ(opener().opened().back(), cases[i].url);
        } else {
            EXPECT_EQ(opener().opened().size(), openedBefore);
        }
    }
}

// Each message is refused before anything is written: a missing sender id, an empty target id,
// neither message kind set, and a BareReq. The board keeps its text and its change count of 1,
// which comes from setText alone, and nothing is opened.
TEST_F(Transport, RefusedMessagesWriteAndOpenNothing) {
    opener().addScheme("tallyoopenapi");
    board().setText("keep");
    std::vector<std::function<bool()>> sends = {
        [&] {
            SendMessageToTYReq r(&partner());
            r.bText = true;
            r.text = "t";
            r.fromAppID.reset();
            return partner().sendReq(r);
        },
        [&] {
            SendMessageToTYReq r(&partner());
            r.bText = true;
            r.text = "t";
            r.toAppID = "";
            return partner().sendReq(r);
        },
        [&] {
            SendMessageToTYReq r(&partner());  // neither kind: invalid
            return partner().sendReq(r);
        },
        [&] {
            BareReq r(&partner());
            return partner().sendReq(r);
        },
    };
    for (size_t i = 0; i < sends.size(); ++i) {
        SCOPED_TRACE(i);
        std::string log = capturedLog([&] { EXPECT_FALSE(sends[i]()); });
        // Only the BareReq, the fourth send, is expected to log the base class's isValid by name.
        if (i == 3) {
            EXPECT_NE(log.find("-[TYBaseReq isValid]"), std::string::npos) << log;
        }
    }
    EXPECT_EQ(board().text(), "keep");
    EXPECT_EQ(board().changeCount(), 1);
    EXPECT_TRUE(opener().opened().empty());
}

// A request from a side that never registered has no key for its registration record: the send and the
// record are refused with a line, nothing is opened, and no record is left in the pasteboard.
TEST_F(Transport, ARecordWithoutAnAppIdIsRefusedWithALine) {
    opener().addScheme("tallyoopenapi");
    // Built over the partner's bundle but never registered, so it has no app id to key a
    // registration record with.
    SdkSide unregistered(board(), opener(), m_partnerBundle.path());
    const std::string refusal = "the registration record needs a registered app id as its key";
    std::string log = capturedLog([&] {
        SendMessageToTYReq r(&unregistered.manager);
        r.bText = true;
        r.text = "t";
        // The sender id is set by hand, so the missing registration is the only thing that stops
        // the send.
        r.fromAppID = "partnerapp";
        EXPECT_FALSE(unregistered.manager.sendReq(r));
    });
    EXPECT_EQ(log, "Tessera: messenger: SendMessageToTYReq not sent: " + refusal + "\n");
    log = capturedLog([&] { EXPECT_FALSE(unregistered.manager.saveAppInfoToPasteBoard()); });
    EXPECT_EQ(log, "Tessera: messenger: " + refusal + "\n");
    EXPECT_TRUE(opener().opened().empty());
    // This tree is owned here and freed below. A payload is present, but it must hold no
    // registration record.
    plist_t payload = payloadTree(board());
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(plist_dict_get_item(payload, kTYDictInfoApp), nullptr);
    plist_free(payload);
    // Registered, the same side sends.
    unregistered.manager.registerApp(std::string("partnerapp"));
    SendMessageToTYReq r(&unregistered.manager);
    r.bText = true;
    r.text = "t";
    // Built after registration, the request gets its fromAppID from the manager, so it is not set
    // by hand here.
    EXPECT_TRUE(unregistered.manager.sendReq(r));
}

// The opener's handlers call handleOpenURL at once. sendReq and sendResp therefore reach the other
// side's delegate before they return, so the test can check the whole round trip in order.
TEST_F(Transport, FullExchangeBetweenTwoApps) {
    RecordingDelegate partnerDelegate;
    RecordingDelegate messengerDelegate;
    opener().addScheme("tallyoopenapi", [&](const std::string& url) {
        EXPECT_TRUE(messenger().handleOpenURL(url, &messengerDelegate));
    });
    opener().addScheme("partnerapp", [&](const std::string& url) {
        EXPECT_TRUE(partner().handleOpenURL(url, &partnerDelegate));
    });
    // The user's own clipboard text, which the exchange must give back once it is over.
    board().setText("the user's clipboard");

    SendMessageToTYReq request(&partner());
    request.bText = true;
    request.text = "你好";
    request.scene = 2;
    ASSERT_TRUE(partner().sendReq(request));
    EXPECT_EQ(opener().opened(), std::vector<std::string>{"tallyoopenapi://product=tallyo"});
    ASSERT_EQ(messengerDelegate.requests, std::vector<std::string>{"SendMessageToTYReq"});
    EXPECT_EQ(messengerDelegate.lastText, "你好");
    EXPECT_EQ(messengerDelegate.lastScene, 2);
    EXPECT_EQ(messengerDelegate.lastFrom, "partnerapp");

    // The registration record waits for the messenger's store; the clipboard is still inside the payload.
    EXPECT_EQ(board().text(), "");
    TYPlist tree(payloadTree(board()));
    ASSERT_NE(tree, nullptr);
    // Registration records sit under kTYDictInfoApp, keyed by app id. The partner's icon is the
    // 114-pixel one: the taller of its two listed icons, both under 160.
    plist_t record = tyReadDictionary(tyReadDictionary(tree.get(), kTYDictInfoApp), "partnerapp");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(tyReadText(record, "appName"), std::optional<std::string>("Demo"));
    EXPECT_EQ(tyReadText(record, "appID"), std::optional<std::string>("partnerapp"));
    TYData icon = tyReadData(record, "appIcon");
    ASSERT_TRUE(icon.has_value());
    CCDecodedImage decoded;
    ASSERT_TRUE(ccDecodeRecognisedImage(icon->data(), icon->size(), decoded));
    EXPECT_EQ(decoded.width, 114u);

    RecordingCache cache;
    // Setting the store offers the waiting records at once through saveAppInfos. Once the store
    // accepts them, the record is taken out of the payload.
    messenger().setCacheDelegate(&cache);
    ASSERT_EQ(cache.saved.size(), 1u);
    EXPECT_EQ(cache.saved[0]->appID, "partnerapp");
    EXPECT_EQ(cache.saved[0]->appName, "Demo");
    ASSERT_NE(cache.saved[0]->appIcon, nullptr);
    EXPECT_EQ(cache.saved[0]->appIcon->width, 114u);
    tree.reset(payloadTree(board()));
    EXPECT_FALSE(tyHasKey(tree.get(), kTYDictInfoApp));

    SendMessageToTYResp response(&messenger());
    // The response goes back to the scheme named by the request's sender id, here partnerapp.
    response.toAppID = messengerDelegate.lastFrom;
    response.code = -2;
    ASSERT_TRUE(messenger().sendResp(response));
    EXPECT_EQ(opener().opened().back(), "partnerapp://product=tallyo");
    // Each delegate receives only what the other side sent: the partner gets a response and the
    // messenger gets a request.
    EXPECT_EQ(partnerDelegate.responses, std::vector<std::string>{"SendMessageToTYResp"});
    EXPECT_EQ(partnerDelegate.lastCode, -2);
    EXPECT_TRUE(partnerDelegate.requests.empty());
    EXPECT_TRUE(messengerDelegate.responses.empty());
    // The exchange is over: the user's text is back.
    EXPECT_EQ(board().text(), "the user's clipboard");
}

// An unregistered side refuses any URL with a log line. A registered side refuses URLs that do not
// begin with its app id: "ab" is too short, and "not a url" is refused too. Refused URLs leave the
// waiting message on the board, and "abcdef" is accepted and reads it, so the check is a prefix
// match.
TEST_F(Transport, IncomingUrlsAreCheckedBeforeThePasteboardIsRead) {
    RecordingDelegate delegate;
    SdkSide unregistered(board(), opener(), m_messengerBundle.path());
    std::string log =
        capturedLog([&] { EXPECT_FALSE(unregistered.manager.handleOpenURL("abc://x", &delegate)); });
    EXPECT_EQ(log, "Tessera:  appID setting error, need register app first!\n");

    partner().registerApp(std::string("abc"));
    // Puts a messenger response addressed to "abc" on the board without opening any URL.
    auto put = [&] {
        SendMessageToTYResp r(&messenger());
        r.toAppID = "abc";
        ASSERT_TRUE(partner().setMessageToPasteBoard(r));
    };
    put();
    EXPECT_FALSE(partner().handleOpenURL("ab://product=tallyo", &delegate));
    EXPECT_FALSE(partner().handleOpenURL("not a url", &delegate));
    EXPECT_TRUE(partner().handleOpenURL("abcdef://product=tallyo", &delegate));
    EXPECT_EQ(delegate.responses.size(), 1u);
    // Nothing waiting: false, no call.
    EXPECT_FALSE(partner().handleOpenURL("abc://product=tallyo", &delegate));
    // Bytes under the SDK's pasteboard type that are not a payload. The call is refused, its log
    // line is captured and dropped, and no delegate is called.
    board().setData(kTYPasteboardType, {1, 2, 3});
    capturedLog([&] { EXPECT_FALSE(partner().handleOpenURL("abc://product=tallyo", &delegate)); });
    EXPECT_EQ(delegate.responses.size(), 1u);
    EXPECT_TRUE(delegate.requests.empty());
}

TEST_F(Transport, IconChoice) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::pair<unsigned, unsigned>>> files;  // file -> pixel size
        std::vector<std::string> listed;
        unsigned chosenWidth;  // pixels; 0: no icon in the record
    };
    const std::vector<Case> cases = {
        {"tallest under 160 wins",
         {{"a.png", {57, 57}}, {"b.png", {114, 114}}, {"c.png", {120, 120}}},
         {"a", "b", "c"},
         120},
        {"160 points wide or high never",
         {{"a.png", {160, 20}}, {"b.png", {20, 160}}, {"c.png", {30, 30}}},
         {"a", "b", "c"},
         30},
        {"equal heights keep the first", {{"a.png", {50, 100}}, {"b.png", {80, 100}}}, {"a", "b"}, 50},
        {"names without images are skipped", {{"b.png", {40, 40}}}, {"missing", "b"}, 40},
        {"a @2x file counts in points",
         {{"big@2x.png", {300, 300}}, {"small.png", {100, 100}}},
         {"big@2x.png", "small"},
         300},
        {"Icon@2x when none is listed", {{"Icon@2x.png", {114, 114}}, {"Icon.png", {57, 57}}}, {}, 114},
        {"Icon last", {{"Icon.png", {57, 57}}}, {}, 57},
        {"no icon at all", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeInfoPlist(folder, "Demo", c.listed);
        for (const auto& [file, size] : c.files)
            writePng(folder, file, size.first, size.second);
        SdkSide side(board(), opener(), folder.path());
        side.manager.registerApp(std::string("me"));
        TYPlist dict = side.manager.getAppRegisterInfoDic();
        EXPECT_EQ(tyReadText(dict.get(), "appName"), std::optional<std::string>("Demo"));
        EXPECT_EQ(tyReadText(dict.get(), "appID"), std::optional<std::string>("me"));
        TYData icon = tyReadData(dict.get(), "appIcon");
        if (c.chosenWidth == 0) {
            EXPECT_FALSE(icon.has_value());
            continue;
        }
        ASSERT_TRUE(icon.has_value());
        CCDecodedImage decoded;
        ASSERT_TRUE(ccDecodeRecognisedImage(icon->data(), icon->size(), decoded));
        EXPECT_EQ(decoded.width, c.chosenWidth);
    }
    // Without a display name the record is empty, whatever else there is.
    TempFolder nameless;
    writeInfoPlist(nameless, "", {"a"});
    writePng(nameless, "a.png", 20, 20);
    SdkSide side(board(), opener(), nameless.path());
    side.manager.registerApp(std::string("me"));
    TYPlist dict = side.manager.getAppRegisterInfoDic();
    EXPECT_EQ(plist_dict_get_size(dict.get()), 0u);
}

// A store that answers false leaves the record in the payload. infoFromAppID still finds the info
// there, hands it to the store once through saveAppInfo, and returns null for an id that has no
// record.
TEST_F(Transport, RecordsStayUntilTheStoreTakesThem) {
    SendMessageToTYReq request(&partner());
    request.bText = true;
    request.text = "t";
    partner().sendReq(request);
    RecordingCache refusing;
    refusing.answer = false;
    messenger().setCacheDelegate(&refusing);
    EXPECT_EQ(refusing.saveCalls, 1);
    TYPlist tree(payloadTree(board()));
    EXPECT_NE(tyReadDictionary(tyReadDictionary(tree.get(), kTYDictInfoApp), "partnerapp"), nullptr);

    std::shared_ptr<TYShareAppInfo> info = messenger().infoFromAppID("partnerapp");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->appName, "Demo");
    EXPECT_EQ(refusing.single.size(), 1u);
    EXPECT_EQ(messenger().infoFromAppID("unknown"), nullptr);

    // Apps already stored are not offered again; the list is offered even when empty.
    RecordingCache knowing;
    knowing.cached.insert("partnerapp");
    // With partnerapp already stored, saveAppInfos gets an empty list, yet the record is still
    // taken out of the payload.
    messenger().setCacheDelegate(&knowing);
    EXPECT_EQ(knowing.saveCalls, 1);
    EXPECT_TRUE(knowing.saved.empty());
    tree.reset(payloadTree(board()));
    EXPECT_FALSE(tyHasKey(tree.get(), kTYDictInfoApp));
}

// The static TYApi calls go to TYAPIManager::sharedManager, which here uses the fixture's opener
// and board. A request built without a manager takes its fromAppID from that shared manager. Only
// tallyo is added, so the API question and sendReq answer false, yet sendReq still leaves a
// payload.
TEST_F(Transport, FacadeForwardsToTheSharedManager) {
    host::RecordingUrlOpener& shared = opener();
    shared.addScheme("tallyo");
    EXPECT_TRUE(TYApi::registerApp(std::string("facadeapp")));
    EXPECT_EQ(TYAPIManager::sharedManager().appID(), std::optional<std::string>("facadeapp"));
    EXPECT_TRUE(TYApi::isTYAppInstalled());
    EXPECT_FALSE(TYApi::isTYAppSupportApi());
    EXPECT_TRUE(TYApi::openTYApp());
    SendMessageToTYReq request;
    EXPECT_EQ(request.fromAppID, std::optional<std::string>("facadeapp"));
    request.bText = true;
    request.text = "x";
    EXPECT_FALSE(TYApi::sendReq(request)) << "the messenger's SDK scheme is not installed";
    TYPlist tree(payloadTree(board()));
    EXPECT_NE(tree, nullptr);
}

}  // namespace
}  // namespace tessera::test
