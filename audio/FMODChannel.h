#pragma once

#include "audio/FMODEventKit.h"

namespace tessera {

// One channel of an event player: plays one event at a time and cross-fades when another replaces it. A new
// event starts at once at its full volume; the replaced one fades out by the fade step per update. Called
// only by its player, on the main thread.
class FMODChannel {
public:
    enum State { kIdle = 0, kPlaying = 1, kCrossFading = 2 };

    // volume: the event's own volume (percent / 100), before the group volume applies.
    void play(FMOD::Event* event, float volume, int group);
    void stop();
    // A group volume of 0.01 or less also pauses the current event; a larger one unpauses it.
    void setGroupVolume(float groupVolume);
    // One step of the cross-fade; nothing unless cross-fading.
    void update();

    FMOD::Event* currentEvent() const { return m_current; }
    FMOD::Event* previousEvent() const { return m_previous; }
    float currentVolume() const { return m_currentVolume; }
    float previousVolume() const { return m_previousVolume; }
    State state() const { return m_state; }
    float fadeStep() const { return m_fadeStep; }
    float groupVolume() const { return m_groupVolume; }
    int group() const { return m_group; }

private:
    void replaceCurrent(FMOD::Event* event, float volume);

    FMOD::Event* m_current = nullptr;
    FMOD::Event* m_previous = nullptr;
    float m_currentVolume = 0.0f;
    float m_previousVolume = 0.0f;
    State m_state = kIdle;
    float m_fadeStep = 1.0f / 150.0f;
    float m_groupVolume = 0.0f;
    int m_group = 0;
};

}  // namespace tessera
