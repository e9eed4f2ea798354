#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/kmMat4.h"

namespace tessera {

// A node's optional look-at camera, applied around the node's anchor point when the node is drawn.
class CCCamera : public CCObject {
public:
    CCCamera();

    // Eye (0, 0, FLT_EPSILON), centre (0, 0, 0), up (0, 1, 0), identity look-at matrix, not dirty.
    void init();
    void restore();

    // "<CCCamera | center = (%.2f,%.2f,%.2f)>", the characters of an autoreleased string.
    const char* description();

    void setEyeXYZ(float eyeX, float eyeY, float eyeZ);
    void setCenterXYZ(float centerX, float centerY, float centerZ);
    void setUpXYZ(float upX, float upY, float upZ);
    void getEyeXYZ(float* eyeX, float* eyeY, float* eyeZ);
    void getCenterXYZ(float* centerX, float* centerY, float* centerZ);
    void getUpXYZ(float* upX, float* upY, float* upZ);

    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }

    // Rebuilds the look-at matrix when dirty, then multiplies it onto the current matrix stack.
    void locate();

    // The eye distance of a reset camera.
    static float getZEye();

protected:
    float m_fEyeX, m_fEyeY, m_fEyeZ;
    float m_fCenterX, m_fCenterY, m_fCenterZ;
    float m_fUpX, m_fUpY, m_fUpZ;
    bool m_bDirty;
    kmMat4 m_lookupMatrix;
};

}  // namespace tessera
