// Media message and media objects: limits, report texts, text forms, dictionary form and thumbnails.
#include <gtest/gtest.h>

#include <random>

#include "engine/render/CCImage.h"
#include "share/APIObject/TYApiObject.h"
#include "share/APIObject/TYMediaMessage.h"
#include "tests/share/ShareFixtures.h"

namespace tessera::test {
namespace {

using namespace share;

// Each character is ASCII, so one char is one UTF-16 unit and the string's length equals the count
// the text limits measure.
std::string text(size_t units) { return std::string(units, 'a'); }
// Only the size matters to the limit checks, so every byte gets the same value.
TYBytes bytes(size_t count) { return TYBytes(count, 0x5A); }

// The URL makes the image object pass its own check, so any failure comes from the message's own
// fields. A size of 0 still leaves an empty but present buffer in thumbData.
std::shared_ptr<TYMediaMessage> imageMessage(size_t thumbBytes) {
    auto message = TYMediaMessage::message();
    auto image = TYImageObject::object();
    image->imageUrl = "http://example.com/a.png";
    message->mediaObject = image;
    message->thumbData = bytes(thumbBytes);
    return message;
}

// One row of the limit table: check runs under log capture, valid is the result it must return.
struct LimitCase {
    const char* name;
    std::function<bool()> check;
    bool valid;
    // The log line of the report, "" when none is expected.
    std::string report;
};

TEST(MediaObjects, LimitsAndReportTexts) {
    // U+1F600 takes two UTF-16 units: 511 + 2 = 513 units.
    const std::string emoji = "\xF0\x9F\x98\x80";
    const std::vector<LimitCase> cases = {
        {"image without thumbnail",
         [] {
             auto m = imageMessage(0);
             // imageMessage(0) leaves an empty buffer, which counts as present; only resetting the
             // optional makes thumbData absent, which is what the nil report is about.
             m->thumbData.reset();
             return m->isValid();
         },
         false, "sdk error: TYMediaMessage image thumbData == nil"},
        {"thumbnail at the limit", [] { return imageMessage(65536)->isValid(); }, true, ""},
        {"thumbnail over the limit", [] { return imageMessage(65537)->isValid(); }, false,
         "sdk error: TYMediaMessage image thumbData 65537 > 65536"},
        {"title at the limit",
         [] {
             auto m = imageMessage(10);
             // 512 units is the largest title that passes.
             m->title = text(512);
             return m->isValid();
         },
         true, ""},
        {"title over the limit",
         [] {
             auto m = imageMessage(10);
             // One unit past the title limit.
             m->title = text(513);
             return m->isValid();
         },
         false, "sdk error: TYMediaMessage image title 513 > 512"},
        {"non-BMP title counted as two units",
         [emoji] {
             auto m = imageMessage(10);
             // 511 + 2 = 513, so one four-byte character is enough to push the title over the
             // limit.
             m->title = text(511) + emoji;
             return m->isValid();
         },
         false, "sdk error: TYMediaMessage image title 513 > 512"},
        {"non-BMP title at the limit",
         [emoji] {
             auto m = imageMessage(10);
             // 510 + 2 = 512 units passes, although the title is 514 bytes of UTF-8, so the limit
             // counts UTF-16 units, not bytes.
             m->title = text(510) + emoji;
             return m->isValid();
         },
         true, ""},
        {"description at the limit",
         [] {
             auto m = imageMessage(10);
             // 1024 units is the largest description that passes.
             m->description = text(1024);
             return m->isValid();
         },
         true, ""},
        {"description over the limit, no media object",
         [] {
             // With no media object the kind word in the report is empty, which leaves the double
             // space in the expected text.
             auto m = TYMediaMessage::message();
             m->description = text(1025);
             return m->isValid();
         },
         false, "sdk error: TYMediaMessage  description 1025 > 1024"},
        {"empty media message", [] { return TYMediaMessage::message()->isValid(); }, true, ""},
        {"image with only an empty URL",
         [] {
             auto o = TYImageObject::object();
             // An empty URL counts as present, so this passes where an object with neither field
             // fails.
             o->imageUrl = "";
             return o->isValid();
         },
         true, ""},
        {"image with neither field", [] { return TYImageObject::object()->isValid(); }, false,
         "sdk error: TYImageObject imageUrl & imageData == nil"},
        {"image data over the limit beside a valid URL",
         [] {
             auto o = TYImageObject::object();
             // A valid URL does not excuse oversized data: 10485761 is one byte past 10485760 (10
             // × 1024 × 1024).
             o->imageUrl = "http://x";
             o->imageData = bytes(10485761);
             return o->isValid();
         },
         false, "sdk error: TYImageObject imageData 10485761 > 10485760"},
        {"image URL over the limit",
         [] {
             auto o = TYImageObject::object();
             // Image URLs are limited to 10240 units.
             o->imageUrl = text(10241);
             return o->isValid();
         },
         false, "sdk error: TYImageObject imagUrl 10241 > 10240"},
        {"music with only the last URL",
         [] {
             auto o = TYMusicObject::object();
             // The low-band data URL alone is enough to make a music object valid.
             o->musicLowBandDataUrl = "http://m";
             return o->isValid();
         },
         true, ""},
        {"music whose only URL is too long",
         [] {
             auto o = TYMusicObject::object();
             o->musicUrl = text(10241);
             return o->isValid();
         },
         false, "sdk error: TYMusicObject musicLowBandDataUrl == nil!"},
        {"music whose last URL is too long",
         [] {
             auto o = TYMusicObject::object();
             o->musicLowBandDataUrl = text(10241);
             return o->isValid();
         },
         false, "sdk error: TYMusicObject musicLowBandDataUrl 10241 > 10240"},
        {"music URL at the limit",
         [] {
             auto o = TYMusicObject::object();
             // A single URL of exactly 10240 units is accepted.
             o->musicDataUrl = text(10240);
             return o->isValid();
         },
         true, ""},
        {"app-extend with empty file data",
         [] {
             auto o = TYAppExtendObject::object();
             // An empty but present fileData passes.
             o->fileData = TYBytes();
             return o->isValid();
         },
         true, ""},
        {"app-extend with extInfo over its limit",
         [] {
             auto o = TYAppExtendObject::object();
             o->extInfo = text(2049);
             return o->isValid();
         },
         false, "sdk error: TYAppExtendObject fileData == nil!"},
        {"app-extend with extInfo at its limit",
         [] {
             auto o = TYAppExtendObject::object();
             // extInfo has its own, smaller limit of 2048 units.
             o->extInfo = text(2048);
             return o->isValid();
         },
         true, ""},
        {"app-extend with file data over the limit",
         [] {
             auto o = TYAppExtendObject::object();
             // The URL is left empty so that only the fileData size can fail.
             o->url = "";
             o->fileData = bytes(10485761);
             return o->isValid();
         },
         false, "sdk error: TYAppExtendObject fileData 10485761 > 10485760"},
        {"web page without URL", [] { return TYWebpageObject::object()->isValid(); }, false,
         "sdk error: TYWebpageObject webpageUrl nil!"},
        {"web page with an empty URL",
         [] {
             auto o = TYWebpageObject::object();
             // Unlike an image URL, an empty web page URL is treated the same as an absent one.
             o->webpageUrl = "";
             return o->isValid();
         },
         false, "sdk error: TYWebpageObject webpageUrl nil!"},
        {"web page URL over the limit",
         [] {
             auto o = TYWebpageObject::object();
             o->webpageUrl = text(10241);
             return o->isValid();
         },
         false, "sdk error: TYWebpageObject webpageUrl 10241 > 10240"},
        {"web page URL at the limit",
         [] {
             auto o = TYWebpageObject::object();
             o->webpageUrl = text(10240);
             return o->isValid();
         },
         true, ""},
        {"video with only the low-band URL",
         [] {
             auto o = TYVideoObject::object();
             // The low-band URL alone is enough for a video.
             o->videoLowBandUrl = "http://v";
             return o->isValid();
         },
         true, ""},
        {"video with only an empty URL",
         [] {
             auto o = TYVideoObject::object();
             // An empty videoUrl does not count as present, so the low-band URL is reported
             // missing.
             o->videoUrl = "";
             return o->isValid();
         },
         false, "sdk error: TYVideoObject videoLowBandUrl == nil"},
        {"video low-band URL over the limit",
         [] {
             auto o = TYVideoObject::object();
             o->videoLowBandUrl = text(10241);
             return o->isValid();
         },
         false, "sdk error: TYVideoObject videoLowBandUrl 10241 > 10240"},
        {"message passes, its media object fails",
         [] {
             auto m = TYMediaMessage::message();
             // Message validity also runs the media object's check, and only the object's report
             // line is logged.
             m->mediaObject = TYVideoObject::object();
             return m->isValid();
         },
         false, "sdk error: TYVideoObject videoLowBandUrl == nil"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts opposite to the expected value, so a check that never ran cannot pass by
        // accident.
        bool valid = !c.valid;
        // capturedLog returns everything logged while the lambda runs.
        std::string log = capturedLog([&] { valid = c.check(); });
        EXPECT_EQ(valid, c.valid);
        // Passing rows may log other text but no "sdk error"; failing rows must log exactly one
        // prefixed line and nothing else.
        if (c.report.empty()) {
            EXPECT_EQ(log.find("sdk error"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "Tessera: " + c.report + "\n");
        }
    }
}

TEST(MediaObjects, TextForms) {
    // Each text form is a brace-wrapped list of unquoted key:value pairs, with "nil" for an unset
    // optional; fields not in the form, such as thumbData and imageData, never appear.
    auto message = TYMediaMessage::message();
    message->title = "x";
    auto web = TYWebpageObject::object();
    web->webpageUrl = "x";
    auto music = TYMusicObject::object();
    music->musicUrl = "a";
    music->musicLowBandDataUrl = "d";
    auto extend = TYAppExtendObject::object();
    extend->extInfo = "e";
    extend->fileData = TYBytes{1, 2};
    auto video = TYVideoObject::object();
    video->videoLowBandUrl = "v";
    auto image = TYImageObject::object();
    image->imageData = TYBytes{1};
    // A request built with no manager still has a text form, which shows only text and scene.
    SendMessageToTYReq request(nullptr);
    request.text = "hello";
    request.scene = 1;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {message->stringifyToJSONString(), "{title:x,desc:nil}"},
        {web->stringifyToJSONString(), "{webpageUrl:x}"},
        {music->stringifyToJSONString(),
         "{musicUrl:a,musicDataUrl:nil,musicLowBandUrl:nil,musicLowBandDataUrl:d}"},
        {extend->stringifyToJSONString(), "{url:nil,extInfo:e}"},
        {video->stringifyToJSONString(), "{videoUrl:nil,videoLowBandUrl:v}"},
        {image->stringifyToJSONString(), "{imageUrl:nil}"},
        {request.stringifyToJSONString(), "{text:hello,scene:1}"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
}

TEST(MediaObjects, DictionaryFormRoundTripsEveryMediaObject) {
    auto image = TYImageObject::object();
    image->imageUrl = "u";
    image->imageData = TYBytes{0, 1, 2};
    auto music = TYMusicObject::object();
    music->musicUrl = "1";
    music->musicLowBandUrl = "2";
    music->musicDataUrl = "3";
    music->musicLowBandDataUrl = "4";
    auto extend = TYAppExtendObject::object();
    extend->url = "x";
    extend->extInfo = "y";
    extend->fileData = TYBytes();
    auto web = TYWebpageObject::object();
    web->webpageUrl = "w";
    auto video = TYVideoObject::object();
    video->videoUrl = "v";
    // One object of each of the five media kinds.
    std::vector<std::shared_ptr<TYMediaObject>> objects = {image, music, extend, web, video};
    for (const auto& object : objects) {
        SCOPED_TRACE(object->className());
        auto message = TYMediaMessage::message();
        // A non-ASCII title checks that UTF-8 text survives the dictionary form.
        message->title = "标题";
        message->thumbData = TYBytes{9, 9};
        message->mediaObject = object;
        TYPlist dict = message->encodeToNSDict();
        // The media object is encoded as a nested dictionary under "mediaObject", tagged with its
        // mediaType.
        plist_t nested = plist_dict_get_item(dict.get(), "mediaObject");
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(tyReadInteger64(nested, "mediaType"), object->mediaType());
        // An unset optional writes no key at all, not a null value.
        EXPECT_FALSE(tyHasKey(dict.get(), "description"));

        auto back = TYMediaMessage::message();
        // Decoding picks the object class from the nested mediaType.
        back->decodeFromNSDict(dict.get());
        ASSERT_NE(back->mediaObject, nullptr);
        EXPECT_STREQ(back->mediaObject->className(), object->className());
        EXPECT_EQ(back->title, message->title);
        EXPECT_EQ(back->thumbData, message->thumbData);
        EXPECT_FALSE(back->description.has_value());
        TYPlist again = back->mediaObject->encodeToNSDict();
        // Encoding the decoded object again and comparing it as XML shows that every field of each
        // kind made the round trip.
        EXPECT_EQ(plistXml(again.get()), plistXml(nested));
    }
    // Only "mediaType" 1 to 5 makes an object; values of the wrong kind count as absent.
    TYPlist dict(plist_new_dict());
    plist_t nested = plist_new_dict();
    // 6 is just past the accepted range 1 to 5.
    tySetInteger(nested, "mediaType", 6);
    plist_dict_set_item(dict.get(), "mediaObject", nested);
    // A title stored as an unsigned integer instead of a string.
    plist_dict_set_item(dict.get(), "title", plist_new_uint(5));
    auto back = TYMediaMessage::message();
    back->decodeFromNSDict(dict.get());
    EXPECT_EQ(back->mediaObject, nullptr);
    EXPECT_FALSE(back->title.has_value());
}

TEST(MediaObjects, ThumbImageIsStoredAsJpegWhateverItsSize) {
    auto message = TYMediaMessage::message();
    // A null image leaves thumbData absent instead of storing empty bytes.
    message->setThumbImage(nullptr);
    EXPECT_FALSE(message->thumbData.has_value());

    // Noise compresses badly: its JPEG is far above the thumbnail limit.
    const unsigned side = 400;
    // Four bytes per pixel (RGBA): 400 × 400 × 4 = 640000 bytes.
    std::vector<unsigned char> pixels(side * side * 4);
    // A fixed seed gives the same noise, and so the same JPEG size, on every run.
    std::mt19937 random(7);
    // Every fourth byte is alpha and is kept at 255 so the image is opaque; the others are random.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 4 == 3) ? 255 : static_cast<unsigned char>(random());
    CCImage* image = new CCImage();
    ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData,
                                         side, side, 8));
    message->setThumbImage(image);
    // The test drops its own reference right away; everything after this reads only thumbData.
    image->release();
    ASSERT_TRUE(message->thumbData.has_value());
    // setThumbImage does not shrink the image to fit kTYThumbDataLimit, so the stored JPEG stays
    // over the limit.
    ASSERT_GT(message->thumbData->size(), kTYThumbDataLimit);
    // FF D8 is the JPEG start-of-image marker.
    EXPECT_EQ((*message->thumbData)[0], 0xFF);
    EXPECT_EQ((*message->thumbData)[1], 0xD8);
    CCDecodedImage decoded;
    // Decoding the stored bytes gives back the original 400-pixel width.
    ASSERT_TRUE(ccDecodeRecognisedImage(message->thumbData->data(), message->thumbData->size(), decoded));
    EXPECT_EQ(decoded.width, side);

    // With a media object attached, isValid checks the thumbnail size, and its report quotes the
    // actual JPEG byte count.
    message->mediaObject = TYImageObject::object();
    std::string log = capturedLog([&] { EXPECT_FALSE(message->isValid()); });
    // The log is searched rather than compared whole, so only the thumbnail line is pinned down.
    EXPECT_NE(log.find("image thumbData " + std::to_string(message->thumbData->size()) + " > 65536"),
              std::string::npos);
}

}  // namespace
}  // namespace tessera::test
