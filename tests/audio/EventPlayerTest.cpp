// The event player and its channels over the event kit stand-in's logical layer (a kit that reads back the
// volume last set): cross-fades, groups and switches, one-shot plays, the master fades, and failures.
#include <gtest/gtest.h>

#include <string>

#include "audio/FMODEventPlayer.h"
#include "tests/audio/SoundEventsTestSupport.h"

using namespace tessera;
using tessera::extension::FMODEventPlayer;
using Call = tessera::host::EventKitStandIn::Call;

namespace {

class EventPlayerTest : public test::SoundEventTest {
protected:
    void SetUp() override {
        SoundEventTest::SetUp();
        project("music", "event theme a.wav loop\nevent battle a.wav loop\nevent calm a.wav\n");
        project("other", "event theme a.wav\n");
        wav("a.wav");
        start();
        player = std::make_unique<FMODEventPlayer>();
        ASSERT_EQ(player->init(5), 0);
    }
    host::StandInEvent* music(const char* name) {
        FMODEventManager::sharedManager()->getEvent(name, "music");
        return event("music", name);
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i)
            player->update();
    }
    FMODChannel& channel(int n) { return *player->channel(n); }

    std::unique_ptr<FMODEventPlayer> player;
};

TEST_F(EventPlayerTest, InitMakesChannelsAndGroupsOnce) {
    for (int n = 1; n <= 5; ++n) {
        ASSERT_NE(player->channel(n), nullptr);
        EXPECT_EQ(player->channel(n)->state(), FMODChannel::kIdle);
        EXPECT_EQ(player->channel(n)->fadeStep(), 1.0f / 150.0f);
        EXPECT_EQ(player->groupEntry(n), 0x164u);
    }
    EXPECT_EQ(player->channel(0), nullptr);
    EXPECT_EQ(player->channel(6), nullptr);
    EXPECT_FLOAT_EQ(player->groupVolume(9), 1.0f);
    ASSERT_EQ(player->setVolume(30, 2), 0);
    FMODChannel* first = player->channel(1);
    EXPECT_EQ(player->init(6), 0);
    EXPECT_EQ(player->channel(1), first);
    EXPECT_EQ(player->groupEntry(2), 0x11Eu) << "a group the table holds keeps its entry";
    EXPECT_NE(player->channel(6), nullptr);
}

