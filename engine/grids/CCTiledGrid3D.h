#pragma once

#include <vector>

#include "engine/base/ccTypes.h"
#include "engine/grids/CCGridBase.h"

namespace tessera {

// W*H independent tiles of four vertices (bl, br, tl, tr); tile (column x, row y) is number x*H + y.
class CCTiledGrid3D : public CCGridBase {
public:
    CCTiledGrid3D();

    // Autoreleased; null when the grid size is refused or no texture can be made.
    static CCTiledGrid3D* create(const CCSize& gridSize);
    static CCTiledGrid3D* create(const CCSize& gridSize, CCTexture2D* texture, bool flipped);

    // Positions are whole columns 0..W-1 and rows 0..H-1. Outside that (or not whole) the getters give a
    // quad of zeros and the setter does nothing.
    ccQuad3 tile(const CCPoint& pos);
    ccQuad3 originalTile(const CCPoint& pos);
    void setTile(const CCPoint& pos, const ccQuad3& coords);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

    unsigned int tileCount() const { return m_uTileCount; }
    const ccQuad3* tiles() const { return dataOf(m_pVertices); }
    const float* texCoordinates() const { return dataOf(m_pTexCoordinates); }
    const unsigned short* indices() const { return dataOf(m_pIndices); }

private:
    // -1 for a position outside the grid.
    int indexOf(const CCPoint& pos) const;
    void freeArrays();

    // Null before the first calculation, like the arrays.
    template <class T> static const T* dataOf(const std::vector<T>& array) {
        return array.empty() ? nullptr : array.data();
    }

    std::vector<float> m_pTexCoordinates;
    std::vector<ccQuad3> m_pVertices;
    std::vector<ccQuad3> m_pOriginalVertices;
    std::vector<unsigned short> m_pIndices;
    unsigned int m_uTileCount;
};

}  // namespace tessera
