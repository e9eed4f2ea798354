#pragma once

namespace tessera {

struct kmMat4;

struct kmVec3 {
    float x, y, z;
};

struct kmVec4 {
    float x, y, z, w;
};

inline float kmSQR(float s) { return s * s; }
// pi / 180 in single precision.
inline float kmDegreesToRadians(float degrees) { return degrees * 0.017453292f; }

// Every function returns pOut. A zero vector is not normalised (its components become non-finite).
kmVec3* kmVec3Fill(kmVec3* pOut, float x, float y, float z);
kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn);
float kmVec3Length(const kmVec3* pIn);
kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn);
kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* p1, const kmVec3* p2);
kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* p1, const kmVec3* p2);
// (x, y, z, 1) transformed by pM, then divided by the resulting w.
kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM);

kmVec4* kmVec4Fill(kmVec4* pOut, float x, float y, float z, float w);
// pM x pV.
kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM);

}  // namespace tessera
