#pragma once

#include "engine/grids/CCActionGrid.h"

namespace tessera {

// The 3D grid effects: each update rewrites the target's CCGrid3D from its original vertices, the time
// (0 to 1) and the effect's parameters. Positions are in points of the window. Creators return
// autoreleased effects, or null when the grid size is refused.

// Waves travelling along the diagonal, in z.
class CCWaves3D : public CCGrid3DAction {
public:
    CCWaves3D() : m_nWaves(0), m_fAmplitude(0.0f), m_fAmplitudeRate(1.0f) {}
    static CCWaves3D* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    using CCGrid3DAction::initWithDuration;

    float getAmplitude() const { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    unsigned int m_nWaves;
    float m_fAmplitude;
    float m_fAmplitudeRate;
};

// Turns the picture over about its vertical centre line; the grid is always 1 x 1.
class CCFlipX3D : public CCGrid3DAction {
public:
    static CCFlipX3D* create(float duration);
    virtual bool initWithDuration(float duration);
    // False unless the grid size is exactly 1 x 1.
    virtual bool initWithSize(const CCSize& gridSize, float duration);
    using CCGrid3DAction::initWithDuration;

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
};

// Turns the picture over about its horizontal centre line.
class CCFlipY3D : public CCFlipX3D {
public:
    static CCFlipY3D* create(float duration);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
};

// A lens over a circle: computed once, and again only after its position changes.
class CCLens3D : public CCGrid3DAction {
public:
    CCLens3D() : m_fRadius(0.0f), m_fLensEffect(0.7f), m_bConcave(false), m_bDirty(true) {}
    static CCLens3D* create(float duration, const CCSize& gridSize, const CCPoint& position, float radius);
    bool initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position, float radius);
    using CCGrid3DAction::initWithDuration;

    float getLensEffect() const { return m_fLensEffect; }
    // Does not mark the lens for recomputation.
    void setLensEffect(float lensEffect) { m_fLensEffect = lensEffect; }
    void setConcave(bool concave) { m_bConcave = concave; }
    const CCPoint& getPosition() const { return m_position; }
    // Marks the lens for recomputation when the position changes.
    void setPosition(const CCPoint& position);

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    CCPoint m_position;
    float m_fRadius;
    float m_fLensEffect;
    bool m_bConcave;
    bool m_bDirty;
};

// Circular waves in z inside a radius, fading towards its edge.
class CCRipple3D : public CCGrid3DAction {
public:
    CCRipple3D() : m_fRadius(0.0f), m_nWaves(0), m_fAmplitude(0.0f), m_fAmplitudeRate(1.0f) {}
    static CCRipple3D* create(float duration, const CCSize& gridSize, const CCPoint& position, float radius,
                              unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const CCSize& gridSize, const CCPoint& position, float radius,
                          unsigned int waves, float amplitude);
    using CCGrid3DAction::initWithDuration;

    const CCPoint& getPosition() const { return m_position; }
    void setPosition(const CCPoint& position) { m_position = position; }
    float getAmplitude() const { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    CCPoint m_position;
    float m_fRadius;
    unsigned int m_nWaves;
    float m_fAmplitude;
    float m_fAmplitudeRate;
};

// Random offsets from -range to range-1 at every update (rand()); a range below 1 gives none.
class CCShaky3D : public CCGrid3DAction {
public:
    CCShaky3D() : m_nRandrange(0), m_bShakeZ(false) {}
    static CCShaky3D* create(float duration, const CCSize& gridSize, int range, bool shakeZ);
    bool initWithDuration(float duration, const CCSize& gridSize, int range, bool shakeZ);
    using CCGrid3DAction::initWithDuration;

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    int m_nRandrange;
    bool m_bShakeZ;
};

// Inner vertices sway in x and y; the border stays.
class CCLiquid : public CCGrid3DAction {
public:
    CCLiquid() : m_nWaves(0), m_fAmplitude(0.0f), m_fAmplitudeRate(1.0f) {}
    static CCLiquid* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    using CCGrid3DAction::initWithDuration;

    float getAmplitude() const { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    unsigned int m_nWaves;
    float m_fAmplitude;
    float m_fAmplitudeRate;
};

// Waves in x (vertical) and/or y (horizontal).
class CCWaves : public CCGrid3DAction {
public:
    CCWaves()
        : m_nWaves(0), m_fAmplitude(0.0f), m_fAmplitudeRate(1.0f), m_bVertical(false), m_bHorizontal(false) {}
    static CCWaves* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude,
                           bool horizontal, bool vertical);
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude,
                          bool horizontal, bool vertical);
    using CCGrid3DAction::initWithDuration;

    float getAmplitude() const { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    unsigned int m_nWaves;
    float m_fAmplitude;
    float m_fAmplitudeRate;
    bool m_bVertical;
    bool m_bHorizontal;
};

// Turns the picture about a point, more the further a vertex is from the grid's centre.
class CCTwirl : public CCGrid3DAction {
public:
    CCTwirl() : m_nTwirls(0), m_fAmplitude(0.0f), m_fAmplitudeRate(1.0f) {}
    static CCTwirl* create(float duration, const CCSize& gridSize, CCPoint position, unsigned int twirls,
                           float amplitude);
    bool initWithDuration(float duration, const CCSize& gridSize, CCPoint position, unsigned int twirls,
                          float amplitude);
    using CCGrid3DAction::initWithDuration;

    const CCPoint& getPosition() const { return m_position; }
    void setPosition(const CCPoint& position) { m_position = position; }
    float getAmplitude() const { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    CCPoint m_position;
    unsigned int m_nTwirls;
    float m_fAmplitude;
    float m_fAmplitudeRate;
};

// The page wraps around a cone from the bottom-right corner. At t = 1 the page collapses (x 0, y and z NaN).
class CCPageTurn3D : public CCGrid3DAction {
public:
    static CCPageTurn3D* create(float duration, const CCSize& gridSize);
    // A page turn of the same duration and grid size.
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
};

}  // namespace tessera
