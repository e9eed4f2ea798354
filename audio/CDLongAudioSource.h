#pragma once

#include <memory>
#include <string>

#include "audio/CDAudioInterruptTargetGroup.h"
#include "audio/CDAudioPlatform.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace TesseraAudio {

class CDLongAudioSource;

class CDLongAudioSourceDelegate {
public:
    virtual ~CDLongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource* source) {}
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource* source) {}
};

// A music file played by the platform's music player (CDAudioPlatform). Without a player (nothing loaded,
// or the file could not be opened) every player call does nothing. Main thread only.
class CDLongAudioSource : public tessera::CCObject, public CDAudioInterruptProtocol {
public:
    CDLongAudioSource() = default;
    ~CDLongAudioSource() override;

    // The same path again pauses and rewinds the player it has; another path makes a new player.
    void load(const std::string& path);
    void play();
    void stop();
    void pause();
    void resume();
    void rewind();
    bool isPlaying();

    CDMusicPlayer* audioSourcePlayer() const { return m_player.get(); }
    const std::string& audioSourceFilePath() const { return m_filePath; }
    bool paused() const { return m_paused; }
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops);
    float volume() const { return m_volume; }
    void setVolume(float volume);
    CDLongAudioSourceDelegate* delegate() const { return m_delegate; }
    void setDelegate(CDLongAudioSourceDelegate* delegate) { m_delegate = delegate; }
    bool backgroundMusic() const { return m_backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { m_backgroundMusic = backgroundMusic; }
    int state() const { return m_state; }
    bool systemPaused() const { return m_systemPaused; }
    void setSystemPaused(bool paused) { m_systemPaused = paused; }
    double systemPauseLocation() const { return m_systemPauseLocation; }
    void setSystemPauseLocation(double seconds) { m_systemPauseLocation = seconds; }

    bool mute() const override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

    // The player's callbacks.
    void audioPlayerDidFinishPlaying(bool successfully);
    void audioPlayerBeginInterruption() {}
    void audioPlayerEndInterruption();

private:
    std::unique_ptr<CDMusicPlayer> m_player;
    std::string m_filePath;
    int m_numberOfLoops = 0;
    float m_volume = 1.0f;
    tessera::CCWeakDelegate<CDLongAudioSourceDelegate> m_delegate;
    bool m_mute = false;
    bool m_enabled = true;
    bool m_backgroundMusic = false;
    bool m_paused = false;
    bool m_systemPaused = false;
    double m_systemPauseLocation = 0.0;
    int m_state = 0;
};

}  // namespace TesseraAudio
