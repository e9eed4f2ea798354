/*
 * Plays sounds through OpenAL from a fixed pool of sources shared out among source groups, with
 * loaded sounds held in a growable array of buffers indexed by sound id. Construction opens the
 * device and a context, makes the buffers and as many sources as OpenAL allows up to kSourceLimit,
 * and gives them all to one group that defineSourceGroups can split. playSound and
 * soundSourceForSound take a free source of a group by a rotating search and bind the sound's
 * buffer to it. Buffer calls and playSound hold one recursive mutex; an engine that failed to
 * start refuses loading and playing.
 */
#include "audio/CDSoundEngine.h"

#include <cstdlib>
#include <memory>

#include "audio/CDAudioData.h"
#include "audio/CDOperationQueue.h"
#include "audio/CDOpenALDevice.h"
#include "audio/CDSoundSource.h"
#include "audio/CDUtilities.h"
#include "audio/OpenALLibrary.h"
#include "engine/base/CCLog.h"
#include "engine/CCNotificationCenter.h"
#include "engine/base/ccMallocBuffer.h"

namespace TesseraAudio {

namespace {

// Rate handed to the mixer-output-rate extension at each engine start; 44100 unless
// setMixerSampleRate was called before.
float s_mixerSampleRate = 0.0f;
bool s_mixerSampleRateSet = false;
using MixerOutputRateFunction = ALvoid (*)(const ALdouble);
// Looked up by name once per run; null when the OpenAL implementation does not export it, and then
// no rate is set.
MixerOutputRateFunction s_mixerOutputRate = nullptr;
bool s_mixerOutputRateLookedUp = false;

// Refusals of a working engine; an engine without a device logged its one line when it was made.
#define CD_REFUSE(...) tessera::CCLogTagged(tessera::LogLevel::Warning, "audio", __VA_ARGS__)

// Any state other than AL_PLAYING counts as free for a non-interruptible group.
bool sourcePlaying(ALuint source) {
    ALint state = 0;
    al().alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace

CDSoundEngine::CDSoundEngine() {
    m_buffers.reserve(kFirstBufferTotal);
    bool failureLogged = false;
    if (!initOpenAL(&failureLogged)) {
        m_functioning = false;
        // CDOpenALDevice::open has already logged a missing device once for the run; this line
        // covers a failed context or an open that logged nothing.
        if (!failureLogged)
            tessera::CCLog("audio: no OpenAL device or context: sound effects stay silent");
        return;
    }
    // initOpenAL has made the sources, so m_sourceTotal is known before this single group takes
    // all of them.
    const int all[1] = {m_sourceTotal};
    setUpSourceGroups(all, 1);
    m_functioning = true;
    // Read before any mute, so unmuting returns to the listener gain OpenAL started with.
    m_preMuteGain = masterGain();
    m_mute = false;
    m_enabled = true;
    testGetGain();
}

void CDSoundEngine::setMixerSampleRate(float rate) {
    s_mixerSampleRate = rate;
    s_mixerSampleRateSet = true;
}

bool CDSoundEngine::initOpenAL(bool* failureLogged) {
    m_context = nullptr;
    if (!s_mixerSampleRateSet)
        s_mixerSampleRate = 44100.0f;
    if (!s_mixerOutputRateLookedUp) {
        s_mixerOutputRate = reinterpret_cast<MixerOutputRateFunction>(
            al().alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
        s_mixerOutputRateLookedUp = true;
    }
    if (s_mixerOutputRate)
        s_mixerOutputRate(s_mixerSampleRate);

    // The device may be a test's loopback device, with its own context attributes.
    const CDOpenALDevice::Opened opened = CDOpenALDevice::open();
    *failureLogged = opened.failureLogged;
    if (!opened.device)
        return false;
    m_context = al().alcCreateContext(opened.device, opened.attributes);
    // A device without a context is closed here, so a failed start leaves nothing open.
    if (!m_context) {
        al().alcCloseDevice(opened.device);
        return false;
    }
    al().alcMakeContextCurrent(m_context);
    m_buffers.resize(kFirstBufferTotal);
    // Inclusive range: slots 0 to kFirstBufferTotal − 1.
    generateBuffers(0, kFirstBufferTotal - 1);
    generateSources();
    // Clears any error left by set-up so later checks see only their own calls.
    al().alGetError();
    return true;
}

void CDSoundEngine::generateBuffers(int startIndex, int endIndex) {
    // The error is cleared first and read right after each generation, so one failure marks only
    // its own slot as failed.
    al().alGetError();
    for (int i = startIndex; i <= endIndex; ++i) {
        BufferInfo& info = m_buffers[static_cast<size_t>(i)];
        al().alGenBuffers(1, &info.bufferId);
        info.bufferData = nullptr;
        info.bufferState = al().alGetError() == AL_NO_ERROR ? kBufferEmpty : kBufferFailed;
    }
}

void CDSoundEngine::generateSources() {
    m_sourceTotal = 0;
    al().alGetError();
    // Stops at kSourceLimit or at the first source OpenAL refuses, so m_sourceTotal may be lower
    // than the limit; the rest are marked unusable.
    while (m_sourceTotal < kSourceLimit) {
        SourceInfo& info = m_sources[m_sourceTotal];
        al().alGenSources(1, &info.sourceId);
        if (al().alGetError() != AL_NO_ERROR)
            break;
        al().alSourcei(info.sourceId, AL_BUFFER, 0);
        if (al().alGetError() != AL_NO_ERROR)
            break;
        info.usable = true;
        ++m_sourceTotal;
    }
    for (int i = m_sourceTotal; i < kSourceLimit; ++i)
        m_sources[i].usable = false;
}

void CDSoundEngine::testGetGain() {
    if (m_sourceTotal < 1)
        return;
    const ALuint source = m_sources[0].sourceId;
    al().alSourcef(source, AL_GAIN, 0.0f);
    al().alSourcef(source, AL_GAIN, 0.7f);
    float gain = 0.0f;
    al().alGetSourcef(source, AL_GAIN, &gain);
    // Exact float comparison: true only when the implementation hands back the very 0.7 that was
    // set after the 0.
    m_getGainWorks = gain == 0.7f;
}

// Each status packs a source index shifted left one bit, with the lock flag in bit 0. Counts {2,
// 3} give group 0 statuses 0, 2 (sources 0 and 1) and group 1 statuses 4, 6, 8 (sources 2 to 4); a
// negative count gives an empty group. Indices are not checked against m_sourceTotal here; the
// users skip those beyond it.
bool CDSoundEngine::setUpSourceGroups(const int* counts, int total) {
    if (total < 0) {
        CD_REFUSE("source groups: a count of %d groups refused", total);
        return false;
    }
    std::vector<SourceGroup> groups(static_cast<size_t>(total));
    int first = 0;
    for (int i = 0; i < total; ++i) {
        SourceGroup& group = groups[static_cast<size_t>(i)];
        group.totalSources = counts[i] > 0 ? counts[i] : 0;
        group.sourceStatuses.resize(static_cast<size_t>(group.totalSources));
        for (int j = 0; j < group.totalSources; ++j)
            group.sourceStatuses[static_cast<size_t>(j)] = (first + j) << 1;
        first += group.totalSources;
    }
    m_sourceGroups = std::move(groups);
    return true;
}

void CDSoundEngine::redefineSourceGroups(const int* counts, int total) {
    // Sounds stop before the old groups and their lock bits go, so no source keeps playing for a
    // group that no longer exists.
    if (!m_sourceGroups.empty()) {
        stopAllSounds();
        freeSourceGroups();
    }
    setUpSourceGroups(counts, total);
}

void CDSoundEngine::defineSourceGroups(const int* counts, int total) { redefineSourceGroups(counts, total); }

void CDSoundEngine::defineSourceGroups(const std::vector<int>& counts) {
    redefineSourceGroups(counts.data(), static_cast<int>(counts.size()));
}

void CDSoundEngine::freeSourceGroups() { m_sourceGroups.clear(); }

int CDSoundEngine::getSourceIndexForSourceGroup(int sourceGroupId) {
    if (!validGroup(sourceGroupId))
        return static_cast<int>(CD_NO_FREE_SOURCE);
    SourceGroup& group = m_sourceGroups[static_cast<size_t>(sourceGroupId)];
    if (group.totalSources == 0)
        return static_cast<int>(CD_NO_FREE_SOURCE);
    // A rotating search: each source of the group is looked at once, starting after the last one taken.
    group.currentIndex = group.startIndex;
    do {
        const int status = group.sourceStatuses[static_cast<size_t>(group.currentIndex)];
        const int index = status >> 1;
        // Taken when unlocked, within the sources OpenAL gave, and, for a non-interruptible group,
        // not playing; an interruptible group may take a playing source, which playSound then
        // stops.
        bool take = (status & 1) == 0 && index < m_sourceTotal;
        if (take && group.nonInterruptible)
            take = !sourcePlaying(m_sources[index].sourceId);
        if (take) {
            group.startIndex = group.currentIndex + 1 >= group.totalSources ? 0 : group.currentIndex + 1;
            return index;
        }
        group.currentIndex = group.currentIndex + 1 >= group.totalSources ? 0 : group.currentIndex + 1;
    } while (group.currentIndex != group.startIndex);
    return static_cast<int>(CD_NO_FREE_SOURCE);
}

// Changes only the first status naming the index, across all groups; setUpSourceGroups gives each
// source to one group.
void CDSoundEngine::lockSource(int sourceIndex, bool lock) {
    for (SourceGroup& group : m_sourceGroups)
        for (int& status : group.sourceStatuses)
            if ((status >> 1) == sourceIndex) {
                status = lock ? (status | 1) : (status & ~1);
                return;
            }
}

bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath) {
    const std::string full = CDUtilities::fullPathFromRelativePath(filePath);
    if (full.empty()) {
        CD_REFUSE("loadBuffer: no file named for sound %d", soundId);
        return false;
    }
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei rate = 0;
    // The decoded samples are freed when this returns, after alBufferData has copied them; a null
    // decode reaches loadBufferFromData, which marks the slot failed.
    const std::unique_ptr<void, tessera::ccFreeDeleter> data(
        CDGetOpenALAudioData(full, &size, &format, &rate));
    return loadBufferFromData(soundId, data.get(), format, size, rate);
}

void CDSoundEngine::loadBuffersAsynchronously(std::vector<CDBufferLoadRequest> loadRequests) {
    // The progress reset and the operation's start happen under m_asynchLoadLock; the lambda's
    // copy of the shared pointer keeps the loader alive while its thread runs.
    std::lock_guard<std::mutex> lock(m_asynchLoadLock);
    m_asynchLoadProgress = 0.0f;
    auto loader = std::make_shared<CDAsynchBufferLoader>(std::move(loadRequests), this);
    CDOperationQueue::addOperation([loader] { loader->main(); });
}

int CDSoundEngine::bufferTotal() const {
    // Recursive mutex: the buffer methods below already hold it when they call this.
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    return static_cast<int>(m_buffers.size());
}

bool CDSoundEngine::loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size,
                                       ALsizei freq) {
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    if (!m_functioning)
        return false;
    if (soundId < 0) {
        CD_REFUSE("loadBuffer: sound id %d refused: ids start at 0", soundId);
        return false;
    }
    // Growth is rounded up to whole increments: with 10 buffers and sound 12, missing is 3 and the
    // array grows by one kBufferIncrement when that is 3 or more.
    if (soundId >= bufferTotal()) {
        const int missing = soundId - bufferTotal() + 1;
        const int increment = (missing + kBufferIncrement - 1) / kBufferIncrement * kBufferIncrement;
        if (!resizeBuffers(increment))
            return false;
    }
    BufferInfo& info = m_buffers[static_cast<size_t>(soundId)];
    // Checked after growing, so a null decode still leaves the id in range, with its slot marked
    // failed.
    if (!soundData) {
        info.bufferState = kBufferFailed;
        return false;
    }
    // A slot that holds a sound or failed to load gets a fresh buffer before new samples go in.
    if (info.bufferState != kBufferEmpty && !unloadBuffer(soundId))
        return false;
    al().alBufferData(info.bufferId, format, soundData, size, freq);
    m_lastErrorCode = al().alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        CD_REFUSE("OpenAL refused the samples of sound %d (error 0x%04X)", soundId, m_lastErrorCode.load());
        info.bufferState = kBufferFailed;
        return false;
    }
    info.format = format;
    info.sizeInBytes = size;
    info.frequencyInHertz = freq;
    info.bufferState = kBufferLoaded;
    return true;
}

bool CDSoundEngine::resizeBuffers(int increment) {
    // loadBufferFromData calls this under its lock; if the array cannot grow, its size is
    // unchanged and no buffers are generated.
    const int old = bufferTotal();
    try {
        m_buffers.resize(static_cast<size_t>(old + increment));
    } catch (const std::bad_alloc&) {
        CD_REFUSE("no memory for %d more sound buffers", increment);
        return false;
    }
    generateBuffers(old, old + increment - 1);
    return true;
}

bool CDSoundEngine::unloadBuffer(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    if (soundId < 0 || soundId >= bufferTotal()) {
        if (m_functioning)
            CD_REFUSE("unloadBuffer: no sound %d (%d buffers)", soundId, bufferTotal());
        return false;
    }
    BufferInfo& info = m_buffers[static_cast<size_t>(soundId)];
    // Every source still bound to this buffer is stopped and unbound first; attachedBufferId is
    // cleared only when unbinding succeeds.
    for (int i = 0; i < m_sourceTotal; ++i) {
        SourceInfo& source = m_sources[i];
        if (source.attachedBufferId != info.bufferId)
            continue;
        al().alSourceStop(source.sourceId);
        m_lastErrorCode = al().alGetError();
        al().alSourcei(source.sourceId, AL_BUFFER, 0);
        m_lastErrorCode = al().alGetError();
        if (m_lastErrorCode == AL_NO_ERROR)
            source.attachedBufferId = 0;
    }
    al().alDeleteBuffers(1, &info.bufferId);
    m_lastErrorCode = al().alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        CD_REFUSE("OpenAL could not free the buffer of sound %d (error 0x%04X)", soundId,
                  m_lastErrorCode.load());
        info.bufferState = kBufferFailed;
        return false;
    }
    // The slot gets a new buffer name at once, so the sound id stays usable for the next load.
    al().alGenBuffers(1, &info.bufferId);
    m_lastErrorCode = al().alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        CD_REFUSE("OpenAL could not make a new buffer for sound %d (error 0x%04X)", soundId,
                  m_lastErrorCode.load());
        info.bufferState = kBufferFailed;
        return false;
    }
    info.bufferState = kBufferEmpty;
    return true;
}