TEST_F(EventPlayerTest, AReplacedEventFadesOutAndStopsOnThe151stUpdate) {
    player->playMusic("theme", "music", 100, 1, 1);
    host::StandInEvent* theme = music("theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(channel(1).state(), FMODChannel::kPlaying);
    EXPECT_EQ(theme->starts(), 1);
    EXPECT_FLOAT_EQ(theme->volume(), 1.0f);

    player->playMusic("battle", "music", 80, 1, 1);
    host::StandInEvent* battle = music("battle");
    EXPECT_EQ(channel(1).state(), FMODChannel::kCrossFading);
    EXPECT_EQ(channel(1).currentEvent(), battle);
    EXPECT_EQ(channel(1).previousEvent(), theme);
    // The new event starts at once at its full volume.
    EXPECT_FLOAT_EQ(battle->volume(), 0.8f);
    EXPECT_EQ(battle->starts(), 1);

    updates(1);
    EXPECT_EQ(theme->volume(), 1.0f - 1.0f / 150.0f);
    updates(149);
    EXPECT_TRUE(theme->playing());
    EXPECT_GT(theme->volume(), 0.0f);
    EXPECT_EQ(channel(1).state(), FMODChannel::kCrossFading);
    updates(1);
    EXPECT_FALSE(theme->playing());
    EXPECT_EQ(theme->stops(), 1);
    EXPECT_EQ(channel(1).previousEvent(), nullptr);
    EXPECT_EQ(channel(1).state(), FMODChannel::kPlaying);
    EXPECT_FLOAT_EQ(battle->volume(), 0.8f);
}

TEST_F(EventPlayerTest, ThePlayingNameIsNotRestartedNorChangedWhateverItsProject) {
    player->playMusic("theme", "music", 60, 1, 1);
    host::StandInEvent* theme = music("theme");
    player->playMusic("theme", "music", 20, 1, 3);
    player->playMusic("theme", "other", 100, 1, 1);
    EXPECT_EQ(theme->starts(), 1);
    EXPECT_FLOAT_EQ(theme->volume(), 0.6f);
    EXPECT_EQ(channel(1).state(), FMODChannel::kPlaying);
    EXPECT_EQ(event("other", "theme")->starts(), 0);
    EXPECT_EQ(channel(1).group(), 1) << "the last play's group";

    // The same while cross-fading: the current event's name changes nothing.
    player->playMusic("battle", "music", 100, 1, 1);
    player->playMusic("battle", "other", 50, 1, 1);
    EXPECT_EQ(music("battle")->starts(), 1);
    EXPECT_EQ(channel(1).currentEvent(), music("battle"));
}

TEST_F(EventPlayerTest, TheEventFadingOutComesBackWithoutARestart) {
    player->playMusic("theme", "music", 100, 1, 1);
    player->playMusic("battle", "music", 100, 1, 1);
    updates(30);
    host::StandInEvent* theme = music("theme");
    host::StandInEvent* battle = music("battle");
    const float reached = theme->volume();
    EXPECT_LT(reached, 0.81f);

    player->playMusic("theme", "music", 100, 1, 1);
    EXPECT_EQ(channel(1).currentEvent(), theme);
    EXPECT_EQ(channel(1).previousEvent(), battle);
    EXPECT_EQ(theme->starts(), 1);
    EXPECT_EQ(theme->volume(), reached);
    updates(1);
    EXPECT_EQ(theme->volume(), reached + 1.0f / 150.0f);
    EXPECT_EQ(battle->volume(), 1.0f - 1.0f / 150.0f);
    // Back at its target once the other one is gone.
    updates(150);
    EXPECT_EQ(channel(1).state(), FMODChannel::kPlaying);
    EXPECT_FLOAT_EQ(theme->volume(), 1.0f);
    EXPECT_FALSE(battle->playing());
}

TEST_F(EventPlayerTest, AThirdEventStopsTheOneFadingOut) {
    player->playMusic("theme", "music", 100, 1, 1);
    player->playMusic("battle", "music", 100, 1, 1);
    player->playMusic("calm", "music", 100, 1, 1);
    EXPECT_EQ(music("theme")->stops(), 1);
    EXPECT_EQ(channel(1).previousEvent(), music("battle"));
    EXPECT_EQ(channel(1).currentEvent(), music("calm"));
    EXPECT_EQ(channel(1).state(), FMODChannel::kCrossFading);
}

TEST_F(EventPlayerTest, StoppingFadesOutAndIdles) {
    EXPECT_EQ(player->stopMusic(1), 0);
    EXPECT_EQ(channel(1).state(), FMODChannel::kIdle);

    player->playMusic("theme", "music", 100, 1, 1);
    host::StandInEvent* theme = music("theme");
    player->stopMusic(1);
    EXPECT_EQ(channel(1).state(), FMODChannel::kCrossFading);
    EXPECT_EQ(channel(1).currentEvent(), nullptr);
    EXPECT_EQ(channel(1).previousEvent(), theme);
    EXPECT_EQ(theme->stops(), 0);
    updates(10);
    player->stopMusic(1);  // the fade-out already running goes on
    EXPECT_EQ(channel(1).previousEvent(), theme);
    EXPECT_EQ(theme->stops(), 0);
    updates(141);
    EXPECT_EQ(channel(1).state(), FMODChannel::kIdle);
    EXPECT_EQ(theme->stops(), 1);

    // Stopping while cross-fading stops the old event at once and fades the current one out.
    player->playMusic("theme", "music", 100, 1, 1);
    player->playMusic("battle", "music", 100, 1, 1);
    player->stopMusic(1);
    EXPECT_EQ(theme->stops(), 2);
    EXPECT_EQ(channel(1).previousEvent(), music("battle"));
    EXPECT_EQ(channel(1).currentEvent(), nullptr);
    EXPECT_EQ(player->stopMusic(7), 0);
}

TEST_F(EventPlayerTest, GroupVolumesAndSwitchesReachTheirChannels) {
    player->playMusic("theme", "music", 50, 1, 1);
    player->playMusic("battle", "music", 100, 2, 2);
    host::StandInEvent* theme = music("theme");
    host::StandInEvent* battle = music("battle");

    EXPECT_EQ(player->setVolume(50, 0), 1);
    EXPECT_EQ(player->setVolume(50, 9), 1);
    EXPECT_FLOAT_EQ(theme->volume(), 0.5f);

    EXPECT_EQ(player->setVolume(300, 1), 0);
    EXPECT_EQ(player->groupEntry(1), 0x100u | 44u);
    EXPECT_FLOAT_EQ(player->groupVolume(1), 0.44f);
    EXPECT_FLOAT_EQ(theme->volume(), 0.22f);
    EXPECT_FLOAT_EQ(battle->volume(), 1.0f);
    EXPECT_EQ(player->setVolume(-1, 1), 0);
    EXPECT_EQ(player->groupEntry(1), 0x1FFu);

    player->setVolume(1, 1);
    EXPECT_TRUE(theme->paused());
    player->setVolume(2, 1);
    EXPECT_FALSE(theme->paused());
    EXPECT_FLOAT_EQ(theme->volume(), 0.01f);

    // Bit 0 decides: 2 switches off. The stored volume stays for when it is switched on again.
    EXPECT_EQ(player->musicSwitch(2), 0);
    EXPECT_EQ(player->groupEntry(1), 2u);
    EXPECT_TRUE(theme->paused());
    EXPECT_FALSE(battle->paused());
    player->setVolume(80, 1);
    EXPECT_TRUE(theme->paused());
    EXPECT_EQ(player->musicSwitch(1), 0);
    EXPECT_FALSE(theme->paused());
    EXPECT_FLOAT_EQ(theme->volume(), 0.4f);

    EXPECT_EQ(player->sampleSwitch(0), 0);
    EXPECT_TRUE(battle->paused());
    EXPECT_FLOAT_EQ(battle->volume(), 0.0f);
    EXPECT_EQ(player->sampleSwitch(3), 0);
    EXPECT_FALSE(battle->paused());
    EXPECT_FLOAT_EQ(battle->volume(), 1.0f);
}

TEST_F(EventPlayerTest, OneShotPlaysRestartAndBelongToNoChannel) {
    player->setVolume(50, 2);
    EXPECT_EQ(player->playSound("calm", "music", 80, 0, 2), 0);
    host::StandInEvent* calm = music("calm");
    EXPECT_EQ(calm->starts(), 1);
    EXPECT_EQ(calm->stops(), 1) << "a one-shot that is not paused is stopped first";
    EXPECT_FLOAT_EQ(calm->volume(), 0.4f);
    player->playSound("calm", "music", 100, 0, 2);
    EXPECT_EQ(calm->starts(), 2);
    EXPECT_EQ(kit->journal().back(), "start calm");
    EXPECT_EQ(kit->journal()[kit->journal().size() - 2], "stop calm at once");
    player->setVolume(10, 2);
    player->sampleSwitch(0);
    EXPECT_FLOAT_EQ(calm->volume(), 0.5f);
    EXPECT_FALSE(calm->paused());

    // A channel the table does not hold plays nothing.
    EXPECT_EQ(player->playMusic("battle", "music", 100, 7, 1), 0);
    EXPECT_EQ(player->playMusic("battle", "music", 100, -1, 1), 0);
    EXPECT_EQ(music("battle")->starts(), 0);
    EXPECT_EQ(player->playMusic(nullptr, "music", 100, 1, 1), 0);
    EXPECT_EQ(player->playMusic("battle", nullptr, 100, 1, 1), 0);
    EXPECT_EQ(channel(1).state(), FMODChannel::kIdle);
}

TEST_F(EventPlayerTest, MasterFadesEndOnThe209thAndThe208thUpdate) {
    host::StandInCategory& master = system().master();
    master.setVolume(0.0f);
    player->resumeAll(0);
    updates(208);
    EXPECT_EQ(player->masterState(), FMODEventPlayer::kMasterFadeIn);
    EXPECT_LT(master.volume(), 1.0f);
    updates(1);
    EXPECT_EQ(player->masterState(), FMODEventPlayer::kMasterNone);
    EXPECT_EQ(master.volume(), 1.0f);

    player->pauseAll(0);
    updates(207);
    EXPECT_FALSE(master.paused());
    EXPECT_GT(master.volume(), 0.0f);
    updates(1);
    EXPECT_TRUE(master.paused());
    EXPECT_EQ(master.volume(), 0.0f);
    EXPECT_EQ(player->masterState(), FMODEventPlayer::kMasterNone);
    EXPECT_EQ(system().updates(), 209 + 208);
}

TEST_F(EventPlayerTest, ImmediatePauseAndResumeAfterAndDuringFades) {
    host::StandInCategory& master = system().master();
    player->pauseAll(0);
    updates(208);
    ASSERT_TRUE(master.paused());

    // Resumed at once after a fade-out: unpaused, but silent at volume 0 until a fade-in.
    player->resumeAll(1);
    EXPECT_TRUE(master.paused()) << "carried out by the next update";
    updates(1);
    EXPECT_FALSE(master.paused());
    EXPECT_EQ(master.volume(), 0.0f);
    updates(5);
    EXPECT_EQ(master.volume(), 0.0f);

    player->resumeAll(0);
    updates(50);
    const float reached = master.volume();
    EXPECT_GT(reached, 0.0f);
    // A pause at once during the fade-in freezes it where it stands.
    player->pauseAll(1);
    updates(10);
    EXPECT_TRUE(master.paused());
    EXPECT_EQ(master.volume(), reached);
    EXPECT_EQ(player->masterState(), FMODEventPlayer::kMasterNone);
}

// The kit's calls failing under the player: each result is ignored where it says so, and nothing crashes.
TEST_F(EventPlayerTest, KitFailuresDuringPlay) {
    // No category: the master state waits for an update that finds it.
    kit->setFailing(Call::GetCategory, true);
    player->pauseAll(1);
    updates(3);
    EXPECT_EQ(player->masterState(), FMODEventPlayer::kMasterPause);
    kit->setFailing(Call::GetCategory, false);
    updates(1);
    EXPECT_TRUE(system().master().paused());
    player->resumeAll(1);
    updates(1);

    // A failed volume read counts as 0: the fading event is stopped at the next update, and the new one
    // starts its fade-in again from there.
    player->playMusic("theme", "music", 100, 1, 1);
    player->playMusic("battle", "music", 100, 1, 1);
    kit->setFailing(Call::GetVolume, true);
    updates(1);
    EXPECT_FALSE(music("theme")->playing());
    EXPECT_FLOAT_EQ(music("battle")->volume(), 1.0f / 150.0f);
    EXPECT_EQ(channel(1).state(), FMODChannel::kCrossFading);
    kit->setFailing(Call::GetVolume, false);

    // An event the kit does not hand out plays nothing; once it does, it plays.
    kit->setFailing(Call::GetEvent, true);
    player->playMusic("calm", "music", 100, 2, 1);
    EXPECT_EQ(channel(2).state(), FMODChannel::kIdle);
    kit->setFailing(Call::GetEvent, false);
    player->playMusic("calm", "music", 100, 2, 1);
    EXPECT_EQ(music("calm")->starts(), 1);

    // Names that cannot be asked compare as different: the same name cross-fades with itself.
    kit->setFailing(Call::GetInfo, true);
    player->playMusic("calm", "music", 100, 2, 1);
    EXPECT_EQ(channel(2).state(), FMODChannel::kCrossFading);
    kit->setFailing(Call::GetInfo, false);

    // A start that fails leaves the event silent; the channel does not know.
    kit->setFailing(Call::Start, true);
    player->playMusic("theme", "music", 100, 3, 1);
    EXPECT_FALSE(music("theme")->playing());
    EXPECT_EQ(channel(3).state(), FMODChannel::kPlaying);
    kit->setFailing(Call::Start, false);

    // The kit's own update failing does not stop the channel steps.
    kit->setFailing(Call::Update, true);
    updates(150);
    EXPECT_EQ(channel(1).state(), FMODChannel::kPlaying);
    EXPECT_FLOAT_EQ(music("battle")->volume(), 1.0f);
}

}  // namespace
