/*
 * Exercises the shared CDAudioManager against the fixture's `session`, whose fields the tests set
 * to steer the manager and read back to see what it asked for. The tests cover how a mode picks a
 * session category, configuring before first use, logged refusals, buffer id allocation,
 * background music (starting, restarting, looping, muting), interruption handling, and application
 * lifecycle notifications. `LoopbackAudio` renders what OpenAL actually mixes, so some tests
 * measure heard levels. Most tests reach the manager only through sharedManager(), so the
 * manager's creation-time state decides their outcome.
 */
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include "audio/CDAudioManager.h"
#include "audio/CDSoundEngine.h"
#include "tests/audio/ManagedAudioTest.h"
#include "tests/support/LoopbackAudio.h"

using namespace TesseraAudio;
using namespace tessera;
using namespace tessera::test;

namespace {

using AudioManagerTest = ManagedAudioTest;

// Each case sets other audio before applying the mode, because the category and whether music will
// play are decided from it at setMode time. Mode 0 gives Ambient with no music even when nothing
// else plays. Mode 1 plays music despite other audio. The outcomes for 9 and -1 match those of
// mode 2 under the same other-audio setting.
TEST_F(AudioManagerTest, TheModeChoosesTheCategory) {
    struct Case {
        int mode;
        bool otherAudio;
        const char* category;
        bool willPlay;
    } cases[] = {
        {0, false, "AVAudioSessionCategoryAmbient", false},
        {1, true, "AVAudioSessionCategorySoloAmbient", true},
        {2, false, "AVAudioSessionCategorySoloAmbient", true},
        {2, true, "AVAudioSessionCategoryAmbient", false},
        {3, true, "AVAudioSessionCategoryPlayback", true},
        {4, false, "AVAudioSessionCategoryPlayAndRecord", true},
        {9, true, "AVAudioSessionCategoryAmbient", false},
        {-1, false, "AVAudioSessionCategorySoloAmbient", true},
    };
    CDAudioManager* manager = CDAudioManager::sharedManager();
    // With no prior configure call, the first sharedManager call is expected to leave state 2 and
    // mode 2.
    EXPECT_EQ(CDAudioManager::sharedManagerState(), 2);
    EXPECT_EQ(manager->mode(), 2);
    for (const Case& c : cases) {
        session.otherAudioPlaying = c.otherAudio;
        manager->setMode(c.mode);
        // Streaming the mode into each expectation tags a failure with the case that caused it.
        EXPECT_EQ(manager->audioSessionCategory(), c.category) << c.mode;
        EXPECT_EQ(session.categories.back(), c.category) << c.mode;
        EXPECT_EQ(manager->willPlayBackgroundMusic(), c.willPlay) << c.mode;
    }
    EXPECT_FALSE(session.active);  // choosing a category does not activate the session
}

TEST_F(AudioManagerTest, ConfiguredModeAndInitialisedNotification) {
    NotificationCounter initialised("kCDN_AudioManagerInitialised");
    // State 0 before any use is what lets configure(0) take effect on the manager created next.
    EXPECT_EQ(CDAudioManager::sharedManagerState(), 0);
    CDAudioManager::configure(0);
    CDAudioManager* manager = CDAudioManager::sharedManager();
    // A second call returns the same object and posts no second initialised notification.
    EXPECT_EQ(CDAudioManager::sharedManager(), manager);
    EXPECT_EQ(initialised.count, 1);
    EXPECT_EQ(manager->mode(), 0);
    EXPECT_FALSE(manager->willPlayBackgroundMusic());
    EXPECT_TRUE(manager->soundEngine()->functioning());
    EXPECT_TRUE(manager->backgroundMusic()->backgroundMusic());
    // Channel 1 is an ordinary source, not the music one. Channels 2 and -1 are outside the two
    // channels and give nullptr.
    EXPECT_FALSE(manager->audioSourceForChannel(1)->backgroundMusic());
    EXPECT_EQ(manager->audioSourceForChannel(2), nullptr);
    EXPECT_EQ(manager->audioSourceForChannel(-1), nullptr);
    // Channel 5 is past the two channels and x.ogg was never written, so the load yields nullptr.
    EXPECT_EQ(manager->audioSourceLoad("x.ogg", 5), nullptr);
}

TEST_F(AudioManagerTest, RefusedChannelsAndSessionsAreLogged) {
    CDAudioManager::configure(0);
    CDAudioManager* manager = CDAudioManager::sharedManager();
    // Both refusals are logged to stdout, and the captured text includes the channel count.
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager->audioSourceForChannel(2), nullptr);
    // One refused activation is enough to make audioSessionSetActive report false.
    session.refuseActivations = 1;
    EXPECT_FALSE(manager->audioSessionSetActive(true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tessera: audio: audioSourceForChannel: no channel 2 (2 channels)\n"
              "Tessera: audio: the audio session refused to become active\n");
}

// Other audio is read when the mode is applied, here at the manager's creation. Clearing it later
// changes nothing until setMode(2) evaluates it again.
TEST_F(AudioManagerTest, OtherAudioAtModeTimeKeepsMusicOff) {
    session.otherAudioPlaying = true;
    CDAudioManager* manager = CDAudioManager::sharedManager();
    manager->playBackgroundMusic(toneWav("m.wav"), true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    session.otherAudioPlaying = false;
    manager->playBackgroundMusic(toneWav("m.wav"), true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());  // until the mode is applied again
    manager->setMode(2);
    manager->playBackgroundMusic(toneWav("m.wav"), true);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, BufferManagerIds) {
    CDSoundEngine* engine = CDAudioManager::sharedManager()->soundEngine();
    CDBufferManager* buffers = new CDBufferManager(engine);
    const std::string a = toneWav("a.wav"), b = toneWav("b.wav"), c = toneWav("c.wav");
    // With false the id is only looked up, so an unloaded file gives -1 instead of being loaded.
    EXPECT_EQ(buffers->bufferForFile(a, false), -1);
    EXPECT_EQ(buffers->bufferForFile(a, true), 0);
    EXPECT_EQ(buffers->bufferForFile(b, true), 1);
    EXPECT_EQ(buffers->bufferForFile(a, true), 0);
    // The failed load still takes id 2, which c gets next.
    EXPECT_EQ(buffers->bufferForFile(folder.at("missing.wav"), true), -1);
    // The failed load's id is reused first, then the freed ones last-in first-out.
    EXPECT_EQ(buffers->bufferForFile(c, true), 2);
    // Releasing a also unloads the engine buffer, as validateBufferId(0) shows. The frees push 0
    // then 1, so d gets 1, e gets 0, and f gets the new id 3. The never-loaded file frees nothing.
    buffers->releaseBufferForFile(a);
    EXPECT_FALSE(engine->validateBufferId(0));
    buffers->releaseBufferForFile(b);
    buffers->releaseBufferForFile(folder.at("never.wav"));
    EXPECT_EQ(buffers->bufferForFile(toneWav("d.wav"), true), 1);
    EXPECT_EQ(buffers->bufferForFile(toneWav("e.wav"), true), 0);
    EXPECT_EQ(buffers->bufferForFile(toneWav("f.wav"), true), 3);
    // Released by reference count, not deleted, as it is a CCObject.
    buffers->release();
}

TEST_F(AudioManagerTest, BackgroundMusicStartsRestartsAndLoops) {
    CDAudioManager* manager = CDAudioManager::sharedManager();
    const std::string music = toneWav("music.wav", 44100);
    manager->playBackgroundMusic(music, true);
    CDLongAudioSource* source = manager->backgroundMusic();
    CDMusicPlayer* player = source->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // Looping is recorded as -1 loops, on the source and on its player alike.
    EXPECT_EQ(source->numberOfLoops(), -1);
    EXPECT_EQ(player->numberOfLoops(), -1);

    // The same path again restarts the same player from the start.
    manager->pauseBackgroundMusic();
    EXPECT_TRUE(source->paused());
    manager->playBackgroundMusic(music, false);
    EXPECT_EQ(source->audioSourcePlayer(), player);
    // Non-looping play on the same path reuses the player with 0 loops and rewinds it to the
    // start.
    EXPECT_EQ(player->numberOfLoops(), 0);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());

    // Another path makes a new player; a file that cannot be opened leaves none and nothing plays.
    manager->playBackgroundMusic(toneWav("other.wav"), false);
    EXPECT_NE(source->audioSourcePlayer(), nullptr);
    manager->playBackgroundMusic(folder.at("missing.ogg"), true);
    // A file that cannot be opened drops the previous player rather than keeping it. Resume and
    // rewind then have nothing to start.
    EXPECT_EQ(source->audioSourcePlayer(), nullptr);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->resumeBackgroundMusic();
    manager->rewindBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, MutedManagerLoadsButDoesNotStart) {
    CDAudioManager* manager = CDAudioManager::sharedManager();
    // Mute reaches both the sound engine and the music source.
    manager->setMute(true);
    EXPECT_TRUE(manager->soundEngine()->mute());
    EXPECT_TRUE(manager->backgroundMusic()->mute());
    // While muted, the music player is still created but never started, and resume does not start
    // it either. Only after unmuting does resume play.
    manager->playBackgroundMusic(toneWav("m.wav"), true);
    EXPECT_NE(manager->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->backgroundMusic()->pause();
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setMute(false);
    manager->resumeBackgroundMusic();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // Disabling stops the music and turns off the engine too.
    manager->setEnabled(false);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager->soundEngine()->enabled());
}

TEST_F(AudioManagerTest, InterruptionDropsAndRestoresTheContextWithoutFreezing) {
    std::vector<double> sleeps;
    // Retry waits are recorded instead of slept, so the test can count them without delay.
    CDAudioManager::setSleepFunction([&](double seconds) { sleeps.push_back(seconds); });
    CDAudioManager* manager = CDAudioManager::sharedManager();
    ALCcontext* context = manager->soundEngine()->openALContext();
    ASSERT_TRUE(manager->audioSessionSetActive(true));

    session.beginInterruption();
    EXPECT_TRUE(manager->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(session.active);
    const size_t activations = session.activations.size();
    // The manager is already interrupted, so a repeat call makes no new activation attempt.
    manager->audioSessionInterrupted();  // a second one does nothing
    EXPECT_EQ(session.activations.size(), activations);

    // The session refuses activation for good: ten retries five seconds apart, then the context anyway.
    session.refuseActivations = 100;
    session.endInterruption();
    EXPECT_EQ(sleeps, std::vector<double>(10, 5.0));
    EXPECT_EQ(session.activations.size(), activations + 11);
    EXPECT_EQ(alcGetCurrentContext(), context);
    EXPECT_FALSE(manager->interrupted());
    manager->audioSessionResumed();  // without an interruption: nothing
    EXPECT_EQ(session.activations.size(), activations + 11);

    // Refused twice, then accepted.
    sleeps.clear();
    session.beginInterruption();
    // Two refusals cost two waits, and the third attempt activates the session.
    session.refuseActivations = 2;
    session.endInterruption();
    EXPECT_EQ(sleeps.size(), 2u);
    EXPECT_TRUE(manager->audioSessionActive());
}

TEST_F(AudioManagerTest, AFailedPlayDuringAnInterruptionRestoresTheContext) {
    CDAudioManager* manager = CDAudioManager::sharedManager();
    CDSoundEngine* engine = manager->soundEngine();
    ASSERT_TRUE(engine->loadBuffer(0, toneWav("t.wav")));
    session.beginInterruption();
    // Playing with no current context fails and posts kCDN_BadAlContext once. Handling that post
    // restores the context and clears the interruption, so the next play succeeds.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_FREE_SOURCE);
    EXPECT_EQ(badContext.count, 1);
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    EXPECT_FALSE(manager->interrupted());
    EXPECT_NE(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_FREE_SOURCE);
}

TEST_F(AudioManagerTest, RouteAndResignBehaviour) {
    CDAudioManager* manager = CDAudioManager::sharedManager();
    EXPECT_FALSE(manager->isDeviceMuted());
    session.currentRoute = "";
    EXPECT_TRUE(manager->isDeviceMuted());

    // With this behaviour, resigning stops the music, marks it system-paused and switches the
    // category to Ambient. Becoming active resumes it, and terminating stops it.
    manager->setResignBehavior(kAMRBStopPlay, true);
    manager->playBackgroundMusic(toneWav("m.wav", 44100), true);
    CCNotificationCenter::sharedNotificationCenter()->postNotification(
        "UIApplicationWillResignActiveNotification");
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager->backgroundMusic()->systemPaused());
    EXPECT_EQ(session.categories.back(), "AVAudioSessionCategoryAmbient");
    CCNotificationCenter::sharedNotificationCenter()->postNotification(
        "UIApplicationDidBecomeActiveNotification");
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager->backgroundMusic()->systemPaused());
    CCNotificationCenter::sharedNotificationCenter()->postNotification(
        "UIApplicationWillTerminateNotification");
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

// Adds OpenAL loopback rendering, so tests can measure the mixed output.
class AudioManagerLoopbackTest : public AudioManagerTest {
protected:
    LoopbackAudio loopback;
};

TEST_F(AudioManagerLoopbackTest, MusicIsHeardLoopsAndFinishes) {
    CDAudioManager* manager = CDAudioManager::sharedManager();
    int finished = 0;
    manager->setBackgroundMusicCompletionListener([&] { ++finished; });
    // 4410 frames is 0.1 s at 44100 Hz.
    const std::string music = toneWav("music.wav", 4410);  // 0.1 s

    manager->playBackgroundMusic(music, false);
    // 8820 frames, 0.2 s. The first 4000 frames are loud on both channels at equal level. Frames
    // 5000 to 8000, after the tone ends at 4410, are silent.
    std::vector<float> out = loopback.render(44100 / 5);
    EXPECT_GT(LoopbackAudio::rms(out, 0, 0, 4000), 0.05);
    EXPECT_NEAR(LoopbackAudio::rms(out, 0, 0, 4000), LoopbackAudio::rms(out, 1, 0, 4000), 0.01);
    EXPECT_EQ(LoopbackAudio::rms(out, 0, 5000, 3000), 0.0);
    // The completion listener runs at the audio pump, once, and the music then reports not
    // playing.
    host::pumpAudio();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    manager->playBackgroundMusic(music, true);
    // Five 0.1 s renders with pumps span five passes of the file, yet the listener does not fire
    // again while looping.
    for (int i = 0; i < 5; ++i) {
        out = loopback.render(44100 / 10);
        host::pumpAudio();
    }
    EXPECT_GT(LoopbackAudio::rms(out, 0, 0, 4410), 0.05);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());

