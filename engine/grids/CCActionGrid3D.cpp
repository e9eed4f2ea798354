/*
 * Vertex effects on a mesh of shared vertices. Each effect's init checks the grid size through
 * CCGridAction and stores the effect's parameters, and copyWithZone builds a copy through that
 * same init. update reads the target's grid and reshapes its vertices from the fraction of time
 * elapsed. Most updates go through reshapeVertices, which passes each vertex, with its column and
 * row, to a lambda that changes it in place; the flips instead move the four corners of a one-cell
 * grid directly. An update does nothing when the target has no CCGrid3D.
 */
#include "engine/grids/CCActionGrid3D.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/base/CCPointExtension.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/grids/CCGrid3D.h"
#include "engine/grids/ccGridEffectHelpers.h"

namespace tessera {

using namespace gridfx;

// ---- CCWaves3D

CCWaves3D* CCWaves3D::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude) {
    return createEffect<CCWaves3D>(duration, gridSize, waves, amplitude);
}

bool CCWaves3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves,
                                 float amplitude) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    // Starts at full strength until an amplitude wrapper changes it.
    m_fAmplitudeRate = 1.0f;
    return true;
}

CCObject* CCWaves3D::copyWithZone(CCZone* zone) {
    CCWaves3D* copy = ccCopyTarget<CCWaves3D>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    // Because the copy is built through init, its size is checked again and its amplitude rate
    // starts back at 1.
    copy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude);
    return copy;
}

void CCWaves3D::update(float time) {
    CCGrid3D* grid = targetGrid();
    if (!grid)
        return;
    reshapeVertices(grid, m_sGridSize, [&](ccVertex3F& v, int, int) {
        // The phase makes m_nWaves full turns over the action and shifts by 0.01 per unit of x +
        // y, so the crests run diagonally. For example, with 2 waves at time 0.25 the phase is π,
        // and a vertex at (50, 50) moves in z by sin(π + 1) ≈ -0.84 times the amplitude.
        v.z += sinf(kPi * time * static_cast<float>(m_nWaves) * 2 + (v.x + v.y) * 0.01f) * m_fAmplitude *
               m_fAmplitudeRate;
    });
}

// ---- CCFlipX3D, CCFlipY3D

CCFlipX3D* CCFlipX3D::create(float duration) { return createEffect<CCFlipX3D>(duration); }

bool CCFlipX3D::initWithDuration(float duration) {
    // A flip always uses a single cell, so its four corners are the whole mesh.
    return CCGridAction::initWithDuration(duration, CCSize(1, 1));
}

bool CCFlipX3D::initWithSize(const CCSize& gridSize, float duration) {
    // Any other size is refused, which keeps a copy to the 1 x 1 grid that update indexes.
    if (gridSize.width != 1 || gridSize.height != 1)
        return false;
    return CCGridAction::initWithDuration(duration, gridSize);
}

CCObject* CCFlipX3D::copyWithZone(CCZone* zone) {
    CCFlipX3D* copy = ccCopyTarget<CCFlipX3D>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithSize(m_sGridSize, m_fDuration);
    return copy;
}

void CCFlipX3D::update(float time) {
    CCGrid3D* grid = targetGrid();
    if (!grid)
        return;
    // mz = sin(π·time) peaks at half time and gives the depth. mx = cos(π·time / 2) falls from 1
    // to 0, so dx = x·(1 − mx) grows from 0 to x. The a and b corners are set to dx, and c and d
    // lose dx, so at time 1 the a/b pair sits at x and the c/d pair has moved left by x.
    float angle = kPi * time;
    const float mz = sinf(angle);
    angle = angle / 2.0f;
    const float mx = cosf(angle);

    const float xr = grid->originalVertex(CCPoint(1, 1)).x;
    const float xl = grid->originalVertex(CCPoint(0, 0)).x;
    CCPoint a, b, c, d;
    float x;
    // When the (1,1) corner's original x is not greater than the (0,0) corner's, the columns trade
    // roles and the left x sets the width.
    if (xr > xl) {
        a = CCPoint(0, 0);
        b = CCPoint(0, 1);
        c = CCPoint(1, 0);
        d = CCPoint(1, 1);
        x = xr;
    } else {
        c = CCPoint(0, 0);
        d = CCPoint(0, 1);
        a = CCPoint(1, 0);
        b = CCPoint(1, 1);
        x = xl;
    }
    const float dx = x - x * mx;
    // The depth is a quarter of x·mz, rounded down, taken as a magnitude: x = 100 at time 0.5
    // gives mz = 1 and dz = 25. The a/b side rises by it and the c/d side sinks.
    const float dz = fabsf(floorf((x * mz) / 4.0f));

    ccVertex3F v = grid->originalVertex(a);
    v.x = dx;
    v.z += dz;
    grid->setVertex(a, v);
    v = grid->originalVertex(b);
    v.x = dx;
    v.z += dz;
    grid->setVertex(b, v);
    v = grid->originalVertex(c);
    v.x -= dx;
    v.z -= dz;
    grid->setVertex(c, v);
    v = grid->originalVertex(d);
    v.x -= dx;
    v.z -= dz;
    grid->setVertex(d, v);
}

