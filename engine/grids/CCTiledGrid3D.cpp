/*
 * Keeps a mesh of separate tiles: each cell owns a quad of four vertices, so effects can move a
 * tile without dragging its neighbours. calculateVertexPoints lays the quads out flat with their
 * own texture coordinates and two triangles apiece, then stores them as the original. Effects read
 * original tiles and write current ones through indexOf, blit draws them, and reuse carries a
 * finished effect's layout into the next effect.
 */
#include "engine/grids/CCTiledGrid3D.h"

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

CCTiledGrid3D::CCTiledGrid3D() = default;

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize) {
    return makeGrid<CCTiledGrid3D>(true, gridSize);
}

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize, CCTexture2D* texture, bool flipped) {
    return makeGrid<CCTiledGrid3D>(true, gridSize, texture, flipped);
}

int CCTiledGrid3D::indexOf(const CCPoint& pos) const {
    if (m_mesh.empty())
        return -1;
    // Tile positions run 0..W-1 and 0..H-1, one less than the vertex positions of CCGrid3D,
    // because they name cells rather than corners.
    if (!(pos.x >= 0.0f && pos.y >= 0.0f && pos.x < m_sGridSize.width && pos.y < m_sGridSize.height))
        return -1;
    if (std::floor(pos.x) != pos.x || std::floor(pos.y) != pos.y)
        return -1;
    // This follows the same column-by-column order as the fill loop below: in a 3 x 2 grid, tile
    // (2, 1) is 2*2 + 1 = 5.
    return static_cast<int>(m_sGridSize.height * pos.x + pos.y);
}

ccQuad3 CCTiledGrid3D::tile(const CCPoint& pos) { return m_mesh.get(indexOf(pos)); }

ccQuad3 CCTiledGrid3D::originalTile(const CCPoint& pos) { return m_mesh.getOriginal(indexOf(pos)); }

void CCTiledGrid3D::setTile(const CCPoint& pos, const ccQuad3& coords) { m_mesh.set(indexOf(pos), coords); }

void CCTiledGrid3D::calculateVertexPoints() {
    const float width = static_cast<float>(m_pTexture->getPixelsWide());
    const float height = static_cast<float>(m_pTexture->getPixelsHigh());
    const float imageH = m_pTexture->getContentSizeInPixels().height;
    const unsigned int columns = static_cast<unsigned int>(m_sGridSize.width);
    const unsigned int rows = static_cast<unsigned int>(m_sGridSize.height);

    const unsigned int tiles = columns * rows;
    // Each tile takes 4 vertices, 8 texture floats and 6 indices; its 4WH vertices stay within the
    // 65536 that isValidGridSize allows.
    m_mesh.allocate(tiles, 8, tiles * 6);

    unsigned int k = 0;
    for (unsigned int x = 0; x < columns; ++x) {
        for (unsigned int y = 0; y < rows; ++y, ++k) {
            const float x1 = x * m_obStep.x, x2 = x1 + m_obStep.x;
            const float y1 = y * m_obStep.y, y2 = y1 + m_obStep.y;
            // The corner order is bottom-left, bottom-right, top-left, top-right; the texture
            // coordinates and the index loop below depend on it.
            m_mesh.vertexData()[k] = ccQuad3{{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}};
            // A flipped texture measures each row from the top of the image, so the quad's bottom
            // edge samples higher texture rows.
            const float ny1 = m_bIsTextureFlipped ? imageH - y1 : y1;
            const float ny2 = m_bIsTextureFlipped ? imageH - y2 : y2;
            float* tex = &m_mesh.texCoordData()[k * 8];
            tex[0] = x1 / width;
            tex[1] = ny1 / height;
            tex[2] = x2 / width;
            tex[3] = ny1 / height;
            tex[4] = x1 / width;
            tex[5] = ny2 / height;
            tex[6] = x2 / width;
            tex[7] = ny2 / height;
        }
    }
    for (unsigned int t = 0; t < tiles; ++t) {
        unsigned short* idx = &m_mesh.indexData()[t * 6];
        // Tile t's corners are vertices 4t to 4t+3, so tile 5 makes the triangles (20,21,22) and
        // (21,22,23).
        const unsigned short base = static_cast<unsigned short>(t * 4);
        idx[0] = base;
        idx[1] = base + 1;
        idx[2] = base + 2;
        idx[3] = base + 1;
        idx[4] = base + 2;
        idx[5] = base + 3;
    }
    m_mesh.keepAsOriginal();
}

void CCTiledGrid3D::blit() {
    if (!m_mesh.empty())
        blitMesh(m_mesh.vertices(), m_mesh.texCoordinates(), m_mesh.indices());
}

void CCTiledGrid3D::reuse() {
    // Each call while the count is positive makes the current tile layout the new original and
    // uses up one reuse.
    if (m_nReuseGrid > 0) {
        m_mesh.keepAsOriginal();
        --m_nReuseGrid;
    }
}

}  // namespace tessera
