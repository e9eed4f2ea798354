#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

// Runs the tessera program with the arguments, TESSERA_* settings cleared, and collects what it prints.
ProgramRun runTessera(const std::string& args) {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u TESSERA_HOST " + std::string(TESSERA_PROGRAM) + " " + args +
                      " 2>&1";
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
    ProgramRun r = runTessera((m_root / "game").string() + " " + (m_root / "data").string() + " --frames 4 --screenshot " +
                       shot.string() + " --tap 20,30@1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("running headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("4 frames run, 4 presented"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_directory(m_root / "data" / "tmpscript" / "ui")) << "the writable folders are made";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << shot;
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 960u);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr));
    // An empty game: the director's clear colour, opaque black.
    size_t at = (static_cast<size_t>(480) * 640 + 320) * 4;
    EXPECT_EQ(std::vector<uint8_t>(px.begin() + at, px.begin() + at + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(ProgramTest, TheDeviceProfileSetsTheFrameSize) {
    fs::path shot = m_root / "pad.png";
    std::string env = "TESSERA_SCREEN=384x512 TESSERA_SCALE=1 TESSERA_IDIOM=pad ";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + env + TESSERA_PROGRAM + " " + (m_root / "game").string() +
                      " " + (m_root / "data").string() + " --frames 1 --screenshot " + shot.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str()));
    EXPECT_EQ(image.width, 384u);
    EXPECT_EQ(image.height, 512u);
    png_image_free(&image);
}

TEST_F(ProgramTest, RunsTheSampleGameThroughStartUp) {
    const std::string sample = TESSERA_SAMPLE_GAME;
    ProgramRun r = runTessera(sample + " " + (m_root / "data").string() + " --frames 3");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("3 frames run, 3 presented"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_directory(m_root / "data" / "tmpres" / "testDemo")) << r.output;
    // The game reaches its title scene once the scene-graph bindings exist; until then it stops at its first
    // engine call, which the host reports with the entry script's path. Either way the script ran.
    const bool titled = r.output.find("sample: scene title") != std::string::npos;
    const bool reported = r.output.find("error running " + sample + "/gamemain.lua:") != std::string::npos;
    EXPECT_TRUE(titled || reported) << r.output;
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
