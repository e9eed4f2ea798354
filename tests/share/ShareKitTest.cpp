// The share kit: the data file and the registry, shares reaching the recording service SDKs and the
// messenger SDK, thumbnails, installed tests and answers coming back, over a temporary bundle.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/CCImageCodecs.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/simulated/RecordingShareServices.h"
#include "share/TYApi.h"
#include "share/UIImageScalable.h"
#include "share/VoShareMgr.h"
#include "share/VoSharePlatformWeixin.h"
#include "tests/share/ShareFixtures.h"

namespace tessera::test {
namespace {

using share::ShareImage;
using share::VoShareArgs;
using share::VoShareMgr;
using share::VoSharePlatform;
using Bytes = std::vector<unsigned char>;

// A picture whose left half is red and right half blue, opaque.
std::shared_ptr<ShareImage> halves(unsigned width, unsigned height, float scale = 1.0f) {
    // Pixel (x, y) starts at byte (y * width + x) * 4. Columns below width / 2 are red and the
    // rest blue, so a width of 5 gives 2 red columns and 3 blue ones. The green channel is never
    // written here.
    std::shared_ptr<ShareImage> image = ShareImage::make(width, height, scale);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            unsigned char* p = &image->rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = x < width / 2 ? 255 : 0;
            p[2] = x < width / 2 ? 0 : 255;
            p[3] = 255;
        }
    return image;
}

// Decodes JPEG bytes; the size is 0x0 when they do not decode as JPEG.
CCDecodedImage decodedJpeg(const std::optional<Bytes>& bytes) {
    CCDecodedImage image;
    // Only bytes that start with the JPEG start-of-image marker are decoded. A failed decode
    // resets the image, and bytes that are absent or not JPEG leave it default, so either way the
    // caller sees 0x0.
    if (bytes && bytes->size() > 2 && (*bytes)[0] == 0xFF && (*bytes)[1] == 0xD8 &&
        !ccDecodeRecognisedImage(bytes->data(), bytes->size(), image))
        image = CCDecodedImage();
    return image;
}

// The first step of the JPEG's first quantisation table: 1 at quality 100, 6 at 80 (libjpeg's tables);
// -1 without one.
int firstQuantisationStep(const Bytes& jpeg) {
    // Walks the marker segments after the two-byte start marker. Each segment's two-byte
    // big-endian length counts itself but not the marker, so an APP0 of length 16 at offset 2
    // moves the walk to 20. At a quantisation-table segment, a zero high nibble (8-bit precision)
    // returns the table's first entry. A byte that is not a marker start ends the walk.
    for (size_t i = 2; i + 5 < jpeg.size();) {
        if (jpeg[i] != 0xFF)
            return -1;
        const size_t length = (jpeg[i + 2] << 8) | jpeg[i + 3];
        if (jpeg[i + 1] == 0xDB)
            return (jpeg[i + 4] >> 4) == 0 ? jpeg[i + 5] : -1;
        i += 2 + length;
    }
    return -1;
}

// Keeps everything the kit hands to a delegate, in arrival order. Codes and error texts are pushed
// together, so the same index in each belongs to one response.
class RecordingVoDelegate : public share::VoShareDelegate {
public:
    void didReceiveRequest(const share::VoShareReq& request) override { requests.push_back(request.type); }
    void didReceiveResponse(const share::VoShareResp& response) override {
        codes.push_back(response.code);
        errors.push_back(response.errDescription);
    }
    std::vector<int> requests;
    std::vector<int> codes;
    std::vector<std::string> errors;
};

// Holds three keys the kit knows and one, "Other", that it has no adaptor for. The file lists them
// in a different order from the one the kit registers in.
const char* kAllThree = R"({"Tallyo": {"app_id": "ty1"}, "Other": {"app_id": "x"},
                            "Weixin": {"app_id": "wx1", "secret": 5}, "Weibo": {"app_id": "wb1"}})";

class ShareKitTest : public ShareTest {
protected:
    void SetUp() override {
        // The kit reads its data file through the file utilities, so they are pointed at this
        // test's temporary bundle first.
        CCFileUtilsLinux::setBundleFolder(m_bundle.path());
        ShareTest::SetUp();
    }
    // Writes the data file and makes the kit, keeping what it logged.
    VoShareMgr* start(const char* config = kAllThree) {
        // A null config writes no file, which lets a test make the kit over a bundle without one,
        // or with something else under that name.
        if (config)
            m_bundle.write("voshare_data", config);
        VoShareMgr* manager = nullptr;
        // Each call replaces m_log, so logged() afterwards sees only what making the kit printed.
        m_log = capturedLog([&] { manager = VoShareMgr::getInst(); });
        return manager;
    }
    void share(const VoShareArgs& args, const std::string& key) {
        // Replaces m_log as well, so checks after a share see only that share's lines.
        m_log = capturedLog([&] { VoShareMgr::getInst()->share(args, key); });
    }
    bool logged(const std::string& line) const {
        // Looks for the whole line with its prefix and newline, so a longer line that merely
        // starts with the text does not match.
        return m_log.find("Tessera: " + line + "\n") != std::string::npos;
    }
    host::RecordingMessengerService& messenger() { return *hostPlatform().recordingMessengerService(); }
    host::RecordingMicroblogService& microblog() { return *hostPlatform().recordingMicroblogService(); }
    static VoShareArgs textArgs(const std::string& text) {
        VoShareArgs args;
        args.setArg(text, "text");
        return args;
    }

