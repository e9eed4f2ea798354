#include "engine/grids/CCTiledGrid3D.h"

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

CCTiledGrid3D::CCTiledGrid3D() : m_uTileCount(0) {}

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize) { return makeGrid<CCTiledGrid3D>(true, gridSize); }

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize, CCTexture2D* texture, bool flipped) {
    return makeGrid<CCTiledGrid3D>(true, gridSize, texture, flipped);
}

void CCTiledGrid3D::freeArrays() {
    m_pTexCoordinates.clear();
    m_pVertices.clear();
    m_pOriginalVertices.clear();
    m_pIndices.clear();
    m_uTileCount = 0;
}

int CCTiledGrid3D::indexOf(const CCPoint& pos) const {
    if (m_pVertices.empty()) return -1;
    if (!(pos.x >= 0.0f && pos.y >= 0.0f && pos.x < m_sGridSize.width && pos.y < m_sGridSize.height)) return -1;
    if (std::floor(pos.x) != pos.x || std::floor(pos.y) != pos.y) return -1;
    return static_cast<int>(m_sGridSize.height * pos.x + pos.y);
}

ccQuad3 CCTiledGrid3D::tile(const CCPoint& pos) {
    int index = indexOf(pos);
    return index < 0 ? ccQuad3{} : m_pVertices[index];
}

ccQuad3 CCTiledGrid3D::originalTile(const CCPoint& pos) {
    int index = indexOf(pos);
    return index < 0 ? ccQuad3{} : m_pOriginalVertices[index];
}

void CCTiledGrid3D::setTile(const CCPoint& pos, const ccQuad3& coords) {
    int index = indexOf(pos);
    if (index >= 0) m_pVertices[index] = coords;
}

void CCTiledGrid3D::calculateVertexPoints() {
    const float width = static_cast<float>(m_pTexture->getPixelsWide());
    const float height = static_cast<float>(m_pTexture->getPixelsHigh());
    const float imageH = m_pTexture->getContentSizeInPixels().height;
    const unsigned int columns = static_cast<unsigned int>(m_sGridSize.width);
    const unsigned int rows = static_cast<unsigned int>(m_sGridSize.height);

    freeArrays();
    m_uTileCount = columns * rows;
    m_pVertices.assign(m_uTileCount, ccQuad3{});
    m_pTexCoordinates.assign(m_uTileCount * 8, 0.0f);
    m_pIndices.assign(m_uTileCount * 6, 0);

    unsigned int k = 0;
    for (unsigned int x = 0; x < columns; ++x) {
        for (unsigned int y = 0; y < rows; ++y, ++k) {
            const float x1 = x * m_obStep.x, x2 = x1 + m_obStep.x;
            const float y1 = y * m_obStep.y, y2 = y1 + m_obStep.y;
            m_pVertices[k] = ccQuad3{{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}};
            const float ny1 = m_bIsTextureFlipped ? imageH - y1 : y1;
            const float ny2 = m_bIsTextureFlipped ? imageH - y2 : y2;
            float* tex = &m_pTexCoordinates[k * 8];
            tex[0] = x1 / width; tex[1] = ny1 / height;
            tex[2] = x2 / width; tex[3] = ny1 / height;
            tex[4] = x1 / width; tex[5] = ny2 / height;
            tex[6] = x2 / width; tex[7] = ny2 / height;
        }
    }
    for (unsigned int t = 0; t < m_uTileCount; ++t) {
        unsigned short* idx = &m_pIndices[t * 6];
        const unsigned short base = static_cast<unsigned short>(t * 4);
        idx[0] = base; idx[1] = base + 1; idx[2] = base + 2;
        idx[3] = base + 1; idx[4] = base + 2; idx[5] = base + 3;
    }
    m_pOriginalVertices = m_pVertices;
}

void CCTiledGrid3D::blit() {
    const GLsizei n = static_cast<GLsizei>(m_sGridSize.width * m_sGridSize.height);
    if (!m_pShaderProgram || m_pVertices.empty()) return;
    ccDrawSetup(m_pShaderProgram)
        .attributes(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords)
        .apply();
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0,
                                        m_pVertices.data());
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0,
                                        m_pTexCoordinates.data());
    ccDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, m_pIndices.data());
}

void CCTiledGrid3D::reuse() {
    if (m_nReuseGrid > 0) {
        m_pOriginalVertices = m_pVertices;
        --m_nReuseGrid;
    }
}

}  // namespace tessera
