/*
 * Wraps one platform music player per loaded file and keeps volume, loop count, mute and enable
 * across player changes; load reapplies them to every new or reused player. The player's callbacks
 * capture this, and the source owns the player, so they stop with it. m_state becomes 1 on the
 * first load and nothing here sets it back.
 */
#include "audio/CDLongAudioSource.h"

#include "audio/CDAudioManager.h"
#include "audio/CDUtilities.h"

namespace TesseraAudio {

CDLongAudioSource::~CDLongAudioSource() = default;

void CDLongAudioSource::load(const std::string& path) {
    // Same file again: keep the player, pause it and rewind it, and mark the source paused so
    // resume starts from the top; the delegate hears nothing.
    if (m_state == 1 && path == m_filePath) {
        if (m_player) {
            m_player->pause();
            m_player->setCurrentTime(0.0);
        }
        m_paused = true;
    } else {
        // The old player goes before the new one is made. If creation fails, the path is still
        // recorded but there is no player, and the delegate is told only on success.
        m_player.reset();
        m_filePath = path;
        m_player = CDAudioPlatform::createPlayer(CDUtilities::fullPathFromRelativePath(path));
        if (m_player) {
            m_player->prepareToPlay();
            m_player->onFinished = [this](bool successfully) { audioPlayerDidFinishPlaying(successfully); };
            m_player->onInterruptionBegan = [this] { audioPlayerBeginInterruption(); };
            m_player->onInterruptionEnded = [this] { audioPlayerEndInterruption(); };
            if (m_delegate)
                m_delegate->cdAudioSourceFileDidChange(this);
        }
    }
    if (m_player) {
        // While muted the player sits at 0, and m_volume keeps the level for unmuting.
        m_player->setVolume(m_mute ? 0.0f : m_volume);
        m_player->setNumberOfLoops(m_numberOfLoops);
    }
    m_state = 1;
}

// A disabled source ignores play; clearing the system-paused mark stops a later become-active from
// resuming it twice.
void CDLongAudioSource::play() {
    if (!m_enabled)
        return;
    m_systemPaused = false;
    m_paused = false;
    if (m_player)
        m_player->play();
}

void CDLongAudioSource::stop() {
    m_paused = false;
    if (m_player)
        m_player->stop();
}

void CDLongAudioSource::pause() {
    m_paused = true;
    if (m_player)
        m_player->pause();
}

void CDLongAudioSource::resume() {
    m_paused = false;
    if (m_player)
        m_player->play();
}

void CDLongAudioSource::rewind() {
    m_paused = false;
    if (m_player)
        m_player->setCurrentTime(0.0);
}

bool CDLongAudioSource::isPlaying() { return m_state == 1 && m_player && m_player->isPlaying(); }

void CDLongAudioSource::setVolume(float volume) {
    m_volume = volume;
    if (m_state == 1 && !m_mute && m_player)
        m_player->setVolume(volume);
}

void CDLongAudioSource::setNumberOfLoops(int loops) {
    if (m_player)
        m_player->setNumberOfLoops(loops);
    m_numberOfLoops = loops;
}

// Unmuting restores the last setVolume level, because muting never touched m_volume.
void CDLongAudioSource::setMute(bool mute) {
    if (mute == m_mute)
        return;
    if (m_player)
        m_player->setVolume(mute ? 0.0f : m_volume);
    m_mute = mute;
}

// Disabling pauses and rewinds; enabling again starts nothing.
void CDLongAudioSource::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        pause();
        rewind();
    }
}

void CDLongAudioSource::audioPlayerDidFinishPlaying(bool) {
    if (m_delegate)
        m_delegate->cdAudioSourceDidFinishPlaying(this);
}

// Background music stays silent after an interruption when the shared manager's mode forbids
// music; every other source plays again.
void CDLongAudioSource::audioPlayerEndInterruption() {
    if (m_backgroundMusic && CDAudioManager::hasSharedManager() &&
        !CDAudioManager::sharedManager()->willPlayBackgroundMusic())
        return;
    if (m_player)
        m_player->play();
}

}  // namespace TesseraAudio