    TempFolder m_bundle;
    std::string m_log;
};

// Checks that registration runs Weibo, Weixin, Tallyo in that order whatever the file's key order,
// after the RegisterAllPlatform line. Each adaptor registers its app id with its own service, and
// the unknown key is ignored.
TEST_F(ShareKitTest, PlatformsRegisterInTheirOwnOrderWhateverTheFileOrder) {
    VoShareMgr* manager = start();
    EXPECT_EQ(manager, VoShareMgr::getInst());
    const size_t all = m_log.find("Tessera: [VoShareSdk] RegisterAllPlatform\n");
    const size_t weibo =
        m_log.find("Tessera: [VoShareSdk] registerPlatform:<VoSharePlatformWeibo> forKey:Weibo\n");
    const size_t weixin =
        m_log.find("Tessera: [VoShareSdk] registerPlatform:<VoSharePlatformWeixin> forKey:Weixin\n");
    const size_t tallyo =
        m_log.find("Tessera: [VoShareSdk] registerPlatform:<VoSharePlatformTallyo> forKey:Tallyo\n");
    ASSERT_NE(all, std::string::npos) << m_log;
    ASSERT_NE(weibo, std::string::npos) << m_log;
    ASSERT_NE(weixin, std::string::npos) << m_log;
    ASSERT_NE(tallyo, std::string::npos) << m_log;
    EXPECT_LT(all, weibo);
    EXPECT_LT(weibo, weixin);
    EXPECT_LT(weixin, tallyo);
    EXPECT_NE(m_log.find("Tessera: [VoShareSdk] {\"Other\":"), std::string::npos)
        << "the configuration is logged";

    EXPECT_EQ(manager->platformCount(), 3u);
    EXPECT_EQ(manager->platform("Other"), nullptr);
    EXPECT_EQ(manager->platform("Weixin")->getSourceApplication(), "com.tencent.xin");
    EXPECT_EQ(manager->platform("Weibo")->getSourceApplication(), "com.sina.weibo");
    EXPECT_EQ(manager->platform("Tallyo")->getSourceApplication(), "com.tallyo.tallyo");
    EXPECT_EQ(messenger().registrations(), (std::vector<std::optional<std::string>>{"wx1"}));
    EXPECT_EQ(microblog().registrations(), (std::vector<std::optional<std::string>>{"wb1"}));
    EXPECT_EQ(share::TYAPIManager::sharedManager().appID(), std::optional<std::string>("ty1"));
    EXPECT_EQ(manager->lastPlatform(), nullptr);

    // A later registration under a key replaces the adaptor, with a line.
    VoSharePlatform* first = manager->platform("Weixin");
    // Registering again through the adaptor's own static call puts a new adaptor under the same
    // key, so the count stays at 3.
    m_log = capturedLog([] { share::VoSharePlatformWeixin::registerAppID(std::string("wx2")); });
    EXPECT_TRUE(logged("[VoShareSdk] overwrite platform: Weixin")) << m_log;
    EXPECT_NE(manager->platform("Weixin"), first);
    EXPECT_EQ(manager->platformCount(), 3u);
    // Passing a null adaptor leaves the Weibo adaptor in place.
    m_log = capturedLog([&] { manager->registerPlatform(nullptr, "Weibo"); });
    EXPECT_NE(manager->platform("Weibo"), nullptr) << "a null adaptor is refused";
}

// The data file's shapes: which keys get an adaptor, what each registration receives, and a line of the log.
struct DataFileCase {
    const char* name;
    std::optional<std::string> file;  // none: no file
    std::vector<std::string> keys;
    std::vector<std::optional<std::string>> messengerIds;
    const char* line;
};

// Lets gtest print the case's name instead of its bytes.
void PrintTo(const DataFileCase& c, std::ostream* os) { *os << c.name; }

class ShareKitDataFile : public ShareKitTest, public ::testing::WithParamInterface<DataFileCase> {};

