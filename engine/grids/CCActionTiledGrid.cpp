/*
 * Implements tiled grid effects that rewrite the tiles of the target's CCTiledGrid3D on each
 * update. Each effect is built through createEffect and initWithDuration, which stores its
 * parameters only after the base grid action accepts the duration and grid size. copyWithZone runs
 * the base copy into the new object and then re-initialises it with the same parameters. The
 * shuffle and turn-off effects draw a random tile order in startWithTarget, so update does nothing
 * until that has run. The fade-out variants reuse CCFadeOutTRTiles' per-tile off/shrink/on choice
 * and differ only in testFunc, plus a vertical-only transformTile for the up/down pair.
 */
#include "engine/grids/CCActionTiledGrid.h"

#include <cmath>
#include <cstdlib>

#include "engine/CCDirector.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/grids/CCTiledGrid3D.h"
#include "engine/grids/ccGridEffectHelpers.h"

namespace tessera {

namespace {
// All bits set; a seed equal to this leaves rand()'s state untouched, so the order follows
// whatever state rand() already has.
const unsigned int kNoSeed = static_cast<unsigned int>(-1);
}  // namespace

using namespace gridfx;

// ---- CCShakyTiles3D

CCShakyTiles3D* CCShakyTiles3D::create(float duration, const CCSize& gridSize, int range, bool shakeZ) {
    return createEffect<CCShakyTiles3D>(duration, gridSize, range, shakeZ);
}

// Range and shakeZ are stored only when the base accepts the grid; on failure the fields keep
// their previous values.
bool CCShakyTiles3D::initWithDuration(float duration, const CCSize& gridSize, int range, bool shakeZ) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_nRandrange = range;
    m_bShakeZ = shakeZ;
    return true;
}

// The zone wraps the copy itself, so the base copy fills that same object before its own
// parameters are applied.
CCObject* CCShakyTiles3D::copyWithZone(CCZone* zone) {
    CCShakyTiles3D* copy = ccCopyTarget<CCShakyTiles3D>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShakeZ);
    return copy;
}

// Time is ignored: each call passes every tile through shakeTile with fresh rand() values, so the
// tiles jitter on every frame rather than moving smoothly.
void CCShakyTiles3D::update(float) {
    CCTiledGrid3D* grid = targetGrid();
    if (!grid)
        return;
    reshapeTiles(grid, m_sGridSize,
                 [&](ccQuad3& coords, int, int) { shakeTile(coords, m_nRandrange, m_bShakeZ); });
}

// ---- CCShatteredTiles3D

CCShatteredTiles3D* CCShatteredTiles3D::create(float duration, const CCSize& gridSize, int range,
                                               bool shatterZ) {
    return createEffect<CCShatteredTiles3D>(duration, gridSize, range, shatterZ);
}

bool CCShatteredTiles3D::initWithDuration(float duration, const CCSize& gridSize, int range, bool shatterZ) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    // Clearing the flag lets a re-initialised or copied effect shatter again on its first update.
    m_bOnce = false;
    m_nRandrange = range;
    m_bShatterZ = shatterZ;
    return true;
}

CCObject* CCShatteredTiles3D::copyWithZone(CCZone* zone) {
    CCShatteredTiles3D* copy = ccCopyTarget<CCShatteredTiles3D>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_nRandrange, m_bShatterZ);
    return copy;
}

// Shatters once and then leaves the tiles where they landed. If the target has no grid yet, the
// flag stays clear and the next update tries again.
void CCShatteredTiles3D::update(float) {
    if (m_bOnce)
        return;
    CCTiledGrid3D* grid = targetGrid();
    if (!grid)
        return;
    reshapeTiles(grid, m_sGridSize,
                 [&](ccQuad3& coords, int, int) { shakeTile(coords, m_nRandrange, m_bShatterZ); });
    m_bOnce = true;
}

// ---- CCShuffleTiles

CCShuffleTiles* CCShuffleTiles::create(float duration, const CCSize& gridSize, unsigned int seed) {
    return createEffect<CCShuffleTiles>(duration, gridSize, seed);
}

bool CCShuffleTiles::initWithDuration(float duration, const CCSize& gridSize, unsigned int seed) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_nSeed = seed;
    return true;
}

CCObject* CCShuffleTiles::copyWithZone(CCZone* zone) {
    CCShuffleTiles* copy = ccCopyTarget<CCShuffleTiles>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_nSeed);
    return copy;
}

