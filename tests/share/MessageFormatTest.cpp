// Requests and responses: validity, the dictionary form, the keyed-archive payload and the pasteboard text.
#include <gtest/gtest.h>

#include "platform/host/linux/KeyedArchive.h"
#include "share/APIObject/TYApiObject.h"
#include "tests/share/ShareFixtures.h"

namespace tessera::test {
namespace {

using namespace share;

// Returns the node's text, using the reported length so no terminator is needed. A null or
// non-string node gives "<not text>", so a failing EXPECT_EQ prints something readable instead of
// crashing.
std::string textOf(plist_t node) {
    uint64_t length = 0;
    const char* text =
        node && plist_get_node_type(node) == PLIST_STRING ? plist_get_string_ptr(node, &length) : nullptr;
    return text ? std::string(text, length) : std::string("<not text>");
}

class MessageFormat : public ShareTest {
protected:
    void SetUp() override {
        ShareTest::SetUp();
        // The SDK side is built on the fixture's pasteboard and opener, with a fresh temporary
        // folder as its bundle path, and is registered as "partnerapp" so new messages get that
        // fromAppID.
        m_side = std::make_unique<SdkSide>(board(), opener(), m_bundle.path());
        m_side->manager.registerApp(std::string("partnerapp"));
    }
    void TearDown() override {
        // The SDK side is destroyed before the base fixture's TearDown runs, because it was built
        // on that fixture's board and opener.
        m_side.reset();
        ShareTest::TearDown();
    }
    TYAPIManager& manager() { return m_side->manager; }

    // Passes every media check: a 3-byte thumbnail and an image with both data and URL.
    std::shared_ptr<TYMediaMessage> validMedia() {
        auto media = TYMediaMessage::message();
        media->title = "t";
        media->description = "d";
        media->thumbData = TYBytes{1, 2, 3};
        auto image = TYImageObject::object();
        image->imageData = TYBytes{4, 5};
        image->imageUrl = "http://i";
        media->mediaObject = image;
        return media;
    }

    // Every message class with every field it transfers filled, and the keys its dictionary must hold.
    struct Filled {
        std::unique_ptr<TYApiMessage> message;
        std::vector<std::string> keys;
    };
    std::vector<Filled> everyClassFilled() {
        std::vector<Filled> out;
        auto send = std::make_unique<SendMessageToTYReq>(&manager());
        // With bText false the media message, not text, is encoded.
        send->bText = false;
        send->scene = -3;
        send->message = validMedia();
        send->comment = "c";
        // internalData is set but is not in the key list: it is not transferred.
        send->internalData = 42;
        out.push_back(
            {std::move(send), {"type", "fromAppID", "toAppID", "bText", "comment", "scene", "message"}});
        auto show = std::make_unique<ShowMessageFromTYReq>(&manager());
        show->message = validMedia();
        out.push_back({std::move(show), {"type", "fromAppID", "toAppID", "message"}});
        auto sendResp = std::make_unique<SendMessageToTYResp>(&manager());
        sendResp->code = -2;
        sendResp->errDescription = "cancelled 取消";
        out.push_back({std::move(sendResp), {"type", "fromAppID", "toAppID", "code", "errDescription"}});
        auto showResp = std::make_unique<ShowMessageFromTYResp>(&manager());
        // The code is set, but the key list shows ShowMessageFromTYResp writes no code.
        showResp->code = 7;
        out.push_back({std::move(showResp), {"type", "fromAppID", "toAppID"}});
        auto oauth = std::make_unique<SendOAuthToTYReq>(&manager());
        oauth->scope = "user_info";
        oauth->state = "s1";
        out.push_back({std::move(oauth), {"type", "fromAppID", "toAppID", "scope", "state"}});
        auto oauthResp = std::make_unique<SendOAuthToTYResp>(&manager());
        oauthResp->authCode = "code";
        oauthResp->state = "s2";
        // 2^40 + 5 = 1099511627781 does not fit in 32 bits, so this checks the value is kept as a
        // 64-bit integer.
        oauthResp->exprieSeonds = (int64_t{1} << 40) + 5;
        oauthResp->code = 1;
        out.push_back({std::move(oauthResp),
                       {"type", "fromAppID", "toAppID", "code", "authCode", "state", "exprieSeonds"}});
        return out;
    }