TEST_P(ShareKitDataFile, RegistersWhatTheFileNames) {
    const DataFileCase& c = GetParam();
    VoShareMgr* manager = start(c.file ? c.file->c_str() : nullptr);
    // Collects registered keys in kKeys order, so the expected lists must follow that order as
    // well, for example Weibo before Weixin.
    std::vector<std::string> keys;
    for (const char* key : VoShareMgr::kKeys)
        if (manager->platform(key))
            keys.push_back(key);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(messenger().registrations(), c.messengerIds);
    EXPECT_TRUE(logged(c.line)) << m_log;
    EXPECT_TRUE(logged("[VoShareSdk] RegisterAllPlatform"));
}

// A missing, empty, truncated or non-object file logs "(null)" and registers nothing. A top-level
// array logs its compact form but also registers nothing. A key without a text app_id still gets
// an adaptor, and its registration carries no id. One hundred nested brackets pass the 64-level
// limit, so the file is refused. The same brackets inside a string do not count, and the escaped
// quote comes out as a plain quote. A key whose value is not an object is skipped while the others
// register.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShareKitDataFile,
    ::testing::Values(
        DataFileCase{"Missing", std::nullopt, {}, {}, "[VoShareSdk] (null)"},
        DataFileCase{
            "BadJson", std::string("{\"Weixin\": {\"app_id\": \"wx1\"}"), {}, {}, "[VoShareSdk] (null)"},
        DataFileCase{"Empty", std::string(""), {}, {}, "[VoShareSdk] (null)"},
        DataFileCase{"NotUtf8",
                     std::string("{\"Weixin\": {\"app_id\": \"w\xff\"}}"),
                     {},
                     {},
                     "[VoShareSdk] \"voshare_data\" is not UTF-8 text"},
        DataFileCase{"TopLevelNumber", std::string("5"), {}, {}, "[VoShareSdk] (null)"},
        DataFileCase{"TopLevelArray",
                     std::string("[{\"Weixin\": {\"app_id\": \"wx1\"}}]"),
                     {},
                     {},
                     "[VoShareSdk] [{\"Weixin\":{\"app_id\":\"wx1\"}}]"},
        DataFileCase{"OnlyWeixin",
                     std::string("{\"Weixin\": {\"app_id\": \"wx1\"}}"),
                     {"Weixin"},
                     {"wx1"},
                     "[VoShareSdk] registerPlatform:<VoSharePlatformWeixin> forKey:Weixin"},
        DataFileCase{"WithoutAppId",
                     std::string("{\"Weixin\": {\"appid\": \"wx1\"}, \"Weibo\": {}}"),
                     {"Weibo", "Weixin"},
                     {std::nullopt},
                     "[VoShareSdk] registerPlatform:<VoSharePlatformWeibo> forKey:Weibo"},
        DataFileCase{"AppIdNotText",
                     std::string("{\"Weixin\": {\"app_id\": 42}}"),
                     {"Weixin"},
                     {std::nullopt},
                     "[VoShareSdk] {\"Weixin\":{\"app_id\":42}}"},
        DataFileCase{"TooDeep",
                     "{\"Weixin\": {\"app_id\": \"wx1\", \"x\": " + std::string(100, '[') +
                         std::string(100, ']') + "}}",
                     {},
                     {},
                     "[VoShareSdk] \"voshare_data\" nests deeper than 64 levels: not read"},
        DataFileCase{"BracketsInStrings",
                     "{\"Weixin\": {\"app_id\": \"" + std::string(100, '[') + "\\\"\"}}",
                     {"Weixin"},
                     {std::string(100, '[') + "\""},
                     "[VoShareSdk] registerPlatform:<VoSharePlatformWeixin> forKey:Weixin"},
        DataFileCase{"MemberNotObject",
                     std::string("{\"Weixin\": \"wx1\", \"Tallyo\": {\"app_id\": \"t\"}}"),
                     {"Tallyo"},
                     {},
                     "[VoShareSdk] \"Weixin\" of voshare_data is not an object: not registered"}),
    [](const ::testing::TestParamInfo<DataFileCase>& info) { return std::string(info.param.name); });

TEST_F(ShareKitTest, TheDataFileComesFromTheBundleOnly) {
    // A folder of that name, or a file in the downloaded overlay, is not the data file.
    m_bundle.makeFolder("voshare_data");
    TempFolder overlay;
    overlay.write("voshare_data", kAllThree);
    CCFileUtilsLinux::setWritableFolder(overlay.path());
    VoShareMgr* manager = start(nullptr);
    EXPECT_EQ(manager->platformCount(), 0u);
    host::FolderAppBundle bundle(m_bundle.path(), 1.0f);
    Bytes bytes;
    // The bundle refuses empty, dot and dot-dot names, and names that step out of the bundle or
    // into a subfolder.
    for (const char* name : {"", ".", "..", "../voshare_data", "voshare_data/x"})
        EXPECT_FALSE(bundle.resourceData(name, bytes)) << name;
}

