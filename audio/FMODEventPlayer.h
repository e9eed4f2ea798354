#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "audio/FMODChannel.h"
#include "audio/FMODEventKit.h"

namespace tessera::extension {

// An event player: a table of channels (numbered from 1) and a table of volume groups (numbered from 1,
// each a volume in percent 0..255 and a switch). Plays events on a channel (cross-fading) or once without
// one (channel 0), and fades, pauses and resumes the kit's root category "master". Every fade advances one
// step per update. Results: 0 done, 1 refused. Main thread only.
class FMODEventPlayer final {
public:
    enum MasterState {
        kMasterNone = 0,
        kMasterFadeIn = 1,
        kMasterFadeOut = 2,
        kMasterPause = 3,
        kMasterResume = 4
    };

    // Takes the systems of FMODEventManager::sharedManager (starting the kit on first use).
    FMODEventPlayer();
    ~FMODEventPlayer();
    FMODEventPlayer(const FMODEventPlayer&) = delete;
    FMODEventPlayer& operator=(const FMODEventPlayer&) = delete;

    // Adds channels and groups 1..count (groups switched on at volume 100); 1 without an event system.
    virtual int init(int count);
    virtual int playMusic(const char* eventName, const char* projectName, int volumePercent, int channel,
                          int group);
    virtual int playSound(const char* eventName, const char* projectName, int volumePercent, int channel,
                          int group);
    virtual int stopMusic(int channel);
    // Stores the low 8 bits of volumePercent; 1 for a group the table does not hold (0 never is).
    virtual int setVolume(int volumePercent, int group);
    // Bit 0 of on switches group 2 (sound effects) / group 1 (music); 1 when the group is missing.
    virtual int sampleSwitch(int on);
    virtual int musicSwitch(int on);
    // Set the master state that the next update carries out: immediately nonzero pauses or resumes at
    // once, zero fades out and pauses, or unpauses and fades in.
    virtual void pauseAll(int immediately);
    virtual void resumeAll(int immediately);
    virtual void update();

    bool initialised() const { return m_initialised; }
    int masterState() const { return m_masterState; }
    // The group's volume factor: (switch ? percent : 0) / 100, or 1.0 for a group the table does not hold.
    float groupVolume(int group) const;
    // The raw group word (bits 0-7 volume, bit 8 switch); 0 when missing.
    uint32_t groupEntry(int group) const;
    // Null for a channel the table does not hold.
    FMODChannel* channel(int number) const;

private:
    void applyGroupVolume(int group);
    int switchGroup(int group, int on);

    bool m_initialised = false;
    FMOD::EventSystem* m_eventSystem = nullptr;
    FMOD::System* m_system = nullptr;
    std::map<int32_t, uint32_t> m_groups;
    std::map<int32_t, std::unique_ptr<FMODChannel>> m_channels;
    int m_masterState = kMasterNone;
};

}  // namespace tessera::extension
