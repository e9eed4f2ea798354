#pragma once

#include <vector>

#include "engine/grids/CCActionGrid.h"

namespace tessera {

// The tiled grid effects: each update rewrites the tiles of the target's CCTiledGrid3D from their original
// positions, the time (0 to 1) and the effect's parameters. Creators return autoreleased effects, or null
// when the grid size is refused.

// One tile of a CCShuffleTiles: offsets in cells.
struct Tile {
    CCPoint position;
    CCPoint startPosition;
    CCSize delta;
};

// Random corner offsets from -range to range-1 at every update; a range below 1 gives none.
class CCShakyTiles3D : public CCTiledGrid3DAction {
public:
    CCShakyTiles3D() : m_nRandrange(0), m_bShakeZ(false) {}
    static CCShakyTiles3D* create(float duration, const CCSize& gridSize, int range, bool shakeZ);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, int range, bool shakeZ);
    using CCTiledGrid3DAction::initWithDuration;
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    int m_nRandrange;
    bool m_bShakeZ;
};

// Shakes the tiles once, at its first update, and leaves them there (also across later runs).
class CCShatteredTiles3D : public CCTiledGrid3DAction {
public:
    CCShatteredTiles3D() : m_nRandrange(0), m_bOnce(false), m_bShatterZ(false) {}
    static CCShatteredTiles3D* create(float duration, const CCSize& gridSize, int range, bool shatterZ);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, int range, bool shatterZ);
    using CCTiledGrid3DAction::initWithDuration;
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    int m_nRandrange;
    bool m_bOnce;
    bool m_bShatterZ;
};

// Moves every tile to another cell, in a permutation drawn at start (srand(seed) unless the seed is -1).
class CCShuffleTiles : public CCTiledGrid3DAction {
public:
    CCShuffleTiles() : m_nSeed(0), m_nTilesCount(0) {}
    static CCShuffleTiles* create(float duration, const CCSize& gridSize, unsigned int seed);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int seed);
    using CCTiledGrid3DAction::initWithDuration;

    // Permutes len entries in place with rand().
    void shuffle(unsigned int* array, unsigned int len);
    // The offset in whole cells from the tile's cell to its destination; (0, 0) before a start or outside
    // the grid.
    CCSize getDelta(const CCSize& pos);
    // Moves the tile at pos by the tile's position; nothing for a null tile or a position outside the grid.
    void placeTile(const CCPoint& pos, Tile* tile);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

protected:
    unsigned int m_nSeed;
    unsigned int m_nTilesCount;
    // Both sized m_nTilesCount at start; empty before.
    std::vector<unsigned int> m_tilesOrder;
    std::vector<Tile> m_tiles;
};

// Tiles shrink to nothing from the bottom-left towards the top right.
class CCFadeOutTRTiles : public CCTiledGrid3DAction {
public:
    static CCFadeOutTRTiles* create(float duration, const CCSize& gridSize);
    virtual float testFunc(const CCSize& pos, float time);
    void turnOnTile(const CCPoint& pos);
    void turnOffTile(const CCPoint& pos);
    virtual void transformTile(const CCPoint& pos, float distance);
    // A fade of the same class, duration and grid size.
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
};

// From the top right towards the bottom left.
class CCFadeOutBLTiles : public CCFadeOutTRTiles {
public:
    static CCFadeOutBLTiles* create(float duration, const CCSize& gridSize);
    float testFunc(const CCSize& pos, float time) override;
    CCObject* copyWithZone(CCZone* zone) override;
};

// Rows flatten from the bottom upwards.
class CCFadeOutUpTiles : public CCFadeOutTRTiles {
public:
    static CCFadeOutUpTiles* create(float duration, const CCSize& gridSize);
    float testFunc(const CCSize& pos, float time) override;
    void transformTile(const CCPoint& pos, float distance) override;
    CCObject* copyWithZone(CCZone* zone) override;
};

// Rows flatten from the top downwards.
class CCFadeOutDownTiles : public CCFadeOutUpTiles {
public:
    static CCFadeOutDownTiles* create(float duration, const CCSize& gridSize);
    float testFunc(const CCSize& pos, float time) override;
    CCObject* copyWithZone(CCZone* zone) override;
};

// Switches tiles off in a random order drawn at start (srand(seed) unless the seed is -1).
class CCTurnOffTiles : public CCTiledGrid3DAction {
public:
    CCTurnOffTiles() : m_nSeed(0), m_nTilesCount(0) {}
    static CCTurnOffTiles* create(float duration, const CCSize& gridSize);
    static CCTurnOffTiles* create(float duration, const CCSize& gridSize, unsigned int seed);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int seed);
    using CCTiledGrid3DAction::initWithDuration;

    void shuffle(unsigned int* array, unsigned int len);
    void turnOnTile(const CCPoint& pos);
    void turnOffTile(const CCPoint& pos);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

protected:
    unsigned int m_nSeed;
    unsigned int m_nTilesCount;
    std::vector<unsigned int> m_tilesOrder;
};

// Waves in z over the tiles.
class CCWavesTiles3D : public CCTiledGrid3DAction {
public:
    CCWavesTiles3D() : m_nWaves(0), m_fAmplitude(0.0f), m_fAmplitudeRate(1.0f) {}
    static CCWavesTiles3D* create(float duration, const CCSize& gridSize, unsigned int waves,
                                  float amplitude);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves,
                                  float amplitude);
    using CCTiledGrid3DAction::initWithDuration;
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

// Alternate tiles jump in z, in opposite phases.
class CCJumpTiles3D : public CCTiledGrid3DAction {
public:
    CCJumpTiles3D() : m_nJumps(0), m_fAmplitude(0.0f), m_fAmplitudeRate(1.0f) {}
    static CCJumpTiles3D* create(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                                 float amplitude);
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                          float amplitude);
    using CCTiledGrid3DAction::initWithDuration;
    float getAmplitude() const { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    unsigned int m_nJumps;
    float m_fAmplitude;
    float m_fAmplitudeRate;
};

// Rows slide out sideways, alternately left and right, by the window width at t = 1.
class CCSplitRows : public CCTiledGrid3DAction {
public:
    CCSplitRows() : m_nRows(0) {}
    static CCSplitRows* create(float duration, unsigned int rows);
    virtual bool initWithDuration(float duration, unsigned int rows);
    using CCTiledGrid3DAction::initWithDuration;
    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

protected:
    unsigned int m_nRows;
    CCSize m_winSize;
};

// Columns slide out vertically, alternately down and up, by the window height at t = 1.
class CCSplitCols : public CCTiledGrid3DAction {
public:
    CCSplitCols() : m_nCols(0) {}
    static CCSplitCols* create(float duration, unsigned int cols);
    virtual bool initWithDuration(float duration, unsigned int cols);
    using CCTiledGrid3DAction::initWithDuration;
    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

protected:
    unsigned int m_nCols;
    CCSize m_winSize;
};

}  // namespace tessera
