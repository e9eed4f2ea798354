/*
 * Wraps one OpenAL source held for a caller: each setter and getter calls OpenAL on the held
 * source name and stores alGetError's result in m_lastError, which play, stop, pause and rewind
 * turn into their results. Mute is kept here: muting saves the current gain and sets the OpenAL
 * gain to 0, while muted setGain and gain only touch the saved value, and unmuting writes it back.
 * The engine is reached through a weak pointer, so attaching a buffer, the duration and the
 * release notice do nothing once it is gone. Disabling stops the source, and play refuses until it
 * is enabled again.
 */
#include "audio/CDSoundSource.h"

#include "audio/CDSoundEngine.h"
#include "audio/OpenALLibrary.h"
#include "engine/base/CCLog.h"
#include "engine/CCNotificationCenter.h"

namespace TesseraAudio {

CDSoundSource::CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine)
    : m_sourceId(sourceId), m_sourceIndex(sourceIndex), m_engine(engine) {
    // m_mute is still false here, so this reads the source's real gain from OpenAL, and an unmute
    // before any setGain restores that value.
    m_preMuteGain = gain();
}

CDSoundSource::~CDSoundSource() {
    // Lets the engine take back the source it locked for this object, so its group can hand it to
    // plays again.
    if (m_engine)
        m_engine->soundSourcePreRelease(this);
}

void CDSoundSource::setPitch(float pitch) {
    al().alSourcef(m_sourceId, AL_PITCH, pitch);
    readError();
}

void CDSoundSource::setLooping(bool looping) {
    al().alSourcei(m_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    readError();
}

void CDSoundSource::setPan(float pan) {
    // Pan is the source's x position, with y and z held at 0; pan() reads back only that x value.
    al().alSource3f(m_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    readError();
}

void CDSoundSource::setGain(float gain) {
    // While muted the new gain is only remembered; setMute(false) sends it to OpenAL.
    if (m_mute) {
        m_preMuteGain = gain;
        return;
    }
    al().alSourcef(m_sourceId, AL_GAIN, gain);
    readError();
}

float CDSoundSource::pitch() {
    float value = 0.0f;
    al().alGetSourcef(m_sourceId, AL_PITCH, &value);
    readError();
    return value;
}

float CDSoundSource::pan() {
    float position[3] = {0.0f, 0.0f, 0.0f};
    al().alGetSourcefv(m_sourceId, AL_POSITION, position);
    readError();
    return position[0];
}

float CDSoundSource::gain() {
    if (m_mute)
        return m_preMuteGain;
    float value = 0.0f;
    al().alGetSourcef(m_sourceId, AL_GAIN, &value);
    readError();
    return value;
}

bool CDSoundSource::looping() {
    float value = 0.0f;
    al().alGetSourcef(m_sourceId, AL_LOOPING, &value);
    readError();
    return static_cast<int>(value) != 0;
}

bool CDSoundSource::isPlaying() {
    ALint state = 0;
    al().alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    readError();
    return state == AL_PLAYING;
}

void CDSoundSource::setSoundId(int soundId) {
    if (m_engine)
        m_engine->soundSourceAttachToBuffer(this, soundId);
}

float CDSoundSource::durationInSeconds() {
    return m_engine ? m_engine->bufferDurationInSeconds(m_soundId) : 0.0f;
}

bool CDSoundSource::play() {
    if (!m_enabled)
        return false;
    al().alSourcePlay(m_sourceId);
    readError();
    if (m_lastError == AL_NO_ERROR)
        return true;
    tessera::CCLogTagged(tessera::LogLevel::Warning, "audio",
                         "OpenAL could not play source %u (error 0x%04X)", m_sourceId, m_lastError);
    // A failed play with no current OpenAL context posts kCDN_BadAlContext; the result is false
    // either way.
    if (!al().alcGetCurrentContext())
        tessera::CCNotificationCenter::sharedNotificationCenter()->postNotification("kCDN_BadAlContext");
    return false;
}

bool CDSoundSource::stop() {
    al().alSourceStop(m_sourceId);
    readError();
    return m_lastError == AL_NO_ERROR;
}

bool CDSoundSource::pause() {
    al().alSourcePause(m_sourceId);
    readError();
    return m_lastError == AL_NO_ERROR;
}

bool CDSoundSource::rewind() {
    al().alSourceRewind(m_sourceId);
    readError();
    return m_lastError == AL_NO_ERROR;
}

void CDSoundSource::setMute(bool mute) {
    if (mute == m_mute)
        return;
    if (mute) {
        // Read before m_mute is set, so gain() asks OpenAL rather than returning the saved value.
        m_preMuteGain = gain();
        al().alSourcef(m_sourceId, AL_GAIN, 0.0f);
        readError();
        m_mute = true;
    } else {
        // Cleared before setGain, because while m_mute is true setGain would only store the value
        // and the source would stay silent.
        m_mute = false;
        setGain(m_preMuteGain);
    }
}

void CDSoundSource::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Disabling stops the source; enabling again does not restart it.
    if (!enabled)
        stop();
}

}  // namespace TesseraAudio
