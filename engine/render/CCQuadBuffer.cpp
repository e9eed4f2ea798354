/*
 * Keeps the quad and index arrays and the GL objects that mirror them. allocate and resize make
 * new arrays and pass them to hold, which swaps the arrays and capacity together; fillIndices then
 * writes the index pattern. setupGL creates and fills the vertex and index buffers at full
 * capacity, plus a vertex-array object when the extension functions exist. upload and update
 * resend leading quads later. draw issues indexed triangles, either through the vertex-array
 * object or by binding buffers and attribute pointers itself.
 */
#include "engine/render/CCQuadBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccGLStateCache.h"

namespace tessera {

namespace {
const size_t kQuadBytes = sizeof(ccV3F_C4B_T2F_Quad);
// Six 16-bit indices, 12 bytes. draw turns a start quad into a byte offset with it: start 10 gives
// 120.
const size_t kIndexBytesPerQuad = 6 * sizeof(GLushort);
const GLsizei kVertexStride = sizeof(ccV3F_C4B_T2F);

static_assert(sizeof(ccV3F_C4B_T2F_Quad) == 96, "a quad is 96 bytes as GL reads it");

// With a buffer bound, GL reads attribute and index pointers as byte offsets into that buffer.
const void* bufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
}
}  // namespace

CCQuadBuffer::CCQuadBuffer(GLint positionComponents)
    : m_nPositionComponents(positionComponents), m_uCapacity(0), m_uVAOname(0), m_pBuffersVBO{0, 0} {}

CCQuadBuffer::~CCQuadBuffer() { releaseGL(); }

void CCQuadBuffer::hold(QuadArray quads, IndexArray indices, unsigned int capacity) {
    m_pQuads = std::move(quads);
    m_pIndices = std::move(indices);
    m_uCapacity = capacity;
}

bool CCQuadBuffer::allocate(unsigned int capacity) {
    QuadArray quads(static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(capacity, kQuadBytes)));
    // Not zeroed: fillIndices writes every index.
    IndexArray indices(new (std::nothrow) GLushort[static_cast<size_t>(capacity) * 6]);
    // Capacity 0 accepts null arrays and gives an empty buffer. On failure, whichever array was
    // made is freed here and the held arrays stay.
    if (capacity && !(quads && indices))
        return false;
    hold(std::move(quads), std::move(indices), capacity);
    fillIndices();
    return true;
}

bool CCQuadBuffer::resize(unsigned int capacity) {
    if (capacity == 0) {
        hold(nullptr, nullptr, 0);
        return true;
    }
    // Growing from 4 to 10 quads keeps the first 4 and zeroes the 6 added, 576 bytes.
    const unsigned int oldCapacity = m_pQuads ? m_uCapacity : 0;
    ccV3F_C4B_T2F_Quad* grown = nullptr;
    if (!m_pQuads) {
        grown = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(capacity, kQuadBytes));
    } else {
        grown = static_cast<ccV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads.get(), capacity * kQuadBytes));
        // realloc has taken the old block over (moved or freed it); on failure it is still ours.
        if (grown)
            static_cast<void>(m_pQuads.release());
        if (grown && capacity > oldCapacity)
            std::memset(grown + oldCapacity, 0, (capacity - oldCapacity) * kQuadBytes);
    }
    QuadArray quads(grown);
    // The old indices are not kept: fillIndices rewrites them all.
    IndexArray indices(new (std::nothrow) GLushort[static_cast<size_t>(capacity) * 6]);
    // Nothing leaks on either failure. A failed realloc leaves the old block in m_pQuads, which
    // hold frees. A block realloc did return is freed as quads leaves scope.
    if (!quads || !indices) {
        hold(nullptr, nullptr, 0);
        return false;
    }
    hold(std::move(quads), std::move(indices), capacity);
    fillIndices();
    return true;
}

void CCQuadBuffer::clear() {
    hold(nullptr, nullptr, 0);
    releaseGL();
}

void CCQuadBuffer::setQuads(ccV3F_C4B_T2F_Quad* quads) {
    if (quads == m_pQuads.get())
        return;
    // The array held before stays the caller's, as the contract says.
    static_cast<void>(m_pQuads.release());
    m_pQuads.reset(quads);
}

// Quad 2 gets base 8 and indices 8 9 10 11 10 9. Bases fit 16 bits only up to 16384 quads.
void CCQuadBuffer::fillIndices() {
    for (unsigned int i = 0; i < m_uCapacity; ++i) {
        const GLushort base = static_cast<GLushort>(i * 4);
        GLushort* q = m_pIndices.get() + static_cast<size_t>(i) * 6;
        q[0] = base;
        q[1] = base + 1;
        q[2] = base + 2;
        q[3] = base + 3;
        q[4] = base + 2;
        q[5] = base + 1;
    }
}