TEST_F(ShareKitTest, UnknownKeysAreLoggedAndAnswerNo) {
    VoShareMgr* manager = start("{\"Weixin\": {\"app_id\": \"wx1\"}}");
    // Keys are matched exactly: case and a trailing space matter. Both the installed test and a
    // share log the missing key, and neither sends anything or sets the last platform.
    for (const char* key : {"Weibo", "Tallyo", "", "weixin", "Weixin "}) {
        m_log = capturedLog([&] { EXPECT_FALSE(manager->isPlatformInstalled(key)) << key; });
        EXPECT_TRUE(logged(std::string("[VoShareSdk] No Such Platform: ") + key)) << m_log;
        share(textArgs("hi"), key);
        EXPECT_TRUE(logged(std::string("[VoShareSdk] No Such Platform: ") + key)) << m_log;
    }
    EXPECT_TRUE(messenger().sent().empty());
    EXPECT_EQ(manager->lastPlatform(), nullptr);
}

TEST_F(ShareKitTest, TextSharesCarryTheSceneOfTheArguments) {
    VoShareMgr* manager = start();
    struct Case {
        std::optional<share::VoShareValue> scene;
        int expected;
    } cases[] = {
        {std::nullopt, 1},
        {share::VoShareValue(std::string("0")), 0},
        {share::VoShareValue(std::string("")), 0},
        {share::VoShareValue(std::string("2")), 2},
        {share::VoShareValue(std::string("  -3 apples")), -3},
        {share::VoShareValue(std::string("+7")), 7},
        {share::VoShareValue(std::string("x1")), 0},
        {share::VoShareValue(std::string("99999999999")), INT_MAX},
        {share::VoShareValue(std::string("-99999999999")), INT_MIN},
        {share::VoShareValue(int64_t{5}), 5},
    };
    for (const Case& c : cases) {
        // The text includes non-ASCII bytes, which must reach the service byte for byte.
        VoShareArgs args = textArgs("hello \xe4\xbd\xa0\xe5\xa5\xbd");
        args.setArg(std::string("a title"), "title");
        args.setArg(c.scene, "scene");
        share(args, "Weixin");
        EXPECT_TRUE(logged("[VoShareSdk] Share Text.")) << m_log;
        // Each pass adds one request, so back() is this pass's share.
        ASSERT_FALSE(messenger().sent().empty());
        const host::MessengerServiceRequest& sent = messenger().sent().back();
        EXPECT_EQ(sent.kind, host::MessengerServiceRequest::kText);
        EXPECT_EQ(sent.text, std::optional<std::string>("hello \xe4\xbd\xa0\xe5\xa5\xbd"));
        EXPECT_EQ(sent.scene, c.expected);
        // A text share carries none of the media fields.
        EXPECT_FALSE(sent.imageData || sent.thumbData || sent.imageUrl || sent.description);
    }
    EXPECT_EQ(messenger().sent().size(), std::size(cases));
    EXPECT_EQ(manager->lastPlatform(), manager->platform("Weixin"));

    // A Weibo text share goes to the microblog service with no image and moves the last platform
    // there.
    share(textArgs("to the microblog"), "Weibo");
    ASSERT_EQ(microblog().sent().size(), 1u);
    EXPECT_EQ(microblog().sent()[0].text, std::optional<std::string>("to the microblog"));
    EXPECT_FALSE(microblog().sent()[0].hasImage);
    EXPECT_EQ(manager->lastPlatform(), manager->platform("Weibo"));
}

TEST_F(ShareKitTest, ArgumentsWithoutTextOrImageSendNothing) {
    VoShareMgr* manager = start();
    VoShareArgs args;
    args.setArg(std::string("t"), "title");
    // A value of the wrong type counts as absent, so these arguments have neither text nor an
    // image.
    args.setArg(int64_t{3}, "text");  // not text
    args.setArg(std::string("not bytes"), "img_data");
    args.setArg(std::shared_ptr<ShareImage>(), "img_url");  // a null picture is no value
    EXPECT_FALSE(args.isContain("img_url"));
    // Every adaptor logs the unknown arguments and sends nothing. The last platform still follows
    // the shares, ending on Tallyo, the last key of kKeys.
    for (const char* key : VoShareMgr::kKeys) {
        share(args, key);
        EXPECT_TRUE(logged("[VoShareSdk] Unknown Share Args.")) << key << m_log;
    }
    EXPECT_TRUE(messenger().sent().empty());
    EXPECT_TRUE(microblog().sent().empty());
    EXPECT_TRUE(opener().opened().empty());
    EXPECT_EQ(manager->lastPlatform(), manager->platform("Tallyo")) << "the share was handed on, even unsent";
}

