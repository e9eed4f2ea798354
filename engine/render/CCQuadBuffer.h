#pragma once

#include <cstdlib>
#include <memory>

#include <GLES2/gl2.h>

#include "engine/base/ccMallocBuffer.h"
#include "engine/base/ccTypes.h"

namespace tessera {

// Textured quads in client memory (from the C allocator, zeroed when made) mirrored in a GL vertex buffer,
// with a fixed index buffer of two triangles a quad and a vertex-array object where the driver offers one.
// The texture atlas and the particle quad renderer keep their quads in one. Capacities stay within 16384
// quads (16-bit indices); the owners check. The GL calls need a current context; main thread only.
class CCQuadBuffer {
public:
    // positionComponents: 3, or 2 for quads that lie in their node's plane (z is then not fed).
    explicit CCQuadBuffer(GLint positionComponents);
    ~CCQuadBuffer();
    CCQuadBuffer(const CCQuadBuffer&) = delete;
    CCQuadBuffer& operator=(const CCQuadBuffer&) = delete;

    // Zeroed quads and filled indices for `capacity` quads in place of those held. False when memory runs
    // out, and then the buffer is unchanged.
    bool allocate(unsigned int capacity);
    // Keeps the quads below the new capacity and zeroes those added. False when memory runs out, and then
    // the buffer holds nothing (capacity 0).
    bool resize(unsigned int capacity);
    // Frees the quads, the indices and the GL objects.
    void clear();

    // New GL buffers (and vertex-array object) for the current capacity, in place of any made before.
    void setupGL();
    // Refills both GL buffers at the current capacity; the vertex-array object keeps pointing at them.
    void refillGL();
    void releaseGL();

    // Sends the first `count` quads to GL in fresh storage (mapped where the driver offers it), so the upload
    // does not wait for a draw still reading the old one.
    void upload(unsigned int count);
    // Overwrites the first `count` quads of the GL buffer in place.
    void update(unsigned int count);
    // One indexed draw of `n` quads from `start`; texture, program and blending are the caller's.
    void draw(unsigned int n, unsigned int start);

    ccV3F_C4B_T2F_Quad* quads() const { return m_pQuads.get(); }
    // Takes a malloc'ed array of capacity() quads as its own; the array held before is left to the caller
    // (it is not freed). Giving back the array held is a no-op.
    void setQuads(ccV3F_C4B_T2F_Quad* quads);
    GLushort* indices() const { return m_pIndices.get(); }
    unsigned int capacity() const { return m_uCapacity; }
    // 0 when the driver has no vertex-array objects (the buffers are then bound at each draw).
    GLuint vao() const { return m_uVAOname; }
    GLuint vertexBuffer() const { return m_pBuffersVBO[0]; }

    // Writes two triangles (0 1 2, 3 2 1 of each quad's corners) for every quad; allocate and resize do it.
    void fillIndices();

private:
    // The quads come from the C allocator because setQuads takes over arrays from it.
    using QuadArray = std::unique_ptr<ccV3F_C4B_T2F_Quad[], ccFreeDeleter>;
    using IndexArray = std::unique_ptr<GLushort[]>;

    // The one place the arrays and the capacity they are sized for change, so they cannot drift apart.
    void hold(QuadArray quads, IndexArray indices, unsigned int capacity);
    void pointAttributes() const;

    GLint m_nPositionComponents;
    QuadArray m_pQuads;
    IndexArray m_pIndices;
    unsigned int m_uCapacity;
    GLuint m_uVAOname;
    GLuint m_pBuffersVBO[2];
};

}  // namespace tessera
