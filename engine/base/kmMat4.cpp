/*
 * Implements 4 x 4 float matrix operations on kmMat4's 16-float array in column-major order:
 * element (row r, column c) is at c * 4 + r, and a translation sits in 12 to 14. The builders
 * overwrite all 16 entries of pOut and return it. kmMat4Multiply and kmMat4LookAt combine such
 * matrices, and kmMat4Inverse and kmMat4PerspectiveProjection return null, leaving pOut unchanged,
 * when they cannot form a matrix.
 */
#include "engine/base/kmMat4.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace tessera {

kmMat4* kmMat4Identity(kmMat4* pOut) {
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = pOut->mat[5] = pOut->mat[10] = pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn) {
    if (pOut != pIn)
        std::memcpy(pOut->mat, pIn->mat, sizeof(pOut->mat));
    return pOut;
}

namespace {
// A four-float vector of the GCC/Clang vector extension; arithmetic on it works lane by lane.
typedef float Lanes __attribute__((vector_size(16)));

inline Lanes load(const float* p) {
    Lanes v;
    // memcpy rather than a pointer cast, so the float arrays need no 16-byte alignment.
    std::memcpy(&v, p, sizeof(v));
    return v;
}
}  // namespace

void kmNeonMat4Multiply(const float* a, const float* b, float* out) {
    // Both operands are read whole before the first store, so out may alias either.
    const Lanes b0 = load(b), b1 = load(b + 4), b2 = load(b + 8), b3 = load(b + 12);
    float w[16];
    std::memcpy(w, a, sizeof(w));
    Lanes r[4];
    for (int c = 0; c < 4; ++c) {
        const float* wc = w + c * 4;
        // Column c of the result is the columns of b weighted by the four entries of column c of
        // a, that is b x a in column-major terms.
        r[c] = b0 * wc[0] + b1 * wc[1] + b2 * wc[2] + b3 * wc[3];
    }
    std::memcpy(out, r, sizeof(r));
}

kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2) {
    kmMat4 product;
    // The operands are swapped because the helper computes its second argument times its first, so
    // product = M1 x M2. Building it in a local lets pOut equal either operand.
    kmNeonMat4Multiply(pM2->mat, pM1->mat, product.mat);
    *pOut = product;
    return pOut;
}

kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM) {
    // Gauss-Jordan with full pivoting, accumulating the inverse in place of the eliminated columns.
    float a[4][4];
    // Copied into row-major a[row][col] for the elimination and written back transposed at the
    // end.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            a[r][c] = pM->mat[c * 4 + r];

    int indxc[4], indxr[4], ipiv[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        float big = 0.0f;
        int irow = 0, icol = 0;
        for (int j = 0; j < 4; ++j) {
            if (ipiv[j])
                continue;
            for (int k = 0; k < 4; ++k) {
                // >= so the last of equal magnitudes wins, and a pivot below 1 in magnitude is still found.
                if (!ipiv[k] && std::fabs(a[j][k]) >= big) {
                    big = std::fabs(a[j][k]);
                    irow = j;
                    icol = k;
                }
            }
        }
        ++ipiv[icol];
        // The row swap brings the pivot onto the diagonal; indxr and indxc record it so it can be
        // undone later as a column swap.
        if (irow != icol)
            for (int l = 0; l < 4; ++l)
                std::swap(a[irow][l], a[icol][l]);
        indxr[i] = irow;
        indxc[i] = icol;
        // A zero pivot means the matrix is singular; pOut has not been written yet.
        if (a[icol][icol] == 0.0f)
            return nullptr;

        const float pivinv = 1.0f / a[icol][icol];
        // Setting the pivot to 1 before scaling makes the row hold the inverse's entries in place
        // of the eliminated identity column.
        a[icol][icol] = 1.0f;
        for (int l = 0; l < 4; ++l)
            a[icol][l] *= pivinv;
        for (int ll = 0; ll < 4; ++ll) {
            if (ll == icol)
                continue;
            const float dum = a[ll][icol];
            a[ll][icol] = 0.0f;
            for (int l = 0; l < 4; ++l)
                a[ll][l] -= a[icol][l] * dum;
        }
    }
    // Undoing the row interchanges as column swaps, in reverse order, turns the eliminated array
    // into the inverse.
    for (int l = 3; l >= 0; --l) {
        if (indxr[l] != indxc[l])
            for (int k = 0; k < 4; ++k)
                std::swap(a[k][indxr[l]], a[k][indxc[l]]);
    }
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            pOut->mat[c * 4 + r] = a[r][c];
    return pOut;
}