TEST_F(ShareKitTest, AnImageShareSendsJpegDataAndAScaledThumbnail) {
    start();
    VoShareArgs args = textArgs("look");
    args.setArg(halves(640, 480), "img_data");
    args.setArg(std::string("3"), "scene");
    share(args, "Weixin");
    // The thumbnail's shorter side becomes 200: 640x480 gives 200 * 640 / 480 = 266.67 by 200, and
    // the drawn size comes out as 267x200.
    for (const char* line :
         {"[VoShareSdk] Share Img.", "[VoShareSdk] UIImage Data with No Thumb, set thumb args.",
          "[VoShareSdk] Img size(before): 640.000000x480.000000", "[VoShareSdk] size: 266.666656x200.000000",
          "[VoShareSdk] Img size(after): 267.000000x200.000000", "[VoShareSdk] Set Thumb Data",
          "[VoShareSdk] req scene: 3"})
        EXPECT_TRUE(logged(line)) << line << "\n" << m_log;
    EXPECT_FALSE(logged("[VoShareSdk] Share Text."));
    ASSERT_EQ(messenger().sent().size(), 1u);
    const host::MessengerServiceRequest& sent = messenger().sent()[0];
    EXPECT_EQ(sent.kind, host::MessengerServiceRequest::kMedia);
    EXPECT_EQ(sent.scene, 3);
    EXPECT_EQ(sent.description, std::optional<std::string>("look"));
    EXPECT_FALSE(sent.imageUrl);
    CCDecodedImage image = decodedJpeg(sent.imageData);
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    CCDecodedImage thumb = decodedJpeg(sent.thumbData);
    EXPECT_EQ(thumb.width, 267u);
    EXPECT_EQ(thumb.height, 200u);
    // Red on the left, blue on the right survive the scaling and the encoding.
    ASSERT_EQ(thumb.pixels.size(), 267u * 200 * 4);
    // Row 100 at columns 30 and 236 lies well inside each half of the 267-wide thumbnail (the
    // halves meet near 133), so JPEG smearing at the edge cannot reach these pixels.
    const unsigned char* left = &thumb.pixels[(100 * 267 + 30) * 4];
    const unsigned char* right = &thumb.pixels[(100 * 267 + 236) * 4];
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_LT(right[0], 60);
    EXPECT_GT(right[2], 200);
    // Quality 1.0 for the image, 0.8 for the thumbnail, as their quantisation tables show.
    EXPECT_EQ(firstQuantisationStep(*sent.imageData), 1);
    EXPECT_EQ(firstQuantisationStep(*sent.thumbData), 6);
}

TEST_F(ShareKitTest, ThumbnailsOfSmallPicturesKeepTheirSize) {
    start();
    struct Case {
        unsigned width, height;
        float scale;
        unsigned thumbWidth, thumbHeight;
        bool scaled;
    } cases[] = {
        {300, 150, 1.0f, 300, 150, false},  // one side not above 200
        {201, 201, 1.0f, 200, 200, true},  {200, 900, 1.0f, 200, 900, false},
        {480, 640, 1.0f, 200, 267, true},   // taller than wide
        {640, 480, 2.0f, 267, 200, true},   // 320x240 points
        {400, 400, 2.0f, 400, 400, false},  // 200x200 points
    };
    for (const Case& c : cases) {
        VoShareArgs args = textArgs("t");
        args.setArg(halves(c.width, c.height, c.scale), "img_data");
        share(args, "Tallyo");
        // Tallyo shares reach the messenger SDK through the pasteboard, so the request is read
        // back from it.
        std::unique_ptr<share::TYApiMessage> message =
            share::TYAPIManager::sharedManager().getMessageFromPasteBoard();
        auto* request = dynamic_cast<share::SendMessageToTYReq*>(message.get());
        ASSERT_NE(request, nullptr) << m_log;
        ASSERT_NE(request->message, nullptr);
        CCDecodedImage thumb = decodedJpeg(request->message->thumbData);
        EXPECT_EQ(thumb.width, c.thumbWidth) << c.width << "x" << c.height << "@" << c.scale;
        EXPECT_EQ(thumb.height, c.thumbHeight) << c.width << "x" << c.height << "@" << c.scale;
        // The expected log sizes are built with std::to_string of floats so they match the kit's
        // six-decimal form, for example "320.000000".
        EXPECT_EQ(logged("[VoShareSdk] Img size(after): " + std::to_string(float(c.thumbWidth)) + "x" +
                         std::to_string(float(c.thumbHeight))),
                  c.scaled)
            << m_log;
        EXPECT_EQ(logged("[VoShareSdk] Img size(before): " + std::to_string(c.width / c.scale) + "x" +
                         std::to_string(c.height / c.scale)),
                  c.scaled);
    }
}