CCFlipY3D* CCFlipY3D::create(float duration) { return createEffect<CCFlipY3D>(duration); }

CCObject* CCFlipY3D::copyWithZone(CCZone* zone) {
    CCFlipY3D* copy = ccCopyTarget<CCFlipY3D>(zone);
    CCZone own(copy);
    CCFlipX3D::copyWithZone(&own);
    copy->initWithSize(m_sGridSize, m_fDuration);
    return copy;
}

void CCFlipY3D::update(float time) {
    CCGrid3D* grid = targetGrid();
    if (!grid)
        return;
    // This is the X flip on the y axis, with other pairs. a and c (the bottom row when yt > yb)
    // take y = dy and rise, while b and d lose dy and sink.
    float angle = kPi * time;
    const float mz = sinf(angle);
    angle = angle / 2.0f;
    const float my = cosf(angle);

    const float yt = grid->originalVertex(CCPoint(1, 1)).y;
    const float yb = grid->originalVertex(CCPoint(0, 0)).y;
    CCPoint a, b, c, d;
    float y;
    // In this case the rows trade roles and yb sets the height.
    if (yt > yb) {
        a = CCPoint(0, 0);
        b = CCPoint(0, 1);
        c = CCPoint(1, 0);
        d = CCPoint(1, 1);
        y = yt;
    } else {
        b = CCPoint(0, 0);
        a = CCPoint(0, 1);
        d = CCPoint(1, 0);
        c = CCPoint(1, 1);
        y = yb;
    }
    const float dy = y - y * my;
    const float dz = fabsf(floorf((y * mz) / 4.0f));

    ccVertex3F v = grid->originalVertex(a);
    v.y = dy;
    v.z += dz;
    grid->setVertex(a, v);
    v = grid->originalVertex(b);
    v.y -= dy;
    v.z -= dz;
    grid->setVertex(b, v);
    v = grid->originalVertex(c);
    v.y = dy;
    v.z += dz;
    grid->setVertex(c, v);
    v = grid->originalVertex(d);
    v.y -= dy;
    v.z -= dz;
    grid->setVertex(d, v);
}

// ---- CCLens3D

CCLens3D* CCLens3D::create(float duration, const CCSize& gridSize, const CCPoint& position, float radius) {
    return createEffect<CCLens3D>(duration, gridSize, position, radius);
}

bool CCLens3D::initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position,
                                float radius) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_position = CCPoint(-1, -1);
    setPosition(position);
    m_fRadius = radius;
    m_fLensEffect = 0.7f;
    m_bConcave = false;
    m_bDirty = true;
    return true;
}

void CCLens3D::setPosition(const CCPoint& position) {
    // Only a real change marks the lens dirty, so setting the same point every frame costs no
    // rebuild.
    if (!position.equals(m_position)) {
        m_position = position;
        m_bDirty = true;
    }
}

CCObject* CCLens3D::copyWithZone(CCZone* zone) {
    CCLens3D* copy = ccCopyTarget<CCLens3D>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_position, m_fRadius);
    return copy;
}

void CCLens3D::update(float) {
    // The lens is reshaped only at start or after the position changes, not every frame. m_bDirty
    // is cleared only once a grid is found, so a target without one leaves the rebuild pending.
    if (!m_bDirty)
        return;
    CCGrid3D* grid = targetGrid();
    if (!grid)
        return;
    reshapeVertices(grid, m_sGridSize, [&](ccVertex3F& v, int, int) {
        const CCPoint vect = ccpSub(m_position, CCPoint(v.x, v.y));
        const float d = ccpLength(vect);
        // Points at the centre (d = 0) and points on or outside the radius stay flat. p falls from
        // 1 near the centre to 0 at the edge, and p^m_fLensEffect times the radius gives newR. For
        // example, radius 100, d = 50 and effect 0.7 give p = 0.5, newR ≈ 61.6, and a z gain of
        // about 43.1 (negative when concave).
        if (d < m_fRadius && d > 0) {
            float p = (m_fRadius - d) / m_fRadius;
            if (p == 0)
                p = 0.001f;
            const float newR = expf(logf(p) * m_fLensEffect) * m_fRadius;
            const CCPoint newVect = ccpMult(ccpNormalize(vect), newR);
            v.z += (m_bConcave ? -1.0f : 1.0f) * ccpLength(newVect) * m_fLensEffect;
        }
    });
    m_bDirty = false;
}