bool CDSoundEngine::validateBufferId(int soundId) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    return soundId >= 0 && soundId < bufferTotal() &&
           m_buffers[static_cast<size_t>(soundId)].bufferState == kBufferLoaded;
}

float CDSoundEngine::bufferDurationInSeconds(int soundId) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    // -1 marks an id out of range or not loaded; the size and frequency getters do the same.
    if (!validateBufferId(soundId))
        return -1.0f;
    const BufferInfo& info = m_buffers[static_cast<size_t>(soundId)];
    // The factor is the inverse of bytes per frame: mono 8-bit 1, mono 16-bit and stereo 8-bit 2,
    // stereo 16-bit 4. 88200 bytes of stereo 16-bit at 22050 Hz give 0.25 × 4 = 1 second; any
    // other format gives 0.
    float factor = 0.0f;
    switch (info.format) {
    case AL_FORMAT_MONO8:
        factor = 1.0f;
        break;
    case AL_FORMAT_MONO16:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO8:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    return factor * (static_cast<float>(info.sizeInBytes) / static_cast<float>(info.frequencyInHertz));
}

ALsizei CDSoundEngine::bufferSizeInBytes(int soundId) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    return validateBufferId(soundId) ? m_buffers[static_cast<size_t>(soundId)].sizeInBytes : -1;
}