kmMat4* kmMat4Translation(kmMat4* pOut, float x, float y, float z) {
    kmMat4Identity(pOut);
    // The offsets go into the fourth column, the translation slots of the column-major layout.
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

kmMat4* kmMat4Scaling(kmMat4* pOut, float x, float y, float z) {
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = x;
    pOut->mat[5] = y;
    pOut->mat[10] = z;
    pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4RotationAxisAngle(kmMat4* pOut, const kmVec3* axis, float radians) {
    const float rcos = std::cos(radians);
    const float rsin = std::sin(radians);
    const float t = 1.0f - rcos;
    kmVec3 n;
    kmVec3Normalize(&n, axis);
    float* m = pOut->mat;
    // The rotation is built from the unit axis and stored by columns. For example, axis (0, 0, 1)
    // at 90 degrees gives m[1] = 1 and m[4] = -1, which maps the x axis onto y.
    m[0] = rcos + n.x * n.x * t;
    m[1] = n.z * rsin + n.y * n.x * t;
    m[2] = -n.y * rsin + n.z * n.x * t;
    m[3] = 0.0f;
    m[4] = -n.z * rsin + n.x * n.y * t;
    m[5] = rcos + n.y * n.y * t;
    m[6] = n.x * rsin + n.z * n.y * t;
    m[7] = 0.0f;
    m[8] = n.y * rsin + n.x * n.z * t;
    m[9] = -n.x * rsin + n.y * n.z * t;
    m[10] = rcos + n.z * n.z * t;
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, float fovY, float aspect, float zNear, float zFar) {
    // Half the vertical field of view; for example, fovY 90 gives 45 degrees and a cotangent of 1,
    // so mat[5] = 1 and mat[0] = 1 / aspect.
    const float r = kmDegreesToRadians(fovY * 0.5f);
    const float deltaZ = zFar - zNear;
    const float s = static_cast<float>(std::sin(double(r)));
    // Returns null with pOut untouched when near equals far, when aspect is 0, or when the sine of
    // the half-angle is 0, as for fovY 0.
    if (deltaZ == 0.0f || s == 0.0f || aspect == 0.0f)
        return nullptr;

    const float cotangent = static_cast<float>(std::cos(double(r))) / s;
    kmMat4Identity(pOut);
    pOut->mat[0] = cotangent / aspect;
    pOut->mat[5] = cotangent;
    pOut->mat[10] = -(zFar + zNear) / deltaZ;
    // mat[11] = -1 with mat[15] = 0 puts -z into w for the perspective divide.
    pOut->mat[11] = -1.0f;
    pOut->mat[14] = -2.0f * zNear * zFar / deltaZ;
    pOut->mat[15] = 0.0f;
    return pOut;
}

kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, float left, float right, float bottom, float top,
                                     float nearVal, float farVal) {
    std::memset(pOut->mat, 0, sizeof(pOut->mat));
    // Maps left..right, bottom..top and -near..-far onto -1..1. For example, left 0 and right 480
    // give a scale of 2/480 and an offset of -1.
    pOut->mat[0] = 2.0f / (right - left);
    pOut->mat[5] = 2.0f / (top - bottom);
    pOut->mat[10] = -2.0f / (farVal - nearVal);
    pOut->mat[12] = -((right + left) / (right - left));
    pOut->mat[13] = -((top + bottom) / (top - bottom));
    pOut->mat[14] = -((farVal + nearVal) / (farVal - nearVal));
    pOut->mat[15] = 1.0f;
    return pOut;
}

kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp) {
    kmVec3 f, up, s, u;
    // f is the unit view direction, s the right vector f x up, and u the up vector recomputed to
    // be orthogonal to both.
    kmVec3Subtract(&f, pCenter, pEye);
    kmVec3Normalize(&f, &f);
    kmVec3Assign(&up, pUp);
    kmVec3Normalize(&up, &up);
    kmVec3Cross(&s, &f, &up);
    kmVec3Normalize(&s, &s);
    kmVec3Cross(&u, &s, &f);

    kmMat4 view;
    std::memset(view.mat, 0, sizeof(view.mat));
    // s, u and -f become the rows of the rotation, written column-major, so the camera looks down
    // -z.
    view.mat[0] = s.x;
    view.mat[4] = s.y;
    view.mat[8] = s.z;
    view.mat[1] = u.x;
    view.mat[5] = u.y;
    view.mat[9] = u.z;
    view.mat[2] = -f.x;
    view.mat[6] = -f.y;
    view.mat[10] = -f.z;
    view.mat[15] = 1.0f;

    kmMat4 translate;
    kmMat4Translation(&translate, -pEye->x, -pEye->y, -pEye->z);
    // view x translate moves the eye to the origin before the rotation is applied.
    return kmMat4Multiply(pOut, &view, &translate);
}

}  // namespace tessera
