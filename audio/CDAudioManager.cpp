/*
 * Keeps one shared audio manager behind a class lock and drives the audio session, the sound
 * engine and two long audio sources from it. The manager is made either directly on the main
 * thread or by a queued operation. That operation's manager is handed back through
 * CDOperationQueue::performOnMainThread, where it starts observing the engine and posts the
 * initialised notification. The mode chooses a session category and whether background music may
 * play. Mute, enable, resign and interruption calls then fan out over the engine and every
 * channel. CDBufferManager maps paths to sound ids and reuses freed ids.
 */
#include "audio/CDAudioManager.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "audio/CDOperationQueue.h"
#include "audio/CDSoundEngine.h"
#include "audio/OpenALLibrary.h"
#include "engine/CCNotificationCenter.h"
#include "engine/base/CCLog.h"

namespace TesseraAudio {

namespace {

// Category names handed to the platform session; setMode and applicationWillResignActive choose
// among these four.
const char* const kCategoryAmbient = "AVAudioSessionCategoryAmbient";
const char* const kCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
const char* const kCategoryPlayback = "AVAudioSessionCategoryPlayback";
const char* const kCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

// The lock guards the shared pointer, the configured mode, whether a mode was configured, and the
// creation state; s_sleep is outside it.
std::mutex s_classLock;
CDAudioManager* s_sharedManager = nullptr;
int s_configuredMode = kAMM_FxPlusMusicIfNoOtherAudio;
bool s_modeConfigured = false;
int s_state = kAMStateUninitialised;
std::function<void(double)> s_sleep;

// Uses the injected sleep when one is set, otherwise blocks the calling thread;
// audioSessionResumed waits through it between activation retries.
void sleepFor(double seconds) {
    if (s_sleep)
        s_sleep(seconds);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

// The public form always takes the main-thread path.
CDAudioManager* CDAudioManager::sharedManager() { return sharedManager(true); }

// Creation and lookup happen under the lock; observing and posting happen after it is released, so
// notification observers that call back into the class do not wait on the non-recursive mutex.
CDAudioManager* CDAudioManager::sharedManager(bool onMainThread) {
    CDAudioManager* manager;
    bool made = false;
    {
        std::lock_guard<std::mutex> lock(s_classLock);
        if (!s_sharedManager) {
            // The configured mode, or kAMM_FxPlusMusicIfNoOtherAudio when neither configure nor
            // initAsynchronously has run.
            s_sharedManager = new CDAudioManager(
                s_modeConfigured ? s_configuredMode : kAMM_FxPlusMusicIfNoOtherAudio, onMainThread);
            s_state = kAMStateInitialised;
            made = true;
            // Kept for the hand-back, which may come after end().
            if (!onMainThread)
                s_sharedManager->retain();
        }
        manager = s_sharedManager;
    }
    if (!onMainThread) {
        if (made)
            CDOperationQueue::performOnMainThread([manager] {
                bool current;
                {
                    std::lock_guard<std::mutex> lock(s_classLock);
                    current = s_sharedManager == manager;
                }
                if (current) {
                    manager->observeEngine();
                    tessera::CCNotificationCenter::sharedNotificationCenter()->postNotification(
                        "kCDN_AudioManagerInitialised");
                }
                manager->release();
            });
        return manager;
    }
    // A manager made in the background and asked for before its hand-back ran observes from now on.
    manager->observeEngine();
    // Only the call that made the manager posts; observeEngine ignores repeat calls, so lookups
    // cost nothing more.
    if (made)
        tessera::CCNotificationCenter::sharedNotificationCenter()->postNotification(
            "kCDN_AudioManagerInitialised");
    return manager;
}

bool CDAudioManager::hasSharedManager() {
    std::lock_guard<std::mutex> lock(s_classLock);
    return s_sharedManager != nullptr;
}

int CDAudioManager::sharedManagerState() {
    std::lock_guard<std::mutex> lock(s_classLock);
    return s_state;
}

// Only a manager made afterwards uses this; an existing shared manager keeps its mode.
void CDAudioManager::configure(int mode) {
    std::lock_guard<std::mutex> lock(s_classLock);
    s_configuredMode = mode;
    s_modeConfigured = true;
}

// Ignored unless the state is 0. A manager already made by sharedManager() leaves it at 2, and
// end() does not reset it.
void CDAudioManager::initAsynchronously(int mode) {
    std::lock_guard<std::mutex> lock(s_classLock);
    if (s_state != kAMStateUninitialised)
        return;
    s_state = kAMStateInitialising;
    s_configuredMode = mode;
    s_modeConfigured = true;
    // The operation calls sharedManager(false); if a manager appeared before it runs, that call
    // just returns it and posts nothing.
    CDOperationQueue::addOperation([] { CDAsynchInitialiser().main(); });
}

void CDAsynchInitialiser::main() { CDAudioManager::sharedManager(false); }

// The pointer is cleared under the lock but released after it, so the manager's destructor never
// runs with the class lock held.
void CDAudioManager::end() {
    CDAudioManager* manager;
    {
        std::lock_guard<std::mutex> lock(s_classLock);
        manager = s_sharedManager;
        s_sharedManager = nullptr;
    }
    if (manager)
        manager->release();
}

// An empty function makes sleepFor fall back to the thread sleep.
void CDAudioManager::setSleepFunction(std::function<void(double)> sleep) { s_sleep = std::move(sleep); }

CDAudioManager::CDAudioManager(int mode) : CDAudioManager(mode, true) {}

// setMode runs first, so the session category is applied before the engine and channels exist.
// Channel 0 is the background-music source with this manager as its delegate; channel 1 is a plain
// source. Off the main thread, observing waits for the hand-back.
CDAudioManager::CDAudioManager(int mode, bool onMainThread) {
    m_mode = mode;
    setMode(mode);
    m_soundEngine.adopt(new CDSoundEngine());
    // Not autoreleased: the pool belongs to the main thread.
    m_audioSourceChannels.adopt(new tessera::CCArray());
    m_audioSourceChannels->initWithCapacity(2);
    tessera::CCRefPtr<CDLongAudioSource> music;
    music.adopt(new CDLongAudioSource());
    music->setBackgroundMusic(true);
    m_audioSourceChannels->addObject(music);
    tessera::CCRefPtr<CDLongAudioSource> second;
    second.adopt(new CDLongAudioSource());
    m_audioSourceChannels->addObject(second);
    // A second reference to channel 0, so the music calls skip the array lookup.
    m_backgroundMusic = music;
    m_backgroundMusic->setDelegate(this);
    if (onMainThread)
        observeEngine();
}

// Registers for kCDN_BadAlContext at most once, since both the constructor and sharedManager may
// call this.
void CDAudioManager::observeEngine() {
    if (m_isObservingEngine)
        return;
    m_isObservingEngine = true;
    tessera::CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(CDAudioManager::badAlContextHandler), "kCDN_BadAlContext", nullptr);
}

// Music is stopped while its player still exists. Every observer is removed, including the
// app-event ones, and the session is deactivated last.
CDAudioManager::~CDAudioManager() {
    stopBackgroundMusic();
    // The music players' sources live in the engine's context: they go first.
    m_backgroundMusic = nullptr;
    m_audioSourceChannels = nullptr;
    m_soundEngine = nullptr;
    tessera::CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    audioSessionSetActive(false);
}

// The default branch covers kAMM_FxPlusMusicIfNoOtherAudio and any unknown value. It asks the
// session about other audio at this moment. Example: mode 2 while another app plays gives Ambient
// with no music; the same call later, with nothing else playing, gives SoloAmbient with music. The
// category is applied even when unchanged.
void CDAudioManager::setMode(int mode) {
    m_mode = mode;
    switch (mode) {
    case kAMM_FxOnly:
        m_audioSessionCategory = kCategoryAmbient;
        m_willPlayBackgroundMusic = false;
        break;
    case kAMM_FxPlusMusic:
        m_audioSessionCategory = kCategorySoloAmbient;
        m_willPlayBackgroundMusic = true;
        break;
    case kAMM_MediaPlayback:
        m_audioSessionCategory = kCategoryPlayback;
        m_willPlayBackgroundMusic = true;
        break;
    case kAMM_PlayAndRecord:
        m_audioSessionCategory = kCategoryPlayAndRecord;
        m_willPlayBackgroundMusic = true;
        break;
    default:
        if (isOtherAudioPlaying()) {
            m_audioSessionCategory = kCategoryAmbient;
            m_willPlayBackgroundMusic = false;
        } else {
            m_audioSessionCategory = kCategorySoloAmbient;
            m_willPlayBackgroundMusic = true;
        }
        break;
    }
    audioSessionSetCategory(m_audioSessionCategory);
}

// m_audioSessionActive changes only when the session accepts, so after a refusal it keeps its last
// value.
bool CDAudioManager::audioSessionSetActive(bool active) {
    if (!CDAudioPlatform::session().setActive(active)) {
        tessera::CCLogTagged(tessera::LogLevel::Warning, "audio", "the audio session refused to become %s",
                             active ? "active" : "inactive");
        return false;
    }
    m_audioSessionActive = active;
    return true;
}

bool CDAudioManager::audioSessionSetCategory(const std::string& category) {
    return CDAudioPlatform::session().setCategory(category);
}

bool CDAudioManager::isOtherAudioPlaying() { return CDAudioPlatform::session().isOtherAudioPlaying(); }

// Judged by an empty route; the built-in session reports "Speaker", so without an installed
// session this is false.
bool CDAudioManager::isDeviceMuted() { return CDAudioPlatform::session().route().empty(); }

bool CDAudioManager::isBackgroundMusicPlaying() { return m_backgroundMusic->isPlaying(); }

// Valid indexes run from 0 to count-1, which is 0 and 1 as built by the constructor; anything else
// logs and returns null.
CDLongAudioSource* CDAudioManager::audioSourceForChannel(int index) {
    if (index < 0 || index >= static_cast<int>(m_audioSourceChannels->count())) {
        tessera::CCLogTagged(tessera::LogLevel::Warning, "audio",
                             "audioSourceForChannel: no channel %d (%u channels)", index,
                             m_audioSourceChannels->count());
        return nullptr;
    }
    return static_cast<CDLongAudioSource*>(
        m_audioSourceChannels->objectAtIndex(static_cast<unsigned>(index)));
}

// Returns the source even when its load produced no player; null means only a bad index.
CDLongAudioSource* CDAudioManager::audioSourceLoad(const std::string& path, int index) {
    CDLongAudioSource* source = audioSourceForChannel(index);
    if (source)
        source->load(path);
    return source;
}

void CDAudioManager::preloadBackgroundMusic(const std::string& path) { m_backgroundMusic->load(path); }

// Loop -1 repeats for ever, 0 plays once. In a mode without music, or while muted, the file is
// loaded and set up but not started.
void CDAudioManager::playBackgroundMusic(const std::string& path, bool loop) {
    m_backgroundMusic->load(path);
    m_backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    if (m_willPlayBackgroundMusic && !m_mute)
        m_backgroundMusic->play();
}

void CDAudioManager::stopBackgroundMusic() { m_backgroundMusic->stop(); }

void CDAudioManager::pauseBackgroundMusic() { m_backgroundMusic->pause(); }

// Only a source left paused, by pause() or by reloading the same file, resumes; a stopped source
// stays stopped.
void CDAudioManager::resumeBackgroundMusic() {
    if (m_willPlayBackgroundMusic && !m_mute && m_backgroundMusic->paused())
        m_backgroundMusic->resume();
}

void CDAudioManager::rewindBackgroundMusic() { m_backgroundMusic->rewind(); }

void CDAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener) {
    m_completionListener = std::move(listener);
}

// Reached through channel 0, the only source whose delegate is this manager, when its player
// finishes its last loop.
void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource*) {
    if (m_completionListener)
        m_completionListener();
}

