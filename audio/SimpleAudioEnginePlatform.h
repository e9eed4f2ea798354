#pragma once

#include <AL/al.h>

#include <string>

namespace TesseraAudio {
class CDAudioManager;
class CDSoundEngine;
class CDBufferManager;
class CDSoundSource;
}  // namespace TesseraAudio

// The platform side of the simple audio front end (TesseraAudio::SimpleAudioEngine forwards here): holds
// the audio manager, its sound engine and one buffer manager. Music goes to the manager's background-music
// channel; effects load through the buffer manager and play on source group 0. Sound ids are OpenAL source
// names or CD_NO_PLAY / CD_NO_FREE_SOURCE. Made by the first sharedEngine, gone after end. Main thread only.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* sharedEngine();
    // Ends the audio manager (and with it the sound engine and OpenAL) and forgets the front end.
    static void end();

    void preloadBackgroundMusic(const std::string& path);
    // Loops.
    void playBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();

    ALuint playEffect(const std::string& path, bool loop);
    ALuint playEffect(const std::string& path, bool loop, float pitch, float pan, float gain);
    void stopEffect(ALuint soundId);
    void pauseEffect(ALuint soundId);
    void resumeEffect(ALuint soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    // A sound source for the file on group 0 (autoreleased), or null.
    TesseraAudio::CDSoundSource* soundSourceForFile(const std::string& path);

    bool mute() const { return m_mute; }
    void setMute(bool mute);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    TesseraAudio::CDSoundEngine* soundEngine() const;
    TesseraAudio::CDBufferManager* bufferManager() const;

private:
    SimpleAudioEngine();
    ~SimpleAudioEngine();

    bool m_mute = false;
    bool m_enabled = true;
};