void CCShuffleTiles::shuffle(unsigned int* array, unsigned int len) { shuffleArray(array, len); }

// Tile indices are column-major, index = column * rows + row, and the stored order value k maps
// back as column k / rows, row k % rows. The delta is the target cell minus the current cell.
// Example: grid 3 x 2, pos (1, 0) gives index 2; if k is 5, the target is column 2, row 1, so the
// delta is (1, 1). Positions outside the grid, or an empty order, give no movement.
CCSize CCShuffleTiles::getDelta(const CCSize& pos) {
    const float w = m_sGridSize.width, h = m_sGridSize.height;
    if (m_tilesOrder.empty() || !(pos.width >= 0 && pos.height >= 0 && pos.width < w && pos.height < h))
        return CCSize(0, 0);
    const unsigned int index = static_cast<unsigned int>(pos.width * h + pos.height);
    if (index >= m_tilesOrder.size())
        return CCSize(0, 0);
    const unsigned int k = m_tilesOrder[index];
    const unsigned int rowsCount = static_cast<unsigned int>(static_cast<int>(h));
    return CCSize(static_cast<float>(static_cast<int>(k / rowsCount - pos.width)),
                  static_cast<float>(static_cast<int>(k % rowsCount - pos.height)));
}

// Starts from the original tile each time, so offsets never accumulate. The tile's position in
// cells is scaled by the grid step. Example: delta (1, 1) at time 0.5 with step (40, 30) gives
// offsets 20 and 15. Each offset is cut to a whole number and saturated at the int range.
void CCShuffleTiles::placeTile(const CCPoint& pos, Tile* tile) {
    if (!tile)
        return;
    CCTiledGrid3D* grid = gridFor("placeTile");
    if (!grid)
        return;
    ccQuad3 coords = grid->originalTile(pos);
    const CCPoint step = grid->getStep();
    // Eased times run past 1 without bound, and the position with them.
    const float dx = static_cast<float>(ccSaturatingCast<int>(tile->position.x * step.x));
    const float dy = static_cast<float>(ccSaturatingCast<int>(tile->position.y * step.y));
    addToTile(coords, &ccVertex3F::x, dx);
    addToTile(coords, &ccVertex3F::y, dy);
    grid->setTile(pos, coords);
}

// The order must be drawn here, after srand, so that a fixed seed repeats the same shuffle.
// m_tiles is filled in forEachTile's order, which update walks again in the same order, so each
// entry keeps its grid position.
void CCShuffleTiles::startWithTarget(CCNode* target) {
    CCGridAction::startWithTarget(target);
    if (m_nSeed != kNoSeed)
        std::srand(m_nSeed);
    m_tilesOrder = shuffledOrder(m_sGridSize, &m_nTilesCount);
    m_tiles.assign(m_nTilesCount, Tile());
    unsigned int k = 0;
    forEachTile(m_sGridSize, [&](const CCPoint& pos, int, int) {
        Tile& tile = m_tiles[k++];
        tile.position = pos;
        tile.startPosition = pos;
        tile.delta = getDelta(CCSize(pos.x, pos.y));
    });
}

// An empty tile list means startWithTarget has not run.
void CCShuffleTiles::update(float time) {
    if (m_tiles.empty() || !targetGrid())
        return;
    unsigned int k = 0;
    forEachTile(m_sGridSize, [&](const CCPoint& pos, int, int) {
        Tile& tile = m_tiles[k++];
        // Position is the full delta scaled by time, so at time 1 each tile sits on its target
        // cell and at time 0 it is back in place.
        tile.position = CCPoint(tile.delta.width * time, tile.delta.height * time);
        placeTile(pos, &tile);
    });
}

// ---- fade-out tiles

CCFadeOutTRTiles* CCFadeOutTRTiles::create(float duration, const CCSize& gridSize) {
    return createEffect<CCFadeOutTRTiles>(duration, gridSize);
}

CCObject* CCFadeOutTRTiles::copyWithZone(CCZone* zone) {
    CCFadeOutTRTiles* copy = ccCopyTarget<CCFadeOutTRTiles>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    return copy;
}

