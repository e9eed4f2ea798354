#pragma once

#include <vector>

#include "engine/base/CCObject.h"

namespace TesseraAudio {

// What an audio object answers to the interrupt switches of its owner.
class CDAudioInterruptProtocol {
public:
    virtual ~CDAudioInterruptProtocol() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// Passes mute and enable switches on to its members, in the order they were added. Members are not owned.
class CDAudioInterruptTargetGroup : public tessera::CCObject, public CDAudioInterruptProtocol {
public:
    CDAudioInterruptTargetGroup() { m_children.reserve(32); }

    // Gives the new member the group's current values, then appends it.
    void addAudioInterruptTarget(CDAudioInterruptProtocol* target);
    void removeAudioInterruptTarget(CDAudioInterruptProtocol* target);

    bool mute() const override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

private:
    bool m_mute = false;
    bool m_enabled = true;
    std::vector<CDAudioInterruptProtocol*> m_children;
};

}  // namespace TesseraAudio
