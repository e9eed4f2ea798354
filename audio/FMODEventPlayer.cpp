/*
 * Plays events fetched from the shared FMODEventManager, either on a numbered channel or as a
 * one-shot, and scales them by volume groups stored as packed words. Changing a group's volume or
 * switch rewrites its word and pushes the new factor to the channels now playing in that group.
 * update steps the channels, then the event system, then at most one step of the master fade or a
 * pending pause or resume. Nothing plays before init.
 */
#include "audio/FMODEventPlayer.h"

#include "audio/FMODEventManager.h"

namespace tessera::extension {

namespace {
constexpr uint32_t kSwitchBit = 0x100;
constexpr uint32_t kVolumeBits = 0xFF;
// Bit 8 is the switch and bits 0-7 the percent, so a new group 0x164 is switched on at 100, a
// factor of 1.0.
constexpr uint32_t kNewGroup = kSwitchBit | 100;
}  // namespace

FMODEventPlayer::FMODEventPlayer() {
    FMODEventManager* manager = FMODEventManager::sharedManager();
    m_eventSystem = manager->eventSystem();
    m_system = manager->lowLevelSystem();
}

FMODEventPlayer::~FMODEventPlayer() = default;

int FMODEventPlayer::init(int count) {
    if (!m_eventSystem)
        return 1;
    for (int n = 1; n <= count; ++n) {
        if (!m_channels.count(n))
            m_channels[n] = std::make_unique<FMODChannel>();
        // emplace keeps an existing group, so calling init again keeps the volumes and switches
        // already set and only adds missing numbers.
        m_groups.emplace(n, kNewGroup);
    }
    m_masterState = kMasterNone;
    m_initialised = true;
    return 0;
}

float FMODEventPlayer::groupVolume(int group) const {
    auto found = m_groups.find(group);
    if (found == m_groups.end())
        return 1.0f;
    const uint32_t entry = found->second;
    // Example: 0x132 gives 50/100 = 0.5, while 0x064, switched off, gives 0 whatever percent is
    // stored.
    return static_cast<float>((entry & kSwitchBit) ? (entry & kVolumeBits) : 0u) / 100.0f;
}

uint32_t FMODEventPlayer::groupEntry(int group) const {
    auto found = m_groups.find(group);
    return found == m_groups.end() ? 0u : found->second;
}

FMODChannel* FMODEventPlayer::channel(int number) const {
    auto found = m_channels.find(number);
    return found == m_channels.end() ? nullptr : found->second.get();
}

int FMODEventPlayer::playMusic(const char* eventName, const char* projectName, int volumePercent, int channel,
                               int group) {
    const float gv = groupVolume(group);
    // Answers 0 on every path, also when nothing plays, as for a nonzero channel number the table
    // lacks.
    if (!m_initialised || !m_eventSystem || !eventName)
        return 0;
    FMOD::Event* event = FMODEventManager::sharedManager()->getEvent(eventName, projectName);
    if (!event)
        return 0;
    auto found = m_channels.find(channel);
    if (found != m_channels.end()) {
        found->second->setGroupVolume(gv);
        found->second->play(event, static_cast<float>(volumePercent) / 100.0f, group);
    } else if (channel == 0) {
        // A one-shot play restarts the event from its beginning and belongs to no channel afterwards.
        bool paused = false;
        event->getPaused(&paused);
        if (!paused)
            event->stop(true);
        event->setVolume(gv * static_cast<float>(volumePercent) / 100.0f);
        event->start();
    }
    return 0;
}

int FMODEventPlayer::playSound(const char* eventName, const char* projectName, int volumePercent, int channel,
                               int group) {
    return playMusic(eventName, projectName, volumePercent, channel, group);
}

int FMODEventPlayer::stopMusic(int channel) {
    if (FMODChannel* c = this->channel(channel))
        c->stop();
    return 0;
}

int FMODEventPlayer::setVolume(int volumePercent, int group) {
    auto found = m_groups.find(group);
    if (found == m_groups.end())
        return 1;
    // Only the low 8 bits are kept, so 300 is stored as 44.
    found->second = (found->second & kSwitchBit) | (static_cast<uint32_t>(volumePercent) & kVolumeBits);
    applyGroupVolume(group);
    return 0;
}

int FMODEventPlayer::switchGroup(int group, int on) {
    auto found = m_groups.find(group);
    if (found == m_groups.end())
        return 1;
    // Bit 0 of on lands on bit 8: on = 1 switches the group on, and on = 2 switches it off.
    found->second = (found->second & kVolumeBits) | ((static_cast<uint32_t>(on) << 8) & kSwitchBit);
    applyGroupVolume(group);
    return 0;
}

int FMODEventPlayer::sampleSwitch(int on) { return switchGroup(2, on); }

int FMODEventPlayer::musicSwitch(int on) { return switchGroup(1, on); }

void FMODEventPlayer::applyGroupVolume(int group) {
    if (!m_groups.count(group))
        return;
    const float gv = groupVolume(group);
    // Group changes do not reach one-shot events started on channel 0, since those are not in the
    // channel table.
    for (auto& entry : m_channels)
        if (entry.second->group() == group)
            entry.second->setGroupVolume(gv);
}

void FMODEventPlayer::pauseAll(int immediately) {
    m_masterState = immediately ? kMasterPause : kMasterFadeOut;
}

void FMODEventPlayer::resumeAll(int immediately) {
    m_masterState = immediately ? kMasterResume : kMasterFadeIn;
}

void FMODEventPlayer::update() {
    for (auto& entry : m_channels)
        entry.second->update();
    if (m_eventSystem)
        m_eventSystem->update();
    // When the "master" category cannot be had, the state is kept and the step is tried again on
    // the next update.
    if (m_masterState < kMasterFadeIn || m_masterState > kMasterResume || !m_eventSystem)
        return;
    FMOD::EventCategory* master = nullptr;
    if (m_eventSystem->getCategory("master", &master) != FMOD::kResultOk || !master)
        return;
    const float c = 1.0f / 300.0f;
    float v = 0.0f;
    switch (m_masterState) {
    case kMasterFadeIn: {
        bool paused = false;
        if (master->getPaused(&paused) == FMOD::kResultOk && paused)
            master->setPaused(false);
        if (master->getVolume(&v) != FMOD::kResultOk)
            v = 0.0f;
        // Each step adds (v + 1) / 300, so 1 + v grows by 301/300 a step: from 0, about 208
        // updates pass 1.0 and end the fade.
        v = v + (v / 300.0f + c);
        if (v > 1.0f) {
            v = 1.0f;
            m_masterState = kMasterNone;
        }
        master->setVolume(v);
        break;
    }
    case kMasterFadeOut:
        if (master->getVolume(&v) != FMOD::kResultOk)
            v = 0.0f;
        // Mirrors the fade-in: 1 + v shrinks by 299/300 a step, so from 1.0 about 208 updates go
        // below 0, where the volume is clamped and the category paused.
        v = v - (v / 300.0f + c);
        if (v < 0.0f) {
            v = 0.0f;
            m_masterState = kMasterNone;
            master->setPaused(true);
        }
        master->setVolume(v);
        break;
    case kMasterPause:
        m_masterState = kMasterNone;
        master->setPaused(true);
        break;
    case kMasterResume:
        m_masterState = kMasterNone;
        master->setPaused(false);
        break;
    }
}

}  // namespace tessera::extension
