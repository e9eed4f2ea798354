#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "audio/CDAsynchBufferLoader.h"
#include "engine/base/CCObject.h"

namespace TesseraAudio {

class CDSoundSource;

// Failure values of playSound: the engine does not play at all / no usable source, or the play failed.
constexpr ALuint CD_NO_PLAY = 0x0FEEDBAB;
constexpr ALuint CD_NO_FREE_SOURCE = 0x0FEEDFAC;

// Sound effects over OpenAL: one device and context, up to 32 sources divided into source groups, and a
// table of buffers indexed by sound id (64 records, growing by 16). A sound id is an index into that table;
// a played sound is named by its OpenAL source name. Main thread only, except buffer loading, which may run
// on a loader's thread (loadBuffersAsynchronously): the buffer table and the sources' attached buffers are
// used under the buffer-load lock, and the properties read there are atomic.
class CDSoundEngine : public tessera::CCObject {
public:
    static constexpr int kSourceLimit = 32;
    static constexpr int kFirstBufferTotal = 64;
    static constexpr int kBufferIncrement = 16;

    enum BufferState { kBufferEmpty = 0, kBufferLoaded = 1, kBufferFailed = 2 };
    struct BufferInfo {
        ALuint bufferId = 0;
        int bufferState = kBufferEmpty;
        void* bufferData = nullptr;  // always null: OpenAL copies the data
        ALenum format = 0;
        ALsizei sizeInBytes = 0;
        ALsizei frequencyInHertz = 0;
    };
    struct SourceInfo {
        bool usable = false;
        ALuint sourceId = 0;
        ALuint attachedBufferId = 0;
    };
    struct SourceGroup {
        int startIndex = 0;
        int currentIndex = 0;
        int totalSources = 0;
        bool enabled = false;  // the blocked flag: while true the group plays nothing
        bool nonInterruptible = false;
        std::vector<int> sourceStatuses;  // source index << 1, bit 0 set while a CDSoundSource holds it
    };

    // Starts OpenAL (through CDOpenALDevice); functioning() tells whether that worked.
    CDSoundEngine();
    ~CDSoundEngine() override;

    // The mixer output rate used by the next engine start (where the platform has the extension).
    static void setMixerSampleRate(float rate);

    bool loadBuffer(int soundId, const std::string& filePath);
    bool loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size, ALsizei freq);
    // Loads the files on a thread of their own, in order; asynchLoadProgress goes from 0 to 1, and
    // "kCDN_AsynchLoadComplete" is posted on the main thread (at the frame driver's next drain) once they are
    // all done, also when there are none. The engine stays alive until then.
    void loadBuffersAsynchronously(std::vector<CDBufferLoadRequest> loadRequests);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId) const;
    float bufferDurationInSeconds(int soundId) const;
    ALsizei bufferSizeInBytes(int soundId) const;
    ALsizei bufferFrequencyInHertz(int soundId) const;

    // The OpenAL source name playing the sound, or CD_NO_PLAY / CD_NO_FREE_SOURCE.
    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopSourceGroup(int sourceGroupId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();

    // A sound source holding a source of the group (locked until it is released), autoreleased; null when
    // none can be had.
    CDSoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    // Source groups: counts of consecutive sources, in definition order.
    void defineSourceGroups(const std::vector<int>& counts);
    void defineSourceGroups(const int* counts, int total);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // true blocks the group (and stops it), false releases it.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    // The group's blocked flag; false for an id outside the table.
    bool sourceGroupEnabled(int sourceGroupId) const;

    float masterGain() const;
    void setMasterGain(float gain);
    bool mute() const { return m_mute; }
    void setMute(bool mute);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    ALCcontext* openALContext() const { return m_context; }
    ALenum lastErrorCode() const { return m_lastErrorCode; }
    bool functioning() const { return m_functioning; }
    float asynchLoadProgress() const { return m_asynchLoadProgress; }
    void setAsynchLoadProgress(float progress) { m_asynchLoadProgress = progress; }
    bool getGainWorks() const { return m_getGainWorks; }
    int sourceTotal() const { return m_sourceTotal; }
    unsigned sourceGroupTotal() const { return static_cast<unsigned>(m_sourceGroups.size()); }
    int bufferTotal() const;
    // The record itself: only while no background load runs.
    const BufferInfo& bufferInfo(int soundId) const { return m_buffers[static_cast<size_t>(soundId)]; }
    const SourceGroup& sourceGroup(int sourceGroupId) const {
        return m_sourceGroups[static_cast<size_t>(sourceGroupId)];
    }

    // Used by CDSoundSource.
    bool soundSourceAttachToBuffer(CDSoundSource* source, int soundId);
    void soundSourcePreRelease(CDSoundSource* source);

private:
    // failureLogged: the opener has already said that there is no device.
    bool initOpenAL(bool* failureLogged);
    void generateSources();
    void generateBuffers(int startIndex, int endIndex);
    bool resizeBuffers(int increment);
    bool setUpSourceGroups(const int* counts, int total);
    void redefineSourceGroups(const int* counts, int total);
    void freeSourceGroups();
    int getSourceIndexForSourceGroup(int sourceGroupId);
    void lockSource(int sourceIndex, bool lock);
    void testGetGain();
    bool validGroup(int sourceGroupId) const {
        return sourceGroupId >= 0 && sourceGroupId < static_cast<int>(m_sourceGroups.size());
    }

    std::vector<BufferInfo> m_buffers;
    SourceInfo m_sources[kSourceLimit];
    std::vector<SourceGroup> m_sourceGroups;
    ALCcontext* m_context = nullptr;
    float m_preMuteGain = 1.0f;
    // Recursive: a load unloads the record it refills, and plays look buffers up under it too.
    mutable std::recursive_mutex m_mutexBufferLoad;
    std::mutex m_asynchLoadLock;
    bool m_mute = false;
    bool m_enabled = false;
    std::atomic<ALenum> m_lastErrorCode{AL_NO_ERROR};
    std::atomic<bool> m_functioning{false};
    std::atomic<float> m_asynchLoadProgress{0.0f};
    std::atomic<bool> m_getGainWorks{false};
    std::atomic<int> m_sourceTotal{0};
};

}  // namespace TesseraAudio