ALsizei CDSoundEngine::bufferFrequencyInHertz(int soundId) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    return validateBufferId(soundId) ? m_buffers[static_cast<size_t>(soundId)].frequencyInHertz : -1;
}

ALuint CDSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain,
                                bool loop) {
    // Returns the OpenAL source id on success; CD_NO_PLAY when the engine is off or disabled, the
    // sound is not loaded or the group's flag is set; CD_NO_FREE_SOURCE for a bad group, no free
    // source or an OpenAL error.
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    if (!m_functioning || !m_enabled)
        return CD_NO_PLAY;
    if (!validateBufferId(soundId)) {
        CD_REFUSE("playSound: sound %d is not loaded", soundId);
        return CD_NO_PLAY;
    }
    if (!validGroup(sourceGroupId)) {
        CD_REFUSE("playSound: no source group %d (%zu groups)", sourceGroupId, m_sourceGroups.size());
        return CD_NO_FREE_SOURCE;
    }
    // A group with this flag set plays nothing; setSourceGroupEnabled stops the group's sources
    // when it sets the flag.
    if (m_sourceGroups[static_cast<size_t>(sourceGroupId)].enabled)
        return CD_NO_PLAY;
    const int index = getSourceIndexForSourceGroup(sourceGroupId);
    if (index == static_cast<int>(CD_NO_FREE_SOURCE))
        return CD_NO_FREE_SOURCE;
    SourceInfo& source = m_sources[index];
    const ALuint buffer = m_buffers[static_cast<size_t>(soundId)].bufferId;
    al().alGetError();
    // OpenAL refuses a new AL_BUFFER on a playing source, so a taken source still playing is
    // stopped first.
    if (sourcePlaying(source.sourceId))
        al().alSourceStop(source.sourceId);
    al().alSourcei(source.sourceId, AL_BUFFER, static_cast<ALint>(buffer));
    al().alSourcef(source.sourceId, AL_PITCH, pitch);
    al().alSourcei(source.sourceId, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    al().alSourcef(source.sourceId, AL_GAIN, gain);
    // Pan becomes the x coordinate of the source's position, with y and z at 0.
    al().alSource3f(source.sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    // Errors from the setters are dropped so the check below sees only alSourcePlay's.
    al().alGetError();
    al().alSourcePlay(source.sourceId);
    m_lastErrorCode = al().alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        CD_REFUSE("OpenAL could not play sound %d (error 0x%04X)", soundId, m_lastErrorCode.load());
        // An error with no current context is announced with kCDN_BadAlContext for listeners to
        // act on.
        if (!al().alcGetCurrentContext())
            tessera::CCNotificationCenter::sharedNotificationCenter()->postNotification("kCDN_BadAlContext");
        return CD_NO_FREE_SOURCE;
    }
    // Recorded so unloadBuffer can find and unbind the sources still using this buffer.
    source.attachedBufferId = buffer;
    return source.sourceId;
}

void CDSoundEngine::stopSound(ALuint sourceId) {
    if (!m_functioning)
        return;
    al().alSourceStop(sourceId);
    al().alGetError();
}

void CDSoundEngine::pauseSound(ALuint sourceId) {
    if (!m_functioning)
        return;
    al().alSourcePause(sourceId);
    al().alGetError();
}

void CDSoundEngine::resumeSound(ALuint sourceId) {
    if (!m_functioning)
        return;
    ALint state = 0;
    al().alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Only a paused source restarts; one that stopped or finished stays quiet.
    if (state == AL_PAUSED)
        al().alSourcePlay(sourceId);
    al().alGetError();
}

void CDSoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!m_functioning || !validGroup(sourceGroupId))
        return;
    for (int status : m_sourceGroups[static_cast<size_t>(sourceGroupId)].sourceStatuses)
        if ((status >> 1) < m_sourceTotal)
            al().alSourceStop(m_sources[status >> 1].sourceId);
    al().alGetError();
}