// The sum of the tile's column and row is compared against a front that grows with time, and the
// ratio is raised to the sixth power. Example: grid 4 x 4 at time 0.5 gives a front of 4. Tile (0,
// 0) gives 0 and turns off, tile (1, 1) gives (2/4)^6 ≈ 0.016 and shrinks, and tile (2, 2) gives 1
// and stays whole. At time 0 the front is zero, so 1 is returned for every tile.
float CCFadeOutTRTiles::testFunc(const CCSize& pos, float time) {
    const float nx = m_sGridSize.width * time, ny = m_sGridSize.height * time;
    if (nx + ny == 0.0f)
        return 1.0f;
    return powf((pos.width + pos.height) / (nx + ny), 6);
}

void CCFadeOutTRTiles::turnOnTile(const CCPoint& pos) {
    if (CCTiledGrid3D* grid = gridFor("turnOnTile"))
        grid->setTile(pos, grid->originalTile(pos));
}

void CCFadeOutTRTiles::turnOffTile(const CCPoint& pos) {
    if (CCTiledGrid3D* grid = gridFor("turnOffTile"))
        grid->setTile(pos, ccQuad3{});
}

// Each edge moves inward by (1 - distance) times half a step, so distance 1 leaves the tile whole
// and distance near 0 shrinks it to its centre. Example: a 40-point step at distance 0.5 moves
// each side 10 points.
void CCFadeOutTRTiles::transformTile(const CCPoint& pos, float distance) {
    CCTiledGrid3D* grid = gridFor("transformTile");
    if (!grid)
        return;
    ccQuad3 coords = grid->originalTile(pos);
    const CCPoint step = grid->getStep();
    const float hx = (1 - distance) * (step.x * 0.5f);
    const float hy = (1 - distance) * (step.y * 0.5f);
    coords.bl.x += hx;
    coords.bl.y += hy;
    coords.br.x -= hx;
    coords.br.y += hy;
    coords.tl.x += hx;
    coords.tl.y -= hy;
    coords.tr.x -= hx;
    coords.tr.y -= hy;
    grid->setTile(pos, coords);
}

// Every tile is rewritten each update. Exactly 0 gives a zeroed quad, a value below 1 shrinks the
// tile, and 1 or more restores it, so running time backwards brings tiles back.
void CCFadeOutTRTiles::update(float time) {
    if (!targetGrid())
        return;
    forEachTile(m_sGridSize, [&](const CCPoint& pos, int, int) {
        const float distance = testFunc(CCSize(pos.x, pos.y), time);
        if (distance == 0)
            turnOffTile(pos);
        else if (distance < 1)
            transformTile(pos, distance);
        else
            turnOnTile(pos);
    });
}

CCFadeOutBLTiles* CCFadeOutBLTiles::create(float duration, const CCSize& gridSize) {
    return createEffect<CCFadeOutBLTiles>(duration, gridSize);
}

CCObject* CCFadeOutBLTiles::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCFadeOutBLTiles, CCFadeOutTRTiles>(this, zone);
}

// The ratio is inverted: a front that shrinks as time passes is divided by the tile's column plus
// row, so the tiles furthest from (0, 0) fade first. Example: grid 4 x 4 at time 0.5 gives a front
// of 4, so tile (3, 3) gets (4/6)^6 ≈ 0.088 and shrinks, while tile (1, 1) gets 64 and stays
// whole. Tile (0, 0) always gets 1.
float CCFadeOutBLTiles::testFunc(const CCSize& pos, float time) {
    const float mx = m_sGridSize.width * (1 - time), my = m_sGridSize.height * (1 - time);
    if (pos.width + pos.height == 0)
        return 1.0f;
    return powf((mx + my) / (pos.width + pos.height), 6);
}

CCFadeOutUpTiles* CCFadeOutUpTiles::create(float duration, const CCSize& gridSize) {
    return createEffect<CCFadeOutUpTiles>(duration, gridSize);
}

CCObject* CCFadeOutUpTiles::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCFadeOutUpTiles, CCFadeOutTRTiles>(this, zone);
}

// Uses the row alone. Example: 4 rows at time 0.5 give a front of 2, so row 1 gets (1/2)^6 ≈
// 0.016, row 2 gets 1, and row 0 turns off.
float CCFadeOutUpTiles::testFunc(const CCSize& pos, float time) {
    const float ny = m_sGridSize.height * time;
    if (ny == 0.0f)
        return 1.0f;
    return powf(pos.height / ny, 6);
}

// Shrinks only in height; the x coordinates stay at their original values.
void CCFadeOutUpTiles::transformTile(const CCPoint& pos, float distance) {
    CCTiledGrid3D* grid = gridFor("transformTile");
    if (!grid)
        return;
    ccQuad3 coords = grid->originalTile(pos);
    const float hy = (1 - distance) * (grid->getStep().y * 0.5f);
    coords.bl.y += hy;
    coords.br.y += hy;
    coords.tl.y -= hy;
    coords.tr.y -= hy;
    grid->setTile(pos, coords);
}

