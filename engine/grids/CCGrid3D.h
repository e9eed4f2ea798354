#pragma once

#include <vector>

#include "engine/base/ccTypes.h"
#include "engine/grids/CCGridBase.h"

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
    unsigned int vertexCount() const { return m_uVertexCount; }
    const ccVertex3F* vertices() const { return dataOf(m_pVertices); }
    const ccVertex3F* originalVertices() const { return dataOf(m_pOriginalVertices); }
    const float* texCoordinates() const { return dataOf(m_pTexCoordinates); }
    const unsigned short* indices() const { return dataOf(m_pIndices); }

private:
    // -1 for a position outside the mesh.
    int indexOf(const CCPoint& pos) const;
    void freeArrays();

    // Null before the first calculation, like the arrays.
    template <class T> static const T* dataOf(const std::vector<T>& array) {
        return array.empty() ? nullptr : array.data();
    }

    std::vector<float> m_pTexCoordinates;
    std::vector<ccVertex3F> m_pVertices;
    std::vector<ccVertex3F> m_pOriginalVertices;
    std::vector<unsigned short> m_pIndices;
    unsigned int m_uVertexCount;
};

}  // namespace tessera
