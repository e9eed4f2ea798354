#pragma once

#include "engine/base/ccTypes.h"
#include "engine/grids/CCGridBase.h"
#include "engine/grids/CCGridMesh.h"

namespace tessera {

// A mesh of (W+1)(H+1) shared vertices; vertex (column i, row j) is number i*(H+1) + j.
class CCGrid3D : public CCGridBase {
public:
    CCGrid3D();

    // Autoreleased; null when the grid size is refused or no texture can be made.
    static CCGrid3D* create(const CCSize& gridSize);
    static CCGrid3D* create(const CCSize& gridSize, CCTexture2D* texture, bool flipped);

    // Positions are whole columns 0..W and rows 0..H. Outside that (or not whole) the getters give a zero
    // vertex and the setter does nothing.
    ccVertex3F vertex(const CCPoint& pos);
    ccVertex3F originalVertex(const CCPoint& pos);
    void setVertex(const CCPoint& pos, const ccVertex3F& vertex);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

    // The arrays as drawn, for callers that read the whole mesh.
    unsigned int vertexCount() const { return m_mesh.count(); }
    const ccVertex3F* vertices() const { return m_mesh.vertices(); }
    const ccVertex3F* originalVertices() const { return m_mesh.originalVertices(); }
    const float* texCoordinates() const { return m_mesh.texCoordinates(); }
    const unsigned short* indices() const { return m_mesh.indices(); }

private:
    // -1 for a position outside the mesh.
    int indexOf(const CCPoint& pos) const;

    CCGridMesh<ccVertex3F> m_mesh;
};

}  // namespace tessera
