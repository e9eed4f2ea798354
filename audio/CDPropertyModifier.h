#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace TesseraAudio {

class CDSoundSource;
class CDSoundEngine;
class CDLongAudioSource;

enum tCDInterpolationType { kIT_Linear = 0, kIT_SCurve = 1, kIT_Exponential = 2 };

// A curve from start to end over t in [0, 1]: linear, S-curve or exponential; any other type gives 0.
class CDFloatInterpolator : public tessera::CCObject {
public:
    CDFloatInterpolator(int type, float startValue, float endValue)
        : start(startValue), end(endValue), interpolationType(type) {}
    // t at or above 1 gives end; t below 0 is not clamped.
    float interpolate(float t) const;

    float start;
    float end;
    int interpolationType;
};

// Moves one float property of its target from startValue to endValue as the caller's t goes from 0 to 1.
// Does not keep the target alive: once it is gone, modify and the property calls do nothing (the property
// reads 0) and target() is null. Subclasses name the property and how the target is stopped at the end.
class CDPropertyModifier : public tessera::CCObject {
public:
    CDPropertyModifier(tessera::CCObject* target, int interpolationType, float startValue, float endValue);
    ~CDPropertyModifier() override;

    // One step: below 1 the property follows the curve; at or above 1 it is set to endValue and the target is
    // stopped when stopTargetWhenComplete is set.
    void modify(float t);

    float startValue() const { return m_startValue; }
    void setStartValue(float value);
    float endValue() const { return m_endValue; }
    void setEndValue(float value);
    int interpolationType() const { return m_interpolator->interpolationType; }
    void setInterpolationType(int type) { m_interpolator->interpolationType = type; }
    bool stopTargetWhenComplete() const { return m_stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { m_stopTargetWhenComplete = stop; }
    tessera::CCObject* target() const { return m_target; }
    CDFloatInterpolator* interpolator() const { return m_interpolator; }

    virtual void setTargetProperty(float value) {}
    virtual float getTargetProperty() { return 0.0f; }
    virtual void stopTarget() {}

protected:
    // The target as the subclass's type; null once it is gone.
    template <class T>
    T* targetAs() const {
        return static_cast<T*>(m_target.get());
    }

private:
    tessera::CCWeakPtr<tessera::CCObject> m_target;
    tessera::CCRefPtr<CDFloatInterpolator> m_interpolator;
    float m_startValue;
    float m_endValue;
    bool m_stopTargetWhenComplete = false;
};

// The modifiers of a sound source's properties: each stops the source at the end.
class CDSoundSourceModifier : public CDPropertyModifier {
public:
    CDSoundSourceModifier(CDSoundSource* source, int type, float startValue, float endValue);
    void stopTarget() override;

protected:
    CDSoundSource* source() const { return targetAs<CDSoundSource>(); }
};

// Gain of a sound source.
class CDSoundSourceFader : public CDSoundSourceModifier {
public:
    using CDSoundSourceModifier::CDSoundSourceModifier;
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
};

// Pan of a sound source.
class CDSoundSourcePanner : public CDSoundSourceModifier {
public:
    using CDSoundSourceModifier::CDSoundSourceModifier;
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
};

// Pitch of a sound source.
class CDSoundSourcePitchBender : public CDSoundSourceModifier {
public:
    using CDSoundSourceModifier::CDSoundSourceModifier;
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
};

// Master gain of the sound engine; stops all its sounds.
class CDSoundEngineFader : public CDPropertyModifier {
public:
    CDSoundEngineFader(CDSoundEngine* engine, int type, float startValue, float endValue);
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
    void stopTarget() override;
};

// Volume of a long audio source; pauses it.
class CDLongAudioSourceFader : public CDPropertyModifier {
public:
    CDLongAudioSourceFader(CDLongAudioSource* source, int type, float startValue, float endValue);
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
    void stopTarget() override;
};

}  // namespace TesseraAudio
