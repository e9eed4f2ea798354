/*
 * Small vector helpers on plain structs; each writes through pOut and returns it. Normalize, Cross
 * and Subtract build the result in a local before storing it, so pOut may be one of the inputs.
 * TransformCoord runs the point through kmVec4Transform with w = 1, then divides by the w that
 * comes back.
 */
#include "engine/base/kmVec.h"

#include <cmath>

#include "engine/base/kmMat4.h"

namespace tessera {

kmVec3* kmVec3Fill(kmVec3* pOut, float x, float y, float z) {
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn) {
    if (pOut != pIn)
        *pOut = *pIn;
    return pOut;
}

float kmVec3Length(const kmVec3* pIn) { return std::sqrt(kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z)); }

kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn) {
    const float l = 1.0f / kmVec3Length(pIn);
    const kmVec3 v = {pIn->x * l, pIn->y * l, pIn->z * l};
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* p1, const kmVec3* p2) {
    const kmVec3 v = {p1->y * p2->z - p1->z * p2->y, p1->z * p2->x - p1->x * p2->z,
                      p1->x * p2->y - p1->y * p2->x};
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* p1, const kmVec3* p2) {
    const kmVec3 v = {p1->x - p2->x, p1->y - p2->y, p1->z - p2->z};
    *pOut = v;
    return pOut;
}

kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM) {
    const kmVec4 in = {pV->x, pV->y, pV->z, 1.0f};
    kmVec4 out;
    kmVec4Transform(&out, &in, pM);
    // With a bottom row of 0, 0, 0, 1, w stays 1 and the division changes nothing. A projection
    // matrix gives another w, and a w of 0 gives non-finite components.
    return kmVec3Fill(pOut, out.x / out.w, out.y / out.w, out.z / out.w);
}

kmVec4* kmVec4Fill(kmVec4* pOut, float x, float y, float z, float w) {
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM) {
    const float* m = pM->mat;
    // Copied first so that pOut may be pV; v.w reaches the translation in m[12..14].
    const kmVec4 v = *pV;
    pOut->x = v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12];
    pOut->y = v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13];
    pOut->z = v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14];
    pOut->w = v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15];
    return pOut;
}

}  // namespace tessera
