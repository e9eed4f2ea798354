#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "audio/CDAudioManager.h"
#include "audio/CDOperationQueue.h"
#include "platform/host/simulated/HeadlessAudioSession.h"
#include "platform/host/linux/OpenALMusicPlayer.h"
#include "tests/audio/AudioTestSupport.h"

namespace tessera::test {

// The audio manager on a headless session whose music plays through OpenAL; TearDown waits for background
// loads and initialisations (no thread may outlive the test's objects) and ends the manager.
class ManagedAudioTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        TesseraAudio::CDAudioPlatform::install(&session, [](const std::string& path) {
            return std::unique_ptr<TesseraAudio::CDMusicPlayer>(host::OpenALMusicPlayer::open(path));
        });
    }
    void TearDown() override {
        while (TesseraAudio::CDOperationQueue::busy()) {
            host::pumpAudio();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        TesseraAudio::CDAudioManager::end();
        TesseraAudio::CDAudioManager::setSleepFunction(nullptr);
        TesseraAudio::CDAudioManager::configure(TesseraAudio::kAMM_FxPlusMusicIfNoOtherAudio);
        TesseraAudio::CDAudioPlatform::install(nullptr, nullptr);
        AudioTest::TearDown();
    }

    host::HeadlessAudioSession session;
};

}  // namespace tessera::test