// Reaches the engine and both channels, not only the music; a repeated value does nothing.
void CDAudioManager::setMute(bool mute) {
    if (mute == m_mute)
        return;
    m_mute = mute;
    m_soundEngine->setMute(mute);
    for (unsigned i = 0; i < m_audioSourceChannels->count(); ++i)
        static_cast<CDLongAudioSource*>(m_audioSourceChannels->objectAtIndex(i))->setMute(mute);
}

void CDAudioManager::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_soundEngine->setEnabled(enabled);
    for (unsigned i = 0; i < m_audioSourceChannels->count(); ++i)
        static_cast<CDLongAudioSource*>(m_audioSourceChannels->objectAtIndex(i))->setEnabled(enabled);
}

// Observers are added once, the first time autoHandle is true. Later calls with false change only
// the behaviour and remove nothing.
void CDAudioManager::setResignBehavior(int behavior, bool autoHandle) {
    if (!m_isObservingAppEvents && autoHandle) {
        auto* centre = tessera::CCNotificationCenter::sharedNotificationCenter();
        centre->addObserver(this, callfuncO_selector(CDAudioManager::onResignActive),
                            "UIApplicationWillResignActiveNotification", nullptr);
        centre->addObserver(this, callfuncO_selector(CDAudioManager::onBecomeActive),
                            "UIApplicationDidBecomeActiveNotification", nullptr);
        centre->addObserver(this, callfuncO_selector(CDAudioManager::onTerminate),
                            "UIApplicationWillTerminateNotification", nullptr);
        m_isObservingAppEvents = true;
    }
    m_resignBehavior = behavior;
}

