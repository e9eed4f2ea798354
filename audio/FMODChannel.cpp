/*
 * Runs a three-state machine (idle, playing, cross-fading) over two event slots: the current
 * event, heard at its volume times the group volume, and the previous one, which update fades out.
 * play starts a new event at once at its full volume and moves the old one into the previous slot;
 * a previous event that is still fading when another replacement comes is stopped outright. stop
 * moves the current event into the previous slot so it fades like a replaced one. update must run
 * each frame for fades to advance and for the state to return to playing or idle.
 */
#include "audio/FMODChannel.h"

#include "audio/FMODEventManager.h"

namespace tessera {

void FMODChannel::replaceCurrent(FMOD::Event* event, float volume) {
    m_previous = m_current;
    m_previousVolume = m_currentVolume;
    m_current = event;
    m_currentVolume = volume;
    event->setVolume(m_groupVolume * volume);
    event->start();
}

void FMODChannel::play(FMOD::Event* event, float volume, int group) {
    if (!event)
        return;
    m_group = group;
    switch (m_state) {
    case kIdle:
        m_current = event;
        m_currentVolume = volume;
        event->setVolume(m_groupVolume * volume);
        event->start();
        m_state = kPlaying;
        break;
    case kPlaying:
        // Events are compared by name, so playing the one already current neither restarts it nor
        // changes its volume.
        if (isSameEvent(m_current, event))
            return;
        replaceCurrent(event, volume);
        m_state = kCrossFading;
        break;
    case kCrossFading:
        if (isSameEvent(m_current, event))
            return;
        // Only the slots swap: the returning event rises from its faded volume by one step per
        // update, while the event it displaces fades down from where it stood.
        if (isSameEvent(m_previous, event)) {
            // The event fading out comes back from where its fade stands, without a restart.
            m_previous = m_current;
            m_previousVolume = m_currentVolume;
            m_current = event;
            m_currentVolume = volume;
            return;
        }
        // At most two events are heard: the one already fading is cut off before the current one
        // takes its slot.
        if (m_previous)
            m_previous->stop(false);
        replaceCurrent(event, volume);
        break;
    }
}

void FMODChannel::stop() {
    switch (m_state) {
    case kIdle:
        return;
    case kPlaying:
        break;
    case kCrossFading:
        // A fade-out already running is left to finish.
        if (!m_current)
            return;
        if (m_previous)
            m_previous->stop(false);
        break;
    }
    // With m_current null, update ends in kIdle once this event has faded out.
    m_previous = m_current;
    m_previousVolume = m_currentVolume;
    m_current = nullptr;
    m_currentVolume = 0.0f;
    m_state = kCrossFading;
}

void FMODChannel::setGroupVolume(float groupVolume) {
    m_groupVolume = groupVolume;
    // While cross-fading the volume is left to update, which aims at m_currentVolume times the new
    // group volume.
    if (m_state == kPlaying)
        m_current->setVolume(m_currentVolume * groupVolume);
    if (m_current)
        m_current->setPaused(static_cast<double>(groupVolume) <= 0.01);
}

void FMODChannel::update() {
    if (m_state != kCrossFading)
        return;
    bool fadedOut = true;
    if (m_previous) {
        float v = 0.0f;
        if (m_previous->getVolume(&v) != FMOD::kResultOk)
            v = 0.0f;
        // With the step of 1/150, an event at 0.5 fades out in about 75 updates.
        v -= m_fadeStep;
        if (v <= 0.0f) {
            m_previous->stop(false);
            m_previous = nullptr;
            m_previousVolume = 0.0f;
        } else {
            m_previous->setVolume(v);
            fadedOut = false;
        }
    }
    if (m_current) {
        float v = 0.0f;
        if (m_current->getVolume(&v) != FMOD::kResultOk)
            v = 0.0f;
        v += m_fadeStep;
        const float target = m_currentVolume * m_groupVolume;
        // Returns while the current event is still rising, so the state stays kCrossFading even
        // after the previous event is gone.
        if (v < target) {
            m_current->setVolume(v);
            return;
        }
        m_current->setVolume(target);
    }
    if (fadedOut)
        m_state = m_current ? kPlaying : kIdle;
}

}  // namespace tessera
