/*
 * Tests loading particle systems from plist files written into a test bundle. It covers which keys
 * are read in each emitter mode, how texture names resolve next to the plist, and how embedded
 * Base64 images (gzip, zlib or raw) stand in for missing files. It also checks that bad, cut or
 * corrupt files are refused with a log line and leave nothing in the scheduler. Small helpers
 * build the inputs: particlePlist writes a gravity emitter with overridable keys, pngBytes a
 * solid-colour PNG, and base64 its text form. Every test goes through the fixture's load, which
 * captures what creation prints to stdout so refusals can be matched by their log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCScheduler.h"
#include "engine/particles/CCParticleSystemQuad.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "tests/engine/render/ImageFixtures.h"
#include "tests/engine/render/SpriteFixture.h"
#include "tests/support/CompressedFixtures.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using namespace tessera::test;
namespace fs = std::filesystem;

namespace {

// Standard Base64 with '=' padding. Full 3-byte groups give 4 characters; a leftover of 1 byte
// gives 2 characters and "==", and a leftover of 2 bytes gives 3 characters and "=". For example,
// 5 bytes give one group of 4 characters, then 3 more and "=", for 8 in all. An empty input gives
// an empty string.
std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // The condition i + 2 < size keeps this loop to complete triples; the 0, 1 or 2 bytes left
    // over are handled after it.
    for (; i + 2 < bytes.size(); i += 3) {
        // Packs the three bytes big-endian into 24 bits. The unsigned char casts stop bytes of
        // 0x80 and above from sign-extending into the higher bits.
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        // Takes 6 bits at a time from shift 18 down to 0, giving four alphabet indices of 0..63.
        for (int k = 18; k >= 0; k -= 6)
            out += alphabet[(v >> k) & 63];
    }
    if (i < bytes.size()) {
        // The missing low byte or bytes stay zero, so the last real character only carries the
        // bits that exist.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        // A third character exists only when two bytes were left over; otherwise that position is
        // padding too.
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Fills side x side pixels with colour c, 4 samples each (side 8 gives 256 bytes). Returns the
// encoded file as a byte string, ready for the bundle or for base64.
std::string pngBytes(unsigned side, ccColor4B c) {
    Bytes samples;
    for (unsigned k = 0; k < side * side; ++k)
        samples.insert(samples.end(), {c.r, c.g, c.b, c.a});
    Bytes png = makePng({side, side, 6, 8, samples, {}, {}});
    return std::string(png.begin(), png.end());
}

// A gravity emitter of 20 particles with the given extra keys (which win over the defaults).
std::string particlePlist(const std::vector<std::pair<std::string, std::string>>& keys) {
    // The defaults give a gravity emitter with a lifespan of 2 s, so tests only list the keys they
    // care about.
    std::vector<std::pair<std::string, std::string>> all = {
        {"maxParticles", "<real>20</real>"},
        {"emitterType", "<real>0</real>"},
        {"particleLifespan", "<real>2</real>"},
        {"startParticleSize", "<real>8</real>"},
        {"finishParticleSize", "<real>-1</real>"},
        {"duration", "<real>-1</real>"},
        {"startColorRed", "<real>1</real>"},
        {"startColorAlpha", "<real>1</real>"},
        {"blendFuncSource", "<integer>1</integer>"},
        {"blendFuncDestination", "<integer>771</integer>"},
        {"speed", "<real>30</real>"},
        {"angle", "<real>90</real>"},
        {"textureFileName", "<string>images/dot.png</string>"}};
    // Each given key overwrites every default with that name or is appended. A repeated new key
    // overwrites its own earlier copy, so the last value wins.
    for (const auto& k : keys) {
        bool replaced = false;
        for (auto& a : all)
            if (a.first == k.first) {
                a.second = k.second;
                replaced = true;
            }
        if (!replaced)
            all.push_back(k);
    }
    std::string body;
    // An empty value drops the key from the file altogether, which is how tests write a file that
    // lacks a default key.
    for (const auto& a : all)
        if (!a.second.empty())
            body += "<key>" + a.first + "</key>" + a.second + "\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body +
           "</dict></plist>\n";
}

// An empty text still writes the key with an empty string, unlike an empty value passed to
// particlePlist.
std::string xmlString(const std::string& text) { return "<string>" + text + "</string>"; }

class ParticleFileTest : public SpriteTest {
protected:
    // Loads a plist written into the bundle; the log lines it printed go to `log`.
    CCParticleSystemQuad* load(const std::string& name, std::string* log = nullptr) {
        ::testing::internal::CaptureStdout();
        // Returns null when the file is refused. Capture ends right after the call either way, so
        // the log holds only what creation printed.
        CCParticleSystemQuad* s = CCParticleSystemQuad::create(name.c_str());
        std::string out = ::testing::internal::GetCapturedStdout();
        if (log)
            *log = out;
        return s;
    }
};

// The gravity file adds source position, variance, gravity, rotation and colour-variance keys. The
// radius file switches emitterType and also sets a speed, to show that gravity-only keys are
// skipped in that mode.
TEST_F(ParticleFileTest, ReadsTheKeysOfAGravityAndARadiusEmitter) {
    // The texture named by the defaults is not at this path, so resolution must find it in the
    // plist's own folder.
    bundle.writeScrambled("fx/dot.png", pngBytes(8, ccColor4B{255, 255, 255, 255}));
    bundle.write("fx/gravity.plist", particlePlist({{"sourcePositionx", "<real>12</real>"},
                                                    {"sourcePositiony", "<real>34</real>"},
                                                    {"gravityy", "<real>-5.5</real>"},
                                                    {"rotationIsDir", "<true/>"},
                                                    {"finishColorVarianceBlue", "<real>0.25</real>"},
                                                    {"sourcePositionVariancex", "<real>3</real>"}}));
    CCParticleSystemQuad* g = load("fx/gravity.plist");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getTotalParticles(), 20u);
    EXPECT_FLOAT_EQ(g->getEmissionRate(), 10);  // 20 over a life of 2 s
    EXPECT_FLOAT_EQ(g->getPosition().x, 12);    // the node's position, not the source offset
    EXPECT_FLOAT_EQ(g->getSourcePosition().x, 0);
    EXPECT_FLOAT_EQ(g->getPosVar().x, 3);
    EXPECT_FLOAT_EQ(g->getGravity().y, -5.5f);
    EXPECT_TRUE(g->getRotationIsDir());
    EXPECT_FLOAT_EQ(g->getEndColorVar().b, 0.25f);
    EXPECT_FLOAT_EQ(g->getSpeed(), 30);
    ASSERT_NE(g->getTexture(), nullptr);
    EXPECT_TRUE(g->isOpacityModifyRGB());  // {1, 771} with a premultiplied texture

    bundle.write("fx/radius.plist", particlePlist({{"emitterType", "<integer>1</integer>"},
                                                   {"maxRadius", "<real>50</real>"},
                                                   {"minRadius", "<real>5</real>"},
                                                   {"rotatePerSecond", "<real>45</real>"},
                                                   {"speed", "<real>99</real>"},
                                                   {"maxParticles", "<real>500</real>"}}));
    CCParticleSystemQuad* r = load("fx/radius.plist");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getEmitterMode(), kCCParticleModeRadius);
    EXPECT_EQ(r->getTotalParticles(), 500u);  // a whole number stored as a real
    EXPECT_FLOAT_EQ(r->getStartRadius(), 50);
    EXPECT_FLOAT_EQ(r->getEndRadius(), 5);
    EXPECT_FLOAT_EQ(r->getRotatePerSecond(), 45);
    EXPECT_FLOAT_EQ(r->getSpeed(), 0);  // gravity keys are not read in radius mode
}

// Two files named dot.png sit in different folders, 8 and 4 pixels wide, so the loaded texture's
// width shows which path the loader chose.
TEST_F(ParticleFileTest, TextureNamesResolveBesideThePlist) {
    bundle.writeScrambled("fx/dot.png", pngBytes(8, ccColor4B{255, 0, 0, 255}));
    bundle.writeScrambled("dot.png", pngBytes(4, ccColor4B{0, 255, 0, 255}));
    struct Case {
        const char* plist;
        const char* textureName;
        unsigned int expectedWidth;  // which of the two images was found
    } cases[] = {
        {"fx/a.plist", "images/dot.png", 8},  // another folder in the name is replaced by the plist's
        {"fx/b.plist", "dot.png", 8},         // a bare name is looked for beside the plist
        {"c.plist", "images/dot.png", 4},     // no folder in the plist's path: the bare name
        {"fx/d.plist", "fx/dot.png", 8},      // already the plist's folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plist);
        // Only textureFileName differs between cases; each plist gets its own name.
        bundle.write(c.plist, particlePlist({{"textureFileName", xmlString(c.textureName)}}));
        CCParticleSystemQuad* s = load(c.plist);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->getTexture(), nullptr);
        EXPECT_EQ(s->getTexture()->getPixelsWide(), c.expectedWidth);
    }
}

// The named image never exists in the bundle, so the texture can only come from textureImageData.
// The cache lookup shows the decoded image is stored under the textureFileName from the plist.
TEST_F(ParticleFileTest, EmbeddedImagesAreUsedWhenTheFileIsMissing) {
    const std::string png = pngBytes(16, ccColor4B{0, 0, 255, 255});
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"gzip", base64(gzipCompress(png))},
        {"zlib", base64(zlibCompress(png))},
        {"raw", base64(png)},  // some editors embed the image uncompressed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plist = std::string("embedded-") + c.name + ".plist";
        bundle.write(plist,
                     particlePlist({{"textureFileName", xmlString(std::string("missing-") + c.name + ".png")},
                                    {"textureImageData", xmlString(c.data)}}));
        CCParticleSystemQuad* s = load(plist);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->getTexture(), nullptr);
        EXPECT_EQ(s->getTexture()->getPixelsWide(), 16u);
        EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(
                      (std::string("missing-") + c.name + ".png").c_str()),
                  s->getTexture());
    }
}

// Every case rewrites the same bad.plist. It must return null and print both its reason and a line
// naming the refused file. Empty values drop keys, so "every key missing" reads maxParticles as 0.
TEST_F(ParticleFileTest, BadFilesAreRefusedWithALogLine) {
    const std::string png = pngBytes(16, ccColor4B{0, 0, 255, 255});
    const std::string gz = gzipCompress(png);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> keys;
        const char* line;
    } cases[] = {
        {"negative", {{"maxParticles", "<integer>-5</integer>"}}, "maxParticles -5 is outside 1..16384"},
        {"zero", {{"maxParticles", "<integer>0</integer>"}}, "maxParticles 0 is outside"},
        {"past the index limit",
         {{"maxParticles", "<integer>16385</integer>"}},
         "maxParticles 16385 is outside"},
        {"every key missing",
         {{"maxParticles", ""}, {"emitterType", ""}, {"particleLifespan", ""}, {"textureFileName", ""}},
         "maxParticles 0 is outside"},
        {"unknown emitter", {{"emitterType", "<integer>2</integer>"}}, "unknown emitterType 2"},
        {"truncated embedded image",
         {{"textureFileName", xmlString("")},
          {"textureImageData", xmlString(base64(gz.substr(0, gz.size() / 2)))}},
         "does not inflate"},
        {"corrupt embedded image",
         {{"textureFileName", xmlString("")},
          {"textureImageData", xmlString(base64(gzipCompress("not an image at all")))}},
         "no image that can be decoded"},
        {"broken Base64",
         {{"textureFileName", xmlString("")}, {"textureImageData", xmlString("QUJD\nR===")}},
         "not Base64"},
    };
    // SCOPED_TRACE labels any failure with the case name, since all cases share one file name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bundle.write("bad.plist", particlePlist(c.keys));
        std::string log;
        EXPECT_EQ(load("bad.plist", &log), nullptr);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_NE(log.find("bad.plist refused"), std::string::npos) << log;
    }
    std::string log;
    // A file that is not in the bundle fails earlier, when it is read, with its own message.
    EXPECT_EQ(load("absent.plist", &log), nullptr);
    EXPECT_NE(log.find("absent.plist cannot be read as a dictionary"), std::string::npos) << log;
}

// Files refused after the particles were set up (an unknown emitter, an embedded image that cannot be
// decoded) leave nothing in the scheduler, also when a script loads them from inside the scheduler's own
// tick.
struct LoaderInATick : CCNode {
    // Run from update on the next scheduler tick in which this node is scheduled.
    std::function<void()> load;
    void update(float) override {
        if (load)
            load();
        // Cleared after the first run, so later ticks do nothing and each assignment loads at most
        // once.
        load = nullptr;
    }
};

// First, both refusals happen outside any tick; then they happen inside a tick, through
// LoaderInATick.
TEST_F(ParticleFileTest, RefusedFilesLeaveNothingScheduled) {
    bundle.write("emitter.plist", particlePlist({{"emitterType", "<integer>2</integer>"}}));
    bundle.write("image.plist",
                 particlePlist({{"textureFileName", xmlString("nowhere.png")},
                                {"textureImageData", xmlString(base64(gzipCompress("no image")))}}));
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    EXPECT_EQ(load("emitter.plist"), nullptr);
    EXPECT_EQ(load("image.plist"), nullptr);
    // A tick after the two refusals would reach any entry a refused system had left in the
    // scheduler.
    scheduler->update(0.1f);

    auto* loader = new LoaderInATick();
    int refused = 0;
    // Both loads run in one call, so after three ticks the count is 2 only if the lambda ran once
    // and both files were refused.
    loader->load = [&] { refused += (load("emitter.plist") == nullptr) + (load("image.plist") == nullptr); };
    // Scheduling the node gives the loads a place inside the scheduler's own update loop.
    scheduler->scheduleUpdateForTarget(loader, 0, false);
    for (int tick = 0; tick < 3; ++tick)
        scheduler->update(0.1f);
    EXPECT_EQ(refused, 2);
    // Unscheduled before release so the scheduler keeps no pointer to the freed node.
    scheduler->unscheduleUpdateForTarget(loader);
    loader->release();
    // A system that loads takes its own place in the scheduler afterwards.
    bundle.write("good.plist", particlePlist({}));
    bundle.writeScrambled("dot.png", pngBytes(4, ccColor4B{255, 255, 255, 255}));
    CCParticleSystemQuad* good = load("good.plist");
    ASSERT_NE(good, nullptr);
    // onEnter puts the system in the scheduler. Half a second at 10 per second (20 particles over
    // a 2 s life) is enough for some to be emitted.
    good->onEnter();
    scheduler->update(0.5f);
    EXPECT_GT(good->getParticleCount(), 0u);
    good->onExit();
    // onExit and cleanup take the system out of the scheduler before the final unscheduleAll.
    good->cleanup();
    // The scheduler lets go of everything it holds, as the director's end does: a system deleted under it
    // would be released here after it was freed.
    scheduler->unscheduleAll();
}

// With neither a loadable texture file nor an embedded image the system is valid: it emits, and draws
// nothing.
TEST_F(ParticleFileTest, AFileWithoutAnyImageGivesASystemThatRunsWithoutATexture) {
    // A missing key and an empty embedded string must both fall back to no texture, with the
    // missing file named in the log.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> keys;
    } cases[] = {
        {"no embedded image", {{"textureFileName", xmlString("nowhere.png")}}},
        {"empty embedded image",
         {{"textureFileName", xmlString("nowhere.png")}, {"textureImageData", xmlString("")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bundle.write("bare.plist", particlePlist(c.keys));
        std::string log;
        CCParticleSystemQuad* s = load("bare.plist", &log);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(log.find("\"nowhere.png\" not found"), std::string::npos) << log;
        EXPECT_EQ(s->getTexture(), nullptr);
        CCNode* scene = CCNode::create();
        // The system must be in an entered scene for the scheduler to step it and for render to
        // reach it.
        scene->addChild(s);
        s->setPosition(CCPoint(32, 32));
        scene->onEnter();
        // Ten ticks of 0.1 s let particles build up, and rendering every frame exercises drawing
        // with no texture set.
        for (int frame = 0; frame < 10; ++frame) {
            CCDirector::sharedDirector()->getScheduler()->update(0.1f);
            render(scene);
        }
        EXPECT_GT(s->getParticleCount(), 0u);
        std::vector<unsigned char> frame = render(scene);
        // The pixel under the emitter stays opaque black, so nothing was drawn there.
        EXPECT_TRUE(near(pixel(frame, 32, 32), ccColor4B{0, 0, 0, 255})) << str(pixel(frame, 32, 32));
        scene->onExit();
        scene->cleanup();
    }
}

// Loads every prefix of a valid file with a gzip-embedded image, in steps of 7 bytes starting from
// the empty file. A prefix that loads is stepped once; one that is refused must have logged why.
TEST_F(ParticleFileTest, CutAndDamagedFilesNeverCrashTheLoader) {
    const std::string png = pngBytes(8, ccColor4B{255, 255, 255, 128});
    const std::string whole = particlePlist(
        {{"textureFileName", xmlString("")}, {"textureImageData", xmlString(base64(gzipCompress(png)))}});
    int loaded = 0;
    for (size_t cut = 0; cut <= whole.size(); cut += 7) {
        bundle.write("cut.plist", whole.substr(0, cut));
        std::string log;
        CCParticleSystemQuad* s = load("cut.plist", &log);
        if (s) {
            ++loaded;
            s->update(0.5f);
        } else {
            EXPECT_FALSE(log.empty()) << "refused silently at " << cut;
        }
    }
    EXPECT_GT(loaded, 0);  // the whole file, at least
    // Then damages one byte at a time, every 97 bytes from the first match of the marker to the
    // end; if there is no match, find returns npos and the loop never runs. Only the absence of a
    // crash is checked here.
    for (size_t at = whole.find("<string>H4sI"); at < whole.size(); at += 97) {
        std::string damaged = whole;
        // XOR with 0x5A flips four bits, so the byte always changes.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        bundle.write("damaged.plist", damaged);
        CCParticleSystemQuad* s = load("damaged.plist");
        if (s)
            s->update(0.5f);
    }
}

// Real files from public particle editors, staged into the bundle as the game ships them (images
// scrambled, plists as they are).
TEST_F(ParticleFileTest, EveryCorpusParticleFileLoadsAndEmits) {
    // When this folder is absent the test is skipped, not failed.
    const fs::path root = fs::path(TESSERA_CORPUS_DIR) / "particle";
    if (!fs::exists(root))
        GTEST_SKIP() << "no particle corpus at " << root;
    std::vector<std::string> plists;
    // Mirrors the corpus tree into the bundle with relative paths kept, so texture names still
    // resolve beside their plist. Plists are written plain and every other file scrambled.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = fs::relative(entry.path(), root).string();
        const std::string bytes = readFileBytes(entry.path().string());
        if (entry.path().extension() == ".plist") {
            bundle.write(relative, bytes);
            plists.push_back(relative);
        } else {
            bundle.writeScrambled(relative, bytes);
        }
    }
    // A floor on the corpus size keeps a nearly empty folder from passing unnoticed.
    ASSERT_GE(plists.size(), 10u);
    for (const std::string& plist : plists) {
        SCOPED_TRACE(plist);
        std::string log;
        CCParticleSystemQuad* s = load(plist, &log);
        ASSERT_NE(s, nullptr) << log;
        EXPECT_NE(s->getTexture(), nullptr);
        unsigned int most = 0;
        // Twenty steps of 1/30 s; the highest count is kept because particles may also expire
        // between steps.
        for (int i = 0; i < 20; ++i) {
            s->update(1.0f / 30);
            most = std::max(most, s->getParticleCount());
        }
        EXPECT_GT(most, 0u);
    }
}

}  // namespace