// The session drops to the ambient category. With kAMRBStopPlay each source records whether it was
// playing, and where, before being stopped, so applicationDidBecomeActive can pick it out.
// kAMRBStop only stops, and kAMRBDoNothing leaves the sources alone.
void CDAudioManager::applicationWillResignActive() {
    m_resigned = true;
    audioSessionSetCategory(kCategoryAmbient);
    for (unsigned i = 0; i < m_audioSourceChannels->count(); ++i) {
        auto* source = static_cast<CDLongAudioSource*>(m_audioSourceChannels->objectAtIndex(i));
        if (m_resignBehavior == kAMRBStopPlay) {
            if (source->isPlaying()) {
                source->setSystemPaused(true);
                source->setSystemPauseLocation(source->audioSourcePlayer()->currentTime());
            } else {
                source->setSystemPaused(false);
            }
            source->stop();
        } else if (m_resignBehavior == kAMRBStop) {
            source->stop();
        }
    }
}

// Acts only after a resign. setMode re-reads the session, which may now forbid music. Sources are
// resumed only under kAMRBStopPlay in a music-playing mode, and only those marked system-paused.
void CDAudioManager::applicationDidBecomeActive() {
    if (!m_resigned)
        return;
    m_resigned = false;
    setMode(m_mode);
    if (m_resignBehavior != kAMRBStopPlay || !m_willPlayBackgroundMusic)
        return;
    for (unsigned i = 0; i < m_audioSourceChannels->count(); ++i) {
        auto* source = static_cast<CDLongAudioSource*>(m_audioSourceChannels->objectAtIndex(i));
        if (source->systemPaused()) {
            source->resume();
            source->setSystemPaused(false);
        }
    }
}