void CDSoundEngine::stopAllSounds() {
    for (int i = 0; i < m_sourceTotal; ++i)
        al().alSourceStop(m_sources[i].sourceId);
    al().alGetError();
}

void CDSoundEngine::pauseAllSounds() {
    for (int i = 0; i < m_sourceTotal; ++i)
        pauseSound(m_sources[i].sourceId);
    al().alGetError();
}

void CDSoundEngine::resumeAllSounds() {
    for (int i = 0; i < m_sourceTotal; ++i)
        resumeSound(m_sources[i].sourceId);
    al().alGetError();
}

void CDSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible) {
    if (validGroup(sourceGroupId))
        m_sourceGroups[static_cast<size_t>(sourceGroupId)].nonInterruptible = isNonInterruptible;
}

void CDSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled) {
    if (!validGroup(sourceGroupId))
        return;
    m_sourceGroups[static_cast<size_t>(sourceGroupId)].enabled = enabled;
    if (enabled)
        stopSourceGroup(sourceGroupId);
}

bool CDSoundEngine::sourceGroupEnabled(int sourceGroupId) const {
    return validGroup(sourceGroupId) && m_sourceGroups[static_cast<size_t>(sourceGroupId)].enabled;
}

float CDSoundEngine::masterGain() const {
    // While muted the listener gain is 0, so the gain to restore is reported instead.
    if (m_mute)
        return m_preMuteGain;
    float gain = 0.0f;
    al().alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void CDSoundEngine::setMasterGain(float gain) {
    // While muted a new gain is only remembered; unmuting applies it.
    if (m_mute)
        m_preMuteGain = gain;
    else
        al().alListenerf(AL_GAIN, gain);
}

void CDSoundEngine::setMute(bool mute) {
    if (mute == m_mute)
        return;
    if (mute) {
        // Saved from the listener so the same gain comes back on unmute.
        al().alGetListenerf(AL_GAIN, &m_preMuteGain);
        m_mute = true;
        al().alListenerf(AL_GAIN, 0.0f);
    } else {
        // The flag clears first so setMasterGain writes to the listener instead of just storing
        // the gain.
        m_mute = false;
        setMasterGain(m_preMuteGain);
    }
}

void CDSoundEngine::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Disabling stops everything; playSound refuses while disabled.
    if (!enabled)
        stopAllSounds();
}

