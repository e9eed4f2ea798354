/*
 * Orbits the eye of the target node's camera around (0, 0, 0) on a sphere whose radius and two
 * angles change linearly with the normalised time. initWithDuration stores the angles in degrees
 * and converts the angle deltas to radians. startWithTarget fills any NaN radius or start angle
 * from the camera's current eye through sphericalRadius, then converts the start angles. update
 * turns the spherical coordinates back into an eye position. Reversal plays the whole action
 * backwards through CCReverseTime.
 */
#include "engine/actions/CCActionCamera.h"

#include <cfloat>
#include <cmath>

#include "engine/CCCamera.h"
#include "engine/CCNode.h"
#include "engine/base/CCLog.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCReverseTime.h"

namespace tessera {

namespace {
// Conversion factors pi / 180 and 180 / pi.
const float kDegreesToRadians = 0.017453292f;
const float kRadiansToDegrees = 57.29578f;
const float kPi = 3.14159265358979323846f;
}  // namespace

// Reverses by time alone, so subclasses need no reverse of their own.
CCFiniteTimeAction* CCActionCamera::reverse() { return CCReverseTime::create(this); }

CCOrbitCamera::~CCOrbitCamera() = default;

CCOrbitCamera* CCOrbitCamera::create(float t, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX) {
    return ccCreate<CCOrbitCamera>([&](CCOrbitCamera* action) {
        return action->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    });
}

bool CCOrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX) {
    if (!CCActionInterval::initWithDuration(t))
        return false;
    m_fRadius = radius;
    m_fDeltaRadius = deltaRadius;
    m_fAngleZ = angleZ;
    m_fDeltaAngleZ = deltaAngleZ;
    m_fAngleX = angleX;
    m_fDeltaAngleX = deltaAngleX;
    // Only the deltas are converted here, because the start angles may still be NaN until the
    // first start.
    m_fRadDeltaZ = deltaAngleZ * kDegreesToRadians;
    m_fRadDeltaX = deltaAngleX * kDegreesToRadians;
    return true;
}

CCObject* CCOrbitCamera::copyWithZone(CCZone* zone) {
    CCOrbitCamera* copy = ccCopyTarget<CCOrbitCamera>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ, m_fAngleX,
                           m_fDeltaAngleX);
    return copy;
}

void CCOrbitCamera::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    float r = 0.0f, zenith = 0.0f, azimuth = 0.0f;
    sphericalRadius(&r, &zenith, &azimuth);
    // A NaN field is overwritten for good, so later starts and copies keep the first camera
    // reading.
    if (std::isnan(m_fRadius))
        m_fRadius = r;
    if (std::isnan(m_fAngleZ))
        m_fAngleZ = zenith * kRadiansToDegrees;
    if (std::isnan(m_fAngleX))
        m_fAngleX = azimuth * kRadiansToDegrees;
    m_fRadZ = m_fAngleZ * kDegreesToRadians;
    m_fRadX = m_fAngleX * kDegreesToRadians;
}

void CCOrbitCamera::update(float time) {
    if (!m_pTarget)
        return;
    // Scales the radius by getZEye(); e.g. radius 1 and delta radius 1 at time 0.5 put the eye 1.5
    // times getZEye() from the centre.
    float r = (m_fRadius + m_fDeltaRadius * time) * CCCamera::getZEye();
    float za = m_fRadZ + m_fRadDeltaZ * time;
    float xa = m_fRadX + m_fRadDeltaX * time;
    // Converts from spherical to Cartesian: za is measured from the z axis and xa within the x-y
    // plane, so at za = 0 the eye lies on the z axis whatever xa is.
    float i = sinf(za) * cosf(xa) * r + m_fCenterXOrig;
    float j = sinf(za) * sinf(xa) * r + m_fCenterYOrig;
    float k = cosf(za) * r + m_fCenterZOrig;
    m_pTarget->getCamera()->setEyeXYZ(i, j, k);
}

void CCOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) {
    // Without a target the outputs keep whatever values the caller gave them.
    if (!m_pTarget) {
        CCLog("CCOrbitCamera: sphericalRadius: no target (not started, stopped, or its node is gone)");
        return;
    }
    CCCamera* camera = m_pTarget->getCamera();
    float ex, ey, ez, cx, cy, cz;
    camera->getEyeXYZ(&ex, &ey, &ez);
    camera->getCenterXYZ(&cx, &cy, &cz);
    float x = ex - cx;
    float y = ey - cy;
    float z = ez - cz;

    float r = sqrtf(x * x + y * y + z * z);
    // A zero length would make the ratios below undefined. FLT_EPSILON keeps them finite, e.g. an
    // eye on the centre gives zenith acos(0) = pi / 2.
    if (r == 0.0f)
        r = FLT_EPSILON;
    // s is the distance within the x-y plane. Its guard covers an eye straight above or below the
    // centre, where y / s = 0 gives azimuth 0.
    float s = sqrtf(x * x + y * y);
    if (s == 0.0f)
        s = FLT_EPSILON;

    *zenith = acosf(z / r);
    *azimuth = x < 0.0f ? kPi - asinf(y / s) : asinf(y / s);
    *newRadius = r / CCCamera::getZEye();
}

}  // namespace tessera
