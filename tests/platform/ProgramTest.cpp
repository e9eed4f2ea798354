#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/base/ccScramble.h"
#include "tests/support/PngFile.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

// Runs the tessera program with the arguments, TESSERA_* settings cleared, and collects what it prints. A
// wrapper (a "timeout 60" say) runs the program.
ProgramRun runTessera(const std::string& args, const std::string& wrapper = "") {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u TESSERA_HOST " + wrapper + " " +
                      std::string(TESSERA_PROGRAM) + " " + args + " 2>&1";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        r.output += buf;
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::set<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Game pictures are stored scrambled.
void writeScrambledCopy(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tessera::ccScrambleBytes(bytes.data(), bytes.size());
    std::ofstream(to, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::path(testing::TempDir()) / ("tessera-program-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "game");
        std::ofstream(m_root / "game" / "gamemain.lua") << "-- empty game\n";
    }
    void TearDown() override { fs::remove_all(m_root); }
    fs::path m_root;
};

}  // namespace

TEST_F(ProgramTest, RunsHeadlessWithoutADisplayAndWritesTheLastFrame) {
    fs::path shot = m_root / "shot.png";
    ProgramRun r = runTessera((m_root / "game").string() + " " + (m_root / "data").string() +
                              " --frames 4 --screenshot " + shot.string() + " --tap 20,30@1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("running headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("4 frames run, 4 presented"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_directory(m_root / "data" / "tmpscript" / "ui")) << "the writable folders are made";
    const tessera::test::PngInfo picture = tessera::test::readPngFile(shot);
    ASSERT_NE(picture.width, 0u) << "the screenshot reads back: " << shot;
    EXPECT_EQ(picture.width, 640u);
    EXPECT_EQ(picture.height, 960u);
    // An empty game: the director's clear colour, opaque black.
    EXPECT_EQ(picture.at(320, 480), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(ProgramTest, TheDeviceProfileSetsTheFrameSize) {
    fs::path shot = m_root / "pad.png";
    std::string env = "TESSERA_SCREEN=384x512 TESSERA_SCALE=1 TESSERA_IDIOM=pad ";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + env + TESSERA_PROGRAM + " " +
                      (m_root / "game").string() + " " + (m_root / "data").string() +
                      " --frames 1 --screenshot " + shot.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    tessera::test::PngInfo picture = tessera::test::readPngFile(shot);
    ASSERT_NE(picture.width, 0u) << shot;
    EXPECT_EQ(picture.width, 384u);
    EXPECT_EQ(picture.height, 512u);
}

// The sample game on the default device (design 640 x 960 = the frame in pixels; PNG rows run top down, so a
// design point (x, y) is pixel (x, 960 - y)). Its title screen, then a tap on Play fades over to the play
// screen. A tap is given in points with a top left origin: design (320, 300) is point (160, 330).
TEST_F(ProgramTest, TheSampleGameDrawsItsTitleAndATapOnPlayChangesTheScene) {
    const std::string sample = TESSERA_SAMPLE_GAME;
    const fs::path data = m_root / "data";
    const fs::path title = m_root / "title.png";
    ProgramRun r = runTessera(sample + " " + data.string() + " --frames 3 --screenshot " + title.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("3 frames run, 3 presented"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("LUA ERROR"), std::string::npos) << r.output;
    // The game plays sound events: their kit's device is closed before exit, not left to the sound library.
    EXPECT_EQ(r.output.find("device not closed"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_directory(data / "tmpres" / "testDemo")) << r.output;
    EXPECT_EQ(readText(data / "sample_state.txt"), "scene title\n");

    tessera::test::PngInfo picture = tessera::test::readPngFile(title);
    ASSERT_NE(picture.width, 0u) << title;
    ASSERT_EQ(picture.width, 640u);
    ASSERT_EQ(picture.height, 960u);
    auto isRed = [](const std::vector<uint8_t>& p) { return p[0] > 200 && p[1] < 100 && p[2] < 100; };
    auto isYellow = [](const std::vector<uint8_t>& p) { return p[0] > 200 && p[1] > 150 && p[2] < 100; };
    auto isGreen = [](const std::vector<uint8_t>& p) { return p[1] > 150 && p[0] < 120 && p[2] < 120; };
    const std::vector<uint8_t> titleBackground = {20, 30, 60, 255};
    EXPECT_EQ(picture.at(10, 10), titleBackground);
    EXPECT_TRUE(isRed(picture.at(160, 260))) << "the hero at (160, 700)";
    EXPECT_EQ(picture.at(160 + 80, 260), titleBackground) << "the hero is 128 points wide";
    EXPECT_TRUE(isGreen(picture.at(480, 260))) << "the gem at (480, 700)";
    EXPECT_TRUE(isYellow(picture.at(230, 660))) << "the Play button at (320, 300), left of its caption";
    int caption = 0;  // the dark caption "Play" in the button's middle
    for (unsigned x = 280; x < 360; ++x)
        for (unsigned y = 645; y < 675; ++y)
            caption += picture.at(x, y)[0] < 150;
    EXPECT_GT(caption, 50) << "the caption \"Play\"";
    EXPECT_EQ(picture.at(320 + 130, 660), titleBackground) << "the button is 240 points wide";
    int lit = 0;  // the white title text around (320, 880)
    for (unsigned x = 200; x < 440; ++x)
        for (unsigned y = 60; y < 100; ++y)
            lit += picture.at(x, y)[0] > 200 && picture.at(x, y)[2] > 200;
    EXPECT_GT(lit, 100) << "the title label";
    int sunlit = 0, orange = 0;  // the sun effect's additive particles around (520, 470)
    for (unsigned x = 470; x < 570; ++x)
        for (unsigned y = 440; y < 540; ++y) {
            const std::vector<uint8_t> p = picture.at(x, y);
            sunlit += p[0] > 150;
            orange += p[0] > 200 && p[2] + 80 < p[0];
        }
    EXPECT_GT(sunlit, 1500) << "the sun effect";
    EXPECT_GT(orange, 100) << "the sun's orange rim";
    EXPECT_EQ(picture.at(620, 490), titleBackground) << "the glow ends before the right edge";
    // The device services' line below the button, around (320, 150): the system's name and a filtered chat
    // line.
    EXPECT_NE(r.output.find("sample: os iPhone OS, chat what a * fine day\n"), std::string::npos) << r.output;
    int services = 0;
    for (unsigned x = 160; x < 480; ++x)
        for (unsigned y = 798; y < 822; ++y)
            services += picture.at(x, y)[0] > 200 && picture.at(x, y)[1] > 200 && picture.at(x, y)[2] > 200;
    EXPECT_GT(services, 150) << "the services line";
    EXPECT_EQ(picture.at(100, 810), titleBackground) << "the services line is centred";

    // Tap Play before frame 3; the fade takes 0.3 s, the run goes on for a second of frames.
    fs::remove(data / "sample_state.txt");
    const fs::path play = m_root / "play.png";
    r = runTessera(sample + " " + data.string() + " --frames 60 --tap 160,330@3 --screenshot " +
                   play.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readText(data / "sample_state.txt"), "scene title\ntap play\nscene play\n") << r.output;
    picture = tessera::test::readPngFile(play);
    ASSERT_NE(picture.width, 0u) << play;
    EXPECT_EQ(picture.at(10, 10), (std::vector<uint8_t>{20, 70, 40, 255})) << "the play screen's background";
    EXPECT_FALSE(isYellow(picture.at(230, 660))) << "the title screen is gone";
    // The meadow tile map along the bottom (30 x 8 tiles of 32 points at y 40): its path row (row 3 from the
    // top, design y 168 to 200) and its water rows (design y 40 to 104), whatever the scroll.
    int path = 0, water = 0;
    for (unsigned x = 0; x < 640; x += 8) {
        const std::vector<uint8_t> p = picture.at(x, 776), w = picture.at(x, 880);
        path += p[0] > 120 && p[1] > 90 && p[1] < 150 && p[2] < 100;
        water += w[2] > 180 && w[0] < 80;
    }
    EXPECT_GT(path, 70) << "the map's path row";
    EXPECT_GT(water, 70) << "the map's water rows";
    // Headless frames are 1/60 s of the game's clock however fast they draw: ten frames after the tap the
    // fade is at its dark middle (0.15 s of 0.3 s).
    r = runTessera(sample + " " + data.string() + " --frames 13 --tap 160,330@3 --screenshot " +
                   play.string());
    ASSERT_EQ(r.status, 0) << r.output;
    picture = tessera::test::readPngFile(play);
    ASSERT_NE(picture.width, 0u) << play;
    EXPECT_LT(picture.at(10, 10)[2], 20) << "the title's blue background is faded out";
    EXPECT_LT(picture.at(160, 260)[0], 60) << "the hero is faded out";
    // A tap that misses the button changes nothing.
    fs::remove(data / "sample_state.txt");
    r = runTessera(sample + " " + data.string() + " --frames 30 --tap 20,20@3 --screenshot " + play.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readText(data / "sample_state.txt"), "scene title\n");
    picture = tessera::test::readPngFile(play);
    ASSERT_NE(picture.width, 0u) << play;
    EXPECT_EQ(picture.at(10, 10), titleBackground);
}

TEST_F(ProgramTest, BadArgumentsAreRefusedWithTheUsage) {
    struct Case {
        std::string args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "no game folder given"},
        {(m_root / "missing").string(), "does not exist"},
        {(m_root / "game").string() + " --frames -3", "is not a count of frames"},
        {(m_root / "game").string() + " --tap 1,2", "is not X,Y@FRAME"},
        {(m_root / "game").string() + " --bogus", "unknown option --bogus"},
        {(m_root / "game").string() + " a b", "too many folders"},
    };
    for (const Case& c : cases) {
        ProgramRun r = runTessera(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

// A game that ends the director (endToLua) ends the program: the run loop stops, even when asked to run
// without a frame limit, and a tap after the end reaches nothing that was freed. A hang fails through
// timeout.
TEST_F(ProgramTest, EndToLuaEndsTheProgram) {
    const struct {
        const char* where;
        const char* script;
    } games[] = {
        {"at start", "CCDirector:sharedDirector():endToLua()\n"},
        {"from a scheduled callback",
         "local scene = CCScene:create() CCDirector:sharedDirector():runWithScene(scene)\n"
         "scene:scheduleUpdateWithPriorityLua(function() CCDirector:sharedDirector():endToLua() end, 0)\n"},
        {"from a touch handler",
         "local scene = CCScene:create() local layer = CCLayer:create() scene:addChild(layer)\n"
         "layer:registerScriptTouchHandler(function() CCDirector:sharedDirector():endToLua() return true "
         "end)\n"
         "layer:setTouchEnabled(true) CCDirector:sharedDirector():runWithScene(scene)\n"},
    };
    for (const auto& game : games) {
        SCOPED_TRACE(game.where);
        std::ofstream(m_root / "game" / "gamemain.lua") << game.script;
        ProgramRun r = runTessera((m_root / "game").string() + " " + (m_root / "data").string() +
                                      " --frames 0 --tap 20,30@3 --tap 40,50@5",
                                  "timeout 120");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("the game ended the director"), std::string::npos) << r.output;
    }
}

// A run without a window never loads the window library, nor what that needs; the dynamic loader's own report
// lists every file it opened.
TEST_F(ProgramTest, AHeadlessRunNeverLoadsTheWindowLibrary) {
    ProgramRun r = runTessera((m_root / "game").string() + " " + (m_root / "data").string() + " --frames 1",
                              "env LD_DEBUG=files");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("file=libEGL.so.1"), std::string::npos)
        << "the loader reports its files: " << r.output;
    EXPECT_EQ(r.output.find("libSDL2"), std::string::npos) << r.output;
}

// This machine has no sound device. Headless, the game's sound plays on OpenAL's null device without a word
// from OpenAL or ALSA; a device that cannot be opened (what a window run on such a machine meets) gives one
// line of ours and silence.
TEST_F(ProgramTest, SoundPlaysOnTheNullDeviceHeadlessAndAMissingDeviceGivesOneLine) {
    fs::copy_file(fs::path(TESSERA_SAMPLE_GAME) / "pkres" / "tap.wav", m_root / "game" / "tap.wav");
    std::ofstream(m_root / "game" / "gamemain.lua")
        << "local audio = SimpleAudioEngine:sharedEngine()\n"
           "local effect = audio:playEffect('tap.wav')\n"
           "audio:playBackgroundMusic('tap.wav', true)\n"
           "local f = io.open(CCFileUtils:sharedFileUtils():getWritablePath() .. 'sound.txt', 'w')\n"
           "f:write(string.format('%s %s', effect < 0x0FEEDBAB and 'played' or 'silent', "
           "tostring(audio:isBackgroundMusicPlaying())))\n"
           "f:close()\n";
    const struct {
        const char* settings;
        const char* sound;
        std::vector<std::string> audioLines;
    } cases[] = {
        {"", "played true", {}},
        {"TESSERA_AUDIO_DEVICE=nosuch",
         "silent false",
         {"Tessera: audio: cannot open the sound device \"nosuch\": the game plays without sound"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        fs::remove_all(m_root / "data");
        ProgramRun r =
            runTessera((m_root / "game").string() + " " + (m_root / "data").string() + " --frames 3",
                       std::string("-u ALSOFT_DRIVERS -u ALSOFT_LOGLEVEL ") + c.settings);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(readText(m_root / "data" / "sound.txt"), c.sound) << r.output;
        EXPECT_EQ(r.output.find("AL lib"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
        std::vector<std::string> audioLines;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);)
            if (line.find("audio") != std::string::npos || line.find("sound") != std::string::npos)
                audioLines.push_back(line);
        EXPECT_EQ(audioLines, c.audioLines) << r.output;
    }
}

// Asked for a window where the window library cannot be used: one line says why and the game runs headless.
TEST_F(ProgramTest, AWindowLibraryThatCannotBeUsedLeavesTheRunHeadless) {
    Dl_info zlib{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&zlibVersion), &zlib), 0);
    struct Case {
        const char* what;
        const char* line;
    };
    const Case cases[] = {
        {"not a library", "window: cannot load libSDL2-2.0.so.0: "},
        {"a library without its functions", "window: libSDL2-2.0.so.0 has no SDL_InitSubSystem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loader's search path finds this file first under the window library's name.
        const fs::path lib = m_root / "lib";
        fs::remove_all(lib);
        fs::create_directories(lib);
        if (c.line == cases[0].line)
            std::ofstream(lib / "libSDL2-2.0.so.0") << "not a library\n";
        else
            fs::create_symlink(zlib.dli_fname, lib / "libSDL2-2.0.so.0");
        ProgramRun r =
            runTessera((m_root / "game").string() + " " + (m_root / "data").string() + " --frames 1",
                       "env DISPLAY=:9999 TESSERA_HOST=sdl LD_LIBRARY_PATH=" + lib.string());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("): running headless"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("1 frames run, 1 presented"), std::string::npos) << r.output;
    }
}

// The sound and TIFF libraries are opened on first use: a run that plays no sound and shows no TIFF picture
// never maps them, and one that does maps just what it needs. The game lists, each frame, which of them it
// finds in its own memory map.
TEST_F(ProgramTest, SoundAndTiffLibrariesAreMappedOnlyWhenUsed) {
    const fs::path corpusTiff = fs::path(TESSERA_CORPUS_DIR) / "images" / "tiff" / "hopper_lzw.tif";
    const std::string tiff = (m_root / "game" / "hopper.tif").string();
    if (fs::exists(corpusTiff))
        writeScrambledCopy(corpusTiff, tiff);
    const struct {
        const char* what;
        std::string script;
        std::string mapped;
    } games[] = {
        {"an empty scene", "", ""},
        {"a sound effect",
         "SimpleAudioEngine:sharedEngine():playEffect('" TESSERA_SAMPLE_GAME "/pkres/tap.wav')\n",
         "libsndfile libopenal"},
        {"a TIFF sprite", "scene:addChild(CCSprite:create('" + tiff + "'))\n", "libtiff"},
    };
    const fs::path listed = m_root / "mapped.txt";
    for (const auto& game : games) {
        SCOPED_TRACE(game.what);
        if (game.mapped == "libtiff" && !fs::exists(corpusTiff))  // the last case
            GTEST_SKIP() << "no picture corpus at " << TESSERA_CORPUS_DIR;
        fs::remove(listed);
        std::ofstream(m_root / "game" / "gamemain.lua")
            << "local scene = CCScene:create() CCDirector:sharedDirector():runWithScene(scene)\n"
            << game.script
            << "scene:scheduleUpdateWithPriorityLua(function()\n"
               "  local maps = io.open('/proc/self/maps'):read('*a')\n"
               "  local out = io.open('"
            << listed.string()
            << "', 'w')\n"
               "  for _, lib in ipairs({'libsndfile', 'libtiff', 'libopenal'}) do\n"
               "    if maps:find(lib, 1, true) then out:write(lib, ' ') end\n"
               "  end\n"
               "  out:close()\n"
               "end, 0)\n";
        ProgramRun r =
            runTessera((m_root / "game").string() + " " + (m_root / "data").string() + " --frames 3");
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(fs::exists(listed)) << r.output;
        EXPECT_EQ(wordsOf(readText(listed)), wordsOf(game.mapped)) << r.output;
    }
}

// A machine without OpenAL, libtiff or the sound decoder still runs the game: sound stays silent and TIFF
// pictures are refused, each with a log line naming the library. The library is hidden behind an empty file
// in a private mount namespace.
TEST_F(ProgramTest, AGameRunsWithoutTheSoundOrTiffLibraries) {
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no unprivileged mount namespaces here";
    const fs::path corpusTiff = fs::path(TESSERA_CORPUS_DIR) / "images" / "tiff" / "hopper_lzw.tif";
    if (!fs::exists(corpusTiff))
        GTEST_SKIP() << "no picture corpus at " << TESSERA_CORPUS_DIR;
    writeScrambledCopy(corpusTiff, m_root / "game" / "hopper.tif");
    std::ofstream(m_root / "game" / "gamemain.lua")
        << "local scene = CCScene:create() CCDirector:sharedDirector():runWithScene(scene)\n"
           "SimpleAudioEngine:sharedEngine():playEffect('" TESSERA_SAMPLE_GAME "/pkres/tap.wav')\n"
           "scene:addChild(CCSprite:create('"
        << (m_root / "game" / "hopper.tif").string() << "') or CCNode:create())\n";
    const struct {
        const char* library;
        std::vector<std::string> logged;
    } cases[] = {
        {"libopenal.so.1", {"audio: cannot load libopenal.so.1", "audio: no OpenAL device or context"}},
        {"libtiff.so.6",
         {"CCImage: cannot load libtiff.so.6", "CCImage: TIFF data unreadable: no TIFF decoder"}},
        {"libsndfile.so.1", {"audio: cannot load libsndfile.so.1", "tap.wav: no sound file decoder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        const fs::path file = fs::path("/usr/lib/x86_64-linux-gnu") / c.library;
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string hide =
            "unshare -rm sh -c 'mount --bind /dev/null " + file.string() + " && exec \"$0\" \"$@\"'";
        ProgramRun r =
            runTessera((m_root / "game").string() + " " + (m_root / "data").string() + " --frames 2", hide);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("2 frames run, 2 presented"), std::string::npos) << r.output;
        for (const std::string& line : c.logged)
            EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    }
}
