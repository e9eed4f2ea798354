/*
 * Platform half of the simple audio front end. Its constructor fetches the shared CDAudioManager
 * and that manager's sound engine, then makes one CDBufferManager over the engine, all kept in
 * file-scope statics that every method reads. Music calls go to the manager. Effect calls turn a
 * path into a buffer id through the buffer manager and play it on the sound engine. end must
 * release the buffer manager before the manager ends, and only then deletes the object.
 */
#include "audio/SimpleAudioEnginePlatform.h"

#include <mutex>

#include "audio/CDAudioManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "engine/base/CCRefPtr.h"

using namespace TesseraAudio;

namespace {
// Guards only the creation and deletion of s_shared; the other statics are read without it.
std::mutex s_classLock;
SimpleAudioEngine* s_shared = nullptr;
CDAudioManager* s_audioManager = nullptr;
CDSoundEngine* s_soundEngine = nullptr;
tessera::CCRefPtr<CDBufferManager> s_bufferManager;
}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    std::lock_guard<std::mutex> lock(s_classLock);
    if (!s_shared)
        s_shared = new SimpleAudioEngine();
    return s_shared;
}

SimpleAudioEngine::SimpleAudioEngine() {
    s_audioManager = CDAudioManager::sharedManager();
    s_soundEngine = s_audioManager->soundEngine();
    s_bufferManager.adopt(new CDBufferManager(s_soundEngine));
}

SimpleAudioEngine::~SimpleAudioEngine() {
    s_audioManager = nullptr;
    s_soundEngine = nullptr;
    // When reached from end, only s_soundEngine is still set here; the other two were cleared
    // before CDAudioManager::end.
    s_bufferManager = nullptr;
}

void SimpleAudioEngine::end() {
    s_audioManager = nullptr;
    // The buffer manager names the engine's buffers: it goes before the manager takes the engine down.
    s_bufferManager = nullptr;
    CDAudioManager::end();
    // The lock is taken only for the delete, after the manager has ended.
    std::lock_guard<std::mutex> lock(s_classLock);
    delete s_shared;
    s_shared = nullptr;
}

CDSoundEngine* SimpleAudioEngine::soundEngine() const { return s_soundEngine; }
CDBufferManager* SimpleAudioEngine::bufferManager() const { return s_bufferManager; }

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& path) {
    s_audioManager->preloadBackgroundMusic(path);
}
void SimpleAudioEngine::playBackgroundMusic(const std::string& path) { playBackgroundMusic(path, true); }
void SimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    s_audioManager->playBackgroundMusic(path, loop);
}
void SimpleAudioEngine::stopBackgroundMusic() { s_audioManager->stopBackgroundMusic(); }
void SimpleAudioEngine::pauseBackgroundMusic() { s_audioManager->pauseBackgroundMusic(); }
void SimpleAudioEngine::resumeBackgroundMusic() { s_audioManager->resumeBackgroundMusic(); }
void SimpleAudioEngine::rewindBackgroundMusic() { s_audioManager->rewindBackgroundMusic(); }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return s_audioManager->isBackgroundMusicPlaying(); }
bool SimpleAudioEngine::willPlayBackgroundMusic() { return s_audioManager->willPlayBackgroundMusic(); }

ALuint SimpleAudioEngine::playEffect(const std::string& path, bool loop) {
    // Defaults are pitch 1, pan 0 and gain 1.
    return playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

ALuint SimpleAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // A -1 from bufferForFile means there is no buffer, and CD_NO_PLAY is answered without
    // touching the sound engine.
    const int soundId = s_bufferManager->bufferForFile(path, true);
    if (soundId == -1)
        return CD_NO_PLAY;
    // Group 0 is the only source group that effects use.
    return s_soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void SimpleAudioEngine::stopEffect(ALuint soundId) { s_soundEngine->stopSound(soundId); }
void SimpleAudioEngine::pauseEffect(ALuint soundId) { s_soundEngine->pauseSound(soundId); }
void SimpleAudioEngine::resumeEffect(ALuint soundId) { s_soundEngine->resumeSound(soundId); }
void SimpleAudioEngine::pauseAllEffects() { s_soundEngine->pauseAllSounds(); }
void SimpleAudioEngine::resumeAllEffects() { s_soundEngine->resumeAllSounds(); }
void SimpleAudioEngine::stopAllEffects() { s_soundEngine->stopAllSounds(); }
// Same lookup as playEffect, but the id is not kept.
void SimpleAudioEngine::preloadEffect(const std::string& path) { s_bufferManager->bufferForFile(path, true); }
void SimpleAudioEngine::unloadEffect(const std::string& path) { s_bufferManager->releaseBufferForFile(path); }

CDSoundSource* SimpleAudioEngine::soundSourceForFile(const std::string& path) {
    const int soundId = s_bufferManager->bufferForFile(path, true);
    if (soundId == -1)
        return nullptr;
    return s_soundEngine->soundSourceForSound(soundId, 0);
}

void SimpleAudioEngine::setMute(bool mute) {
    // Unchanged values are not forwarded; since m_mute starts false, a first setMute(false)
    // reaches nothing.
    if (mute == m_mute)
        return;
    m_mute = mute;
    s_audioManager->setMute(mute);
}

void SimpleAudioEngine::setEnabled(bool enabled) {
    // Same guard: m_enabled starts true, so a first setEnabled(true) is not forwarded.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    s_audioManager->setEnabled(enabled);
}

float SimpleAudioEngine::backgroundMusicVolume() { return s_audioManager->backgroundMusic()->volume(); }
void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    s_audioManager->backgroundMusic()->setVolume(volume);
}
// The effects volume is the sound engine's master gain, separate from the music channel's volume.
float SimpleAudioEngine::effectsVolume() { return s_soundEngine->masterGain(); }
void SimpleAudioEngine::setEffectsVolume(float volume) { s_soundEngine->setMasterGain(volume); }
