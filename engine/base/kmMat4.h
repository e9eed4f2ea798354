#pragma once

#include "engine/base/kmVec.h"

namespace tessera {

// 4x4 matrix of floats in column order: row r, column c at mat[c * 4 + r]; translation in mat[12..14].
struct kmMat4 {
    float mat[16];
};

// Every function returns pOut unless said otherwise.
kmMat4* kmMat4Identity(kmMat4* pOut);
kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn);
// pM1 x pM2; pOut may be either operand.
kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2);
// b x a, a column at a time with four-lane multiply-accumulate. Both operands are read whole before out is
// written, so out may alias either.
void kmNeonMat4Multiply(const float* a, const float* b, float* out);
// Null, with pOut unchanged, when pM is singular.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM);
kmMat4* kmMat4Translation(kmMat4* pOut, float x, float y, float z);
kmMat4* kmMat4Scaling(kmMat4* pOut, float x, float y, float z);
// Rotation by radians about the axis (normalised here), counter-clockwise looking down the axis.
kmMat4* kmMat4RotationAxisAngle(kmMat4* pOut, const kmVec3* axis, float radians);
// fovY in degrees. Null, with pOut unchanged, when zNear == zFar, aspect is 0 or the sine of fovY / 2 is 0.
kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, float fovY, float aspect, float zNear, float zFar);
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, float left, float right, float bottom, float top,
                                     float nearVal, float farVal);
kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp);

}  // namespace tessera
