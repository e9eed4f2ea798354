// Sound events: the name hash, the manager's caches, its start of the kit and its file callbacks, and the
// event kit stand-in's project format and failure switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "audio/FMODEventManager.h"
#include "audio/FMODEventPlayer.h"
#include "audio/SoundHash.h"
#include "engine/base/CCFileUtils.h"
#include "platform/host/linux/EventProjectFile.h"
#include "tests/audio/SoundEventsTestSupport.h"

using namespace tessera;
using tessera::extension::FMODEventPlayer;
using tessera::test::SoundEventTest;
using Call = tessera::host::EventKitStandIn::Call;

namespace {

// Counts the journal lines equal to line; the tests use it to show how many times the kit was
// asked to load or pause, for example one "load b.fev" after three lookups.
size_t count(const std::vector<std::string>& journal, const std::string& line) {
    return static_cast<size_t>(std::count(journal.begin(), journal.end(), line));
}

// ---- The hash
// -----------------------------------------------------------------------------------------------

TEST(SoundHashTest, TableAndHashConstants) {
    // The table must be filled before entries are read. Index 4 * 256 + 255 is the last entry of
    // row 4, so the table has five rows of 256 entries.
    initSoundHashTable();
    EXPECT_EQ(soundHashTableEntry(0), 0x55C636E2u);
    EXPECT_EQ(soundHashTableEntry(4 * 256 + 255), 0x7303286Cu);
    // Upper and lower case hash alike, so "abc" and "ABC" give the same value under the same row.
    EXPECT_EQ(hashSoundName("abc", 1), 0xAAB2C1A5u);
    EXPECT_EQ(hashSoundName("ABC", 1), 0xAAB2C1A5u);
    EXPECT_EQ(hashSoundName("", 1), 0x7FED7FEDu);
    // The second argument picks the table row, so one name hashes differently under rows 0 and 1.
    EXPECT_NE(hashSoundName("abc", 0), hashSoundName("abc", 1));
    // Rows past the table take its last row instead of reading beyond it.
    EXPECT_EQ(hashSoundName("abc", 7), hashSoundName("abc", 4));
    // Bytes above 127 are hashed as they are, not as letters of a locale.
    EXPECT_NE(hashSoundName("\xe9", 1), hashSoundName("\xc9", 1));
}

// ---- Starting the kit and the caches
// -------------------------------------------------------------------------

TEST_F(SoundEventTest, StartingTheKitInstallsTheFileCallbacksAndTheDriverData) {
    // start() installs the kit and returns the shared manager; the checks below read what the
    // manager set on the kit during that start.
    FMODEventManager* manager = start();
    ASSERT_NE(manager->eventSystem(), nullptr);
    ASSERT_NE(manager->lowLevelSystem(), nullptr);
    EXPECT_EQ(FMOD::debugLevel(), 2u);
    EXPECT_TRUE(system().initialised());
    EXPECT_EQ(system().maxChannels(), 5);
    EXPECT_EQ(system().driverData().audioCategory, 1);
    EXPECT_EQ(system().driverData().forceSpeakerOutput, 1);
    EXPECT_EQ(system().driverData().forceMixWithOthers, 0);
    EXPECT_TRUE(system().lowLevel().hasFileSystem());
    EXPECT_EQ(system().lowLevel().blockAlign(), 0x40000);
    // The journal fixes the order of setup: create, then the file system with block align 262144
    // (0x40000), then init with 5 channels.
    EXPECT_EQ(kit->journal(), (std::vector<std::string>{"create", "file system 262144", "init 5"}));
    EXPECT_EQ(FMODEventManager::sharedManager(), manager);
}

TEST_F(SoundEventTest, EachPairOfNamesYieldsOneInstanceAndEachProjectLoadsOnce) {
    // Project b holds events a and c, and project a holds event b, so the pairs ("a", "b") and
    // ("b", "a") name different events but get the same key.
    project("b", "event a a.wav\nevent c a.wav\n");
    project("a", "event b a.wav\n");
    wav("a.wav");
    FMODEventManager* manager = start();

    FMOD::Event* ab = manager->getEvent("a", "b");
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(manager->getEvent("a", "b"), ab);
    EXPECT_NE(manager->getEvent("c", "b"), nullptr);
    // Three lookups cause one load, because the project is cached after the first.
    EXPECT_EQ(count(kit->journal(), "load b.fev"), 1u);

    // The key is symmetric: event b of project a is the cached event a of project b, and a is never loaded.
    EXPECT_EQ(manager->getEvent("b", "a"), ab);
    EXPECT_EQ(count(kit->journal(), "load a.fev"), 0u);
    // Two events (a and c of project b) and one project are cached; the lookup of ("b", "a") hit
    // the cached entry of ("a", "b").
    EXPECT_EQ(manager->cachedEvents(), 2u);
    EXPECT_EQ(manager->cachedProjects(), 1u);
    // Equal names give key 0, and moving case between the two names leaves the key unchanged.
    EXPECT_EQ(FMODEventManager::eventKey("same", "same"), 0);
    EXPECT_EQ(FMODEventManager::eventKey("x", "Y"), FMODEventManager::eventKey("X", "y"));

    // A null event or project name is refused with one log line per call, before any lookup.
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager->getEvent(nullptr, "b"), nullptr);
    EXPECT_EQ(manager->getEvent("a", nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tessera: sound events: getEvent needs an event and a project name\n"
              "Tessera: sound events: getEvent needs an event and a project name\n");
}

TEST_F(SoundEventTest, AFailedLoadIsTriedAgainAndAMissingEventKeepsItsProject) {
    wav("a.wav");
    FMODEventManager* manager = start();
    testing::internal::CaptureStdout();
    // The project file does not exist yet, so the load fails and nothing is cached; a later lookup
    // tries the load again.
    EXPECT_EQ(manager->getEvent("theme", "late"), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot load the project late.fev"), std::string::npos) << log;
    EXPECT_EQ(manager->cachedProjects(), 0u);

    project("late", "event theme a.wav\n");
    // The file now exists, but the kit's load is switched to fail, so this second try also returns
    // null.
    kit->setFailing(Call::Load, true);
    EXPECT_EQ(manager->getEvent("theme", "late"), nullptr);
    kit->setFailing(Call::Load, false);
    // With the switch off, the third try loads the project and finds the event.
    EXPECT_NE(manager->getEvent("theme", "late"), nullptr);

    testing::internal::CaptureStdout();
    // An unknown event in a loaded project logs and returns null, but the project stays cached, so
    // the repeated lookup loads nothing and the journal keeps one "load late.fev".
    EXPECT_EQ(manager->getEvent("nothing", "late"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no event nothing"), std::string::npos);
    EXPECT_EQ(manager->getEvent("nothing", "late"), nullptr);
    EXPECT_EQ(count(kit->journal(), "load late.fev"), 1u);
    EXPECT_EQ(manager->cachedProjects(), 1u);
}

TEST_F(SoundEventTest, AProjectNameTooLongForTheBufferIsCutTo255Characters) {
    // 252 'p's plus ".fev" is 256 characters. The manager's buffer keeps 255 of them, so the name
    // passed to the kit ends in ".fe", and the file is written under that name.
    const std::string name(252, 'p');
    // What fits of "<name>.fev" in 256 bytes.
    bundle.write(name + ".fe", "TFEV 1\nevent x a.wav\n");
    wav("a.wav");
    FMODEventManager* manager = start();
    EXPECT_NE(manager->getEvent("x", name.c_str()), nullptr);
    // The kit records the project under the cut name.
    EXPECT_NE(system().project(name + ".fe"), nullptr);
}

TEST_F(SoundEventTest, ReleaseAllGivesBackEventsProjectsAndSystemsInOrder) {
    project("music", "event theme a.wav loop\nevent battle a.wav\n");
    wav("a.wav");
    FMODEventManager* manager = start();
    FMOD::Event* theme = manager->getEvent("theme", "music");
    FMOD::Event* battle = manager->getEvent("battle", "music");
    ASSERT_TRUE(theme && battle);
    theme->start();
    // Only the journal entries made after this point are compared, so the lines from setup and
    // from start() are left out.
    const size_t before = kit->journal().size();

    manager->releaseAll();
    std::vector<std::string> done(kit->journal().begin() + static_cast<long>(before), kit->journal().end());
    // Events go in ascending key order (the keys compared as signed numbers).
    const bool themeFirst =
        FMODEventManager::eventKey("theme", "music") < FMODEventManager::eventKey("battle", "music");
    const std::string first = themeFirst ? "theme" : "battle", second = themeFirst ? "battle" : "theme";
    // Each event is stopped and then released, then the project is released, then the event
    // system, and last the low-level system.
    EXPECT_EQ(done, (std::vector<std::string>{"stop " + first, "release " + first, "stop " + second,
                                              "release " + second, "release project music.fev",
                                              "release event system", "release system"}));
    // After releaseAll the manager clears its system pointers and its event cache, so later
    // lookups return null instead of touching released systems.
    EXPECT_EQ(manager->eventSystem(), nullptr);
    EXPECT_EQ(manager->lowLevelSystem(), nullptr);
    EXPECT_EQ(kit->system(), nullptr);
    EXPECT_EQ(manager->getEvent("theme", "music"), nullptr);
    EXPECT_EQ(manager->cachedEvents(), 0u);
}

// The kit cannot be created, or its low-level system cannot be had: nothing loads and nothing plays.
}  // namespace
namespace tessera::host {
// Declared in the enum's namespace so that googletest finds it by argument-dependent lookup and
// prints a failing parameter as "call N".
void PrintTo(EventKitStandIn::Call call, std::ostream* out) { *out << "call " << static_cast<int>(call); }
}  // namespace tessera::host
namespace {

// Parameterised by the kit call that is switched to fail before start().
class KitStartFailureTest : public SoundEventTest, public testing::WithParamInterface<Call> {};

TEST_P(KitStartFailureTest, LeavesTheSoundEventsSilent) {
    project("music", "event theme a.wav\n");
    wav("a.wav");
    // The switch is set before start(), so installing the kit meets the failure.
    kit->setFailing(GetParam(), true);
    testing::internal::CaptureStdout();
    FMODEventManager* manager = start();
    const std::string log = testing::internal::GetCapturedStdout();
    // A failed create and a failed fetch of the low-level system write different log lines.
    EXPECT_NE(log.find(GetParam() == Call::Create ? "Tessera: sound events: the event system cannot be made ("
                                                  : "Tessera: sound events: the event system has no mixer ("),
              std::string::npos)
        << log;
    EXPECT_EQ(manager->lowLevelSystem(), nullptr);
    FMODEventPlayer player;
    // When create fails there is no event system. The player's init answers 1, leaves the player
    // uninitialised, and gives no channel.
    if (GetParam() == Call::Create) {
        EXPECT_EQ(manager->eventSystem(), nullptr);
        EXPECT_EQ(player.init(5), 1);
        EXPECT_FALSE(player.initialised());
        EXPECT_EQ(player.channel(1), nullptr);
    } else {
        // When only the low-level system is missing, the event system exists but was never
        // initialised, and the player's init answers 0.
        EXPECT_FALSE(system().initialised());
        EXPECT_EQ(player.init(5), 0);
    }
    // Either way no lookup succeeds, and pausing and updating the player reach no kit call, so no
    // "pause master" is logged.
    EXPECT_EQ(player.playMusic("theme", "music", 100, 1, 1), 0);
    EXPECT_EQ(manager->getEvent("theme", "music"), nullptr);
    player.pauseAll(1);
    player.update();
    EXPECT_EQ(count(kit->journal(), "pause master"), 0u);
    // The journal is empty after a failed create and holds only "create" after a failed fetch, so
    // init never ran.
    EXPECT_EQ(kit->journal(),
              GetParam() == Call::Create ? std::vector<std::string>{} : std::vector<std::string>{"create"});
}

// The name generator gives the two instances readable names in place of index numbers.
INSTANTIATE_TEST_SUITE_P(Calls, KitStartFailureTest, testing::Values(Call::Create, Call::GetSystemObject),
                         [](const testing::TestParamInfo<Call>& info) {
                             return info.param == Call::Create ? "Create" : "GetSystemObject";
                         });

// ---- The file callbacks
// ----------------------------------------------------------------------------------------

TEST_F(SoundEventTest, FileCallbacksResolveThroughTheSearchPathsAndTheOverlay) {
    test::TempFolder overlay;
    bundle.write("pkres/sfx/hit.bank", "bundle");
    bundle.write("pkres/sfx/only.bank", "only in the bundle");
    bundle.makeFolder("pkres/sfx/folder.bank");
    overlay.write("sfx/hit.bank", "overlay");
    // The overlay comes first in the search paths, so a file found in both places opens from the
    // overlay and a file only in "pkres" opens from the bundle.
    CCFileUtils::sharedFileUtils()->setSearchPaths({overlay.path() + "/", "pkres"});

    // Each case gives the name passed to fmodFileOpen, the result it must answer, and the bytes a
    // successful open must read.
    struct Case {
        std::string name;
        int result;
        std::string content;
    } cases[] = {
        {"sfx/hit.bank", 0, "overlay"},
        {"sfx\\hit.bank", 0, "overlay"},
        {"/sfx/only.bank", 0, "only in the bundle"},
        {"\\sfx\\only.bank", 0, "only in the bundle"},
        // One leading slash goes: the second makes it a path from the root, where no such file is.
        {"//sfx/only.bank", 19, ""},
        {"sfx/missing.bank", 19, ""},
        {"sfx/folder.bank", 19, ""},
        {std::string(300, 'n'), 19, ""},
        {"", 19, ""},
    };
    // The cases show that backslashes resolve like slashes and that one leading separator is
    // dropped. A folder, a 300-character name and an empty name all fail like a missing file, with
    // result 19.
    for (const Case& c : cases) {
        // size starts non-zero, so a successful open has to write the real size.
        unsigned int size = 12345;
        void* handle = nullptr;
        EXPECT_EQ(fmodFileOpen(c.name.c_str(), 0, &size, &handle, nullptr), c.result) << c.name;
        // A failed open must leave the handle null.
        if (c.result != 0) {
            EXPECT_EQ(handle, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(size, c.content.size()) << c.name;
        // A successful open is read whole in one call and then closed.
        std::string bytes(size, '\0');
        unsigned int got = 0;
        EXPECT_EQ(fmodFileRead(handle, bytes.data(), size, &got, nullptr), 0);
        EXPECT_EQ(got, size);
        EXPECT_EQ(bytes, c.content) << c.name;
        EXPECT_EQ(fmodFileClose(handle, nullptr), 0);
    }
}

TEST_F(SoundEventTest, ReadsAreShortAtTheEndAnd22BeyondIt) {
    // Seven bytes: reading 4 gives 4; asking for 10 gives the 3 that remain with result 0; a read
    // at the end gives result 22 with 0 bytes.
    bundle.write("seven.bin", "1234567");
    unsigned int size = 0;
    void* handle = nullptr;
    ASSERT_EQ(fmodFileOpen("seven.bin", 0, &size, &handle, nullptr), 0);
    char buffer[16] = {};
    unsigned int got = 0;
    EXPECT_EQ(fmodFileRead(handle, buffer, 4, &got, nullptr), 0);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(fmodFileRead(handle, buffer, 10, &got, nullptr), 0);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer, 3), "567");
    EXPECT_EQ(fmodFileRead(handle, buffer, 10, &got, nullptr), 22);
    EXPECT_EQ(got, 0u);
    // The seek is absolute: from position 2, a read of two bytes gives "34".
    EXPECT_EQ(fmodFileSeek(handle, 2, nullptr), 0);
    EXPECT_EQ(fmodFileRead(handle, buffer, 2, &got, nullptr), 0);
    EXPECT_EQ(std::string(buffer, 2), "34");
    // A seek that fails still answers 0; the next read finds nothing.
    EXPECT_EQ(fmodFileSeek(handle, 0xFFFFFFF0u, nullptr), 0);
    // Closing after the failed seek still answers 0.
    EXPECT_EQ(fmodFileClose(handle, nullptr), 0);
}

TEST_F(SoundEventTest, TheKitReadsProjectsAndAudioOnlyThroughTheCallbacks) {
    // Backslashes between the project's folder and its audio, as authored on another system.
    bundle.write("pkres/sfx/game.fev", "TFEV 1\nevent hit sounds\\hit.wav\n");
    // The audio sits under the project's own folder, pkres/sfx, so the event's "sounds\hit.wav"
    // resolves relative to that folder.
    wav("pkres/sfx/sounds/hit.wav");
    test::TempFolder overlay;
    CCFileUtils::sharedFileUtils()->setSearchPaths({overlay.path() + "/", "pkres"});
    FMODEventManager* manager = start();
    // "sfx/game" gets ".fev" appended and is found under "pkres" through the search paths, because
    // the overlay has no such file yet.
    EXPECT_NE(manager->getEvent("hit", "sfx/game"), nullptr);

    // A project of the overlay finds its audio in the bundle, as any file the kit asks for.
    overlay.write("sfx/late.fev", "TFEV 1\nevent hit sounds/hit.wav\n");
    // The overlay file is written after start(), and it is still found, because the callbacks
    // search the paths on each open.
    EXPECT_NE(manager->getEvent("hit", "sfx/late"), nullptr);
    // The kit records the project under the name the manager asked for, not under the resolved
    // path.
    EXPECT_NE(system().project("sfx/late.fev"), nullptr);
}

// ---- The project format
// ----------------------------------------------------------------------------------------

TEST(EventProjectFileTest, ReadsEventsCommentsAndOptionsInAnyOrder) {
    std::vector<host::EventEntry> events;
    std::string error;
    // The header may end in CRLF. Comment lines, blank lines, leading spaces and trailing "#"
    // comments are skipped, and the loop and volume options may come in either order.
    ASSERT_TRUE(
        host::parseEventProject("TFEV 1\r\n# music\n\nevent theme music/theme.ogg loop volume 0.5\r\n"
                                "  event hit sfx\\hit.wav   # the tap\nevent wind wind.wav volume 1 loop\n"
                                "event quiet q.wav volume 0\n",
                                events, error))
        << error;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "theme");
    EXPECT_EQ(events[0].audioFile, "music/theme.ogg");
    EXPECT_TRUE(events[0].loop);
    EXPECT_FLOAT_EQ(events[0].volume, 0.5f);
    // The backslash in the audio path is kept as written; the file callbacks resolve it when the
    // audio is opened.
    EXPECT_EQ(events[1].audioFile, "sfx\\hit.wav");
    EXPECT_FALSE(events[1].loop);
    // volume defaults to 1 and loop to false when they are not given.
    EXPECT_FLOAT_EQ(events[1].volume, 1.0f);
    EXPECT_TRUE(events[2].loop);
    EXPECT_FLOAT_EQ(events[3].volume, 0.0f);
    // A header with no events gives an empty list, and the four earlier entries are gone, so the
    // parse replaces the vector's contents instead of adding to them.
    EXPECT_TRUE(host::parseEventProject("TFEV 1", events, error));
    EXPECT_TRUE(events.empty());
}

// Projects that are not ours fail the load with a log line naming the file; nothing is cached.
struct BadProject {
    // The case's name, which the tests print and use as the instance name; the project's text; and
    // the part of the log line it must produce.
    const char* name;
    std::string text;
    const char* log;
};

// Prints only the case's name, so a failure message names the case and not its text.
void PrintTo(const BadProject& project, std::ostream* out) { *out << project.name; }

class BadProjectTest : public SoundEventTest, public testing::WithParamInterface<BadProject> {};

TEST_P(BadProjectTest, FailsTheLoadWithALogLine) {
    const BadProject& c = GetParam();
    bundle.write("bad.fev", c.text);
    wav("a.wav");
    // The two climbing cases each point one level above the project's folder, where the bundle's
    // secret.wav would be reached.
    bundle.write("secret.wav", "");
    FMODEventManager* manager = start();
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager->getEvent("x", "bad"), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    // The log line names the project file and then gives the reason.
    EXPECT_NE(log.find("sound events: bad.fev: " + std::string(c.log)), std::string::npos) << log;
    EXPECT_EQ(manager->cachedProjects(), 0u);
    // The text is rejected before the kit's load is called, so the journal has no load and no
    // project is cached.
    EXPECT_EQ(count(kit->journal(), "load bad.fev"), 0u);
}

// The cases are the wrong header, content after the header, volumes outside 0 to 1 or not a
// number, paths that climb out, and an event named twice.
INSTANTIATE_TEST_SUITE_P(
    Projects, BadProjectTest,
    testing::Values(
        BadProject{"Binary", std::string("RIFF\0\0\0\0WAVE", 12), "not an event project"},
        BadProject{"Empty", "", "not an event project"},
        BadProject{"OtherVersion", "TFEV 2\nevent x a.wav\n", "not an event project"},
        BadProject{"HeaderNotFirst", "# project\nTFEV 1\nevent x a.wav\n", "not an event project"},
        BadProject{"UnknownLine", "TFEV 1\nsound x a.wav\n", "line 2: expected"},
        BadProject{"NoAudio", "TFEV 1\nevent x\n", "line 2: expected"},
        BadProject{"UnknownOption", "TFEV 1\nevent x a.wav fade\n", "line 2: unexpected \"fade\""},
        BadProject{"LoopTwice", "TFEV 1\nevent x a.wav loop loop\n", "line 2: unexpected \"loop\""},
        BadProject{"VolumeTooHigh", "TFEV 1\nevent x a.wav volume 1.5\n", "line 2: volume 1.5"},
        BadProject{"VolumeNoNumber", "TFEV 1\nevent x a.wav volume loud\n", "line 2: volume loud"},
        BadProject{"VolumeMissing", "TFEV 1\nevent x a.wav volume\n", "line 2: unexpected \"volume\""},
        BadProject{"VolumeNaN", "TFEV 1\nevent x a.wav volume nan\n", "line 2: volume nan"},
        BadProject{"ClimbsOut", "TFEV 1\nevent x ../secret.wav\n", "line 2: the audio file ../secret.wav"},
        BadProject{"ClimbsOutInside", "TFEV 1\n\nevent x s\\..\\..\\secret.wav\n", "line 3: the audio file"},
        BadProject{"NamedTwice", "TFEV 1\nevent x a.wav\nevent x a.wav\n",
                   "line 3: the event x is named twice"}),
    [](const testing::TestParamInfo<BadProject>& info) { return info.param.name; });

TEST_F(SoundEventTest, MissingAudioFailsTheEventNotTheProject) {
    // Event gone points at audio that does not exist, and event theme at a real file.
    project("music", "event gone gone.wav\nevent theme a.wav\n");
    wav("a.wav");
    FMODEventManager* manager = start();
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager->getEvent("gone", "music"), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    // Missing audio fails only its own event; the log names the file, the event and the result 19.
    EXPECT_NE(log.find("cannot read gone.wav, the audio of the event gone (19)"), std::string::npos) << log;
    // The project stayed loaded, so its other event is still found, and the project is cached
    // once.
    EXPECT_NE(manager->getEvent("theme", "music"), nullptr);
    EXPECT_EQ(manager->cachedProjects(), 1u);
}

}  // namespace
