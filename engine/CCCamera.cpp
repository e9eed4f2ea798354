/*
 * Holds a look-at camera's eye, centre and up vectors and caches the matrix built from them. Every
 * setter marks the camera dirty, so locate rebuilds the matrix only after a change and otherwise
 * multiplies the cached one onto the current matrix stack. restore resets the vectors to their
 * defaults and clears the dirty flag.
 */
#include "engine/CCCamera.h"

#include <cfloat>

#include "engine/base/CCString.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmVec.h"

namespace tessera {

CCCamera::CCCamera() { init(); }

void CCCamera::init() { restore(); }

void CCCamera::restore() {
    m_fEyeX = m_fEyeY = 0.0f;
    // getZEye returns FLT_EPSILON, so the reset eye sits just off the centre and the look-at
    // direction is not zero.
    m_fEyeZ = getZEye();
    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;
    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;
    // The identity matrix matches the cleared flag: until a setter runs, locate multiplies by
    // identity without rebuilding.
    kmMat4Identity(&m_lookupMatrix);
    m_bDirty = false;
}

const char* CCCamera::description() {
    return CCString::createWithFormat("<CCCamera | center = (%.2f,%.2f,%.2f)>", m_fCenterX, m_fCenterY,
                                      m_fCenterZ)
        ->getCString();
}

void CCCamera::setEyeXYZ(float eyeX, float eyeY, float eyeZ) {
    m_fEyeX = eyeX;
    m_fEyeY = eyeY;
    m_fEyeZ = eyeZ;
    m_bDirty = true;
}

void CCCamera::setCenterXYZ(float centerX, float centerY, float centerZ) {
    m_fCenterX = centerX;
    m_fCenterY = centerY;
    m_fCenterZ = centerZ;
    m_bDirty = true;
}

void CCCamera::setUpXYZ(float upX, float upY, float upZ) {
    m_fUpX = upX;
    m_fUpY = upY;
    m_fUpZ = upZ;
    m_bDirty = true;
}

// Null pointers are skipped, so a caller can ask for only some of the components; the same holds
// for the other getters.
void CCCamera::getEyeXYZ(float* eyeX, float* eyeY, float* eyeZ) {
    if (eyeX)
        *eyeX = m_fEyeX;
    if (eyeY)
        *eyeY = m_fEyeY;
    if (eyeZ)
        *eyeZ = m_fEyeZ;
}

void CCCamera::getCenterXYZ(float* centerX, float* centerY, float* centerZ) {
    if (centerX)
        *centerX = m_fCenterX;
    if (centerY)
        *centerY = m_fCenterY;
    if (centerZ)
        *centerZ = m_fCenterZ;
}

void CCCamera::getUpXYZ(float* upX, float* upY, float* upZ) {
    if (upX)
        *upX = m_fUpX;
    if (upY)
        *upY = m_fUpY;
    if (upZ)
        *upZ = m_fUpZ;
}

void CCCamera::locate() {
    if (m_bDirty) {
        kmVec3 eye{m_fEyeX, m_fEyeY, m_fEyeZ};
        kmVec3 center{m_fCenterX, m_fCenterY, m_fCenterZ};
        kmVec3 up{m_fUpX, m_fUpY, m_fUpZ};
        kmMat4LookAt(&m_lookupMatrix, &eye, &center, &up);
        m_bDirty = false;
    }
    kmGLMultMatrix(&m_lookupMatrix);
}

float CCCamera::getZEye() { return FLT_EPSILON; }

}  // namespace tessera