TEST(ShareKitScaling, ThePictureIsCentredInTheNewSize) {
    struct Case {
        unsigned width, height;
        float toWidth, toHeight;
        unsigned outWidth, outHeight;
        unsigned left, right, top, bottom;  // the drawn rectangle: [left, right) x [top, bottom)
    } cases[] = {
        {400, 400, 300, 200, 300, 200, 50, 250, 0, 200},
        {100, 100, 101, 50, 101, 50, 25, 75, 0, 50},  // offset 25.5 truncated
        {100, 40, 50, 50, 50, 50, 0, 50, 15, 35},
        {2, 2, 4, 4, 4, 4, 0, 4, 0, 4},  // grown
    };
    for (const Case& c : cases) {
        std::shared_ptr<ShareImage> red = ShareImage::make(c.width, c.height);
        for (size_t i = 0; i < red->rgba.size(); i += 4) {
            red->rgba[i] = 255;
            red->rgba[i + 3] = 255;
        }
        std::shared_ptr<ShareImage> out = share::UIImageScalable::scale(*red, c.toWidth, c.toHeight);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->pixelWidth, c.outWidth);
        ASSERT_EQ(out->pixelHeight, c.outHeight);
        EXPECT_EQ(out->scale, 1.0f);
        for (unsigned y = 0; y < c.outHeight; ++y)
            for (unsigned x = 0; x < c.outWidth; ++x) {
                const unsigned char* p = &out->rgba[(static_cast<size_t>(y) * c.outWidth + x) * 4];
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                ASSERT_EQ(p[3], inside ? 255 : 0) << c.width << "x" << c.height << " at " << x << "," << y;
                ASSERT_EQ(p[0], inside ? 255 : 0);
            }
    }
}

TEST_F(ShareKitTest, TallyoSharesGoThroughTheMessengerSdk) {
    start();
    // The scheme must be known to the opener before the share, so the kit's open of the messenger
    // app's URL is recorded.
    opener().addScheme("tallyoopenapi");
    share(textArgs("hello"), "Tallyo");
    EXPECT_TRUE(logged("[VoShareSdk] Share Text.")) << m_log;
    EXPECT_EQ(opener().opened(), std::vector<std::string>{"tallyoopenapi://product=tallyo"});
    std::unique_ptr<share::TYApiMessage> message =
        share::TYAPIManager::sharedManager().getMessageFromPasteBoard();
    auto* text = dynamic_cast<share::SendMessageToTYReq*>(message.get());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->bText);
    EXPECT_EQ(text->text, std::optional<std::string>("hello"));
    // With no scene argument the request carries 1, and the app id comes from the data file's
    // Tallyo entry.
    EXPECT_EQ(text->scene, 1);
    EXPECT_EQ(text->fromAppID, std::optional<std::string>("ty1"));

    VoShareArgs args = textArgs("a comment");
    Bytes jpeg;
    // Ready JPEG bytes as img_data are passed on as they are, so the test keeps a copy to compare
    // with.
    ASSERT_TRUE(halves(64, 48)->jpegData(0.5f, jpeg));
    args.setArg(jpeg, "img_data");
    args.setArg(std::string("https://example.org/a.jpg"), "img_url");
    // Giving a thumb argument skips the automatic thumbnail and logs the compression of the given
    // one instead.
    args.setArg(halves(100, 50), "thumb");
    args.setArg(std::string("0"), "scene");
    share(args, "Tallyo");
    EXPECT_TRUE(logged("[VoShareSdk] Compress Thumb, size:100.000000x50.000000.")) << m_log;
    EXPECT_FALSE(logged("[VoShareSdk] UIImage Data with No Thumb, set thumb args."));
    message = share::TYAPIManager::sharedManager().getMessageFromPasteBoard();
    auto* media = dynamic_cast<share::SendMessageToTYReq*>(message.get());
    ASSERT_NE(media, nullptr);
    EXPECT_FALSE(media->bText);
    EXPECT_EQ(media->scene, 0);
    EXPECT_EQ(media->comment, std::optional<std::string>("a comment"));
    ASSERT_NE(media->message, nullptr);
    auto* image = dynamic_cast<share::TYImageObject*>(media->message->mediaObject.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageData, std::optional<Bytes>(jpeg)) << "bytes go unchanged";
    EXPECT_EQ(image->imageUrl, std::optional<std::string>("https://example.org/a.jpg"));
    CCDecodedImage thumb = decodedJpeg(media->message->thumbData);
    EXPECT_EQ(thumb.width, 100u) << "a picture thumbnail is encoded, not scaled";
    EXPECT_EQ(opener().opened().size(), 2u);
}

