#pragma once

#include <string>
#include <vector>

#include "audio/CDAudioPlatform.h"

namespace tessera::host {

// The audio session stand-in: keeps what it was asked and answers as a test (or the desktop) says. By default
// nothing else plays, the route is "Speaker" and every category and activation is accepted.
class HeadlessAudioSession : public TesseraAudio::CDAudioSession {
public:
    bool setCategory(const std::string& category) override;
    bool setActive(bool active) override;
    bool isOtherAudioPlaying() override { return otherAudioPlaying; }
    std::string route() override { return currentRoute; }

    // Tells the shared audio manager (when there is one) that an interruption began or ended.
    void beginInterruption();
    void endInterruption();

    bool otherAudioPlaying = false;
    std::string currentRoute = "Speaker";
    // How many of the next activations (setActive(true)) to refuse.
    int refuseActivations = 0;

    std::vector<std::string> categories;
    std::vector<bool> activations;  // every setActive argument, accepted or not
    bool active = false;
};

}  // namespace tessera::host
