/*
 * Checks that the shared sprite frame cache turns property-list sprite sheets of formats 0 to 3
 * into frames with the right rects, offsets, sizes, rotation and texture. It also checks that the
 * text readers for points, sizes and rects behind those sheets accept only well-formed text. Each
 * fixture test writes a 64 x 64 quadrant picture as sheet.png, builds sheets as XML strings with
 * the helpers at the top, writes them into the test bundle and loads them through the cache.
 * Several tests rest on the cache's bookkeeping: a sheet file is read once until a removal clears
 * that record, the first sheet to name a frame keeps it, and purging the shared cache yields a
 * fresh instance. Bad sheets are checked by capturing standard output and searching it for the
 * logged line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/CCDictionary.h"
#include "engine/CCDirector.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccPlistGeometry.h"
#include "tests/engine/render/ImageFixtures.h"
#include "tests/engine/render/SpriteFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// An XML property list with the body inside its root dictionary.
std::string plist(const std::string& body) {
    // Wraps the body in the XML declaration, the property-list doctype and the root dict, so each
    // test supplies only key/value pairs. The body is pasted in as given, with no escaping.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}
// Emits a key element followed directly by its value's XML, the pairing a property-list dict
// expects.
std::string key(const std::string& k, const std::string& valueXml) {
    return "<key>" + k + "</key>" + valueXml;
}
std::string xmlString(const std::string& s) { return "<string>" + s + "</string>"; }
std::string dict(const std::string& body) { return "<dict>" + body + "</dict>"; }
// Builds the metadata dictionary with the format number. With an empty texture name the
// textureFileName key is left out entirely rather than written empty.
std::string metadata(int format, const std::string& texture = "") {
    return key("metadata", dict(key("format", "<integer>" + std::to_string(format) + "</integer>") +
                                (texture.empty() ? "" : key("textureFileName", xmlString(texture)))));
}

class SpriteFrameCacheTest : public SpriteTest {
protected:
    // Stops early when the base fixture hit a fatal failure, since the cache and PNG writing need
    // the environment it prepares. The four 32 x 32 quadrants of sheet.png are what the later
    // frame rects pick from.
    void SetUp() override {
        SpriteTest::SetUp();
        if (HasFatalFailure())
            return;
        cache = CCSpriteFrameCache::sharedSpriteFrameCache();
        writePng("sheet.png", 64, 64, [](int x, int y) { return quadrants(x, y, 64, 64); });
    }
    // Compares with CCRect::equals and, on failure, prints the actual origin and size after the
    // label that says which rect it was.
    void expectRect(const CCRect& r, float x, float y, float w, float h, const std::string& what) {
        EXPECT_TRUE(r.equals(CCRect(x, y, w, h))) << what << ": (" << r.origin.x << ", " << r.origin.y << ", "
                                                  << r.size.width << ", " << r.size.height << ")";
    }
    // The singleton fetched in SetUp. After purgeSharedSpriteFrameCache the test asks
    // sharedSpriteFrameCache again instead of using this pointer.
    CCSpriteFrameCache* cache = nullptr;
};

// A trimmed, rotated format-2 frame: a 30 x 40 pixel rect at (2, 4), offset (1, -2) within a 34 x
// 46 source. Several tests load it and look it up by its name f2.png.
const std::string kFormat2Frame =
    key("f2.png", dict(key("frame", xmlString("{{2,4},{30,40}}")) + key("offset", xmlString("{1,-2}")) +
                       key("sourceSize", xmlString("{34,46}")) + key("rotated", "<true/>")));

}  // namespace

// Each text is parsed both as a point and as a size, so both readers must agree. Surrounding
// characters and spaces inside the braces are ignored. A third number, a missing number, extra
// braces, letters, empty text or reversed braces all give zero, and null text gives the zero
// point.
TEST(PlistGeometryText, PointsSizesAndRectsReadOnlyWellFormedTexts) {
    struct Case {
        const char* text;
        float x, y;
    };
    const Case points[] = {
        {"{3,4}", 3, 4},          {" {3,4} ", 3, 4}, {"a{3,4}b", 3, 4}, {"{3,4,5}", 0, 0},
        {"{3,}", 0, 0},           {"3,4", 0, 0},     {"{{3,4}}", 0, 0}, {"{a,b}", 0, 0},
        {"{ 1.5, -2}", 1.5f, -2}, {"", 0, 0},        {"}3,4{", 0, 0},
    };
    for (const Case& c : points) {
        CCPoint p = CCPointFromText(c.text);
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
        CCSize s = CCSizeFromText(c.text);
        EXPECT_EQ(s.width, c.x) << c.text;
        EXPECT_EQ(s.height, c.y) << c.text;
    }
    EXPECT_TRUE(CCPointFromText(nullptr).equals(CCPointZero));

    // Rects need the nested form {{x,y},{w,h}}. A missing brace or comma, a third number in a pair
    // or misplaced braces give CCRectZero, while leading and trailing text is ignored as with
    // points.
    struct RectCase {
        const char* text;
        CCRect rect;
    };
    const RectCase rects[] = {
        {"{{1,2},{3,4}}", CCRect(1, 2, 3, 4)},
        {"{{1,2},{3,4}", CCRectZero},
        {"{{1,2}{3,4}}", CCRectZero},
        {"{{1,2,9},{3,4}}", CCRectZero},
        {"{1,2},{3,4}}}", CCRectZero},
        {"x{{-1.5,2},{3,4}}y", CCRect(-1.5f, 2, 3, 4)},
        {"}}}{", CCRectZero},
    };
    for (const RectCase& c : rects)
        EXPECT_TRUE(CCRectFromText(c.text).equals(c.rect)) << c.text;
    EXPECT_TRUE(CCRectFromText(nullptr).equals(CCRectZero));
}

// At content scale 2 the frame keeps its pixel rect (2, 4, 30, 40) and halves it for points,
// giving (1, 2, 15, 20). The offset (1, -2) becomes (0.5, -1) and the source size 34 x 46 becomes
// 17 x 23. The texture is the one the texture cache holds under the metadata's textureFileName.
TEST_F(SpriteFrameCacheTest, FormatTwoFrameAtContentScaleTwoKeepsPixelsAndPoints) {
    CCDirector::sharedDirector()->setContentScaleFactor(2);
    bundle.write("two.plist", plist(key("frames", dict(kFormat2Frame)) + metadata(2, "sheet.png")));
    cache->addSpriteFramesWithFile("two.plist");
    CCSpriteFrame* frame = cache->spriteFrameByName("f2.png");
    ASSERT_NE(frame, nullptr);
    expectRect(frame->getRectInPixels(), 2, 4, 30, 40, "pixels");
    expectRect(frame->getRect(), 1, 2, 15, 20, "points");
    EXPECT_TRUE(frame->getOffset().equals(CCPoint(0.5f, -1)));
    EXPECT_TRUE(frame->getOriginalSize().equals(CCSize(17, 23)));
    EXPECT_TRUE(frame->isRotated());
    EXPECT_EQ(frame->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("sheet.png"));
    EXPECT_EQ(frame->retainCount(), 1u) << "the cache holds the only reference";
}

// Reads the same sheet.png through all four formats. Format 0 takes separate x, y, width, height,
// offset and original-size numbers. Formats 1 and 2 take frame, offset and sourceSize strings, and
// only format 2 honours rotated. Format 3 takes the rect size from spriteSize and registers each
// alias as another name for the same frame.
TEST_F(SpriteFrameCacheTest, SheetsOfFormatsZeroToThreeLoad) {
    const std::string format0 =
        key("frames",
            dict(key("f0", dict(key("x", "<real>1</real>") + key("y", "<integer>2</integer>") +
                                key("width", "<integer>8</integer>") + key("height", "<integer>9</integer>") +
                                key("offsetX", "<real>0.5</real>") + key("offsetY", "<real>-1</real>") +
                                key("originalWidth", "<integer>-64</integer>") +
                                key("originalHeight", "<integer>12</integer>")))));
    const std::string format1 =
        key("frames",
            dict(key("f1", dict(key("frame", xmlString("{{3,4},{5,6}}")) + key("offset", xmlString("{1,1}")) +
                                key("sourceSize", xmlString("{7,8}")) + key("rotated", "<true/>")))));
    const std::string format3 = key(
        "frames",
        dict(key("f3",
                 dict(key("spriteSize", xmlString("{8,9}")) + key("spriteOffset", xmlString("{2,3}")) +
                      key("spriteSourceSize", xmlString("{10,11}")) +
                      key("textureRect", xmlString("{{10,20},{99,99}}")) + key("textureRotated", "<false/>") +
                      key("aliases", "<array>" + xmlString("a") + xmlString("b") + "</array>")))));
    bundle.write("s0.plist", plist(format0 + metadata(0, "sheet.png")));
    bundle.write("s1.plist", plist(format1 + metadata(1, "sheet.png")));
    bundle.write("s2.plist", plist(key("frames", dict(kFormat2Frame)) + metadata(2, "sheet.png")));
    bundle.write("s3.plist", plist(format3 + metadata(3, "sheet.png")));
    for (const char* p : {"s0.plist", "s1.plist", "s2.plist", "s3.plist"})
        cache->addSpriteFramesWithFile(p);

    CCSpriteFrame* f0 = cache->spriteFrameByName("f0");
    ASSERT_NE(f0, nullptr);
    expectRect(f0->getRect(), 1, 2, 8, 9, "format 0");
    EXPECT_TRUE(f0->getOriginalSize().equals(CCSize(64, 12))) << "the sign of the width is dropped";
    EXPECT_TRUE(f0->getOffset().equals(CCPoint(0.5f, -1)));
    EXPECT_FALSE(f0->isRotated());

    CCSpriteFrame* f1 = cache->spriteFrameByName("f1");
    ASSERT_NE(f1, nullptr);
    expectRect(f1->getRect(), 3, 4, 5, 6, "format 1");
    EXPECT_FALSE(f1->isRotated()) << "format 1 frames are never rotated";
    EXPECT_TRUE(f1->getOriginalSize().equals(CCSize(7, 8)));

    ASSERT_NE(cache->spriteFrameByName("f2.png"), nullptr);
    EXPECT_TRUE(cache->spriteFrameByName("f2.png")->isRotated());

    // textureRect says 99 x 99, yet the rect is 8 x 9 from spriteSize: only the origin (10, 20) of
    // textureRect is used.
    CCSpriteFrame* f3 = cache->spriteFrameByName("f3");
    ASSERT_NE(f3, nullptr);
    expectRect(f3->getRect(), 10, 20, 8, 9, "format 3");
    EXPECT_TRUE(f3->getOffset().equals(CCPoint(2, 3)));
    // An alias returns the very same frame object, while a name that is neither a key nor an alias
    // gives null.
    EXPECT_EQ(cache->spriteFrameByName("a"), f3);
    EXPECT_EQ(cache->spriteFrameByName("b"), f3);
    EXPECT_EQ(cache->spriteFrameByName("c"), nullptr);
}

// A sheet with no metadata is read as format 0, and its texture is the PNG of the same name in the
// same folder. The texture cache keys it with the folder, as sheets/ui.png.
TEST_F(SpriteFrameCacheTest, SheetWithoutMetadataIsFormatZeroWithThePngOfItsName) {
    writePng("sheets/ui.png", 16, 16, [](int, int) { return ccColor4B{0, 0, 255, 255}; });
    bundle.write("sheets/ui.plist",
                 plist(key("frames", dict(key("blue", dict(key("width", "<integer>4</integer>") +
                                                           key("height", "<integer>4</integer>")))))));
    cache->addSpriteFramesWithFile("sheets/ui.plist");
    CCSpriteFrame* frame = cache->spriteFrameByName("blue");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("sheets/ui.png"));
}

TEST_F(SpriteFrameCacheTest, ASheetIsReadOnceUntilARemovalForgetsIt) {
    auto sheetWith = [](const std::string& name) {
        return plist(key("frames", dict(key(name, dict(key("frame", xmlString("{{0,0},{32,32}}")))))) +
                     metadata(2, "sheet.png"));
    };
    bundle.write("once.plist", sheetWith("first"));
    cache->addSpriteFramesWithFile("once.plist");
    bundle.write("once.plist", sheetWith("second"));
    cache->addSpriteFramesWithFile("once.plist");
    EXPECT_NE(cache->spriteFrameByName("first"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("second"), nullptr) << "the second call did not read the file";

    bundle.write("other.plist", sheetWith("third"));
    cache->addSpriteFramesWithFile("other.plist");
    cache->removeSpriteFrameByName("third");
    cache->addSpriteFramesWithFile("once.plist");
    EXPECT_NE(cache->spriteFrameByName("second"), nullptr) << "read again after a removal";
    EXPECT_NE(cache->spriteFrameByName("first"), nullptr) << "frames still cached are kept";

    // removeSpriteFramesFromFile drops the frames the file now lists, here second, and also lets
    // the following add read the file once more.
    cache->removeSpriteFramesFromFile("once.plist");
    EXPECT_EQ(cache->spriteFrameByName("second"), nullptr);
    cache->addSpriteFramesWithFile("once.plist");
    EXPECT_NE(cache->spriteFrameByName("second"), nullptr);
}

// Both sheets name the frame icon. addSpriteFramesWithFile keeps a name already cached, so
// b.plist's frame at x = 2 is not taken. addSpriteFrame overwrites the entry, here with a frame at
// x = 7 and no texture.
TEST_F(SpriteFrameCacheTest, FirstSheetKeepsANameAndAddSpriteFrameReplacesIt) {
    auto sheetAt = [](int x) {
        return plist(
            key("frames",
                dict(key("icon", dict(key("frame", xmlString("{{" + std::to_string(x) + ",0},{8,8}}")))))) +
            metadata(2, "sheet.png"));
    };
    bundle.write("a.plist", sheetAt(1));
    bundle.write("b.plist", sheetAt(2));
    cache->addSpriteFramesWithFile("a.plist");
    cache->addSpriteFramesWithFile("b.plist");
    EXPECT_EQ(cache->spriteFrameByName("icon")->getRect().origin.x, 1);
    cache->addSpriteFrame(CCSpriteFrame::createWithTexture(nullptr, CCRect(7, 0, 1, 1)), "icon");
    EXPECT_EQ(cache->spriteFrameByName("icon")->getRect().origin.x, 7);
}

// removeUnusedSpriteFrames drops frames whose only reference is the cache's. dropped goes, while
// kept survives because something beyond the cache holds it. removeSpriteFrames then empties the
// cache whatever holds the frames.
TEST_F(SpriteFrameCacheTest, UnusedFramesGoWhileSpritesHoldTheirs) {
    bundle.write(
        "u.plist",
        plist(key("frames", dict(key("kept", dict(key("frame", xmlString("{{0,0},{32,32}}")))) +
                                 key("dropped", dict(key("frame", xmlString("{{32,0},{32,32}}")))))) +
              metadata(2, "sheet.png")));
    cache->addSpriteFramesWithFile("u.plist");
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("kept");
    ASSERT_NE(sprite, nullptr);
    CCSpriteFrame* kept = cache->spriteFrameByName("kept");
    kept->retain();  // what a script holding the frame does
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->spriteFrameByName("kept"), kept);
    EXPECT_EQ(cache->spriteFrameByName("dropped"), nullptr);
    kept->release();
    cache->removeSpriteFrames();
    EXPECT_EQ(cache->spriteFrameByName("kept"), nullptr);

    // The shared cache is forgotten by its purge and made anew.
    cache->addSpriteFrame(CCSpriteFrame::createWithTexture(nullptr, CCRect(0, 0, 1, 1)), "x");
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    // The lookup goes through sharedSpriteFrameCache afresh, reaching the instance built after the
    // purge.
    EXPECT_EQ(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("x"), nullptr);
}

// The format-1 sheet maps green to the top-right quadrant and blue to the bottom-left. Positioned
// at (32, 32) with scale 2, a 32-unit frame covers the whole 64 x 64 surface, so pixels (10, 10)
// and (50, 50) both fall inside it. setDisplayFrame swaps the rect on the same sprite, and
// isFrameDisplayed compares against the frame now shown.
TEST_F(SpriteFrameCacheTest, SpritesShowFramesByName) {
    bundle.write("q.plist",
                 plist(key("frames", dict(key("green", dict(key("frame", xmlString("{{32,0},{32,32}}")))) +
                                          key("blue", dict(key("frame", xmlString("{{0,32},{32,32}}")))))) +
                       metadata(1, "sheet.png")));
    cache->addSpriteFramesWithFile("q.plist");
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("green");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(CCPoint(32, 32));
    sprite->setScale(2);
    std::vector<unsigned char> frame = render(sprite);
    saveFrame("sprite_frame_by_name");
    EXPECT_EQ(SpriteTest::str(pixel(frame, 10, 10)), SpriteTest::str(ccColor4B{0, 255, 0, 255}));
    sprite->setDisplayFrame(cache->spriteFrameByName("blue"));
    EXPECT_EQ(SpriteTest::str(pixel(render(sprite), 50, 50)), SpriteTest::str(ccColor4B{0, 0, 255, 255}));
    EXPECT_TRUE(sprite->isFrameDisplayed(cache->spriteFrameByName("blue")));
    EXPECT_FALSE(sprite->isFrameDisplayed(cache->spriteFrameByName("green")));
}

// Each bad sheet is refused with its own log line: a missing texture, truncated XML, an absent
// file and an unknown format number. A frame entry that is not a dictionary is skipped with a line
// of its own, while the good frame beside it still loads.
TEST_F(SpriteFrameCacheTest, BadSheetsAddNothingWithALogLine) {
    bundle.write("notexture.plist", plist(key("frames", dict(kFormat2Frame)) + metadata(2, "missing.png")));
    bundle.write("broken.plist", "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict>");
    bundle.write("format9.plist", plist(key("frames", dict(kFormat2Frame)) + metadata(9, "sheet.png")));
    bundle.write("notadict.plist", plist(key("frames", dict(key("odd", xmlString("text")) + kFormat2Frame)) +
                                         metadata(2, "sheet.png")));
    testing::internal::CaptureStdout();
    cache->addSpriteFramesWithFile("notexture.plist");
    EXPECT_EQ(cache->spriteFrameByName("f2.png"), nullptr);
    cache->addSpriteFramesWithFile("broken.plist");
    cache->addSpriteFramesWithFile("absent.plist");
    cache->addSpriteFramesWithFile("format9.plist");
    EXPECT_EQ(cache->spriteFrameByName("f2.png"), nullptr);
    cache->addSpriteFramesWithFile("broken.plist", "sheet.png");
    cache->addSpriteFramesWithFile("notexture.plist", "missing.png");
    cache->removeSpriteFramesFromFile("broken.plist");
    cache->addSpriteFramesWithFile("notadict.plist");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot load the texture \"missing.png\" of the sprite sheet \"notexture.plist\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("cannot read the sprite sheet \"broken.plist\""), std::string::npos) << log;
    EXPECT_NE(log.find("cannot read the sprite sheet \"absent.plist\""), std::string::npos) << log;
    EXPECT_NE(log.find("format 9 is not one of 0 to 3"), std::string::npos) << log;
    EXPECT_NE(log.find("frame \"odd\" is not a dictionary"), std::string::npos) << log;
    EXPECT_NE(cache->spriteFrameByName("f2.png"), nullptr) << "the good frame beside the odd entry";

    // After a failed texture the sheet was not recorded as loaded: a later good load reads it.
    writePng("missing.png", 4, 4, [](int, int) { return ccColor4B{1, 1, 1, 255}; });
    // Without this step f2.png from notadict.plist would still be cached, and the check below
    // would pass whether or not notexture.plist was read.
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFile("notexture.plist");
    EXPECT_NE(cache->spriteFrameByName("f2.png"), nullptr);
}

// Loads sheets written by packing tools from the corpus folder, and is skipped when that folder is
// absent. Each texture is added to the texture cache under its PNG name and passed explicitly. The
// cache is emptied before each sheet, so only that sheet's frames are counted. The rotated column
// is the exact number of rotated frames expected.
TEST_F(SpriteFrameCacheTest, CorpusSheetsFromPackingToolsLoad) {
    const std::string root = std::string(TESSERA_CORPUS_DIR) + "/spritesheet";
    if (!std::filesystem::is_directory(root))
        GTEST_SKIP() << "corpus folder " << root << " is absent";
    struct Sheet {
        const char* plist;
        const char* png;
        unsigned frames;
        unsigned rotated;
    } sheets[] = {
        {"ld26-format2/sprites.plist", "ld26-format2/sprites.png", 4, 0},
        {"pumpkin-format0/Sprites@2x.plist", "pumpkin-format0/Sprites@2x.png", 0, 0},
        {"pytexturepacker-format2-rotated/test_case.plist", "pytexturepacker-format2-rotated/test_case.png",
         892, 892},
    };
    for (const Sheet& s : sheets) {
        // Corpus images are stored plain; the texture cache reads images descrambled, so decode them here.
        Bytes png = readFile(root + "/" + s.png);
        CCImage* image = new CCImage();
        ASSERT_TRUE(image->initWithImageData(png.data(), static_cast<int>(png.size()))) << s.png;
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addUIImage(image, s.png);
        image->release();
        ASSERT_NE(texture, nullptr) << s.png;

        cache->removeSpriteFrames();
        std::string path = root + "/" + s.plist;
        CCDictionary* dict = CCDictionary::createWithContentsOfFile(path.c_str());
        ASSERT_NE(dict, nullptr) << s.plist;
        CCDictionary* frames = static_cast<CCDictionary*>(dict->objectForKey(std::string("frames")));
        ASSERT_NE(frames, nullptr);
        // A frames count of 0 in the table means every entry in the sheet's frames dictionary must
        // load, as for the format-0 sheet.
        unsigned expected = s.frames ? s.frames : frames->count();
        cache->addSpriteFramesWithFile(path.c_str(), texture);
        unsigned found = 0, rotated = 0;
        CCDictElement* el = nullptr;
        // Walks the sheet's own frame names rather than the cache, so a frame the cache did not
        // add leaves found short of expected.
        CCDICT_FOREACH(frames, el) {
            CCSpriteFrame* frame = cache->spriteFrameByName(el->getKeyText());
            if (!frame)
                continue;
            ++found;
            rotated += frame->isRotated();
            const CCRect& r = frame->getRectInPixels();
            // Unrotated frames lie inside their sheet. (The rotated sheet's tool writes sizes as they lie in
            // the sheet, where the reader takes them upright, so its frames are only checked for a size.)
            if (!frame->isRotated()) {
                EXPECT_LE(r.origin.x + r.size.width, texture->getPixelsWide())
                    << s.plist << " " << el->getKeyText();
                EXPECT_LE(r.origin.y + r.size.height, texture->getPixelsHigh())
                    << s.plist << " " << el->getKeyText();
            }
            // Every frame found, rotated or not, must have a positive width.
            EXPECT_GT(r.size.width, 0) << s.plist << " " << el->getKeyText();
        }
        EXPECT_EQ(found, expected) << s.plist;
        // Catches the case where expected is itself zero, which an empty frames dictionary would
        // give.
        EXPECT_GT(found, 0u) << s.plist;
        EXPECT_EQ(rotated, s.rotated) << s.plist;
    }
}
