#pragma once

#include <cstdint>

namespace TesseraAudio {

// A class's type key, for callers that tell engine classes apart without RTTI.
class TypeInfo {
public:
    virtual uint32_t getClassTypeInfo() = 0;

protected:
    ~TypeInfo() = default;
};

// The simple audio front end that scripts and the application delegate call: resolves file names through
// the file utilities, clamps volumes to 0..1 and forwards to the platform side (::SimpleAudioEngine). Sound
// ids are OpenAL source names, or 0x0FEEDBAB / 0x0FEEDFAC for a failed play. One object, made by
// sharedEngine; end() deletes it and shuts audio down (OpenAL included), and must be called before the
// program exits: nothing tears audio down from a static destructor. Main thread only.
class SimpleAudioEngine final : public TypeInfo {
public:
    static SimpleAudioEngine* sharedEngine();
    static void end();

    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop = false);
    // releaseData is not used.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    // Clamped to 0..1; NaN becomes 1.
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    // Clamped to 0..1; NaN becomes 1.
    void setEffectsVolume(float volume);
    unsigned int playEffect(const char* path, bool loop = false);
    void stopEffect(unsigned int soundId);
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);
    void pauseEffect(unsigned int soundId);
    void resumeEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

    // The type key of "N12TesseraAudio17SimpleAudioEngineE" (0xA08245DF), computed on every call.
    uint32_t getClassTypeInfo() override;

private:
    SimpleAudioEngine() = default;
    ~SimpleAudioEngine() = default;
};

}  // namespace TesseraAudio
