/*
 * Keeps the sound-event players under integer ids and remembers, per channel, the player whose
 * last play there succeeded. A play on a channel held by another player first stops that player's
 * music there, and stopMusic reaches the right player. The constructor builds player id 1 with
 * kChannels channels. The switches, volume, update, pause and resume go to every player in id
 * order. After release() both maps are empty, so every play and stopMusic answers 1.
 */
#include "Classes/CSound.h"

#include "audio/FMODEventManager.h"
#include "audio/SoundHash.h"

namespace tessera {

CSound* CSound::sharedSound() {
    // Lives for the whole run: at exit neither the players nor the kit are released.
    static CSound* sound = new CSound();
    return sound;
}

CSound::CSound() {
    initSoundHashTable();
    auto player = std::make_unique<extension::FMODEventPlayer>();
    player->init(kChannels);
    m_players[1] = std::move(player);
}

extension::FMODEventPlayer* CSound::player(int playerId) const {
    auto found = m_players.find(playerId);
    return found == m_players.end() ? nullptr : found->second.get();
}

int CSound::play(bool music, int playerId, const char* eventName, const char* projectName, int volumePercent,
                 int channel, int group) {
    if (!m_enabled)
        return 1;
    extension::FMODEventPlayer* target = player(playerId);
    if (!target)
        return 1;
    auto owner = m_channelOwners.find(channel);
    // Only a different player is stopped on this channel, and its entry is dropped even when the
    // new play then fails.
    if (owner != m_channelOwners.end() && owner->second != target) {
        owner->second->stopMusic(channel);
        m_channelOwners.erase(owner);
    }
    // The answer is 0 once a player was found, whatever the player's own result; only a result of
    // 0 records the channel's owner.
    const int result = music ? target->playMusic(eventName, projectName, volumePercent, channel, group)
                             : target->playSound(eventName, projectName, volumePercent, channel, group);
    if (result == 0)
        m_channelOwners.emplace(channel, target);
    return 0;
}

int CSound::playMusic(int playerId, const char* eventName, const char* projectName, int volumePercent,
                      int channel, int group) {
    return play(true, playerId, eventName, projectName, volumePercent, channel, group);
}

int CSound::playSound(int playerId, const char* eventName, const char* projectName, int volumePercent,
                      int channel, int group) {
    return play(false, playerId, eventName, projectName, volumePercent, channel, group);
}

int CSound::stopMusic(int channel) {
    auto owner = m_channelOwners.find(channel);
    if (owner == m_channelOwners.end())
        return 1;
    extension::FMODEventPlayer* player = owner->second;
    // The entry is removed before stopping, so the channel counts as free even when the player's
    // stop fails; the answer is the player's own result.
    m_channelOwners.erase(owner);
    return player->stopMusic(channel);
}

void CSound::musicSwitch(int on) {
    for (auto& entry : m_players)
        entry.second->musicSwitch(on);
}

void CSound::sampleSwitch(int on) {
    for (auto& entry : m_players)
        entry.second->sampleSwitch(on);
}

void CSound::setVolume(int volumePercent, int group) {
    for (auto& entry : m_players)
        entry.second->setVolume(volumePercent, group);
}

void CSound::update() {
    if (!m_enabled)
        return;
    for (auto& entry : m_players)
        entry.second->update();
}

void CSound::release() {
    // The players and their channels go before the kit they hold events of.
    for (auto& entry : m_players)
        entry.second.reset();
    m_players.clear();
    // The owner map holds raw pointers to the players just destroyed, so it is emptied too;
    // afterwards play and stopMusic answer 1.
    m_channelOwners.clear();
    FMODEventManager::sharedManager()->releaseAll();
}

void CSound::pauseAll(int immediately) {
    for (auto& entry : m_players)
        entry.second->pauseAll(immediately);
}

void CSound::resumeAll(int immediately) {
    for (auto& entry : m_players)
        entry.second->resumeAll(immediately);
}

// Zero asks the players to fade rather than act at once.
void CSound_pauseAllFading(CSound* sound) { sound->pauseAll(0); }

void CSound_resumeAllFading(CSound* sound) { sound->resumeAll(0); }

}  // namespace tessera
