/*
 * Keeps a deformable mesh of shared vertices over the grid texture. calculateVertexPoints lays out
 * a flat lattice with texture coordinates and two triangles per cell, then stores it as the
 * original shape. Effects read original vertices and write current ones through whole-number
 * positions that indexOf maps to array slots. blit draws the current vertices, and reuse lets a
 * finished effect's shape become the starting shape for the next effect.
 */
#include "engine/grids/CCGrid3D.h"

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

CCGrid3D::CCGrid3D() = default;

CCGrid3D* CCGrid3D::create(const CCSize& gridSize) { return makeGrid<CCGrid3D>(false, gridSize); }

CCGrid3D* CCGrid3D::create(const CCSize& gridSize, CCTexture2D* texture, bool flipped) {
    return makeGrid<CCGrid3D>(false, gridSize, texture, flipped);
}

int CCGrid3D::indexOf(const CCPoint& pos) const {
    if (m_mesh.empty())
        return -1;
    // Only whole positions inside the mesh name a vertex; NaN fails every comparison.
    if (!(pos.x >= 0.0f && pos.y >= 0.0f && pos.x <= m_sGridSize.width && pos.y <= m_sGridSize.height))
        return -1;
    if (std::floor(pos.x) != pos.x || std::floor(pos.y) != pos.y)
        return -1;
    // Vertices go column by column: in a 2 x 1 grid each column holds 2 vertices, so (1, 1) is 1*2
    // + 1 = 3.
    return static_cast<int>(pos.x * (m_sGridSize.height + 1) + pos.y);
}

ccVertex3F CCGrid3D::vertex(const CCPoint& pos) { return m_mesh.get(indexOf(pos)); }

ccVertex3F CCGrid3D::originalVertex(const CCPoint& pos) { return m_mesh.getOriginal(indexOf(pos)); }

void CCGrid3D::setVertex(const CCPoint& pos, const ccVertex3F& vertex) { m_mesh.set(indexOf(pos), vertex); }

void CCGrid3D::calculateVertexPoints() {
    const float width = static_cast<float>(m_pTexture->getPixelsWide());
    const float height = static_cast<float>(m_pTexture->getPixelsHigh());
    const float imageH = m_pTexture->getContentSizeInPixels().height;
    const unsigned int columns = static_cast<unsigned int>(m_sGridSize.width);
    const unsigned int rows = static_cast<unsigned int>(m_sGridSize.height);

    // The vertex count is the (W+1)(H+1) that isValidGridSize keeps at or below 65536, so every
    // vertex number fits the unsigned short casts below.
    m_mesh.allocate((columns + 1) * (rows + 1), 2, static_cast<size_t>(columns) * rows * 6);
    ccVertex3F* vertices = m_mesh.vertexData();
    float* texCoordinates = m_mesh.texCoordData();

    for (unsigned int x = 0; x < columns; ++x) {
        for (unsigned int y = 0; y < rows; ++y) {
            const float x1 = x * m_obStep.x, x2 = x1 + m_obStep.x;
            const float y1 = y * m_obStep.y, y2 = y1 + m_obStep.y;
            const unsigned short a = static_cast<unsigned short>(x * (rows + 1) + y);
            const unsigned short b = static_cast<unsigned short>((x + 1) * (rows + 1) + y);
            const unsigned short c = static_cast<unsigned short>((x + 1) * (rows + 1) + y + 1);
            const unsigned short d = static_cast<unsigned short>(x * (rows + 1) + y + 1);
            // Triangles are stored row by row while vertices go column by column. In a 2 x 1 grid,
            // cell (1, 0) uses a=2, b=4, c=5, d=3 and fills indices 6 to 11 with the triangles
            // (2,4,3) and (4,5,3).
            unsigned short* idx = &m_mesh.indexData()[6 * (y * columns + x)];
            idx[0] = a;
            idx[1] = b;
            idx[2] = d;
            idx[3] = b;
            idx[4] = c;
            idx[5] = d;

            const unsigned short corners[4] = {a, b, c, d};
            const ccVertex3F flat[4] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
            for (int k = 0; k < 4; ++k) {
                // Neighbouring cells write the same shared vertex with the same value, so the
                // overlap does not change the result.
                vertices[corners[k]] = flat[k];
                texCoordinates[corners[k] * 2] = flat[k].x / width;
                // A flipped texture is read from the top of the image. With content scale 1, a
                // bottom row at y 0 in an image 768 pixels high on a 1024 pixel texture maps to
                // 0.75.
                texCoordinates[corners[k] * 2 + 1] =
                    m_bIsTextureFlipped ? (imageH - flat[k].y) / height : flat[k].y / height;
            }
        }
    }
    m_mesh.keepAsOriginal();
}

void CCGrid3D::blit() {
    if (!m_mesh.empty())
        blitMesh(m_mesh.vertices(), m_mesh.texCoordinates(), m_mesh.indices());
}

void CCGrid3D::reuse() {
    // Each call while the count is positive makes the current shape the new original, so the next
    // effect starts where this one stopped. A count of 2 covers two calls.
    if (m_nReuseGrid > 0) {
        m_mesh.keepAsOriginal();
        --m_nReuseGrid;
    }
}

}  // namespace tessera
