#pragma once

#include <memory>
#include <string>

#include "audio/CDAudioPlatform.h"
#include "audio/OpenALLibrary.h"

namespace tessera::host {

// The music player stand-in: decodes the whole file with libsndfile into one OpenAL buffer and plays it on
// a source of its own in the context current when it was made (the sound engine's). Loop counts and the
// finished callback are driven by pump(), which the frame driver calls once per frame (pumpAudio).
class OpenALMusicPlayer : public TesseraAudio::CDMusicPlayer {
public:
    // Null, with a log line, when the file cannot be decoded or no OpenAL context is current.
    static std::unique_ptr<OpenALMusicPlayer> open(const std::string& path);
    ~OpenALMusicPlayer() override;

    void prepareToPlay() override {}
    bool play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() override { return m_playing; }
    double currentTime() override;
    void setCurrentTime(double seconds) override;
    float volume() override { return m_volume; }
    void setVolume(float volume) override;
    int numberOfLoops() override { return m_loops; }
    void setNumberOfLoops(int loops) override;

    // Restarts a finished loop or reports the end of the last one.
    void pump();
    double duration() const { return m_duration; }

private:
    OpenALMusicPlayer() = default;
    bool contextIsOurs() const { return m_context && TesseraAudio::al().alcGetCurrentContext() == m_context; }

    ALCcontext* m_context = nullptr;
    ALuint m_source = 0;
    ALuint m_buffer = 0;
    double m_duration = 0.0;
    float m_volume = 1.0f;
    int m_loops = 0;
    int m_playsLeft = 0;
    bool m_playing = false;
};

// Installs the headless audio session and the OpenAL music player into the audio layer's slot and the event
// kit stand-in into the sound events' (each unless a test installed its own), and tells it the bundle folder.
// Chooses the sound device first: TESSERA_AUDIO_DEVICE, else the default one in a window and the null one
// headless.
void installAudioStandIns();
// One frame of audio: what the audio layer's background operations handed back, then the music players.
// Called by the frame driver after each main loop.
void pumpAudio();

}  // namespace tessera::host