TEST_F(ShareKitTest, AnImageUrlAloneMakesAnImageShareWithoutData) {
    start();
    VoShareArgs args = textArgs("see this");
    args.setArg(std::string("https://example.org/b.png"), "img_url");
    // Only a URL, with no data, still makes a media request, and it carries neither image data nor
    // a thumbnail.
    share(args, "Weixin");
    ASSERT_EQ(messenger().sent().size(), 1u);
    const host::MessengerServiceRequest& sent = messenger().sent()[0];
    EXPECT_EQ(sent.kind, host::MessengerServiceRequest::kMedia);
    EXPECT_EQ(sent.imageUrl, std::optional<std::string>("https://example.org/b.png"));
    EXPECT_FALSE(sent.imageData);
    EXPECT_FALSE(sent.thumbData);
    EXPECT_EQ(sent.scene, 1);

    share(args, "Weibo");
    ASSERT_EQ(microblog().sent().size(), 1u);
    EXPECT_TRUE(microblog().sent()[0].hasImage);
    EXPECT_FALSE(microblog().sent()[0].imageData);
    EXPECT_EQ(microblog().sent()[0].text, std::optional<std::string>("see this"));
    EXPECT_TRUE(logged("[VoShareSdk] Share Img."));

    // Adding picture data to the same arguments makes the microblog request carry the encoded JPEG
    // at the picture's size.
    args.setArg(halves(50, 40), "img_data");
    share(args, "Weibo");
    ASSERT_EQ(microblog().sent().size(), 2u);
    EXPECT_EQ(decodedJpeg(microblog().sent()[1].imageData).width, 50u);
}