// ---- CCRipple3D

CCRipple3D* CCRipple3D::create(float duration, const CCSize& gridSize, const CCPoint& position, float radius,
                               unsigned int waves, float amplitude) {
    return createEffect<CCRipple3D>(duration, gridSize, position, radius, waves, amplitude);
}

bool CCRipple3D::initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position,
                                  float radius, unsigned int waves, float amplitude) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_position = position;
    m_fRadius = radius;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

CCObject* CCRipple3D::copyWithZone(CCZone* zone) {
    CCRipple3D* copy = ccCopyTarget<CCRipple3D>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_position, m_fRadius, m_nWaves, m_fAmplitude);
    return copy;
}

void CCRipple3D::update(float time) {
    CCGrid3D* grid = targetGrid();
    if (!grid)
        return;
    // Computed once per frame: m_nWaves full turns over the action.
    const float phase = kPi * time * static_cast<float>(m_nWaves) * 2;
    reshapeVertices(grid, m_sGridSize, [&](ccVertex3F& v, int, int) {
        const float d = ccpLength(ccpSub(m_position, CCPoint(v.x, v.y)));
        // Only points inside the radius move, with a strength that is the square of the remaining
        // fraction: radius 100 and d = 50 give rate 0.25. The r·0.1 term offsets the phase, so
        // points of equal phase move outward as time grows.
        if (d < m_fRadius) {
            const float r = m_fRadius - d;
            const float rate = powf(r / m_fRadius, 2);
            v.z += sinf(phase + r * 0.1f) * m_fAmplitude * m_fAmplitudeRate * rate;
        }
    });
}

// ---- CCShaky3D

CCShaky3D* CCShaky3D::create(float duration, const CCSize& gridSize, int range, bool shakeZ) {
    return createEffect<CCShaky3D>(duration, gridSize, range, shakeZ);
}

bool CCShaky3D::initWithDuration(float duration, const CCSize& gridSize, int range, bool shakeZ) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_nRandrange = range;
    m_bShakeZ = shakeZ;
    return true;
}

CCObject* CCShaky3D::copyWithZone(CCZone* zone) {
    CCShaky3D* copy = ccCopyTarget<CCShaky3D>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShakeZ);
    return copy;
}

void CCShaky3D::update(float) {
    CCGrid3D* grid = targetGrid();
    if (!grid)
        return;
    reshapeVertices(grid, m_sGridSize, [&](ccVertex3F& v, int, int) {
        // Each frame adds a fresh randomOffset(m_nRandrange) per axis per vertex, with no
        // dependence on time; z moves only when m_bShakeZ is set.
        v.x += randomOffset(m_nRandrange);
        v.y += randomOffset(m_nRandrange);
        if (m_bShakeZ)
            v.z += randomOffset(m_nRandrange);
    });
}

// ---- CCLiquid

CCLiquid* CCLiquid::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude) {
    return createEffect<CCLiquid>(duration, gridSize, waves, amplitude);
}

bool CCLiquid::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

CCObject* CCLiquid::copyWithZone(CCZone* zone) {
    CCLiquid* copy = ccCopyTarget<CCLiquid>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude);
    return copy;
}

void CCLiquid::update(float time) {
    CCGrid3D* grid = targetGrid();
    if (!grid)
        return;
    const float phase = kPi * time * static_cast<float>(m_nWaves) * 2;
    // x moves by a sine of its own x and y by a sine of its own y, so the mesh wobbles in place.
    // The trailing 1 is an argument that the other effects leave out.
    reshapeVertices(
        grid, m_sGridSize,
        [&](ccVertex3F& v, int, int) {
            v.x = v.x + sinf(phase + v.x * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
            v.y = v.y + sinf(phase + v.y * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
        },
        1);
}

// ---- CCWaves

CCWaves* CCWaves::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude,
                         bool horizontal, bool vertical) {
    return createEffect<CCWaves>(duration, gridSize, waves, amplitude, horizontal, vertical);
}

bool CCWaves::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude,
                               bool horizontal, bool vertical) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    m_bHorizontal = horizontal;
    m_bVertical = vertical;
    return true;
}

CCObject* CCWaves::copyWithZone(CCZone* zone) {
    CCWaves* copy = ccCopyTarget<CCWaves>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude, m_bHorizontal, m_bVertical);
    return copy;
}

