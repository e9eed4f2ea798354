/*
 * Front end over the platform ::SimpleAudioEngine: each call resolves its path to a full path,
 * clamps any volume, and forwards. The front end holds no audio state of its own. Every call
 * fetches the platform object anew through its sharedEngine, so a call made after end builds a
 * fresh platform object.
 */
#include "audio/SimpleAudioEngine.h"

#include <string>

#include "audio/SimpleAudioEnginePlatform.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCTypeInfo.h"

namespace TesseraAudio {

namespace {

SimpleAudioEngine* s_sharedEngine = nullptr;

std::string fullPath(const char* path) {
    // A null path is resolved as the empty name rather than passed on.
    return tessera::CCFileUtils::sharedFileUtils()->fullPathForFilename(path ? path : "");
}

float clampVolume(float volume) {
    // Written as !(volume < 1) so that NaN, which fails every comparison, takes this branch: 1.5
    // and NaN give 1, -0.2 gives 0, and 0.4 stays.
    if (!(volume < 1.0f))
        return 1.0f;
    if (volume < 0.0f)
        return 0.0f;
    return volume;
}

::SimpleAudioEngine* platform() { return ::SimpleAudioEngine::sharedEngine(); }

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    // Created on the first call; end sets the pointer back to null, so the next call makes a new
    // object.
    if (!s_sharedEngine)
        s_sharedEngine = new SimpleAudioEngine();
    return s_sharedEngine;
}

void SimpleAudioEngine::end() {
    // The front end goes first; the platform end then releases the buffer manager and ends the
    // audio manager.
    delete s_sharedEngine;
    s_sharedEngine = nullptr;
    ::SimpleAudioEngine::end();
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* path) {
    platform()->preloadBackgroundMusic(fullPath(path));
}
void SimpleAudioEngine::playBackgroundMusic(const char* path, bool loop) {
    platform()->playBackgroundMusic(fullPath(path), loop);
}
// The flag is dropped, because the platform stop takes none.
void SimpleAudioEngine::stopBackgroundMusic(bool) { platform()->stopBackgroundMusic(); }
void SimpleAudioEngine::pauseBackgroundMusic() { platform()->pauseBackgroundMusic(); }
void SimpleAudioEngine::resumeBackgroundMusic() { platform()->resumeBackgroundMusic(); }
void SimpleAudioEngine::rewindBackgroundMusic() { platform()->rewindBackgroundMusic(); }
bool SimpleAudioEngine::willPlayBackgroundMusic() { return platform()->willPlayBackgroundMusic(); }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return platform()->isBackgroundMusicPlaying(); }
float SimpleAudioEngine::getBackgroundMusicVolume() { return platform()->backgroundMusicVolume(); }
void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    platform()->setBackgroundMusicVolume(clampVolume(volume));
}
float SimpleAudioEngine::getEffectsVolume() { return platform()->effectsVolume(); }
void SimpleAudioEngine::setEffectsVolume(float volume) { platform()->setEffectsVolume(clampVolume(volume)); }
unsigned int SimpleAudioEngine::playEffect(const char* path, bool loop) {
    return platform()->playEffect(fullPath(path), loop);
}
void SimpleAudioEngine::stopEffect(unsigned int soundId) { platform()->stopEffect(soundId); }
void SimpleAudioEngine::preloadEffect(const char* path) { platform()->preloadEffect(fullPath(path)); }
void SimpleAudioEngine::unloadEffect(const char* path) { platform()->unloadEffect(fullPath(path)); }
void SimpleAudioEngine::pauseEffect(unsigned int soundId) { platform()->pauseEffect(soundId); }
void SimpleAudioEngine::resumeEffect(unsigned int soundId) { platform()->resumeEffect(soundId); }
void SimpleAudioEngine::pauseAllEffects() { platform()->pauseAllEffects(); }
void SimpleAudioEngine::resumeAllEffects() { platform()->resumeAllEffects(); }
void SimpleAudioEngine::stopAllEffects() { platform()->stopAllEffects(); }

uint32_t SimpleAudioEngine::getClassTypeInfo() {
    return tessera::ccTypeKeyOfName("N12TesseraAudio17SimpleAudioEngineE");
}

}  // namespace TesseraAudio