// Attribute pointers into the bound vertex buffer.
void CCQuadBuffer::pointAttributes() const {
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, m_nPositionComponents, GL_FLOAT, GL_FALSE,
                                        kVertexStride, bufferOffset(offsetof(ccV3F_C4B_T2F, vertices)));
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                                        bufferOffset(offsetof(ccV3F_C4B_T2F, colors)));
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                                        bufferOffset(offsetof(ccV3F_C4B_T2F, texCoords)));
}

void CCQuadBuffer::setupGL() {
    // Releasing first lets setupGL be called again without leaking the old names.
    releaseGL();
    ccGLFunctionTable& gl = ccGLFunctions();
    if (gl.genVertexArraysOES && gl.bindVertexArrayOES)
        gl.genVertexArraysOES(1, &m_uVAOname);
    if (m_uVAOname)
        ccGLBindVAO(m_uVAOname);

    ccGLFunctions().genBuffers(2, m_pBuffersVBO);
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    ccGLFunctions().bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * m_uCapacity),
                               m_pQuads.get(), GL_DYNAMIC_DRAW);
    // The attribute pointers are set while both the vertex-array object and the vertex buffer are
    // bound, so the object records them.
    if (m_uVAOname) {
        ccGLFunctions().enableVertexAttribArray(kCCVertexAttrib_Position);
        ccGLFunctions().enableVertexAttribArray(kCCVertexAttrib_Color);
        ccGLFunctions().enableVertexAttribArray(kCCVertexAttrib_TexCoords);
        pointAttributes();
    }
    ccGLFunctions().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    ccGLFunctions().bufferData(GL_ELEMENT_ARRAY_BUFFER,
                               static_cast<GLsizeiptr>(kIndexBytesPerQuad * m_uCapacity), m_pIndices.get(),
                               GL_STATIC_DRAW);

    // The vertex-array object is unbound before the element buffer is, so unbinding the element
    // buffer does not clear the object's own element binding.
    if (m_uVAOname)
        ccGLBindVAO(0);
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, 0);
    ccGLFunctions().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CCQuadBuffer::refillGL() {
    // With no vertex-array object bound, binding and unbinding the element buffer here touches
    // none.
    ccGLBindVAO(0);
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    ccGLFunctions().bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * m_uCapacity),
                               m_pQuads.get(), GL_DYNAMIC_DRAW);
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, 0);
    ccGLFunctions().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    ccGLFunctions().bufferData(GL_ELEMENT_ARRAY_BUFFER,
                               static_cast<GLsizeiptr>(kIndexBytesPerQuad * m_uCapacity), m_pIndices.get(),
                               GL_STATIC_DRAW);
    ccGLFunctions().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CCQuadBuffer::releaseGL() {
    if (m_pBuffersVBO[0] || m_pBuffersVBO[1])
        ccGLFunctions().deleteBuffers(2, m_pBuffersVBO);
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
    if (m_uVAOname && ccGLFunctions().deleteVertexArraysOES)
        ccGLFunctions().deleteVertexArraysOES(1, &m_uVAOname);
    m_uVAOname = 0;
    // Leaves no deleted vertex-array object bound.
    ccGLBindVAO(0);
}

void CCQuadBuffer::upload(unsigned int count) {
    ccGLFunctionTable& gl = ccGLFunctions();
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(count * kQuadBytes);
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    bool written = false;
    if (gl.mapBufferOES && gl.unmapBufferOES) {
        // The storage is replaced before mapping, so the copy does not wait for draws reading the
        // old contents. The GL buffer becomes count quads long.
        ccGLFunctions().bufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
        if (void* mapped = gl.mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES)) {
            memcpy(mapped, m_pQuads.get(), static_cast<size_t>(bytes));
            // A failed unmap leaves the contents undefined, so the plain bufferData below writes
            // them again.
            written = gl.unmapBufferOES(GL_ARRAY_BUFFER) == GL_TRUE;
        }
    }
    if (!written)
        ccGLFunctions().bufferData(GL_ARRAY_BUFFER, bytes, m_pQuads.get(), GL_DYNAMIC_DRAW);
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCQuadBuffer::update(unsigned int count) {
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Writes in place without resizing: count quads must fit the GL buffer's current size.
    ccGLFunctions().bufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(kQuadBytes * count),
                                  m_pQuads.get());
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCQuadBuffer::draw(unsigned int n, unsigned int start) {
    ccGLFunctionTable& gl = ccGLFunctions();
    // Drawing 3 quads from start 2 reads 18 indices from byte 24.
    const void* firstIndex = bufferOffset(start * kIndexBytesPerQuad);
    if (m_uVAOname) {
        ccGLBindVAO(m_uVAOname);
        ccDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, firstIndex);
        return;
    }
    // Without a vertex-array object, the attributes, both buffers and the pointers are set on each
    // draw and the buffers unbound after.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    gl.bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    pointAttributes();
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    ccDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, firstIndex);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace tessera
