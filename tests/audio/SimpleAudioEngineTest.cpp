/*
 * Exercises the two engine faces, the namespaced SimpleAudioEngine and the platform-side
 * ::SimpleAudioEngine reached through front(), on a headless session with OpenAL music and a
 * bundle folder that relative file names resolve into. The tests cover the volume clamp, the ids
 * and failure values that playEffect returns, buffer ids across preload, play and unload,
 * background music, the engine's end and re-creation, and levels heard on a loopback device. A
 * last test runs the whole front with no OpenAL device and expects a single log line.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <limits>

#include "audio/CDAudioManager.h"
#include "audio/CDOpenALDevice.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/simulated/HeadlessAudioSession.h"
#include "platform/host/linux/OpenALMusicPlayer.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/LoopbackAudio.h"

using namespace TesseraAudio;
using namespace tessera;
using namespace tessera::test;

namespace {

class SimpleAudioEngineTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Relative names such as "pop.wav" resolve to files that the tests write into this folder.
        CCFileUtilsLinux::setBundleFolder(folder.path());
        CDAudioPlatform::install(&session, [](const std::string& path) {
            return std::unique_ptr<CDMusicPlayer>(host::OpenALMusicPlayer::open(path));
        });
        audio = TesseraAudio::SimpleAudioEngine::sharedEngine();
    }
    void TearDown() override {
        CCPoolManager::sharedPoolManager()->pop();
        TesseraAudio::SimpleAudioEngine::end();
        CDAudioPlatform::install(nullptr, nullptr);
        AudioTest::TearDown();
    }
    static ::SimpleAudioEngine* front() { return ::SimpleAudioEngine::sharedEngine(); }
    host::HeadlessAudioSession session;
    TesseraAudio::SimpleAudioEngine* audio = nullptr;
};

// Both volumes share one clamp to [0, 1]; NaN and +infinity read back as 1, and −infinity as 0.
TEST_F(SimpleAudioEngineTest, VolumesAreClamped) {
    struct Case {
        float given, effects;
    } cases[] = {{1.5f, 1.0f},
                 {-0.2f, 0.0f},
                 {0.3f, 0.3f},
                 {1.0f, 1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f},
                 {-std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases) {
        audio->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.effects) << c.given;
        audio->setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.effects) << c.given;
    }
}

TEST_F(SimpleAudioEngineTest, EffectIdsAndFailureValues) {
    toneWav("pop.wav", 44100);
    // A file that cannot be found and a null name give two different failure values.
    EXPECT_EQ(audio->playEffect("missing.wav"), 0x0FEEDBABu);
    EXPECT_EQ(audio->playEffect(nullptr), CD_NO_PLAY);
    // A relative name resolves through the file utilities to the bundle's file.
    const unsigned id = audio->playEffect("pop.wav", true);
    EXPECT_TRUE(alIsSource(id));
    ALint looping = 0;
    alGetSourcei(id, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    audio->pauseEffect(id);
    ALint state = 0;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    audio->resumeEffect(id);
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    audio->stopEffect(id);
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);

    // Every source of group 0 held by sound-source objects: no free source.
    while (front()->soundSourceForFile(folder.at("pop.wav"))) {
    }
    // With no source free, playEffect returns a failure value that differs from the missing-file
    // one.
    EXPECT_EQ(audio->playEffect("pop.wav"), 0x0FEEDFACu);
    EXPECT_EQ(front()->soundSourceForFile(folder.at("missing.wav")), nullptr);
    // Popping the pool releases the sound-source objects and their sources, so the next play
    // succeeds.
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_NE(audio->playEffect("pop.wav"), 0x0FEEDFACu);

    front()->setEnabled(false);
    EXPECT_FALSE(front()->enabled());
    // A disabled engine returns the same value as for a missing file.
    EXPECT_EQ(audio->playEffect("pop.wav"), 0x0FEEDBABu);
    front()->setEnabled(true);
    EXPECT_NE(audio->playEffect("pop.wav"), 0x0FEEDBABu);
}

TEST_F(SimpleAudioEngineTest, EffectsLoadOnceAndReloadAfterUnload) {
    const std::string pop = toneWav("pop.wav");
    toneWav("ding.wav");
    CDSoundEngine* engine = front()->soundEngine();
    // Preloading gives pop.wav buffer id 0, and later plays reuse that OpenAL buffer instead of
    // loading the file again.
    audio->preloadEffect("pop.wav");
    EXPECT_EQ(front()->bufferManager()->bufferForFile(pop, false), 0);
    const ALuint buffer = engine->bufferInfo(0).bufferId;
    audio->playEffect("pop.wav");
    audio->playEffect("pop.wav");
    EXPECT_EQ(engine->bufferInfo(0).bufferId, buffer);  // not loaded again
    EXPECT_EQ(front()->bufferManager()->bufferForFile(pop, false), 0);
    audio->unloadEffect("pop.wav");
    // Unloading frees id 0, so the file maps to −1 until it is loaded again.
    EXPECT_FALSE(engine->validateBufferId(0));
    EXPECT_EQ(front()->bufferManager()->bufferForFile(pop, false), -1);
    // The freed id 0 goes to ding.wav, so pop.wav comes back as id 1.
    audio->playEffect("ding.wav");  // takes the freed id
    EXPECT_EQ(front()->bufferManager()->bufferForFile(folder.at("ding.wav"), false), 0);
    audio->playEffect("pop.wav");
    EXPECT_EQ(front()->bufferManager()->bufferForFile(pop, false), 1);
    // A file that cannot be loaded is tried again on every play.
    EXPECT_EQ(audio->playEffect("late.wav"), CD_NO_PLAY);
    toneWav("late.wav");
    EXPECT_NE(audio->playEffect("late.wav"), CD_NO_PLAY);
}

TEST_F(SimpleAudioEngineTest, BackgroundMusic) {
    toneWav("song.wav", 44100);
    audio->playBackgroundMusic("song.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->willPlayBackgroundMusic());
    CDAudioManager* manager = CDAudioManager::sharedManager();
    // Without the loop flag the music plays once (0 loops); with it, the loop count is −1.
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), 0);
    audio->playBackgroundMusic("song.wav", true);
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), -1);
    front()->playBackgroundMusic(folder.at("song.wav"));  // the platform side loops
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), -1);

    // Stopping keeps the music's source player whether or not its data is released.
    for (bool releaseData : {true, false}) {
        audio->resumeBackgroundMusic();
        audio->playBackgroundMusic("song.wav");
        audio->stopBackgroundMusic(releaseData);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << releaseData;
        EXPECT_NE(manager->backgroundMusic()->audioSourcePlayer(), nullptr) << releaseData;
    }
    audio->playBackgroundMusic("song.wav");
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->rewindBackgroundMusic();
    audio->preloadBackgroundMusic("other.wav");  // missing: silent, no crash
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // Muting twice has the same effect as muting once.
    front()->setMute(true);
    EXPECT_TRUE(manager->mute());
    front()->setMute(true);
    EXPECT_TRUE(front()->mute());
}

TEST_F(SimpleAudioEngineTest, TypeKeyAndLifeCycle) {
    EXPECT_EQ(audio->getClassTypeInfo(), 0xA08245DFu);
    EXPECT_EQ(TesseraAudio::SimpleAudioEngine::sharedEngine(), audio);
    EXPECT_EQ(CDAudioManager::sharedManager(), CDAudioManager::sharedManager());
    EXPECT_TRUE(CDAudioManager::hasSharedManager());
    // Ending the engine also ends the shared manager and leaves no current OpenAL context.
    TesseraAudio::SimpleAudioEngine::end();
    // Everything is gone, OpenAL included, before the program goes on.
    EXPECT_FALSE(CDAudioManager::hasSharedManager());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // A call after end makes everything again.
    audio = TesseraAudio::SimpleAudioEngine::sharedEngine();
    toneWav("pop.wav");
    EXPECT_TRUE(alIsSource(audio->playEffect("pop.wav")));
    EXPECT_TRUE(CDAudioManager::hasSharedManager());
    TesseraAudio::SimpleAudioEngine::end();
    // A second end in a row does nothing; the engine made afterwards is the one TearDown ends.
    TesseraAudio::SimpleAudioEngine::end();  // twice: nothing more
    audio = TesseraAudio::SimpleAudioEngine::sharedEngine();
}

class SimpleAudioEngineLoopbackTest : public SimpleAudioEngineTest {
protected:
    void SetUp() override {
        // The loopback is made before the base SetUp, which creates the engine.
        loopback = std::make_unique<LoopbackAudio>();
        SimpleAudioEngineTest::SetUp();
    }
    std::unique_ptr<LoopbackAudio> loopback;
};

TEST_F(SimpleAudioEngineLoopbackTest, EffectsVolumeIsWhatIsHeard) {
    toneWav("pop.wav", 44100);
    audio->playEffect("pop.wav");
    // The reference level is the RMS over 3072 frames starting at frame 1024 of the first render.
    const double full = LoopbackAudio::rms(loopback->render(4096), 0, 1024, 3072);
    EXPECT_GT(full, 0.1);
    audio->setEffectsVolume(0.25f);
    // The render right after the volume change is discarded, so the measured block reflects the
    // new gain only.
    loopback->render(4096);
    EXPECT_NEAR(LoopbackAudio::rms(loopback->render(4096), 0, 0, 4096) / full, 0.25, 0.03);
    // NaN clamps to full volume, as in VolumesAreClamped, so the level returns to the reference.
    audio->setEffectsVolume(std::nanf(""));
    loopback->render(4096);
    EXPECT_NEAR(LoopbackAudio::rms(loopback->render(4096), 0, 0, 4096) / full, 1.0, 0.05);
}

}  // namespace

namespace {

TEST(SimpleAudioEngineWithoutDeviceTest, EverythingRunsSilentlyAfterOneLogLine) {
    // This test is not a fixture, so it pushes its own pool and purges the pool manager and
    // notification center at the end.
    CCPoolManager::sharedPoolManager()->push();
    TempFolder folder;
    ASSERT_TRUE(writeWav(folder.at("pop.wav"), toneSamples(4410, 1, 16), 1, 16));
    host::HeadlessAudioSession session;
    CDAudioPlatform::install(&session, [](const std::string& path) {
        return std::unique_ptr<CDMusicPlayer>(host::OpenALMusicPlayer::open(path));
    });
    // The opener returns an empty result, so the engine gets no OpenAL device.
    CDOpenALDevice::setOpener([] { return CDOpenALDevice::Opened{}; });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    TesseraAudio::SimpleAudioEngine* audio = TesseraAudio::SimpleAudioEngine::sharedEngine();
    EXPECT_EQ(audio->playEffect(folder.at("pop.wav").c_str()), CD_NO_PLAY);
    audio->preloadEffect(folder.at("pop.wav").c_str());
    audio->playBackgroundMusic(folder.at("pop.wav").c_str(), true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->setEffectsVolume(0.5f);
    audio->pauseAllEffects();
    audio->stopEffect(CD_NO_PLAY);
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // Every call after the first failure stays silent, so the log holds exactly one line tagged
    // "audio:".
    for (size_t at = log.find("audio:"); at != std::string::npos; at = log.find("audio:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_NE(log.find("no OpenAL device"), std::string::npos) << log;
    TesseraAudio::SimpleAudioEngine::end();
    // The opener and the platform are reset, so later tests open a real device again.
    CDOpenALDevice::setOpener(nullptr);
    CDAudioPlatform::install(nullptr, nullptr);
    CCPoolManager::purgePoolManager();
    CCNotificationCenter::purgeNotificationCenter();
}

}  // namespace
