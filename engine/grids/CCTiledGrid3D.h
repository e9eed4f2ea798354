#pragma once

#include "engine/base/ccTypes.h"
#include "engine/grids/CCGridBase.h"
#include "engine/grids/CCGridMesh.h"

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

    unsigned int tileCount() const { return m_mesh.count(); }
    const ccQuad3* tiles() const { return m_mesh.vertices(); }
    const float* texCoordinates() const { return m_mesh.texCoordinates(); }
    const unsigned short* indices() const { return m_mesh.indices(); }

private:
    // -1 for a position outside the grid.
    int indexOf(const CCPoint& pos) const;

    CCGridMesh<ccQuad3> m_mesh;
};

}  // namespace tessera