CDSoundSource* CDSoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
    if (!m_functioning)
        return nullptr;
    if (!validGroup(sourceGroupId)) {
        CD_REFUSE("soundSourceForSound: no source group %d (%zu groups)", sourceGroupId,
                  m_sourceGroups.size());
        return nullptr;
    }
    const int index = getSourceIndexForSourceGroup(sourceGroupId);
    if (index == static_cast<int>(CD_NO_FREE_SOURCE))
        return nullptr;
    auto* source = new CDSoundSource(m_sources[index].sourceId, index, this);
    // Locked so the group's rotating search skips this source until soundSourcePreRelease unlocks
    // it.
    lockSource(index, true);
    if (!soundSourceAttachToBuffer(source, soundId)) {
        source->release();
        return nullptr;
    }
    // A handed-out source starts from pitch 1, pan 0, gain 1 and no looping, whatever its previous
    // user left.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    source->autorelease();
    return source;
}

bool CDSoundEngine::soundSourceAttachToBuffer(CDSoundSource* source, int soundId) {
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    if (soundId < 0 || soundId >= bufferTotal()) {
        CD_REFUSE("soundSourceAttachToBuffer: no sound %d (%d buffers)", soundId, bufferTotal());
        return false;
    }
    // Stopped before rebinding, for the same reason as in playSound.
    if (sourcePlaying(source->sourceId()))
        al().alSourceStop(source->sourceId());
    al().alGetError();
    const ALuint buffer = m_buffers[static_cast<size_t>(soundId)].bufferId;
    al().alSourcei(source->sourceId(), AL_BUFFER, static_cast<ALint>(buffer));
    m_lastErrorCode = al().alGetError();
    if (m_lastErrorCode != AL_NO_ERROR) {
        CD_REFUSE("OpenAL could not give sound %d to a source (error 0x%04X)", soundId,
                  m_lastErrorCode.load());
        return false;
    }
    // Both the engine's table and the source record the sound, so unloadBuffer can unbind it and
    // the source knows what it plays.
    m_sources[source->sourceIndex()].attachedBufferId = buffer;
    source->m_soundId = soundId;
    return true;
}

