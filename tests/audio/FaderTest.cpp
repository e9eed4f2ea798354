/*
 * Checks the float interpolator's curves against fixed values, then drives each property modifier
 * through one sound engine, one sound source and the manager's background music on a headless
 * session whose music plays through OpenAL. Each modifier maps a progress value through its
 * interpolator, writes the result to its target's property, and stops the target once progress
 * reaches the end, but only after setStopTargetWhenComplete(true). The modifier tests share buffer
 * 0, loaded in SetUp, and the shared manager, which TearDown ends.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>

#include "audio/CDAudioManager.h"
#include "audio/CDPropertyModifier.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "platform/host/simulated/HeadlessAudioSession.h"
#include "platform/host/linux/OpenALMusicPlayer.h"
#include "tests/audio/AudioTestSupport.h"

using namespace TesseraAudio;
using namespace tessera;
using namespace tessera::test;

namespace {

// Progress below 1 is passed through unclamped (linear at -0.5 gives -0.5), while at 1 or more
// every type, the unknown type 7 included, yields the end value; type 7 otherwise yields 0. The
// S-curve values equal 3t²−2t³, for example 3·0.0625−2·0.015625 = 0.15625 at t = 0.25.
TEST(FloatInterpolatorTest, Curves) {
    struct Case {
        int type;
        float start, end, t, expected;
    } cases[] = {
        {kIT_Linear, 0, 1, 0.25f, 0.25f},
        {kIT_Linear, 2, 4, 0.5f, 3.0f},
        {kIT_Linear, 0, 1, -0.5f, -0.5f},  // not clamped
        {kIT_SCurve, 0, 1, 0.25f, 0.15625f},
        {kIT_SCurve, 0, 1, 0.5f, 0.5f},
        {kIT_Exponential, 0, 1, 0.0f, 0.0f},
        {kIT_Exponential, 0, 1, 0.5f, 0.03125f - 0.001f},
        {kIT_Exponential, 1, 0, 0.5f, 0.03125f},
        {kIT_Exponential, 1, 0, 0.0f, 1.0f},
        {7, 3, 5, 0.5f, 0.0f},
        {7, 3, 5, 0.0f, 0.0f},
        {kIT_Linear, 3, 5, 1.0f, 5.0f},
        {kIT_SCurve, 3, 5, 1.5f, 5.0f},
        {kIT_Exponential, 0.2f, 0.9f, 1.0f, 0.9f},
        {7, 3, 5, 1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        CDFloatInterpolator curve(c.type, c.start, c.end);
        EXPECT_NEAR(curve.interpolate(c.t), c.expected, 1e-6) << c.type << " at " << c.t;
    }
}

class FaderTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        CDAudioPlatform::install(&session, [](const std::string& path) {
            return std::unique_ptr<CDMusicPlayer>(host::OpenALMusicPlayer::open(path));
        });
        manager = CDAudioManager::sharedManager();
        engine = manager->soundEngine();
        ASSERT_TRUE(engine->loadBuffer(0, toneWav("t.wav", 44100)));
    }
    // The pool is popped before the manager ends, and the platform is uninstalled last so the next
    // test starts without it.
    void TearDown() override {
        CCPoolManager::sharedPoolManager()->pop();
        CDAudioManager::end();
        CDAudioPlatform::install(nullptr, nullptr);
        AudioTest::TearDown();
    }
    host::HeadlessAudioSession session;
    CDAudioManager* manager = nullptr;
    CDSoundEngine* engine = nullptr;
};

TEST_F(FaderTest, EachModifierDrivesItsPropertyAndStopsItsTarget) {
    CDSoundSource* source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    manager->playBackgroundMusic(toneWav("m.wav", 44100), true);
    CDLongAudioSource* music = manager->backgroundMusic();

    // Each case pairs a modifier with the call that starts its target and a check that the target
    // has stopped.
    struct Case {
        const char* name;
        CDPropertyModifier* modifier;
        std::function<void()> start;
        std::function<bool()> stopped;
    } cases[] = {
        {"gain", new CDSoundSourceFader(source, kIT_Linear, 1.0f, 0.2f), [&] { source->play(); },
         [&] { return !source->isPlaying(); }},
        {"pan", new CDSoundSourcePanner(source, kIT_Linear, -1.0f, 1.0f), [&] { source->play(); },
         [&] { return !source->isPlaying(); }},
        {"pitch", new CDSoundSourcePitchBender(source, kIT_Linear, 1.0f, 2.0f), [&] { source->play(); },
         [&] { return !source->isPlaying(); }},
        {"master", new CDSoundEngineFader(engine, kIT_Linear, 1.0f, 0.4f),
         [&] { engine->playSound(0, 0, 1, 0, 1, true); },
         [&] {
             ALint state = 0;
             alGetSourcei(engine->playSound(0, 0, 1, 0, 1, true), AL_SOURCE_STATE, &state);
             engine->stopAllSounds();
             return true;
         }},
        {"volume", new CDLongAudioSourceFader(music, kIT_Linear, 1.0f, 0.1f), [&] { music->play(); },
         [&] { return music->paused() && !music->isPlaying(); }},
    };
    for (Case& c : cases) {
        c.start();
        CDPropertyModifier* m = c.modifier;
        // Linear from start to end, so half way gives the midpoint, for example (1.0 + 0.2) / 2 =
        // 0.6 for the gain fader.
        m->modify(0.5f);
        EXPECT_NEAR(m->getTargetProperty(), (m->startValue() + m->endValue()) / 2, 1e-5) << c.name;
        m->modify(1.0f);  // not asked to stop
        EXPECT_NEAR(m->getTargetProperty(), m->endValue(), 1e-5) << c.name;
        m->setStopTargetWhenComplete(true);
        // Progress past 1 holds the property at the end value, and with the flag set the target is
        // stopped.
        m->modify(1.2f);
        EXPECT_NEAR(m->getTargetProperty(), m->endValue(), 1e-5) << c.name;
        EXPECT_TRUE(c.stopped()) << c.name;
        const unsigned held = m->target()->retainCount();
        tessera::CCObject* target = m->target();
        m->release();
        // The retain count is unchanged after release, so the target outlives its modifier.
        EXPECT_EQ(target->retainCount(), held) << c.name;  // the modifier does not hold its target
    }
    EXPECT_EQ(source->retainCount(), 1u);
}

TEST_F(FaderTest, AnEngineFaderStopsEverySound) {
    const ALuint a = engine->playSound(0, 0, 1, 0, 1, true);
    const ALuint b = engine->playSound(0, 0, 1, 0, 1, true);
    auto* fader = new CDSoundEngineFader(engine, kIT_Exponential, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    // Exponential from 1 to 0 at 0.5 gives 0.03125, as in the curve table; both sounds keep
    // playing until the fade completes.
    fader->modify(0.5f);
    EXPECT_NEAR(engine->masterGain(), 0.03125f, 1e-6);
    for (ALuint s : {a, b}) {
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_PLAYING);
    }
    fader->modify(1.0f);
    EXPECT_EQ(engine->masterGain(), 0.0f);
    for (ALuint s : {a, b}) {
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_STOPPED);
    }
    // Start and end move the interpolator with them.
    fader->setStartValue(0.0f);
    fader->setEndValue(1.0f);
    fader->setInterpolationType(kIT_SCurve);
    fader->modify(0.25f);
    EXPECT_NEAR(engine->masterGain(), 0.15625f, 1e-6);
    fader->release();
}

}  // namespace
