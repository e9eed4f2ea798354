#pragma once

// How the audio library fails: it never throws and never stops the game. Without a device it plays silence
// after one log line; every call it refuses (an unknown sound, group or channel, a file it cannot decode,
// an OpenAL or sound-file call that fails) logs one "audio: " or "sound events: " line and returns false,
// null, -1 or CD_NO_PLAY / CD_NO_FREE_SOURCE. Calls on an engine that has no device stay silent.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/CDLongAudioSource.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCRefPtr.h"

namespace TesseraAudio {

class CDSoundEngine;

enum tAudioManagerMode {
    kAMM_FxOnly = 0,
    kAMM_FxPlusMusic = 1,
    kAMM_FxPlusMusicIfNoOtherAudio = 2,
    kAMM_MediaPlayback = 3,
    kAMM_PlayAndRecord = 4,
};

enum tAudioManagerResignBehavior {
    kAMRBDoNothing = 0,
    kAMRBStopPlay = 1,
    kAMRBStop = 2,
};

enum tAudioManagerState { kAMStateUninitialised = 0, kAMStateInitialising = 1, kAMStateInitialised = 2 };

// The one audio manager: picks the audio-session category from a mode, owns the sound-effect engine and
// two long audio sources (index 0 plays the background music), passes mute and enable to all of them, and
// drops and restores the OpenAL context across audio-session interruptions. Main thread only, except its
// creation, which initAsynchronously runs on a thread of its own.
class CDAudioManager : public tessera::CCObject, public CDLongAudioSourceDelegate {
public:
    // Made on first use with the configured mode (2 when none was configured), under the class lock: a call
    // while the background creation runs waits for it and answers its manager.
    static CDAudioManager* sharedManager();
    static bool hasSharedManager();
    // 0 not made, 1 being made in the background, 2 made.
    static int sharedManagerState();
    static void configure(int mode);
    // Only while the state is 0: configures the mode and makes the manager on a thread of its own (the state
    // is 1 meanwhile). The main thread takes it over at the frame driver's next drain, where
    // "kCDN_AudioManagerInitialised" is posted. Main thread.
    static void initAsynchronously(int mode);
    // Releases the shared manager and forgets it.
    static void end();
    // How the manager waits between activation retries after an interruption; tests inject their own.
    // An empty function restores the real sleep.
    static void setSleepFunction(std::function<void(double seconds)> sleep);

    explicit CDAudioManager(int mode);
    ~CDAudioManager() override;

    void setMode(int mode);
    int mode() const { return m_mode; }
    const std::string& audioSessionCategory() const { return m_audioSessionCategory; }
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);
    bool isOtherAudioPlaying();
    bool isDeviceMuted();
    bool isBackgroundMusicPlaying();

    CDSoundEngine* soundEngine() const { return m_soundEngine; }
    CDLongAudioSource* backgroundMusic() const { return m_backgroundMusic; }
    bool willPlayBackgroundMusic() const { return m_willPlayBackgroundMusic; }
    // The long audio source at index 0 or 1; null for any other index.
    CDLongAudioSource* audioSourceForChannel(int index);
    CDLongAudioSource* audioSourceLoad(const std::string& path, int index);

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // Called (without argument) when the background music finishes.
    void setBackgroundMusicCompletionListener(std::function<void()> listener);

    bool mute() const { return m_mute; }
    void setMute(bool mute);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void setResignBehavior(int behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    void beginInterruption() { audioSessionInterrupted(); }
    void endInterruption() { audioSessionResumed(); }
    void audioSessionInterrupted();
    void audioSessionResumed();
    void badAlContextHandler(tessera::CCObject* unused = nullptr);
    bool interrupted() const { return m_interrupted; }
    bool audioSessionActive() const { return m_audioSessionActive; }

    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* source) override;

private:
    friend class CDAsynchInitialiser;
    // The manager, made here when there is none; posts "kCDN_AudioManagerInitialised" then, at once on the
    // main thread or through the main thread's queue from another.
    static CDAudioManager* sharedManager(bool onMainThread);
    CDAudioManager(int mode, bool onMainThread);
    // What a manager made on another thread does once on the main thread.
    void observeEngine();

    void onResignActive(tessera::CCObject*) { applicationWillResignActive(); }
    void onBecomeActive(tessera::CCObject*) { applicationDidBecomeActive(); }
    void onTerminate(tessera::CCObject*) { applicationWillTerminate(); }

    tessera::CCRefPtr<CDSoundEngine> m_soundEngine;
    tessera::CCRefPtr<CDLongAudioSource> m_backgroundMusic;
    tessera::CCRefPtr<tessera::CCArray> m_audioSourceChannels;
    std::string m_audioSessionCategory;
    int m_mode = kAMM_FxPlusMusicIfNoOtherAudio;
    std::function<void()> m_completionListener;
    bool m_willPlayBackgroundMusic = false;
    bool m_mute = false;
    bool m_resigned = false;
    bool m_interrupted = false;
    bool m_audioSessionActive = false;
    bool m_enabled = true;
    bool m_isObservingAppEvents = false;
    bool m_isObservingEngine = false;
    int m_resignBehavior = kAMRBDoNothing;
};

// The operation that makes the shared manager off the calling thread (CDAudioManager::initAsynchronously).
class CDAsynchInitialiser {
public:
    void main();
};

// Maps file paths to sound ids of one engine, so that each file is loaded into one buffer; freed ids are
// reused last-in first-out before new ones are taken. The path string itself is the key.
class CDBufferManager : public tessera::CCObject {
public:
    // The engine is not retained; once it is gone the manager loads nothing (-1) and unloads nothing.
    explicit CDBufferManager(CDSoundEngine* engine);

    // The path's sound id, loading it first when create is true; -1 when absent or the load failed.
    int bufferForFile(const std::string& path, bool create);
    void releaseBufferForFile(const std::string& path);

private:
    std::unordered_map<std::string, int> m_loadedBuffers;
    std::vector<int> m_freedBuffers;
    tessera::CCWeakPtr<CDSoundEngine> m_soundEngine;
    int m_nextBufferId = 0;
};

}  // namespace TesseraAudio
