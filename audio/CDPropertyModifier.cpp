/*
 * Drives one float property of a sound source, the sound engine or a long audio source along a
 * curve. A caller steps modify with t from 0 to 1; the modifier asks its CDFloatInterpolator for
 * the value and passes it to the subclass's setTargetProperty. Start and end values are kept both
 * in the modifier and in the interpolator, and the setters update both. At t of 1 or more the
 * exact end value is written and, when asked, the subclass's stopTarget stops or pauses the
 * target.
 */
#include "audio/CDPropertyModifier.h"

#include <cmath>

#include "audio/CDLongAudioSource.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"

namespace TesseraAudio {

float CDFloatInterpolator::interpolate(float t) const {
    if (t >= 1.0f)
        return end;
    // delta is negative for a falling curve; each case scales it by a factor that is 0 at t = 0
    // and near 1 as t nears 1.
    const float delta = end - start;
    switch (interpolationType) {
    case kIT_Linear:
        return start + delta * t;
    case kIT_SCurve: {
        // Smoothstep t²(3 − 2t), computed in double: t = 0.5 gives 0.25 × 2 = 0.5, and t = 0.25
        // gives 0.0625 × 2.5 = 0.15625, so the curve starts and ends slowly.
        const float factor =
            static_cast<float>(static_cast<double>(t * t) * (3.0 - 2.0 * static_cast<double>(t)));
        return start + factor * delta;
    }
    case kIT_Exponential:
        if (end > start) {
            // Rising curve: t = 0 gives exactly 0; t = 0.5 gives 2^-5 − 0.001 = 0.03025, so most
            // of the climb comes late.
            const float factor = t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
            return start + factor * delta;
        } else {
            // Falling curve: t = 0.5 gives 1 − 2^-5 = 0.96875, so most of the drop comes early.
            const float factor = 1.0f - std::pow(2.0f, -10.0f * t);
            return start + delta * factor;
        }
    default:
        return 0.0f;
    }
}

CDPropertyModifier::CDPropertyModifier(tessera::CCObject* target, int interpolationType, float startValue,
                                       float endValue)
    : m_target(target), m_startValue(startValue), m_endValue(endValue) {
    m_interpolator.adopt(new CDFloatInterpolator(interpolationType, startValue, endValue));
}

CDPropertyModifier::~CDPropertyModifier() = default;

void CDPropertyModifier::setStartValue(float value) {
    // Kept in step with the interpolator, which is what modify reads for t below 1.
    m_startValue = value;
    m_interpolator->start = value;
}

void CDPropertyModifier::setEndValue(float value) {
    m_endValue = value;
    m_interpolator->end = value;
}

// A modifier whose target has gone does nothing, not even the stop. At 1 or above the stored end
// value is written directly rather than interpolated, so the last step lands on it exactly.
void CDPropertyModifier::modify(float t) {
    if (!m_target)
        return;
    if (t < 1.0f) {
        setTargetProperty(m_interpolator->interpolate(t));
        return;
    }
    setTargetProperty(m_endValue);
    if (m_stopTargetWhenComplete)
        stopTarget();
}

CDSoundSourceModifier::CDSoundSourceModifier(CDSoundSource* source, int type, float startValue,
                                             float endValue)
    : CDPropertyModifier(source, type, startValue, endValue) {}
// Sound source modifiers stop their source; the long audio source fader pauses instead.
void CDSoundSourceModifier::stopTarget() {
    if (CDSoundSource* target = source())
        target->stop();
}

void CDSoundSourceFader::setTargetProperty(float value) {
    if (CDSoundSource* target = source())
        target->setGain(value);
}
float CDSoundSourceFader::getTargetProperty() {
    CDSoundSource* target = source();
    return target ? target->gain() : 0.0f;
}

void CDSoundSourcePanner::setTargetProperty(float value) {
    if (CDSoundSource* target = source())
        target->setPan(value);
}
float CDSoundSourcePanner::getTargetProperty() {
    CDSoundSource* target = source();
    return target ? target->pan() : 0.0f;
}

void CDSoundSourcePitchBender::setTargetProperty(float value) {
    if (CDSoundSource* target = source())
        target->setPitch(value);
}
float CDSoundSourcePitchBender::getTargetProperty() {
    CDSoundSource* target = source();
    return target ? target->pitch() : 0.0f;
}

CDSoundEngineFader::CDSoundEngineFader(CDSoundEngine* engine, int type, float startValue, float endValue)
    : CDPropertyModifier(engine, type, startValue, endValue) {}
void CDSoundEngineFader::setTargetProperty(float value) {
    if (auto* target = targetAs<CDSoundEngine>())
        target->setMasterGain(value);
}
float CDSoundEngineFader::getTargetProperty() {
    auto* target = targetAs<CDSoundEngine>();
    return target ? target->masterGain() : 0.0f;
}
void CDSoundEngineFader::stopTarget() {
    if (auto* target = targetAs<CDSoundEngine>())
        target->stopAllSounds();
}

CDLongAudioSourceFader::CDLongAudioSourceFader(CDLongAudioSource* source, int type, float startValue,
                                               float endValue)
    : CDPropertyModifier(source, type, startValue, endValue) {}
void CDLongAudioSourceFader::setTargetProperty(float value) {
    if (auto* target = targetAs<CDLongAudioSource>())
        target->setVolume(value);
}
float CDLongAudioSourceFader::getTargetProperty() {
    auto* target = targetAs<CDLongAudioSource>();
    return target ? target->volume() : 0.0f;
}
void CDLongAudioSourceFader::stopTarget() {
    if (auto* target = targetAs<CDLongAudioSource>())
        target->pause();
}

}  // namespace TesseraAudio
