/*
 * Passes mute and enable switches on to a list of members it does not own. A member added later
 * first takes the group's current values, so it matches the group. Each setter returns early when
 * the value is unchanged, so a repeated value reaches no member.
 */
#include "audio/CDAudioInterruptTargetGroup.h"

#include <algorithm>

namespace TesseraAudio {

void CDAudioInterruptTargetGroup::addAudioInterruptTarget(CDAudioInterruptProtocol* target) {
    if (!target)
        return;
    target->setMute(m_mute);
    target->setEnabled(m_enabled);
    m_children.push_back(target);
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(CDAudioInterruptProtocol* target) {
    // Erases every occurrence of target, so a target added twice goes in one call; an absent or
    // null target changes nothing.
    m_children.erase(std::remove(m_children.begin(), m_children.end(), target), m_children.end());
}

void CDAudioInterruptTargetGroup::setMute(bool mute) {
    if (mute == m_mute)
        return;
    m_mute = mute;
    for (CDAudioInterruptProtocol* child : m_children)
        child->setMute(mute);
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    for (CDAudioInterruptProtocol* child : m_children)
        child->setEnabled(enabled);
}

}  // namespace TesseraAudio
