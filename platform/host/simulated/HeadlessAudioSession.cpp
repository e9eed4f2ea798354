/*
 * Records every category and activation request and answers from public fields that a test sets;
 * interruptions reach the shared audio manager only when one exists.
 */
#include "platform/host/simulated/HeadlessAudioSession.h"

#include "audio/CDAudioManager.h"

namespace tessera::host {

bool HeadlessAudioSession::setCategory(const std::string& category) {
    categories.push_back(category);
    return true;
}

bool HeadlessAudioSession::setActive(bool value) {
    activations.push_back(value);
    // Each refused activation uses up one of refuseActivations and leaves `active` as it was,
    // while deactivations are always accepted.
    if (value && refuseActivations > 0) {
        --refuseActivations;
        return false;
    }
    active = value;
    return true;
}

void HeadlessAudioSession::beginInterruption() {
    if (TesseraAudio::CDAudioManager::hasSharedManager())
        TesseraAudio::CDAudioManager::sharedManager()->beginInterruption();
}

void HeadlessAudioSession::endInterruption() {
    if (TesseraAudio::CDAudioManager::hasSharedManager())
        TesseraAudio::CDAudioManager::sharedManager()->endInterruption();
}

}  // namespace tessera::host
