// The sample game heard end to end: its title music and the Play button's effect reach a loopback device.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/FMODEventManager.h"
#include "platform/host/linux/EventKitStandIn.h"
#include "platform/host/linux/OpenALEventPlayback.h"
#include "tests/Classes/LaunchedGameTest.h"
#include "tests/support/LoopbackAudio.h"

using namespace tessera;

namespace {

// The loopback device is a fixture member, so it exists before launch and through every render
// below.
class SampleGameAudioTest : public test::LaunchedGameTest {
protected:
    test::LoopbackAudio m_loopback;
};

TEST_F(SampleGameAudioTest, TitleMusicPlaysAndTheTapIsHeardOverIt) {
    launch();
    // Two turns let the launched game start its title music before rendering.
    turns(2);

    // The title music: a plucked arpeggio, centred.
    std::vector<float> out = m_loopback.render(test::LoopbackAudio::kRate / 2);
    const double music = test::LoopbackAudio::rms(out, 0, 0, test::LoopbackAudio::kRate / 2);
    EXPECT_GT(music, 0.02);
    // The left and right RMS over the first half second agree within 0.001, so the music is
    // centred.
    EXPECT_NEAR(music, test::LoopbackAudio::rms(out, 1, 0, test::LoopbackAudio::kRate / 2), 0.001);

    // Play: the effect joins the music, then the music goes on alone.
    hostPlatform().headlessEvents()->pushTap(160, 330);
    turns(2);
    out = m_loopback.render(2048);
    const double withTap = test::LoopbackAudio::rms(out, 0, 0, 2048);
    // A quarter second is rendered and discarded, so the effect has ended before the "after"
    // window.
    m_loopback.render(test::LoopbackAudio::kRate / 4);
    out = m_loopback.render(2048);
    const double after = test::LoopbackAudio::rms(out, 0, 0, 2048);
    // The effect adds more than 0.05 RMS on top of the music, and the music alone stays audible.
    EXPECT_GT(withTap, after + 0.05) << withTap << " " << after;
    EXPECT_GT(after, 0.0);
}

TEST_F(SampleGameAudioTest, ThePlayScreenIsGreetedByASoundEvent) {
    launch();
    turns(2);
    auto* events = static_cast<host::StandInEventSystem*>(FMODEventManager::sharedManager()->eventSystem());
    ASSERT_NE(events, nullptr);
    auto* playback = static_cast<host::OpenALEventPlayback*>(events->playback());
    ASSERT_NE(playback, nullptr);
    // The event playback device is silent until the tap.
    EXPECT_EQ(test::LoopbackAudio::rms(test::LoopbackAudio::render(playback->device(), 2048), 0, 0, 2048),
              0.0);

    hostPlatform().headlessEvents()->pushTap(160, 330);
    testing::internal::CaptureStdout();
    turns(2);
    const std::string log = testing::internal::GetCapturedStdout();
    // The log line records that the chime event was played.
    EXPECT_NE(log.find("sample: event chime 0\n"), std::string::npos) << log;
    const std::vector<float> out = test::LoopbackAudio::render(playback->device(), 2048);
    EXPECT_GT(test::LoopbackAudio::rms(out, 0, 0, 2048), 0.02);
    host::StandInEvent* chime = events->event("sample.fev", "chime");
    ASSERT_NE(chime, nullptr);
    EXPECT_EQ(chime->starts(), 1);
    // The chime plays at the 0.8 volume set in its entry.
    EXPECT_FLOAT_EQ(chime->entry().volume, 0.8f);
    // The scripts step the sound events every frame.
    const int stepped = events->updates();
    turns(3);
    // Each turn steps the event system exactly once, so three turns add three updates.
    EXPECT_EQ(events->updates(), stepped + 3);
}

}  // namespace