// Clears the lock bit so the group's search can take the source again.
void CDSoundEngine::soundSourcePreRelease(CDSoundSource* source) { lockSource(source->sourceIndex(), false); }

CDSoundEngine::~CDSoundEngine() {
    if (!m_context)
        return;
    // Sources and buffers belong to the engine's context, which an interruption may have left uncurrent.
    if (al().alcGetCurrentContext() != m_context)
        al().alcMakeContextCurrent(m_context);
    stopAllSounds();
    freeSourceGroups();
    // Each source is unbound before its deletion and before the buffers go, since OpenAL does not
    // delete a buffer still attached to a source.
    for (int i = 0; i < m_sourceTotal; ++i) {
        al().alSourcei(m_sources[i].sourceId, AL_BUFFER, 0);
        al().alDeleteSources(1, &m_sources[i].sourceId);
        m_lastErrorCode = al().alGetError();
    }
    for (BufferInfo& info : m_buffers)
        al().alDeleteBuffers(1, &info.bufferId);
    al().alGetError();
    // The device is read from the context before the context is destroyed, as it cannot be asked
    // afterwards.
    ALCdevice* device = al().alcGetContextsDevice(m_context);
    al().alcMakeContextCurrent(nullptr);
    al().alcDestroyContext(m_context);
    if (device)
        al().alcCloseDevice(device);
}

}  // namespace TesseraAudio
