// The audio layer's background operations: loading effects and making the audio manager on threads of their
// own while frames run, their results taken over by the main thread at the frame driver's audio step.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <thread>

#include "audio/CDAudioManager.h"
#include "audio/CDOperationQueue.h"
#include "audio/CDSoundEngine.h"
#include "platform/host/linux/OpenALMusicPlayer.h"
#include "tests/audio/ManagedAudioTest.h"
#include "tests/support/LoopbackAudio.h"

using namespace TesseraAudio;
using namespace tessera;
using namespace tessera::test;

namespace {

// One frame's samples at 60 frames a second.
constexpr int kFrameSamples = LoopbackAudio::kRate / 60;

class BackgroundAudioTest : public ManagedAudioTest {
protected:
    // Runs frames (the frame driver's audio step, with 1/60 s heard when a context is current, checked by
    // `heard`) until done() or a generous bound; the frames run.
    template <typename Done, typename Heard>
    int runFramesUntil(Done done, Heard heard) {
        int frames = 0;
        // The 20000-frame bound, with 1 ms sleeps, turns a hang into a failure. The returned count
        // is reported in failure messages.
        for (; !done() && frames < 20000; ++frames) {
            // Renders only while some OpenAL context is current.
            if (alcGetCurrentContext())
                heard(loopback.render(kFrameSamples));
            // The frame driver's audio step, where background results are taken over by the main
            // thread.
            host::pumpAudio();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }

    LoopbackAudio loopback;
};

TEST_F(BackgroundAudioTest, PreloadsEffectsInTheBackgroundWhileFramesRun) {
    NotificationCounter complete("kCDN_AsynchLoadComplete");
    CDSoundEngine* engine = CDAudioManager::sharedManager()->soundEngine();
    ASSERT_TRUE(engine->loadBuffer(0, toneWav("playing.wav", 4410)));
    // A looping effect is kept playing, so every frame of the load can be checked for audible
    // output.
    ASSERT_LT(engine->playSound(0, 0, 1, 0, 1, true), CD_NO_PLAY);

    const struct {
        int soundId;
        const char* file;
        bool loads;
    } table[] = {{1, "a.wav", true},
                 {2, "b.wav", true},
                 {3, "c.wav", true},
                 {5, "missing.wav", false},
                 {70, "d.wav", true}};  // beyond the table: it grows inside the load
    std::vector<CDBufferLoadRequest> requests;
    for (const auto& entry : table)
        requests.emplace_back(entry.soundId,
                              entry.loads ? toneWav(entry.file, 44100) : folder.at(entry.file));
    engine->loadBuffersAsynchronously(std::move(requests));

    float progress = 0.0f;
    int silentFrames = 0;
    const int frames = runFramesUntil([&] { return complete.count > 0; },
                                      [&](const std::vector<float>& out) {
                                          // Progress must never go backwards between frames.
                                          EXPECT_GE(engine->asynchLoadProgress(), progress);
                                          progress = engine->asynchLoadProgress();
                                          if (LoopbackAudio::rms(out, 0, 0, kFrameSamples) < 0.05)
                                              ++silentFrames;
                                      });
    ASSERT_EQ(complete.count, 1) << "after " << frames << " frames";
    EXPECT_EQ(complete.threads[0], std::this_thread::get_id()) << "posted on the main thread";
    EXPECT_EQ(silentFrames, 0) << "the playing effect is heard in every frame of the load";
    EXPECT_EQ(engine->asynchLoadProgress(), 1.0f);
    EXPECT_EQ(engine->bufferTotal(), 80);

    engine->stopAllSounds();
    for (const auto& entry : table) {
        SCOPED_TRACE(entry.file);
        EXPECT_EQ(engine->validateBufferId(entry.soundId), entry.loads);
        if (!entry.loads) {
            EXPECT_EQ(engine->bufferInfo(entry.soundId).bufferState, CDSoundEngine::kBufferFailed);
            continue;
        }
        // 44100 frames × 1 channel × 2 bytes per 16-bit sample = 88200 bytes.
        EXPECT_EQ(engine->bufferSizeInBytes(entry.soundId), 88200);
        ASSERT_LT(engine->playSound(entry.soundId, 0, 1, 0, 1, false), CD_NO_PLAY);
        // Playing each loaded id and hearing it shows the background load filled the buffer.
        EXPECT_GT(LoopbackAudio::rms(loopback.render(2048), 0, 0, 2048), 0.05);
        engine->stopAllSounds();
    }

    // Nothing to load still ends with the notification, on the main thread.
    engine->loadBuffersAsynchronously({});
    runFramesUntil([&] { return complete.count > 1; }, [](const std::vector<float>&) {});
    ASSERT_EQ(complete.count, 2);
    EXPECT_EQ(complete.threads[1], std::this_thread::get_id());
    EXPECT_EQ(engine->asynchLoadProgress(), 1.0f);
}

TEST_F(BackgroundAudioTest, TheManagerIsMadeOnAnotherThreadAndTakenOverByTheMainThread) {
    NotificationCounter initialised("kCDN_AudioManagerInitialised");
    // The state leaves uninitialised at once, so the second call sees creation already under way
    // and is ignored.
    CDAudioManager::initAsynchronously(kAMM_FxPlusMusic);
    EXPECT_NE(CDAudioManager::sharedManagerState(), kAMStateUninitialised);
    CDAudioManager::initAsynchronously(kAMM_FxOnly);  // one is on its way: ignored
    EXPECT_EQ(initialised.count, 0) << "posted only when the main thread takes the manager over";

    const int frames =
        runFramesUntil([&] { return initialised.count > 0; }, [](const std::vector<float>&) {});
    ASSERT_EQ(initialised.count, 1) << "after " << frames << " frames";
    EXPECT_EQ(initialised.threads[0], std::this_thread::get_id()) << "posted on the main thread";
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateInitialised);

    CDAudioManager* manager = CDAudioManager::sharedManager();
    // The mode is the first call's, not the ignored kAMM_FxOnly.
    EXPECT_EQ(manager->mode(), kAMM_FxPlusMusic);
    EXPECT_EQ(session.categories.back(), "AVAudioSessionCategorySoloAmbient");
    CDSoundEngine* engine = manager->soundEngine();
    ASSERT_TRUE(engine->functioning());
    ASSERT_TRUE(engine->loadBuffer(0, toneWav("t.wav")));
    ASSERT_LT(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_PLAY);
    EXPECT_GT(LoopbackAudio::rms(loopback.render(2048), 0, 0, 2048), 0.05)
        << "its engine plays on the main thread";

    // It hears the engine's notifications: a play that finds no context during an interruption restores it.
    manager->audioSessionInterrupted();
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), CD_NO_FREE_SOURCE);
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    EXPECT_FALSE(manager->interrupted());

    // Further pumps must not take the manager over, or post its notification, a second time.
    for (int i = 0; i < 3; ++i)
        host::pumpAudio();
    EXPECT_EQ(initialised.count, 1);
}

}  // namespace
