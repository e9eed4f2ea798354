#include "audio/SimpleAudioEngine.h"

#include "engine/base/CCLog.h"

namespace TesseraAudio {

namespace {
SimpleAudioEngine* s_sharedEngine = nullptr;
}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    if (!s_sharedEngine)
        s_sharedEngine = new SimpleAudioEngine();
    return s_sharedEngine;
}

void SimpleAudioEngine::end() {
    delete s_sharedEngine;
    s_sharedEngine = nullptr;
    tessera::CCLog("SimpleAudioEngine::end (no audio engine yet)");
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    tessera::CCLog("SimpleAudioEngine::pauseBackgroundMusic (no audio engine yet)");
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    tessera::CCLog("SimpleAudioEngine::resumeBackgroundMusic (no audio engine yet)");
}

}  // namespace TesseraAudio