void CCWaves::update(float time) {
    CCGrid3D* grid = targetGrid();
    if (!grid)
        return;
    const float phase = kPi * time * static_cast<float>(m_nWaves) * 2;
    reshapeVertices(grid, m_sGridSize, [&](ccVertex3F& v, int, int) {
        // m_bVertical shifts x by a sine of y, and m_bHorizontal shifts y by a sine of x; with
        // both false the mesh is unchanged.
        if (m_bVertical)
            v.x = v.x + sinf(phase + v.y * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
        if (m_bHorizontal)
            v.y = v.y + sinf(phase + v.x * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
    });
}

// ---- CCTwirl

CCTwirl* CCTwirl::create(float duration, const CCSize& gridSize, CCPoint position, unsigned int twirls,
                         float amplitude) {
    return createEffect<CCTwirl>(duration, gridSize, position, twirls, amplitude);
}

bool CCTwirl::initWithDuration(float duration, const CCSize& gridSize, CCPoint position, unsigned int twirls,
                               float amplitude) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_position = position;
    m_nTwirls = twirls;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

CCObject* CCTwirl::copyWithZone(CCZone* zone) {
    CCTwirl* copy = ccCopyTarget<CCTwirl>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_position, m_nTwirls, m_fAmplitude);
    return copy;
}

void CCTwirl::update(float time) {
    CCGrid3D* grid = targetGrid();
    if (!grid)
        return;
    const CCPoint c = m_position;
    const float amp = 0.1f * m_fAmplitude * m_fAmplitudeRate;
    // turn = cos(π/2 + 2π·twirls·time) = −sin(2π·twirls·time), swinging between −1 and 1 twirls
    // times over the action.
    const float turn = cosf(kPi / 2.0f + time * kPi * static_cast<float>(m_nTwirls) * 2);
    reshapeVertices(grid, m_sGridSize, [&](ccVertex3F& v, int i, int j) {
        // The twist angle grows with a vertex's distance, in cells, from the grid's middle and not
        // from m_position. On a 10 x 10 grid, the vertex at column 10, row 5 has r = 5. m_position
        // is only the centre of the rotation.
        const CCPoint avg(i - m_sGridSize.width / 2.0f, j - m_sGridSize.height / 2.0f);
        const float r = ccpLength(avg);
        const float a = r * turn * amp;
        // Rotates the vertex about m_position by angle a, clockwise when a is positive.
        const float dx = sinf(a) * (v.y - c.y) + cosf(a) * (v.x - c.x);
        const float dy = cosf(a) * (v.y - c.y) - sinf(a) * (v.x - c.x);
        v.x = c.x + dx;
        v.y = c.y + dy;
    });
}

// ---- CCPageTurn3D

CCPageTurn3D* CCPageTurn3D::create(float duration, const CCSize& gridSize) {
    return createEffect<CCPageTurn3D>(duration, gridSize);
}

CCObject* CCPageTurn3D::copyWithZone(CCZone* zone) {
    CCPageTurn3D* copy = ccCopyTarget<CCPageTurn3D>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    return copy;
}

void CCPageTurn3D::update(float time) {
    CCGrid3D* grid = targetGrid();
    if (!grid)
        return;
    // The apex ay starts 100 below the origin and drops further once time passes 0.25: at time
    // 0.5, tt = 0.25 and ay = −131.25. theta goes from π/2 at time 0 to 0 at time 1, along
    // sqrt(time).
    const float tt = std::fmax(0.0f, time - 0.25f);
    const float ay = -100 - tt * tt * 500;
    const float theta = kPi / 2.0f - (kPi / 2.0f) * sqrtf(time);
    const float sinTheta = sinf(theta);
    const float cosTheta = cosf(theta);
    reshapeVertices(grid, m_sGridSize, [&](ccVertex3F& p, int, int) {
        // R is the point's distance from (0, ay), and alpha is its angle from the vertical through
        // that point. beta spreads alpha by 1 / sin theta, so it grows past π as theta shrinks.
        const float R = sqrtf(p.x * p.x + (p.y - ay) * (p.y - ay));
        const float r = R * sinTheta;
        const float alpha = asinf(p.x / R);
        const float beta = alpha / sinTheta;
        const float cosBeta = cosf(beta);
        // Points that have wrapped around the cone collapse onto its axis.
        if (static_cast<double>(beta) <= M_PI)
            p.x = r * sinf(beta);
        else
            p.x = 0;
        p.y = R + ay - (r * (1 - cosBeta) * sinTheta);
        // The page never sinks below the one underneath; a NaN stays NaN.
        p.z = (r * (1 - cosBeta) * cosTheta) / 7;
        if (p.z < 0.5f)
            p.z = 0.5f;
    });
}

}  // namespace tessera