TEST_F(ShareKitTest, PicturesWithoutPixelsAreSharedWithoutThem) {
    start();
    std::shared_ptr<ShareImage> broken = halves(300, 300);
    // The size still says 300x300 while only 12 bytes (three pixels) remain.
    broken->rgba.resize(12);  // fewer pixels than the size says
    for (const std::shared_ptr<ShareImage>& image :
         {ShareImage::make(0, 0), ShareImage::make(0, 300), ShareImage::make(300, 300, 0.0f), broken}) {
        VoShareArgs args = textArgs("empty");
        args.setArg(image, "img_data");
        share(args, "Weixin");
        ASSERT_FALSE(messenger().sent().empty());
        EXPECT_EQ(messenger().sent().back().kind, host::MessengerServiceRequest::kMedia);
        EXPECT_FALSE(messenger().sent().back().imageData);
        EXPECT_FALSE(messenger().sent().back().thumbData);
        EXPECT_NE(m_log.find("without matching pixels"), std::string::npos) << m_log;
        share(args, "Tallyo");
        share(args, "Weibo");
    }
    EXPECT_EQ(microblog().sent().size(), 4u);
    // Scaling refuses a short buffer and any target side that is zero, negative, huge or NaN.
    EXPECT_EQ(share::UIImageScalable::scale(*broken, 10, 10), nullptr);
    for (float side : {0.0f, -1.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(share::UIImageScalable::scale(*halves(4, 4), side, 10), nullptr) << side;
}

TEST_F(ShareKitTest, InstalledTests) {
    VoShareMgr* manager = start();
    // Weixin asks the messenger service directly, so only setInstalled changes the answer.
    EXPECT_FALSE(manager->isPlatformInstalled("Weixin"));
    messenger().setInstalled(true);
    EXPECT_TRUE(manager->isPlatformInstalled("Weixin"));

    EXPECT_FALSE(manager->isPlatformInstalled("Weibo"));
    // Weibo tries the HD scheme first, then the plain one, and stops at the first scheme that can
    // open.
    EXPECT_EQ(opener().asked(), (std::vector<std::string>{"sinaweibohd://", "sinaweibo://"}));
    opener().addScheme("sinaweibo");
    EXPECT_TRUE(manager->isPlatformInstalled("Weibo"));
    opener().removeScheme("sinaweibo");
    opener().addScheme("sinaweibohd");
    EXPECT_TRUE(manager->isPlatformInstalled("Weibo"));
    EXPECT_EQ(opener().asked().back(), "sinaweibohd://") << "the first answer is enough";

    EXPECT_FALSE(manager->isPlatformInstalled("Tallyo"));
    opener().addScheme("tallyo");
    EXPECT_TRUE(manager->isPlatformInstalled("Tallyo"));

    // Without a test's word, the messenger service's app is there when the setting says so.
    ::setenv("TESSERA_MESSENGER_INSTALLED", "1", 1);
    // A fresh service has had no setInstalled call, so the environment variable decides, and only
    // the exact value "1" counts.
    EXPECT_TRUE(host::RecordingMessengerService().isAppInstalled());
    ::setenv("TESSERA_MESSENGER_INSTALLED", "yes", 1);
    EXPECT_FALSE(host::RecordingMessengerService().isAppInstalled());
    ::unsetenv("TESSERA_MESSENGER_INSTALLED");
    EXPECT_FALSE(host::RecordingMessengerService().isAppInstalled());
}

TEST(ShareKitCodes, PlatformCodesMapToTheKitsCodes) {
    struct Case {
        int platform, messenger, microblog;
    } cases[] = {{0, 0, 0},    {-1, -1, -2}, {-2, -2, -3}, {-3, -3, -4},      {-4, -4, -2},
                 {-5, -5, -5}, {1, -5, -5},  {5, -5, -5},  {INT_MIN, -5, -5}, {INT_MAX, -5, -5}};
    for (const Case& c : cases) {
        EXPECT_EQ(VoSharePlatform::messengerCode(c.platform), c.messenger) << c.platform;
        EXPECT_EQ(VoSharePlatform::microblogCode(c.platform), c.microblog) << c.platform;
    }
}

TEST_F(ShareKitTest, AnswersComingBackReachTheDelegateWithTheKitsCodes) {
    VoShareMgr* manager = start();
    RecordingVoDelegate delegate;
    // With no share made, an answer from an unknown app finds no platform and the call returns
    // false.
    EXPECT_FALSE(manager->handleOpenURL("app://x", "com.example.other", &delegate)) << "no last platform yet";

    host::ShareServiceResponse denied;
    denied.code = -2;
    denied.errorText = "user cancelled";
    messenger().queueIncoming(denied);
    m_log =
        capturedLog([&] { EXPECT_TRUE(manager->handleOpenURL("wx1://ok", "com.tencent.xin", &delegate)); });
    EXPECT_TRUE(logged("[VoShareSdk] RespCode:-2, ErrDes:user cancelled")) << m_log;
    EXPECT_TRUE(logged("[VoShareSdk] com.tencent.xin"));
    EXPECT_EQ(messenger().openedUrls(), std::vector<std::string>{"wx1://ok"});

    host::ShareServiceResponse status;
    status.code = -4;
    status.errorText = "not sent to the delegate";
    microblog().queueIncoming(status);
    status.code = 5;
    microblog().queueIncoming(status);
    // The microblog answers arrive one per call: -4 and 5 reach the delegate as -2 and -5 without
    // their error texts, and the queued request arrives as a request of type 0.
    microblog().queueIncoming(host::ShareServiceRequest{7});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(manager->handleOpenURL("wb1://ok", "com.sina.weibo", &delegate));
    EXPECT_EQ(delegate.codes, (std::vector<int>{-2, -2, -5}));
    EXPECT_EQ(delegate.errors, (std::vector<std::string>{"user cancelled", "", ""}));
    EXPECT_EQ(delegate.requests, std::vector<int>{0});

    // From an app no platform knows: the last platform shared to takes it.
    share(textArgs("x"), "Weixin");
    host::ShareServiceResponse fine;
    messenger().queueIncoming(fine);
    m_log =
        capturedLog([&] { EXPECT_TRUE(manager->handleOpenURL("wx1://x", "com.example.other", &delegate)); });
    EXPECT_TRUE(logged("[VoShareSdk] lastPlatform")) << m_log;
    EXPECT_EQ(delegate.codes.back(), 0);

    // The messenger SDK's answer, written by the messenger app into the pasteboard.
    TempFolder messengerBundle;
    // A second app's SDK on the same pasteboard and opener plays the messenger app that writes the
    // answer.
    SdkSide messengerApp(board(), opener(), messengerBundle.path());
    messengerApp.manager.registerApp(std::string(share::kTYTallyoAppID));
    // The scheme lets sendResp's open of the first app's URL succeed.
    opener().addScheme("ty1");
    share::SendMessageToTYResp response(&messengerApp.manager);
    response.toAppID = "ty1";
    response.code = -3;
    response.errDescription = "refused";
    ASSERT_TRUE(messengerApp.manager.sendResp(response));
    m_log = capturedLog(
        [&] { EXPECT_TRUE(manager->handleOpenURL("ty1://product=tallyo", "com.tallyo.tallyo", &delegate)); });
    EXPECT_TRUE(logged("[VoShareSdk] RespCode:-3, ErrDes:refused")) << m_log;
    EXPECT_EQ(delegate.codes.back(), -3);
    EXPECT_EQ(delegate.errors.back(), "refused");
}

}  // namespace
}  // namespace tessera::test