    TempFolder m_bundle;
    std::unique_ptr<SdkSide> m_side;
};

TEST_F(MessageFormat, DefaultsComeFromTheRegistration) {
    SendMessageToTYReq request(&manager());
    // Type 1 is SendMessageToTYReq; fromAppID comes from the registration and toAppID from the
    // default target.
    EXPECT_EQ(request.type, 1);
    EXPECT_EQ(request.fromAppID, std::optional<std::string>("partnerapp"));
    EXPECT_EQ(request.toAppID, std::optional<std::string>("tallyoopenapi"));

    // After re-registering with kTYTallyoAppID, a new message takes that id as fromAppID and has
    // no toAppID.
    manager().registerApp(std::string(kTYTallyoAppID));
    SendOAuthToTYResp response(&manager());
    EXPECT_EQ(response.type, 6);
    EXPECT_EQ(response.fromAppID, std::optional<std::string>("tallyoopenapi"));
    EXPECT_FALSE(response.toAppID.has_value());
}

TEST_F(MessageFormat, SendMessageValidityKeepsTheChosenKind) {
    {
        SendMessageToTYReq r(&manager());
        r.bText = true;
        // 10240 units is the largest text that passes.
        r.text = std::string(10240, 'x');
        r.message = validMedia();
        EXPECT_TRUE(r.isValid());
        // With bText true the message field is dropped when encoding, even though it is set.
        TYPlist dict = r.encodeToNSDict();
        EXPECT_TRUE(tyHasKey(dict.get(), "text"));
        EXPECT_FALSE(tyHasKey(dict.get(), "message"));
    }
    {
        SendMessageToTYReq r(&manager());
        r.bText = true;
        r.text = std::string(10241, 'x');
        std::string log = capturedLog([&] { EXPECT_FALSE(r.isValid()); });
        EXPECT_EQ(log, "Tessera: sdk error: SendMessageToTYReq text;10241 > 10240\n");
    }
    {
        SendMessageToTYReq r(&manager());
        r.bText = true;
        // Absent text fails with a report, while an empty string passes.
        std::string log = capturedLog([&] { EXPECT_FALSE(r.isValid()); });
        EXPECT_EQ(log, "Tessera: sdk error: SendMessageToTYReq text == nil\n");
        r.text = "";
        EXPECT_TRUE(r.isValid());
    }
    {
        SendMessageToTYReq r(&manager());
        // bText defaults to false, so the text is dropped and the message is encoded.
        r.text = "dropped";
        r.message = validMedia();
        EXPECT_TRUE(r.isValid());
        TYPlist dict = r.encodeToNSDict();
        EXPECT_TRUE(tyHasKey(dict.get(), "message"));
        EXPECT_FALSE(tyHasKey(dict.get(), "text"));
    }
    {
        SendMessageToTYReq r(&manager());
        r.text = "no message";
        // A media request with no message fails without logging anything.
        std::string log = capturedLog([&] { EXPECT_FALSE(r.isValid()); });
        EXPECT_EQ(log, "");
    }
    // The other classes pass whatever they hold.
    ShowMessageFromTYReq show(&manager());
    SendOAuthToTYReq oauth(&manager());
    SendMessageToTYResp r3(&manager());
    ShowMessageFromTYResp r4(&manager());
    SendOAuthToTYResp r6(&manager());
    // Even a negative expiry passes, since these classes do no checks.
    r6.exprieSeonds = -1;
    EXPECT_TRUE(show.isValid() && oauth.isValid() && r3.isValid() && r4.isValid() && r6.isValid());
}

TEST_F(MessageFormat, EveryClassRoundTripsThroughItsDictionaryAndThePayload) {
    for (Filled& filled : everyClassFilled()) {
        TYApiMessage& original = *filled.message;
        SCOPED_TRACE(original.className());
        TYPlist dict = original.encodeToNSDict();
        std::vector<std::string> keys;
        // plist_dict_next_item sets key to null after the last entry; each key and the iterator
        // must be released with free.
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(dict.get(), &it);
        for (char* key = nullptr;;) {
            plist_t value = nullptr;
            plist_dict_next_item(dict.get(), it, &key, &value);
            if (!key)
                break;
            keys.push_back(key);
            std::free(key);
        }
        std::free(it);
        // Both lists are sorted because the order of dictionary keys is not fixed.
        std::sort(keys.begin(), keys.end());
        std::sort(filled.keys.begin(), filled.keys.end());
        EXPECT_EQ(keys, filled.keys);

        // Through the dictionary form.
        std::unique_ptr<TYApiMessage> copy = tyMessageForType(original.type, &manager());
        // Clearing fromAppID makes sure the value compared below comes from the dictionary, not
        // from the registration.
        copy->fromAppID.reset();
        copy->decodeFromNSDict(dict.get());
        EXPECT_EQ(plistXml(copy->encodeToNSDict().get()), plistXml(dict.get()));

        // Through the pasteboard: a binary keyed archive whose object table holds the dictionary.
        ASSERT_TRUE(manager().setMessageToPasteBoard(original));
        // The message is written to a persistent pasteboard.
        EXPECT_TRUE(board().isPersistent());
        TYPlist archive(payloadPlist(board()));
        ASSERT_NE(archive, nullptr);
        std::vector<unsigned char> raw;
        ASSERT_TRUE(board().dataForType(kTYPasteboardType, raw));
        // "bplist00" is the magic header of a binary property list.
        EXPECT_EQ(std::string(raw.begin(), raw.begin() + 8), "bplist00");
        EXPECT_EQ(textOf(plist_dict_get_item(archive.get(), "$archiver")), "NSKeyedArchiver");
        plist_t objects = plist_dict_get_item(archive.get(), "$objects");
        ASSERT_NE(objects, nullptr);
        // Slot 0 of the object table is the "$null" placeholder, so real objects start at index 1.
        EXPECT_EQ(textOf(plist_array_get_item(objects, 0)), "$null");
        // "$top.root" is a UID link: an index into "$objects".
        plist_t rootLink = plist_dict_get_item(plist_dict_get_item(archive.get(), "$top"), "root");
        ASSERT_EQ(plist_get_node_type(rootLink), PLIST_UID);
        uint64_t rootUid = 0;
        plist_get_uid_val(rootLink, &rootUid);
        plist_t root = plist_array_get_item(objects, static_cast<uint32_t>(rootUid));
        uint64_t classUid = 0;
        plist_get_uid_val(plist_dict_get_item(root, "$class"), &classUid);
        plist_t rootClass = plist_array_get_item(objects, static_cast<uint32_t>(classUid));
        EXPECT_EQ(textOf(plist_dict_get_item(rootClass, "$classname")), "NSMutableDictionary");
        plist_t chain = plist_dict_get_item(rootClass, "$classes");
        // The class entry lists its class chain; entries 1 and 2 are the parent classes.
        EXPECT_EQ(textOf(plist_array_get_item(chain, 1)), "NSDictionary");
        EXPECT_EQ(textOf(plist_array_get_item(chain, 2)), "NSObject");
        // Keys and values are links into the table; the one key of the root is "dictInfoData".
        plist_t rootKeys = plist_dict_get_item(root, "NS.keys");
        ASSERT_EQ(plist_array_get_size(rootKeys), 1u);
        uint64_t keyUid = 0;
        plist_get_uid_val(plist_array_get_item(rootKeys, 0), &keyUid);
        EXPECT_EQ(textOf(plist_array_get_item(objects, static_cast<uint32_t>(keyUid))), "dictInfoData");

        // payloadTree turns the archive back into a plain dictionary, whose "dictInfoData" must
        // equal the direct encoding.
        TYPlist tree(payloadTree(board()));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(plistXml(plist_dict_get_item(tree.get(), "dictInfoData")), plistXml(dict.get()));

        std::unique_ptr<TYApiMessage> received = manager().getMessageFromPasteBoard();
        ASSERT_NE(received, nullptr);
        EXPECT_STREQ(received->className(), original.className());
        EXPECT_EQ(plistXml(received->encodeToNSDict().get()), plistXml(dict.get()));
        // Each message can be read only once.
        EXPECT_EQ(manager().getMessageFromPasteBoard(), nullptr) << "reading removes the message";
    }
}

TEST_F(MessageFormat, FieldsSurviveTheTripExactly) {
    SendOAuthToTYResp response(&manager());
    // The same 2^40 + 5 value, checked for exact equality after the pasteboard trip.
    response.exprieSeonds = (int64_t{1} << 40) + 5;
    response.code = -2;
    response.authCode = "授权";
    ASSERT_TRUE(manager().setMessageToPasteBoard(response));
    auto received = manager().getMessageFromPasteBoard();
    auto* back = dynamic_cast<SendOAuthToTYResp*>(received.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->exprieSeonds, (int64_t{1} << 40) + 5);
    EXPECT_EQ(back->code, -2);
    EXPECT_EQ(back->authCode, std::optional<std::string>("授权"));

    SendMessageToTYReq request(&manager());
    request.bText = true;
    request.text = "hi";
    // internalData stays on the sending side: it comes back unset.
    request.internalData = std::string("kept here");
    ASSERT_TRUE(manager().setMessageToPasteBoard(request));
    received = manager().getMessageFromPasteBoard();
    auto* req = dynamic_cast<SendMessageToTYReq*>(received.get());
    ASSERT_NE(req, nullptr);
    EXPECT_TRUE(req->bText);
    EXPECT_EQ(req->text, std::optional<std::string>("hi"));
    EXPECT_FALSE(req->internalData.has_value());

    // ShowMessageFromTYResp does not carry its code.
    ShowMessageFromTYResp show(&manager());
    show.code = 9;
    show.errDescription = "e";
    ASSERT_TRUE(manager().setMessageToPasteBoard(show));
    received = manager().getMessageFromPasteBoard();
    auto* showBack = dynamic_cast<TYBaseResp*>(received.get());
    ASSERT_NE(showBack, nullptr);
    // The code comes back as 0 and errDescription comes back unset.
    EXPECT_EQ(showBack->code, 0);
    EXPECT_FALSE(showBack->errDescription.has_value());
}

TEST_F(MessageFormat, PasteboardTextIsSavedAndRestored) {
    board().setText("abc");
    SendMessageToTYResp response(&manager());
    ASSERT_TRUE(manager().setMessageToPasteBoard(response));
    // Writing a message clears the pasteboard text and saves it inside the payload under
    // kTYDictInfoTempPasteStr.
    EXPECT_EQ(board().text(), "");
    TYPlist tree(payloadTree(board()));
    EXPECT_EQ(tyReadText(tree.get(), kTYDictInfoTempPasteStr), std::optional<std::string>("abc"));
    ASSERT_NE(manager().getMessageFromPasteBoard(), nullptr);
    // Reading the message puts the saved text back.
    EXPECT_EQ(board().text(), "abc");

    // While a registration record waits, the payload stays and the text does not come back.
    SendMessageToTYReq request(&manager());
    request.bText = true;
    request.text = "x";
    ASSERT_TRUE(manager().setMessageToPasteBoard(request));
    // saveAppInfoToPasteBoard adds the registration record to the payload after the message is
    // written.
    manager().saveAppInfoToPasteBoard();
    ASSERT_NE(manager().getMessageFromPasteBoard(), nullptr);
    EXPECT_EQ(board().text(), "");
    tree.reset(payloadTree(board()));
    ASSERT_NE(tree, nullptr);
    // Reading removed only the message data; the app record and the saved text remain in the
    // payload.
    EXPECT_FALSE(tyHasKey(tree.get(), kTYDictInfoData));
    EXPECT_NE(tyReadDictionary(tree.get(), kTYDictInfoApp), nullptr);
    EXPECT_EQ(tyReadText(tree.get(), kTYDictInfoTempPasteStr), std::optional<std::string>("abc"));
}

TEST_F(MessageFormat, TypeOutsideOneToSixYieldsNothingAndIsRemoved) {
    // Checks zero, one past the top of the range, and a negative value.
    for (int64_t type : {0, 7, -1}) {
        SCOPED_TRACE(type);
        TYPlist payload(plist_new_dict());
        plist_t data = plist_new_dict();
        tySetInteger(data, "type", type);
        tySetText(data, "fromAppID", std::string("x"));
        plist_dict_set_item(payload.get(), kTYDictInfoData, data);
        std::vector<unsigned char> bytes;
        // host::keyedArchive turns a hand-made payload into the same archive form a real writer
        // produces.
        ASSERT_TRUE(host::keyedArchive(payload.get(), bytes, nullptr));
        board().setData(kTYPasteboardType, bytes);
        std::string log = capturedLog([&] { EXPECT_EQ(manager().getMessageFromPasteBoard(), nullptr); });
        EXPECT_NE(log.find("type " + std::to_string(type) + " is not one of 1-6"), std::string::npos) << log;
        TYPlist tree(payloadTree(board()));
        ASSERT_NE(tree, nullptr);
        // The payload stays on the pasteboard, but its rejected message data is removed.
        EXPECT_FALSE(tyHasKey(tree.get(), kTYDictInfoData));
    }
}

// Archives built by hand, as another app or a damaged pasteboard could leave them.
std::vector<unsigned char> handArchive(const std::function<void(plist_t objects, plist_t top)>& fill) {
    // Slot 0 is "$null" before fill runs, so the first entry fill appends is index 1. fill must
    // set "root" in top. Both containers are attached to the archive only after fill is done.
    TYPlist archive(plist_new_dict());
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(archive.get(), "$version", plist_new_uint(100000));
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t top = plist_new_dict();
    fill(objects, top);
    plist_dict_set_item(archive.get(), "$objects", objects);
    plist_dict_set_item(archive.get(), "$top", top);
    char* bin = nullptr;
    uint32_t length = 0;
    // The bytes come from the library and must be released with plist_to_bin_free.
    plist_to_bin(archive.get(), &bin, &length);
    std::vector<unsigned char> out(bin, bin + length);
    plist_to_bin_free(bin);
    return out;
}

plist_t classEntry(const char* name) {
    // Holds only "$classname" with no "$classes" chain; the decoder accepts this, as the last test
    // shows.
    plist_t entry = plist_new_dict();
    plist_dict_set_item(entry, "$classname", plist_new_string(name));
    return entry;
}

// A dictionary object {keys -> values} at index `self` whose class entry is at `classIndex`.
plist_t dictObject(std::vector<uint64_t> keys, std::vector<uint64_t> values, uint64_t classIndex) {
    plist_t object = plist_new_dict();
    // Keys and values are UID links into the object table, matched up by position.
    plist_t k = plist_new_array();
    plist_t v = plist_new_array();
    for (uint64_t key : keys)
        plist_array_append_item(k, plist_new_uid(key));
    for (uint64_t value : values)
        plist_array_append_item(v, plist_new_uid(value));
    plist_dict_set_item(object, "NS.keys", k);
    plist_dict_set_item(object, "NS.objects", v);
    plist_dict_set_item(object, "$class", plist_new_uid(classIndex));
    return object;
}

TEST_F(MessageFormat, PayloadsThatAreNotArchivesOrHoldOtherClassesAreRefused) {
    struct BadPayload {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    // A valid XML plist, but with no "$archiver" entry.
    std::string xml =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>";
    // An empty reason matches any log, so those rows check only that the payload is refused.
    std::vector<BadPayload> cases = {
        {"random bytes", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'}, ""},
        {"a plist that is not an archive", std::vector<unsigned char>(xml.begin(), xml.end()),
         "not a keyed archive"},
        {"a cut binary plist", {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x55}, ""},
        {"an object of another class", handArchive([](plist_t objects, plist_t top) {
             // 1: {dictInfoData: <NSDate>}; the date object's class is NSDate.
             plist_array_append_item(objects, dictObject({2}, {3}, 5));
             // Index 2, the key that link 2 points to.
             plist_array_append_item(objects, plist_new_string("dictInfoData"));
             plist_t date = plist_new_dict();
             plist_dict_set_item(date, "NS.time", plist_new_real(1.0));
             plist_dict_set_item(date, "$class", plist_new_uid(4));
             // Index 3, the value, whose class link 4 points to NSDate.
             plist_array_append_item(objects, date);
             plist_array_append_item(objects, classEntry("NSDate"));
             // Index 5, the root's own class, which is allowed; only the value's class is refused.
             plist_array_append_item(objects, classEntry("NSMutableDictionary"));
             plist_dict_set_item(top, "root", plist_new_uid(1));
         }),
         "class NSDate"},
        {"a link outside the table", handArchive([](plist_t objects, plist_t top) {
             // Links 9 point past a table that has only indices 0 to 2.
             plist_array_append_item(objects, dictObject({9}, {9}, 2));
             plist_array_append_item(objects, classEntry("NSDictionary"));
             plist_dict_set_item(top, "root", plist_new_uid(1));
         }),
         "outside the object table"},
        {"a dictionary that holds itself", handArchive([](plist_t objects, plist_t top) {
             // Value link 1 points back at the root itself, so unpacking would never end without
             // the depth limit.
             plist_array_append_item(objects, dictObject({2}, {1}, 3));
             plist_array_append_item(objects, plist_new_string("self"));
             plist_array_append_item(objects, classEntry("NSMutableDictionary"));
             plist_dict_set_item(top, "root", plist_new_uid(1));
         }),
         "nested too deeply"},
        {"keys and values that do not pair", handArchive([](plist_t objects, plist_t top) {
             // Two key links but only one value link.
             plist_array_append_item(objects, dictObject({2, 2}, {2}, 3));
             plist_array_append_item(objects, plist_new_string("k"));
             plist_array_append_item(objects, classEntry("NSDictionary"));
             plist_dict_set_item(top, "root", plist_new_uid(1));
         }),
         "do not pair"},
        {"a root that is not a dictionary", handArchive([](plist_t objects, plist_t top) {
             // The root link leads to a plain string, not a dictionary.
             plist_array_append_item(objects, plist_new_string("just text"));
             plist_dict_set_item(top, "root", plist_new_uid(1));
         }),
         "root is not a dictionary"},
    };
    for (const BadPayload& c : cases) {
        SCOPED_TRACE(c.name);
        board().setData(kTYPasteboardType, c.bytes);
        std::string log = capturedLog([&] { EXPECT_EQ(manager().getMessageFromPasteBoard(), nullptr); });
        EXPECT_NE(log.find("messenger: pasteboard payload refused"), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        // A writer starts over with a fresh payload.
        SendMessageToTYResp response(&manager());
        ASSERT_TRUE(manager().setMessageToPasteBoard(response));
        ASSERT_NE(manager().getMessageFromPasteBoard(), nullptr);
    }
}

TEST_F(MessageFormat, ArchiveAcceptsTheWrappedStringAndDataForms) {
    // The archiver writes mutable strings and data as objects of their own classes.
    std::vector<unsigned char> bytes = handArchive([](plist_t objects, plist_t top) {
        // The root at index 1 maps key 2 to value 4 and key 3 to value 5, and its class is at 6.
        plist_array_append_item(objects, dictObject({2, 3}, {4, 5}, 6));  // 1
        plist_array_append_item(objects, plist_new_string("s"));          // 2
        plist_array_append_item(objects, plist_new_string("d"));          // 3
        plist_t s = plist_new_dict();                                     // 4
        plist_dict_set_item(s, "NS.string", plist_new_string("text"));
        plist_dict_set_item(s, "$class", plist_new_uid(7));
        plist_array_append_item(objects, s);
        plist_t d = plist_new_dict();  // 5
        plist_dict_set_item(d, "NS.data", plist_new_data("\x01\x02", 2));
        plist_dict_set_item(d, "$class", plist_new_uid(8));
        plist_array_append_item(objects, d);
        plist_array_append_item(objects, classEntry("NSMutableDictionary"));  // 6
        plist_array_append_item(objects, classEntry("NSMutableString"));      // 7
        plist_array_append_item(objects, classEntry("NSMutableData"));        // 8
        plist_dict_set_item(top, "root", plist_new_uid(1));
    });
    std::string reason;
    // keyedUnarchive returns null on failure and writes the reason into the string passed in.
    TYPlist tree(host::keyedUnarchive(bytes.data(), bytes.size(), &reason));
    ASSERT_NE(tree, nullptr) << reason;
    // The NSMutableString wrapper is unwrapped to its "NS.string" text, and the NSMutableData
    // wrapper to its "NS.data" bytes.
    EXPECT_EQ(tyReadText(tree.get(), "s"), std::optional<std::string>("text"));
    EXPECT_EQ(tyReadData(tree.get(), "d"), std::optional<TYBytes>(TYBytes{1, 2}));
}

}  // namespace
}  // namespace tessera::test
