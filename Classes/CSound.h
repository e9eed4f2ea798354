#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "audio/FMODEventPlayer.h"

namespace tessera {

// The sound-event manager that scripts and the application's life cycle drive: event players under integer
// ids (one, id 1, with channels and groups 1 to 5), the player that last played on each channel, and an
// enabled flag that gates plays and updates. Results: 0 done, 1 refused. One object for the whole run, made
// on first use. Main thread only.
class CSound {
public:
    static CSound* sharedSound();

    // Plays eventName of projectName on the player: 1 when disabled or there is no such player.
    int playMusic(int playerId, const char* eventName, const char* projectName, int volumePercent,
                  int channel, int group);
    int playSound(int playerId, const char* eventName, const char* projectName, int volumePercent,
                  int channel, int group);
    // 1 when no player has played on the channel.
    int stopMusic(int channel);
    void musicSwitch(int on);
    void sampleSwitch(int on);
    void setVolume(int volumePercent, int group);
    // When enabled, one step of every player's fades and of the kit.
    void update();
    // Destroys every player and gives the kit back; sound events end for the rest of the run.
    void release();
    // immediately: nonzero pauses at once, zero fades the master volume out before pausing.
    void pauseAll(int immediately);
    // immediately: nonzero resumes at once, zero unpauses and fades in.
    void resumeAll(int immediately);

    void enableSound(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    // Null for an id no player has.
    extension::FMODEventPlayer* player(int playerId) const;

    static constexpr int kChannels = 5;

private:
    CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    int play(bool music, int playerId, const char* eventName, const char* projectName, int volumePercent,
             int channel, int group);

    bool m_enabled = true;
    std::map<int32_t, std::unique_ptr<extension::FMODEventPlayer>> m_players;
    std::map<int32_t, extension::FMODEventPlayer*> m_channelOwners;
};

// The scripts' pause and resume: they fade (the application's own act at once).
void CSound_pauseAllFading(CSound* sound);
void CSound_resumeAllFading(CSound* sound);

}  // namespace tessera

struct lua_State;
// The script package of CSound (both generated from CSound.pkg); luaopen_CSound runs the first and returns 1.
int tolua_CSound_open(lua_State* L);
int luaopen_CSound(lua_State* L);