void CDAudioManager::applicationWillTerminate() { stopBackgroundMusic(); }

// Further interruptions are ignored until a resume. The OpenAL context is detached, and alGetError
// takes any error the switch left so a later check does not see it.
void CDAudioManager::audioSessionInterrupted() {
    if (m_interrupted)
        return;
    m_interrupted = true;
    audioSessionSetActive(false);
    if (al().alcGetCurrentContext()) {
        al().alcMakeContextCurrent(nullptr);
        al().alGetError();
    }
}

// Activation gets up to eleven tries with ten waits of 5 seconds, so the caller can block for 50
// seconds. The context is restored whether or not activation succeeded, provided none is current
// and the engine has one.
void CDAudioManager::audioSessionResumed() {
    if (!m_interrupted)
        return;
    m_interrupted = false;
    // The session may refuse activation for a while after an interruption: retry, then give up silently.
    bool active = audioSessionSetActive(true);
    for (int retry = 0; !active && retry < 10; ++retry) {
        sleepFor(5.0);
        active = audioSessionSetActive(true);
    }
    if (!al().alcGetCurrentContext() && m_soundEngine->openALContext()) {
        al().alcMakeContextCurrent(m_soundEngine->openALContext());
        al().alGetError();
    }
}

// A missing context while still interrupted is treated as a resume that never arrived.
void CDAudioManager::badAlContextHandler(tessera::CCObject*) {
    if (m_interrupted && !al().alcGetCurrentContext())
        audioSessionResumed();
}

CDBufferManager::CDBufferManager(CDSoundEngine* engine) : m_soundEngine(engine) {
    m_loadedBuffers.reserve(64);
}

int CDBufferManager::bufferForFile(const std::string& path, bool create) {
    auto it = m_loadedBuffers.find(path);
    if (it != m_loadedBuffers.end())
        return it->second;
    if (!create || !m_soundEngine)
        return -1;
    int soundId;
    if (!m_freedBuffers.empty()) {
        soundId = m_freedBuffers.back();
        m_freedBuffers.pop_back();
    } else {
        soundId = m_nextBufferId++;
    }
    if (m_soundEngine->loadBuffer(soundId, path)) {
        m_loadedBuffers[path] = soundId;
        return soundId;
    }
    m_freedBuffers.push_back(soundId);
    return -1;
}

// Looks up without loading. An unknown path or a vanished engine returns with the map unchanged.
void CDBufferManager::releaseBufferForFile(const std::string& path) {
    const int soundId = bufferForFile(path, false);
    if (soundId == -1 || !m_soundEngine)
        return;
    m_soundEngine->unloadBuffer(soundId);
    m_loadedBuffers.erase(path);
    m_freedBuffers.push_back(soundId);
}

}  // namespace TesseraAudio
