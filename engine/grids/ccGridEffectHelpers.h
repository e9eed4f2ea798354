#pragma once

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"
#include "engine/grids/CCGrid3D.h"
#include "engine/grids/CCTiledGrid3D.h"

// What the grid effects (CCActionGrid3D.cpp, CCActionTiledGrid.cpp) share: creation, the effects' random
// numbers, and walks over a grid's vertices and tiles. Every walk goes column by column, rows inside, so the
// random numbers an effect draws land on the same vertices from run to run.
namespace tessera::gridfx {

constexpr float kPi = 3.1415927f;

// Autoreleased effect through its initWithDuration; null when that refuses the arguments.
template <typename T, typename... Args>
T* createEffect(Args... args) {
    return ccCreate<T>([&](T* effect) { return effect->initWithDuration(args...); });
}

// rand() % (2 range) - range, in wide arithmetic; no offset for a range below 1, which has no span.
inline int randomOffset(int range) {
    if (range < 1)
        return 0;
    const long long span = 2LL * range;
    return static_cast<int>(static_cast<long long>(std::rand()) % span - range);
}

// Fisher-Yates from the end with rand(); a null array is left alone.
inline void shuffleArray(unsigned int* array, unsigned int len) {
    if (!array)
        return;
    for (long long i = static_cast<long long>(len) - 1; i >= 0; --i) {
        const long long j = std::rand() % (i + 1);
        std::swap(array[i], array[j]);
    }
}

// A fresh order 0..count-1, shuffled; count = W*H of the effect's own grid size (bounded at initialisation).
inline std::vector<unsigned int> shuffledOrder(const CCSize& gridSize, unsigned int* count) {
    *count = static_cast<unsigned int>(gridSize.width * gridSize.height);
    std::vector<unsigned int> order(*count);
    for (unsigned int i = 0; i < *count; ++i)
        order[i] = i;
    shuffleArray(order.data(), *count);
    return order;
}

// Tile number t (x*H + y) of a grid of H rows as its column and row.
inline CCPoint tilePosition(unsigned int t, const CCSize& gridSize) {
    const unsigned int rowsCount = static_cast<unsigned int>(gridSize.height);
    return CCPoint(static_cast<float>(static_cast<unsigned int>(static_cast<float>(t) / gridSize.height)),
                   static_cast<float>(t % rowsCount));
}

// Moves all four corners of a tile along one axis (&ccVertex3F::x, y or z).
inline void addToTile(ccQuad3& coords, float ccVertex3F::*axis, float delta) {
    coords.bl.*axis += delta;
    coords.br.*axis += delta;
    coords.tl.*axis += delta;
    coords.tr.*axis += delta;
}

// Each corner moved by its own random offset in x and y (and z when asked), x of all corners first.
inline void shakeTile(ccQuad3& coords, int range, bool z) {
    coords.bl.x += randomOffset(range);
    coords.br.x += randomOffset(range);
    coords.tl.x += randomOffset(range);
    coords.tr.x += randomOffset(range);
    coords.bl.y += randomOffset(range);
    coords.br.y += randomOffset(range);
    coords.tl.y += randomOffset(range);
    coords.tr.y += randomOffset(range);
    if (z) {
        coords.bl.z += randomOffset(range);
        coords.br.z += randomOffset(range);
        coords.tl.z += randomOffset(range);
        coords.tr.z += randomOffset(range);
    }
}

// f(pos, column, row) for tiles 0..W-1 x 0..H-1.
template <class F>
void forEachTile(const CCSize& gridSize, F f) {
    const int columns = static_cast<int>(gridSize.width);
    const int rows = static_cast<int>(gridSize.height);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            f(CCPoint(static_cast<float>(i), static_cast<float>(j)), i, j);
}

// Each tile set to its original quad as f(quad, column, row) changes it.
template <class F>
void reshapeTiles(CCTiledGrid3D* grid, const CCSize& gridSize, F f) {
    forEachTile(gridSize, [&](const CCPoint& pos, int i, int j) {
        ccQuad3 coords = grid->originalTile(pos);
        f(coords, i, j);
        grid->setTile(pos, coords);
    });
}

// Each vertex of columns inset..W-inset and rows inset..H-inset set to its original position as
// f(vertex, column, row) changes it.
template <class F>
void reshapeVertices(CCGrid3D* grid, const CCSize& gridSize, F f, int inset = 0) {
    const int lastColumn = static_cast<int>(gridSize.width) - inset;
    const int lastRow = static_cast<int>(gridSize.height) - inset;
    for (int i = inset; i <= lastColumn; ++i) {
        for (int j = inset; j <= lastRow; ++j) {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccVertex3F v = grid->originalVertex(pos);
            f(v, i, j);
            grid->setVertex(pos, v);
        }
    }
}

}  // namespace tessera::gridfx
