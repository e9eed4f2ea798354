#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/FMODEventManager.h"
#include "audio/SoundHash.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/linux/EventKitStandIn.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace tessera::test {

// A bundle folder for event projects and their audio, and the event kit stand-in (logical layer unless a
// test gives a playback maker before SetUp). The kit is installed by start(), so a test can set its failure
// switches first; the manager then starts once for the test's process.
class SoundEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCFileUtilsLinux::setBundleFolder(bundle.path());
        initSoundHashTable();
        kit = std::make_unique<host::EventKitStandIn>(playback);
    }

    FMODEventManager* start() {
        kit->install();
        return FMODEventManager::sharedManager();
    }

    // "<name>.fev" under the bundle: the "TFEV 1" line, then the given lines.
    void project(const std::string& name, const std::string& lines) {
        bundle.write(name + ".fev", "TFEV 1\n" + lines);
    }
    // A mono 16-bit 440 Hz WAV.
    void wav(const std::string& relative, int frames = 4410) {
        bundle.makeFolder(".");
        const std::string path = bundle.write(relative, "");
        ASSERT_TRUE(writeWav(path, toneSamples(frames, 1, 16), 1, 16));
    }

    host::StandInEventSystem& system() { return *kit->system(); }
    host::StandInEvent* event(const std::string& projectName, const std::string& name) {
        return kit->system() ? kit->system()->event(projectName + ".fev", name) : nullptr;
    }
    // The event cast back to the stand-in's, for its state.
    static host::StandInEvent* standIn(FMOD::Event* event) { return static_cast<host::StandInEvent*>(event); }

    TempFolder bundle;
    host::EventKitStandIn::PlaybackMaker playback;
    std::unique_ptr<host::EventKitStandIn> kit;
};

}  // namespace tessera::test
