#pragma once

#include <cstddef>
#include <vector>

namespace tessera {

// The arrays a grid draws: its vertices (shared vertices of CCGrid3D, whole tile quads of CCTiledGrid3D) with
// their texture coordinates and triangle indices, and a copy of the vertices as they were before effects
// moved them. Empty until the grid calculates its vertex points.
template <class Vertex>
class CCGridMesh {
public:
    // Zeroed arrays of `count` vertices, `texCoordsPerVertex` floats for each, and `indexCount` indices; the
    // original vertices stay empty until keepAsOriginal.
    void allocate(unsigned int count, size_t texCoordsPerVertex, size_t indexCount) {
        m_original.clear();
        m_vertices.assign(count, Vertex{});
        m_texCoordinates.assign(count * texCoordsPerVertex, 0.0f);
        m_indices.assign(indexCount, 0);
        m_uCount = count;
    }
    // The vertices as they are now become the shape effects start from.
    void keepAsOriginal() { m_original = m_vertices; }

    unsigned int count() const { return m_uCount; }
    bool empty() const { return m_vertices.empty(); }

    // An index of -1 (a position outside the grid) reads a zero vertex and writes nothing.
    Vertex get(int index) const { return index < 0 ? Vertex{} : m_vertices[index]; }
    Vertex getOriginal(int index) const { return index < 0 ? Vertex{} : m_original[index]; }
    void set(int index, const Vertex& vertex) {
        if (index >= 0)
            m_vertices[index] = vertex;
    }

    // Null before the first calculation.
    const Vertex* vertices() const { return dataOf(m_vertices); }
    const Vertex* originalVertices() const { return dataOf(m_original); }
    const float* texCoordinates() const { return dataOf(m_texCoordinates); }
    const unsigned short* indices() const { return dataOf(m_indices); }
    // For the grid filling the arrays it allocated.
    Vertex* vertexData() { return m_vertices.data(); }
    float* texCoordData() { return m_texCoordinates.data(); }
    unsigned short* indexData() { return m_indices.data(); }

private:
    template <class T>
    static const T* dataOf(const std::vector<T>& array) {
        return array.empty() ? nullptr : array.data();
    }

    std::vector<float> m_texCoordinates;
    std::vector<Vertex> m_vertices;
    std::vector<Vertex> m_original;
    std::vector<unsigned short> m_indices;
    unsigned int m_uCount = 0;
};

}  // namespace tessera
