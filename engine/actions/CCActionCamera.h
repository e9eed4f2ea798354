#pragma once

#include "engine/actions/CCActionInterval.h"

namespace tessera {

// Base of the actions that move the eye of the target's camera. The origin fields stay 0: the orbit circles
// the point (0, 0, 0).
class CCActionCamera : public CCActionInterval {
public:
    CCActionCamera() = default;

    // CCReverseTime of this action: the same motion played backwards.
    CCFiniteTimeAction* reverse() override;

protected:
    float m_fCenterXOrig = 0.0f, m_fCenterYOrig = 0.0f, m_fCenterZOrig = 0.0f;
    float m_fEyeXOrig = 0.0f, m_fEyeYOrig = 0.0f, m_fEyeZOrig = 0.0f;
    float m_fUpXOrig = 0.0f, m_fUpYOrig = 0.0f, m_fUpZOrig = 0.0f;
};

// Moves the target camera's eye on a sphere: radius in units of CCCamera::getZEye(), angles in degrees
// (angle Z from the z axis, angle X in the x-y plane). A NaN radius or start angle is read from the camera
// at the first start and kept for later starts and copies.
class CCOrbitCamera : public CCActionCamera {
public:
    CCOrbitCamera() = default;
    ~CCOrbitCamera() override;

    // Autoreleased; null when the interval initialiser fails.
    static CCOrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX);
    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);

    // Spherical coordinates of the target camera's eye around its centre; radius in getZEye() units, angles
    // in radians.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

protected:
    float m_fRadius = 0.0f;
    float m_fDeltaRadius = 0.0f;
    float m_fAngleZ = 0.0f;
    float m_fDeltaAngleZ = 0.0f;
    float m_fAngleX = 0.0f;
    float m_fDeltaAngleX = 0.0f;
    float m_fRadZ = 0.0f;
    float m_fRadDeltaZ = 0.0f;
    float m_fRadX = 0.0f;
    float m_fRadDeltaX = 0.0f;
};

}  // namespace tessera
