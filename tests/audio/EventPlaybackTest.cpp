// The event kit stand-in's playback heard on a loopback device of its own, beside a current context that
// stands for the sound engine's and is never changed.
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/FMODEventPlayer.h"
#include "platform/host/linux/OpenALEventPlayback.h"
#include "tests/audio/SoundEventsTestSupport.h"
#include "tests/support/LoopbackAudio.h"

using namespace tessera;
using tessera::test::LoopbackAudio;

namespace {

const ALCint kEngineAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                    ALC_STEREO_SOFT,
                                    ALC_FORMAT_TYPE_SOFT,
                                    ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY,
                                    LoopbackAudio::kRate,
                                    0};

class EventPlaybackTest : public test::SoundEventTest {
protected:
    void SetUp() override {
        playback = []() -> std::unique_ptr<host::EventPlayback> { return host::OpenALEventPlayback::open(); };
        SoundEventTest::SetUp();
        m_engineDevice = alcLoopbackOpenDeviceSOFT(nullptr);
        ASSERT_NE(m_engineDevice, nullptr);
        m_engineContext = alcCreateContext(m_engineDevice, kEngineAttributes);
        ASSERT_TRUE(alcMakeContextCurrent(m_engineContext));

        project("loud",
                "event tone tone.wav loop\nevent soft tone.wav loop volume 0.5\nevent noise noise.wav\n");
        wav("tone.wav", LoopbackAudio::kRate);
        bundle.write("noise.wav", "RIFF....WAVEthis is no audio");
        start();
        ASSERT_NE(kit->system(), nullptr);
        ASSERT_NE(system().playback(), nullptr);
        player = std::make_unique<extension::FMODEventPlayer>();
        ASSERT_EQ(player->init(5), 0);
    }
    void TearDown() override {
        EXPECT_EQ(alcGetCurrentContext(), m_engineContext) << "the kit changed the current context";
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_engineContext);
        alcCloseDevice(m_engineDevice);
        SoundEventTest::TearDown();
    }
    // What the kit's device plays next, over the second half of `frames` (after any gain ramp).
    double heard(int frames = 4096) {
        auto* openal = static_cast<host::OpenALEventPlayback*>(system().playback());
        const std::vector<float> out = LoopbackAudio::render(openal->device(), frames);
        return LoopbackAudio::rms(out, 0, frames / 2, frames / 2);
    }

    LoopbackAudio loopback;
    ALCdevice* m_engineDevice = nullptr;
    ALCcontext* m_engineContext = nullptr;
    std::unique_ptr<extension::FMODEventPlayer> player;
};

TEST_F(EventPlaybackTest, AnEventIsHeardWhilePlayingAtTheGainOfItsVolume) {
    auto* openal = static_cast<host::OpenALEventPlayback*>(system().playback());
    EXPECT_NE(openal->context(), m_engineContext);
    EXPECT_EQ(heard(), 0.0);

    player->playMusic("tone", "loud", 100, 1, 1);
    const double full = heard();
    EXPECT_GT(full, 0.1);
    // The engine's context did not hear it.
    EXPECT_EQ(LoopbackAudio::rms(loopback.render(2048), 0, 0, 2048), 0.0);

    player->setVolume(50, 1);
    EXPECT_NEAR(heard() / full, 0.5, 0.05);
    player->setVolume(1, 1);  // paused
    EXPECT_EQ(heard(), 0.0);
    player->setVolume(100, 1);
    EXPECT_NEAR(heard() / full, 1.0, 0.05);

    // The root category paused: every event is silent, and heard again once it resumes.
    player->pauseAll(1);
    player->update();
    EXPECT_TRUE(system().master().paused());
    EXPECT_EQ(heard(), 0.0);
    player->resumeAll(1);
    player->update();
    EXPECT_NEAR(heard() / full, 1.0, 0.05);
    system().master().setVolume(0.25f);
    EXPECT_NEAR(heard() / full, 0.25, 0.05);
    system().master().setVolume(1.0f);

    // The authored volume of the project applies under the event's own.
    player->stopMusic(1);
    for (int i = 0; i < 151; ++i)
        player->update();
    EXPECT_EQ(heard(), 0.0);
    player->playMusic("soft", "loud", 100, 2, 2);
    EXPECT_NEAR(heard() / full, 0.5, 0.05);
}

TEST_F(EventPlaybackTest, AOneShotEndsAndAudioThatIsNoSoundFailsItsEvent) {
    project("short", "event blip blip.wav\n");
    wav("blip.wav", 2205);  // 0.05 s
    player->playSound("blip", "short", 100, 0, 2);
    host::StandInEvent* blip = event("short", "blip");
    ASSERT_NE(blip, nullptr);
    EXPECT_GT(heard(2048), 0.05);
    heard(LoopbackAudio::kRate / 10);
    player->update();
    EXPECT_FALSE(blip->playing());
    EXPECT_EQ(heard(), 0.0);

    testing::internal::CaptureStdout();
    EXPECT_EQ(FMODEventManager::sharedManager()->getEvent("noise", "loud"), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("sound events: noise.wav is no audio file that can be read"), std::string::npos)
        << log;
}

// Closing the playback (the program's shutdown does it) lets the device go after the voices; the events stay
// usable, silent, and events fetched afterwards get no voice.
TEST_F(EventPlaybackTest, ClosedPlaybackLeavesTheEventsUsableAndSilent) {
    player->playMusic("tone", "loud", 100, 1, 1);
    EXPECT_GT(heard(), 0.1);
    host::StandInEvent* tone = event("loud", "tone");
    ASSERT_NE(tone, nullptr);
    ASSERT_NE(tone->voice(), nullptr);

    kit->closePlayback();
    EXPECT_EQ(system().playback(), nullptr);
    EXPECT_EQ(tone->voice(), nullptr);
    player->stopMusic(1);
    player->update();
    player->playMusic("soft", "loud", 100, 2, 2);
    host::StandInEvent* soft = event("loud", "soft");
    ASSERT_NE(soft, nullptr);
    EXPECT_TRUE(soft->playing());
    EXPECT_EQ(soft->voice(), nullptr);
    kit->closePlayback();  // a second close finds nothing left to close
}

}  // namespace
