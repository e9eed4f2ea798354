// CSound from Lua: the package's globals and twelve functions with their defaults and results, the enabled
// flag, release, and the argument errors; over the event kit stand-in's logical layer.
#include <gtest/gtest.h>

#include <string>

#include "Classes/CSound.h"
#include "tests/audio/SoundEventsTestSupport.h"
#include "tests/scripting/LuaTestSupport.h"

using namespace tessera;

namespace {

class CSoundScriptTest : public test::LuaEngineTestOn<test::SoundEventTest> {
protected:
    // Builds a project "music" with three events, where theme and battle loop and calm does not.
    // It then starts the kit, opens the CSound package and binds the one shared object to the
    // global `sound` that every test uses.
    void SetUp() override {
        LuaEngineTestOn::SetUp();
        project("music", "event theme a.wav loop\nevent battle a.wav loop\nevent calm a.wav\n");
        wav("a.wav");
        start();
        EXPECT_EQ(luaopen_CSound(L), 1);
        // The package opener reports one result; clearing the stack lets each later chunk start
        // from an empty stack.
        lua_settop(L, 0);
        ok("sound = CSound:sharedSound()");
    }
    host::StandInEvent* music(const char* name) {
        FMODEventManager::sharedManager()->getEvent(name, "music");
        return event("music", name);
    }
    // Dereferences player 1 without a check, so it is only usable before `release`, which leaves
    // player(1) null.
    extension::FMODEventPlayer& player() { return *CSound::sharedSound()->player(1); }
};

// The six group and channel names are plain globals, not fields of CSound. The object stays
// reachable through sharedSound after every script reference is collected.
TEST_F(CSoundScriptTest, GlobalsAndTheOneObject) {
    EXPECT_EQ(text("table.concat({G_All, G_Music, G_Sound, CHANNEL_ALL, CHANNEL_MUSIC, CHANNEL_SOUND}, ',')"),
              "0,1,2,0,1,2");
    EXPECT_EQ(text("CSound.G_Music"), "nil");
    EXPECT_EQ(text("CSound:sharedSound() == sound"), "true");
    EXPECT_EQ(text("tolua.type(sound)"), "CSound");
    // No collector: dropping every script reference leaves the object to the program.
    ok("sound = nil collectgarbage() collectgarbage()");
    // playMusic returns 0 when it goes ahead; later cases return 1 when it does not.
    EXPECT_EQ(text("CSound:sharedSound():playMusic(1, 'theme', 'music')"), "0");
    EXPECT_EQ(music("theme")->starts(), 1);
    // All twelve bound functions are present on the CSound table.
    for (const char* name :
         {"sharedSound", "playMusic", "playSound", "stopMusic", "sampleSwitch", "musicSwitch", "setVolume",
          "update", "release", "pauseAll", "resumeAll", "enableSound"})
        EXPECT_EQ(text(std::string("type(CSound.") + name + ")"), "function") << name;
}

TEST_F(CSoundScriptTest, PlaysWithTheirDefaultsAndResults) {
    // Group volumes are set first so the defaults show in the event volumes: music at 50 gives
    // 0.5, sounds at 30 gives 0.3.
    ok("sound:setVolume(50, G_Music) sound:setVolume(30, G_Sound)");
    // No channel, volume 100, group 1 for music and 2 for sounds.
    EXPECT_EQ(text("sound:playMusic(1, 'theme', 'music')"), "0");
    EXPECT_EQ(music("theme")->starts(), 1);
    EXPECT_FLOAT_EQ(music("theme")->volume(), 0.5f);
    // Without a channel argument the event plays on its own, and channel 1 stays idle.
    EXPECT_EQ(player().channel(1)->state(), FMODChannel::kIdle);
    EXPECT_EQ(text("sound:playSound(1, 'calm', 'music')"), "0");
    EXPECT_FLOAT_EQ(music("calm")->volume(), 0.3f);
    // Numbers are truncated toward zero.
    EXPECT_EQ(text("sound:playSound(1, 'calm', 'music', 79.9, 0, 2.7)"), "0");
    // The volume 79.9 becomes 79 and the group 2.7 becomes 2, the sounds group at 30, so the
    // result is 0.3 × 0.79.
    EXPECT_FLOAT_EQ(music("calm")->volume(), 0.3f * 0.79f);

    // A first argument of 2 returns 1 for both functions, and battle never starts.
    EXPECT_EQ(text("sound:playMusic(2, 'battle', 'music')"), "1");
    EXPECT_EQ(text("sound:playSound(2, 'battle', 'music')"), "1");
    EXPECT_EQ(music("battle")->starts(), 0);
    // An unknown event or project still returns 0, unlike a bad first argument.
    EXPECT_EQ(text("sound:playMusic(1, 'missing', 'music')"), "0");
    EXPECT_EQ(text("sound:playMusic(1, 'battle', 'nowhere')"), "0");

    // Volume 40 in the music group at 50 gives 0.4 × 0.5 = 0.2, and CHANNEL_MUSIC makes channel 1
    // hold the event.
    EXPECT_EQ(text("sound:playMusic(1, 'battle', 'music', 40, CHANNEL_MUSIC)"), "0");
    EXPECT_EQ(player().channel(1)->currentEvent(), music("battle"));
    EXPECT_FLOAT_EQ(music("battle")->volume(), 0.2f);

    // Without a group the volume matches none.
    ok("sound:setVolume(80)");
    // The group entry holds 0x100 together with the volume, so 50 gives 0x132. The group-less call
    // left it unchanged.
    EXPECT_EQ(player().groupEntry(1), 0x100u | 50u);
    ok("sound:setVolume(80, G_Music)");
    EXPECT_EQ(player().groupEntry(1), 0x100u | 80u);

    // With no argument stopMusic acts on channel 1: the channel cross-fades with no current event,
    // and a second stop finds nothing and returns 1. Channel 3 never played and returns 1, while
    // channel 7, once it has played, stops with 0.
    EXPECT_EQ(text("sound:stopMusic()"), "0");
    EXPECT_EQ(player().channel(1)->state(), FMODChannel::kCrossFading);
    EXPECT_EQ(player().channel(1)->currentEvent(), nullptr);
    EXPECT_EQ(text("sound:stopMusic()"), "1");
    EXPECT_EQ(text("sound:stopMusic(3)"), "1");
    EXPECT_EQ(text("sound:playMusic(1, 'calm', 'music', 100, 7)"), "0");
    EXPECT_EQ(text("sound:stopMusic(7)"), "0");
}

TEST_F(CSoundScriptTest, SwitchesTheEnabledFlagAndTheScriptsFades) {
    ok("sound:playMusic(1, 'theme', 'music', 100, CHANNEL_MUSIC)");
    // musicSwitch pauses or resumes the playing music event in place.
    ok("sound:musicSwitch(0)");
    EXPECT_TRUE(music("theme")->paused());
    ok("sound:musicSwitch(1)");
    EXPECT_FALSE(music("theme")->paused());
    ok("sound:sampleSwitch(2)");
    // sampleSwitch leaves a plain 100 in group 2's entry, without the 0x100 that setVolume adds.
    EXPECT_EQ(player().groupEntry(2), 100u);

    // Playing battle on the busy channel starts a cross-fade, and one update moves theme's volume
    // below 1. That value is kept to show that the fade freezes while sound is disabled.
    ok("sound:playMusic(1, 'battle', 'music', 100, CHANNEL_MUSIC) sound:update()");
    const float fading = music("theme")->volume();
    EXPECT_LT(fading, 1.0f);
    ok("sound:enableSound(false)");
    EXPECT_FALSE(CSound::sharedSound()->enabled());
    // While disabled, playMusic refuses with 1 and calm never starts.
    EXPECT_EQ(text("sound:playMusic(1, 'calm', 'music')"), "1");
    EXPECT_EQ(music("calm")->starts(), 0);
    // Ten updates while disabled change neither theme's fade nor the master volume; only the
    // player's master state records the pending fade-out.
    ok("sound:pauseAll() for i = 1, 10 do sound:update() end");
    EXPECT_EQ(music("theme")->volume(), fading);
    EXPECT_EQ(system().master().volume(), 1.0f);
    EXPECT_EQ(player().masterState(), extension::FMODEventPlayer::kMasterFadeOut);
    // The first update after enabling carries on the frozen fade.
    ok("sound:enableSound(true) sound:update()");
    EXPECT_LT(music("theme")->volume(), fading);
    // Stops work while disabled: the event fading out goes at once, the current one fades when enabled.
    ok("sound:enableSound(false)");
    // A stop while disabled still returns 0.
    EXPECT_EQ(text("sound:stopMusic(1)"), "0");
    EXPECT_FALSE(music("theme")->playing());
    EXPECT_EQ(music("battle")->volume(), 1.0f);
    ok("sound:enableSound(true) sound:update()");
    // After enabling, both the delayed fade of battle and the pending master fade-out take effect.
    EXPECT_LT(music("battle")->volume(), 1.0f);
    EXPECT_LT(system().master().volume(), 1.0f);
    ok("sound:resumeAll()");
    // resumeAll turns the master state into a fade-in.
    EXPECT_EQ(player().masterState(), extension::FMODEventPlayer::kMasterFadeIn);

    // The application's pause while sound is disabled waits for the first update after it is enabled again.
    ok("sound:enableSound(false)");
    // The C++ pauseAll is called with an argument, which the script binding rejects (see the error
    // cases). While disabled, the update leaves the master unpaused.
    CSound::sharedSound()->pauseAll(1);
    CSound::sharedSound()->update();
    EXPECT_FALSE(system().master().paused());
    ok("sound:enableSound(true) sound:update()");
    EXPECT_TRUE(system().master().paused());
}

TEST_F(CSoundScriptTest, ArgumentErrorsNameTheFunction) {
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"sound:playMusic({}, 'theme', 'music')", "error in function 'playMusic'."},
        {"sound:playSound(1, {}, 'music')", "error in function 'playSound'."},
        {"sound:playMusic(1, 'theme')", "error in function 'playMusic'."},
        {"sound:stopMusic('one')", "error in function 'stopMusic'."},
        {"sound:setVolume()", "error in function 'setVolume'."},
        {"sound:enableSound('yes')", "error in function 'enableSound'."},
        {"sound:pauseAll(1)", "error in function 'pauseAll'."},
        {"sound:resumeAll(true)", "error in function 'resumeAll'."},
        {"CSound.update(nil)", "invalid 'self' in function 'update'"},
        {"CSound.playMusic(nil, 1, 'theme', 'music')", "invalid 'self' in function 'playMusic'"},
        {"CSound.pauseAll(nil)", "invalid 'self' in function 'pauseAll'"},
    };
    for (const Case& c : cases) {
        // Only the first line of each error is compared, so whatever follows it does not matter.
        const std::string error = errorOf(c.code);
        EXPECT_EQ(error.substr(0, error.find('\n')), c.error) << c.code;
    }
    // No failing call reached the kit: theme was never started.
    EXPECT_EQ(music("theme")->starts(), 0);
}

TEST_F(CSoundScriptTest, AfterReleaseEveryCallIsHarmless) {
    ok("sound:playMusic(1, 'theme', 'music', 100, CHANNEL_MUSIC)");
    ok("sound:release()");
    // release clears both the kit's system and player 1.
    EXPECT_EQ(kit->system(), nullptr);
    EXPECT_EQ(CSound::sharedSound()->player(1), nullptr);
    // After release, plays and stops report failure with 1.
    EXPECT_EQ(text("sound:playMusic(1, 'theme', 'music')"), "1");
    EXPECT_EQ(text("sound:playSound(1, 'theme', 'music')"), "1");
    EXPECT_EQ(text("sound:stopMusic()"), "1");
    // Every remaining function, and a second release, runs without raising a script error.
    ok("sound:musicSwitch(0) sound:sampleSwitch(0) sound:setVolume(10, G_Music) sound:pauseAll() "
       "sound:resumeAll() sound:update() sound:enableSound(true) sound:release()");
    EXPECT_EQ(text("CSound:sharedSound() == sound"), "true");
    // The object survives release, but the manager no longer finds the event.
    EXPECT_EQ(FMODEventManager::sharedManager()->getEvent("theme", "music"), nullptr);
}

}  // namespace