CCFadeOutDownTiles* CCFadeOutDownTiles::create(float duration, const CCSize& gridSize) {
    return createEffect<CCFadeOutDownTiles>(duration, gridSize);
}

CCObject* CCFadeOutDownTiles::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCFadeOutDownTiles, CCFadeOutUpTiles>(this, zone);
}

// Row 0 always gets 1 and stays whole. Higher rows fade first, because the front shrinks as time
// approaches 1.
float CCFadeOutDownTiles::testFunc(const CCSize& pos, float time) {
    const float my = m_sGridSize.height * (1 - time);
    if (pos.height == 0)
        return 1.0f;
    return powf(my / pos.height, 6);
}

// ---- CCTurnOffTiles

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize) {
    // The default seed is 0, not kNoSeed, so srand(0) runs at start and the order is the same on
    // every run.
    return createEffect<CCTurnOffTiles>(duration, gridSize, 0u);
}

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize, unsigned int seed) {
    return createEffect<CCTurnOffTiles>(duration, gridSize, seed);
}

bool CCTurnOffTiles::initWithDuration(float duration, const CCSize& gridSize, unsigned int seed) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_nSeed = seed;
    return true;
}

CCObject* CCTurnOffTiles::copyWithZone(CCZone* zone) {
    CCTurnOffTiles* copy = ccCopyTarget<CCTurnOffTiles>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_nSeed);
    return copy;
}

void CCTurnOffTiles::shuffle(unsigned int* array, unsigned int len) { shuffleArray(array, len); }

void CCTurnOffTiles::turnOnTile(const CCPoint& pos) {
    if (CCTiledGrid3D* grid = gridFor("turnOnTile"))
        grid->setTile(pos, grid->originalTile(pos));
}

void CCTurnOffTiles::turnOffTile(const CCPoint& pos) {
    if (CCTiledGrid3D* grid = gridFor("turnOffTile"))
        grid->setTile(pos, ccQuad3{});
}

// Only the order is drawn here; there is no per-tile state, since update turns tiles on or off by
// their position in that order.
void CCTurnOffTiles::startWithTarget(CCNode* target) {
    CCGridAction::startWithTarget(target);
    if (m_nSeed != kNoSeed)
        std::srand(m_nSeed);
    m_tilesOrder = shuffledOrder(m_sGridSize, &m_nTilesCount);
}

void CCTurnOffTiles::update(float time) {
    // The order is empty until startWithTarget has run.
    if (m_tilesOrder.empty() || !targetGrid())
        return;
    // Eased times run below 0 (none off) and past 1 (all off).
    const unsigned int l = ccSaturatingCast<unsigned int>(static_cast<float>(m_nTilesCount) * time);
    // The first l tiles in the shuffled order are turned off and all others are restored. Example:
    // 12 tiles at time 0.5 give l = 6.
    for (unsigned int i = 0; i < m_nTilesCount; ++i) {
        const CCPoint pos = tilePosition(m_tilesOrder[i], m_sGridSize);
        if (i < l)
            turnOffTile(pos);
        else
            turnOnTile(pos);
    }
}

// ---- CCWavesTiles3D

CCWavesTiles3D* CCWavesTiles3D::create(float duration, const CCSize& gridSize, unsigned int waves,
                                       float amplitude) {
    return createEffect<CCWavesTiles3D>(duration, gridSize, waves, amplitude);
}

bool CCWavesTiles3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves,
                                      float amplitude) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

CCObject* CCWavesTiles3D::copyWithZone(CCZone* zone) {
    CCWavesTiles3D* copy = ccCopyTarget<CCWavesTiles3D>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude);
    return copy;
}

