#pragma once

#include "audio/CDAudioInterruptTargetGroup.h"
#include "audio/OpenALLibrary.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace TesseraAudio {

class CDSoundEngine;

// One OpenAL source held for its caller: the engine locks the source in its group while this object lives,
// so plays never take it. Does not retain the engine: once the engine is gone, what needs it does nothing
// (the duration reads 0). Main thread only.
class CDSoundSource : public tessera::CCObject, public CDAudioInterruptProtocol {
public:
    CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine);
    ~CDSoundSource() override;

    float pitch();
    void setPitch(float pitch);
    float gain();
    void setGain(float gain);
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);
    bool isPlaying();
    int soundId() const { return m_soundId; }
    // Attaches the engine's buffer of that sound id.
    void setSoundId(int soundId);
    float durationInSeconds();
    ALenum lastError() const { return m_lastError; }

    // Each true when OpenAL reported no error; play is also false while disabled.
    bool play();
    bool stop();
    bool pause();
    bool rewind();

    bool mute() const override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

    ALuint sourceId() const { return m_sourceId; }
    int sourceIndex() const { return m_sourceIndex; }

private:
    friend class CDSoundEngine;
    void readError() { m_lastError = al().alGetError(); }

    ALenum m_lastError = AL_NO_ERROR;
    ALuint m_sourceId;
    int m_sourceIndex;
    tessera::CCWeakPtr<CDSoundEngine> m_engine;
    int m_soundId = -1;
    float m_preMuteGain = 1.0f;
    bool m_enabled = true;
    bool m_mute = false;
};

}  // namespace TesseraAudio
