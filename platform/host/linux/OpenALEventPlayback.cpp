/*
 * Plays short sound events on an OpenAL device and context of its own, decoding each event's bytes
 * in memory through libsndfile's virtual I/O. open() creates the context without making it
 * current; makeVoice decodes into one buffer and one source, and the voice methods that touch
 * OpenAL wrap their calls in ContextScope so the thread's previous context comes back afterwards.
 * Each voice owns its buffer and source and deletes them in its destructor inside the same
 * context, so voices have to be destroyed before the playback destroys that context. OpenAL errors
 * are read and cleared after these operations so none leaks into a later check.
 */
#include "platform/host/linux/OpenALEventPlayback.h"

#include <algorithm>
#include <cstring>

#include "audio/CDOpenALDevice.h"
#include "audio/OpenALLibrary.h"
#include "audio/SoundFileLibrary.h"
#include "engine/base/CCLog.h"

namespace tessera::host {

using TesseraAudio::al;

namespace {

// Makes the kit's context current for this thread only, for the scope's life; the process-wide current
// context (the sound engine's) is left alone.
class ContextScope {
public:
    // These thread-context calls affect only the calling thread; while a thread's context is null,
    // that thread falls back to the process-wide current context.
    explicit ContextScope(ALCcontext* context) : m_previous(al().alcGetThreadContext()) {
        al().alcSetThreadContext(context);
    }
    // Restores even a null previous context, which hands the thread back to the process-wide
    // current one.
    ~ContextScope() { al().alcSetThreadContext(m_previous); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* m_previous;
};

// libsndfile reading from bytes in memory.
struct MemoryFile {
    // Points at the caller's bytes, which must outlive every read; in makeVoice they stay alive
    // until sf_close.
    const std::vector<uint8_t>* bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}

// whence follows fseek; a target before the start or past the end returns -1 and leaves the
// position unchanged, e.g. size 100 with SEEK_END and offset 10 gives 110 and fails.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    MemoryFile* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = file->position + offset;
    else if (whence == SEEK_END)
        target = size + offset;
    if (target < 0 || target > size)
        return -1;
    file->position = target;
    return target;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    MemoryFile* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file->bytes->size());
    // Clamped at zero so a read at the end yields 0; e.g. size 100, position 90 and count 32 copy
    // 10 bytes and move the position to 100.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - file->position));
    if (n > 0)
        std::memcpy(out, file->bytes->data() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

// The file is only opened with SFM_READ, so writes report 0 bytes.
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

class OpenALEventVoice : public EventVoice {
public:
    OpenALEventVoice(ALCcontext* context, ALuint buffer, ALuint source, bool loop)
        : m_context(context), m_buffer(buffer), m_source(source), m_loop(loop) {}
    // Stops the source and detaches the buffer before deleting the source and then the buffer,
    // since OpenAL refuses to delete a buffer that is still attached.
    ~OpenALEventVoice() override {
        ContextScope scope(m_context);
        al().alSourceStop(m_source);
        al().alSourcei(m_source, AL_BUFFER, 0);
        al().alDeleteSources(1, &m_source);
        al().alDeleteBuffers(1, &m_buffer);
        al().alGetError();
    }

    // Rewinds so each start plays from the beginning; a voice paused through apply before starting
    // is paused again right after play, so the pause given earlier holds.
    void start() override {
        ContextScope scope(m_context);
        m_started = true;
        al().alSourceRewind(m_source);
        al().alSourcePlay(m_source);
        if (m_paused)
            al().alSourcePause(m_source);
        al().alGetError();
    }

    void stop() override {
        ContextScope scope(m_context);
        m_started = false;
        al().alSourceStop(m_source);
        al().alGetError();
    }

    void apply(float gain, bool paused) override {
        ContextScope scope(m_context);
        al().alSourcef(m_source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
        // Before start only the flag is recorded; start applies it.
        if (paused != m_paused && m_started) {
            ALint state = 0;
            al().alGetSourcei(m_source, AL_SOURCE_STATE, &state);
            if (paused && state == AL_PLAYING)
                al().alSourcePause(m_source);
            else if (!paused && state == AL_PAUSED)
                al().alSourcePlay(m_source);
        }
        m_paused = paused;
        al().alGetError();
    }

    bool finished() override {
        // A looping voice never reports finished, and neither does one not yet started or stopped
        // through stop().
        if (!m_started || m_loop)
            return false;
        ContextScope scope(m_context);
        ALint state = 0;
        al().alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        al().alGetError();
        return state == AL_STOPPED;
    }

private:
    ALCcontext* m_context;
    ALuint m_buffer;
    ALuint m_source;
    bool m_loop;
    bool m_started = false;
    bool m_paused = false;
};

}  // namespace

std::unique_ptr<OpenALEventPlayback> OpenALEventPlayback::open() {
    const TesseraAudio::CDOpenALDevice::Opened opened = TesseraAudio::CDOpenALDevice::open();
    // failureLogged means the device opener already wrote its own line, so a second one is not
    // written.
    if (!opened.device) {
        if (!opened.failureLogged)
            CCLog("sound events: no OpenAL device; sound events stay silent");
        return nullptr;
    }
    // Made, never made current: the kit works in it through ContextScope.
    ALCcontext* context = al().alcCreateContext(opened.device, opened.attributes);
    if (!context) {
        CCLog("sound events: OpenAL refused a context; sound events stay silent");
        // The device is closed here because no playback object exists yet to own it.
        al().alcCloseDevice(opened.device);
        return nullptr;
    }
    std::unique_ptr<OpenALEventPlayback> playback(new OpenALEventPlayback());
    playback->m_device = opened.device;
    playback->m_context = context;
    return playback;
}

OpenALEventPlayback::~OpenALEventPlayback() {
    // A context cannot be destroyed while it is current, so this thread's context is cleared first
    // when it is ours.
    if (al().alcGetThreadContext() == m_context)
        al().alcSetThreadContext(nullptr);
    al().alcDestroyContext(m_context);
    al().alcCloseDevice(m_device);
}

std::unique_ptr<EventVoice> OpenALEventPlayback::makeVoice(const std::string& name,
                                                           const std::vector<uint8_t>& bytes, bool loop) {
    MemoryFile file{&bytes};
    SF_VIRTUAL_IO io{&memoryLength, &memorySeek, &memoryRead, &memoryWrite, &memoryTell};
    SF_INFO info{};
    const TesseraAudio::SoundFileFunctions* sf = TesseraAudio::soundFileFunctions();
    if (!sf) {
        CCLog("sound events: %s cannot be read: no sound file decoder", name.c_str());
        return nullptr;
    }
    SNDFILE* sound = sf->sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sound) {
        CCLog("sound events: %s is no audio file that can be read (%s)", name.c_str(),
              sf->sf_strerror(nullptr));
        return nullptr;
    }
    // Only mono and stereo map to an AL format, and a frame count or rate of zero or less leaves
    // nothing to upload.
    if (info.channels < 1 || info.channels > 2 || info.frames <= 0 || info.samplerate <= 0) {
        CCLog("sound events: %s has %d channels and %lld frames; only mono or stereo sound plays",
              name.c_str(), info.channels, static_cast<long long>(info.frames));
        sf->sf_close(sound);
        return nullptr;
    }
    // Interleaved 16-bit samples: e.g. 44100 frames of stereo take 88200 shorts.
    std::vector<short> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t frames = sf->sf_readf_short(sound, samples.data(), info.frames);
    sf->sf_close(sound);
    // frames is what was actually read and may be fewer than info.frames; the buffer size below
    // uses it, e.g. 1000 stereo frames upload 1000 × 2 × 2 = 4000 bytes.
    if (frames <= 0) {
        CCLog("sound events: %s holds no sound", name.c_str());
        return nullptr;
    }

    ContextScope scope(m_context);
    // Clears any earlier error so the single check after setup reflects only these calls.
    al().alGetError();
    ALuint buffer = 0, source = 0;
    al().alGenBuffers(1, &buffer);
    al().alBufferData(buffer, info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                      static_cast<ALsizei>(frames * info.channels * static_cast<sf_count_t>(sizeof(short))),
                      info.samplerate);
    al().alGenSources(1, &source);
    al().alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Events play as authored, not placed in space.
    al().alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    al().alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Both names are deleted on failure; the voice takes ownership of them only on success.
    if (al().alGetError() != AL_NO_ERROR) {
        CCLog("sound events: OpenAL refused the sound of %s", name.c_str());
        al().alDeleteSources(1, &source);
        al().alDeleteBuffers(1, &buffer);
        al().alGetError();
        return nullptr;
    }
    return std::make_unique<OpenALEventVoice>(m_context, buffer, source, loop);
}

}  // namespace tessera::host