void CCWavesTiles3D::update(float time) {
    CCTiledGrid3D* grid = targetGrid();
    if (!grid)
        return;
    // The wave's phase covers m_nWaves full cycles over the action's duration.
    const float phase = kPi * time * static_cast<float>(m_nWaves) * 2;
    reshapeTiles(grid, m_sGridSize, [&](ccQuad3& coords, int, int) {
        // The wave is sampled at the tile's bottom-left corner and all four corners get the same
        // z, so each tile moves as a flat piece.
        const float z = sinf(phase + (coords.bl.y + coords.bl.x) * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
        coords.bl.z = coords.br.z = coords.tl.z = coords.tr.z = z;
    });
}

// ---- CCJumpTiles3D

CCJumpTiles3D* CCJumpTiles3D::create(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                                     float amplitude) {
    return createEffect<CCJumpTiles3D>(duration, gridSize, numberOfJumps, amplitude);
}

bool CCJumpTiles3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                                     float amplitude) {
    if (!CCGridAction::initWithDuration(duration, gridSize))
        return false;
    m_nJumps = numberOfJumps;
    m_fAmplitude = amplitude;
    m_fAmplitudeRate = 1.0f;
    return true;
}

CCObject* CCJumpTiles3D::copyWithZone(CCZone* zone) {
    CCJumpTiles3D* copy = ccCopyTarget<CCJumpTiles3D>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_sGridSize, m_nJumps, m_fAmplitude);
    return copy;
}

void CCJumpTiles3D::update(float time) {
    CCTiledGrid3D* grid = targetGrid();
    if (!grid)
        return;
    const float jumps = static_cast<float>(m_nJumps);
    // s2 is half a cycle ahead of s1, so it equals -s1 and the two tile sets always move in
    // opposite directions.
    const float s1 = sinf(kPi * time * jumps * 2) * m_fAmplitude * m_fAmplitudeRate;
    const float s2 = sinf(kPi * (time * jumps * 2 + 1)) * m_fAmplitude * m_fAmplitudeRate;
    reshapeTiles(grid, m_sGridSize, [&](ccQuad3& coords, int i, int j) {
        // Checkerboard: tiles whose column plus row is even take s1, the others take s2.
        addToTile(coords, &ccVertex3F::z, (i + j) % 2 == 0 ? s1 : s2);
    });
}

// ---- CCSplitRows, CCSplitCols

CCSplitRows* CCSplitRows::create(float duration, unsigned int rows) {
    return createEffect<CCSplitRows>(duration, rows);
}

// The grid is a single column with rowCount rows. The count is stored before the base init, so it
// is set even if init fails.
bool CCSplitRows::initWithDuration(float duration, unsigned int rowCount) {
    m_nRows = rowCount;
    return CCGridAction::initWithDuration(duration, CCSize(1, static_cast<float>(rowCount)));
}

CCObject* CCSplitRows::copyWithZone(CCZone* zone) {
    CCSplitRows* copy = ccCopyTarget<CCSplitRows>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_nRows);
    return copy;
}

void CCSplitRows::startWithTarget(CCNode* target) {
    CCGridAction::startWithTarget(target);
    // Window size in pixels is read once at start; resizes during the action are not picked up.
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

void CCSplitRows::update(float time) {
    CCTiledGrid3D* grid = targetGrid();
    if (!grid)
        return;
    // Even rows slide left and odd rows slide right, each by the full window width at time 1.
    reshapeTiles(grid, m_sGridSize, [&](ccQuad3& coords, int, int j) {
        const float direction = j % 2 == 0 ? -1.0f : 1.0f;
        addToTile(coords, &ccVertex3F::x, direction * m_winSize.width * time);
    });
}

CCSplitCols* CCSplitCols::create(float duration, unsigned int cols) {
    return createEffect<CCSplitCols>(duration, cols);
}

// The grid is colCount columns by one row. The count is stored before the base init, so it is set
// even if init fails.
bool CCSplitCols::initWithDuration(float duration, unsigned int colCount) {
    m_nCols = colCount;
    return CCGridAction::initWithDuration(duration, CCSize(static_cast<float>(colCount), 1));
}

CCObject* CCSplitCols::copyWithZone(CCZone* zone) {
    CCSplitCols* copy = ccCopyTarget<CCSplitCols>(zone);
    CCZone own(copy);
    CCGridAction::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_nCols);
    return copy;
}

void CCSplitCols::startWithTarget(CCNode* target) {
    CCGridAction::startWithTarget(target);
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

// Even columns slide down and odd columns slide up, each by the full window height at time 1.
void CCSplitCols::update(float time) {
    CCTiledGrid3D* grid = targetGrid();
    if (!grid)
        return;
    reshapeTiles(grid, m_sGridSize, [&](ccQuad3& coords, int i, int) {
        const float direction = i % 2 == 0 ? -1.0f : 1.0f;
        addToTile(coords, &ccVertex3F::y, direction * m_winSize.height * time);
    });
}

}  // namespace tessera