    // OpenAL ramps a gain change over the next mix: measure after it.
    manager->backgroundMusic()->setVolume(0.5f);
    // The first render after a gain change absorbs the ramp, and the second is measured. RMS
    // scales with gain, so half divided by full should be near 0.5.
    loopback.render(4410);
    out = loopback.render(4410);
    const double half = LoopbackAudio::rms(out, 0, 0, 4410);
    manager->backgroundMusic()->setVolume(1.0f);
    loopback.render(4410);
    out = loopback.render(4410);
    EXPECT_NEAR(half / LoopbackAudio::rms(out, 0, 0, 4410), 0.5, 0.05);
}

}  // namespace

namespace {

// Ending audio during an interruption (no context current) still closes the engine's own context and device.
TEST_F(AudioManagerTest, EndingDuringAnInterruptionClosesTheEnginesDevice) {
    CDAudioManager* manager = CDAudioManager::sharedManager();
    ALCcontext* context = manager->soundEngine()->openALContext();
    session.beginInterruption();
    // The interruption has already cleared the current context, so end() must find the engine's
    // context and device without it.
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    CDAudioManager::end();
    // The context is gone: it cannot be made current any more.
    EXPECT_FALSE(alcMakeContextCurrent(context));
    // sharedManager after end() yields a manager whose engine functions again.
    EXPECT_TRUE(CDAudioManager::sharedManager()->soundEngine()->functioning());
}

}  // namespace
