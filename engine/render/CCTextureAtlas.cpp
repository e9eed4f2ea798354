#include "engine/render/CCTextureAtlas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

namespace {
const size_t kQuadBytes = sizeof(ccV3F_C4B_T2F_Quad);
const size_t kIndexBytesPerQuad = 6 * sizeof(GLushort);
const GLsizei kVertexStride = sizeof(ccV3F_C4B_T2F);

static_assert(sizeof(ccV3F_C4B_T2F_Quad) == 96, "a quad is 96 bytes as GL reads it");

const void* bufferOffset(size_t bytes) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); }

// Attribute pointers into the bound vertex buffer.
void pointAttributes() {
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kVertexStride,
                                        bufferOffset(offsetof(ccV3F_C4B_T2F, vertices)));
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                                        bufferOffset(offsetof(ccV3F_C4B_T2F, colors)));
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                                        bufferOffset(offsetof(ccV3F_C4B_T2F, texCoords)));
}
}  // namespace

CCTextureAtlas::CCTextureAtlas()
    : m_pIndices(nullptr), m_uVAOname(0), m_pBuffersVBO{0, 0}, m_bDirty(false), m_uTotalQuads(0), m_uCapacity(0),
      m_pQuads(nullptr) {}

CCTextureAtlas::~CCTextureAtlas() {
    free(m_pQuads);
    free(m_pIndices);
    if (m_pBuffersVBO[0] || m_pBuffersVBO[1]) ccGLFunctions().deleteBuffers(2, m_pBuffersVBO);
    if (m_uVAOname && ccGLFunctions().deleteVertexArraysOES) ccGLFunctions().deleteVertexArraysOES(1, &m_uVAOname);
    ccGLBindVAO(0);
}

CCTextureAtlas* CCTextureAtlas::create(const char* file, unsigned int capacity) {
    return ccCreate<CCTextureAtlas>([&](CCTextureAtlas* atlas) { return atlas->initWithFile(file, capacity); });
}

CCTextureAtlas* CCTextureAtlas::createWithTexture(CCTexture2D* texture, unsigned int capacity) {
    return ccCreate<CCTextureAtlas>(
        [&](CCTextureAtlas* atlas) { return atlas->initWithTexture(texture, capacity); });
}

bool CCTextureAtlas::initWithFile(const char* file, unsigned int capacity) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture) {
        CCLog("CCTextureAtlas: cannot load the texture \"%s\"", file ? file : "(null)");
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
    if (!texture) {
        CCLog("CCTextureAtlas: refused a null texture");
        return false;
    }
    // Quads past this limit would need vertex indices that do not fit in 16 bits.
    if (capacity > kMaxQuads) {
        CCLog("CCTextureAtlas: refused a capacity of %u quads (at most %u fit 16-bit indices)", capacity, kMaxQuads);
        return false;
    }
    m_uCapacity = capacity;
    m_uTotalQuads = 0;
    setTexture(texture);

    m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(malloc(m_uCapacity * kQuadBytes));
    m_pIndices = static_cast<GLushort*>(malloc(m_uCapacity * kIndexBytesPerQuad));
    if (m_uCapacity && !(m_pQuads && m_pIndices)) {
        CCLog("CCTextureAtlas: out of memory for %u quads", m_uCapacity);
        free(m_pQuads);
        free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_pTexture = nullptr;
        return false;
    }
    if (m_pQuads) memset(m_pQuads, 0, m_uCapacity * kQuadBytes);
    if (m_pIndices) memset(m_pIndices, 0, m_uCapacity * kIndexBytesPerQuad);
    setupIndices();
    setupVBOandVAO();
    m_bDirty = true;
    return true;
}

void CCTextureAtlas::setupIndices() {
    for (unsigned int i = 0; i < m_uCapacity; ++i) {
        GLushort base = static_cast<GLushort>(i * 4);
        GLushort* q = m_pIndices + i * 6;
        q[0] = base;
        q[1] = base + 1;
        q[2] = base + 2;
        q[3] = base + 3;
        q[4] = base + 2;
        q[5] = base + 1;
    }
}

void CCTextureAtlas::setupVBOandVAO() {
    ccGLFunctionTable& gl = ccGLFunctions();
    m_uVAOname = 0;
    if (gl.genVertexArraysOES && gl.bindVertexArrayOES) gl.genVertexArraysOES(1, &m_uVAOname);
    if (m_uVAOname) ccGLBindVAO(m_uVAOname);

    gl.genBuffers(2, m_pBuffersVBO);
    gl.bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * m_uCapacity), m_pQuads,
                  GL_DYNAMIC_DRAW);
    if (m_uVAOname) {
        gl.enableVertexAttribArray(kCCVertexAttrib_Position);
        gl.enableVertexAttribArray(kCCVertexAttrib_Color);
        gl.enableVertexAttribArray(kCCVertexAttrib_TexCoords);
        pointAttributes();
    }
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kIndexBytesPerQuad * m_uCapacity),
                  m_pIndices, GL_STATIC_DRAW);

    if (m_uVAOname) ccGLBindVAO(0);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CCTextureAtlas::mapBuffers() {
    // Refills both buffers at the current capacity; the vertex-array object keeps pointing at them.
    ccGLBindVAO(0);
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    ccGLFunctions().bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadBytes * m_uCapacity), m_pQuads,
                               GL_DYNAMIC_DRAW);
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, 0);
    ccGLFunctions().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    ccGLFunctions().bufferData(GL_ELEMENT_ARRAY_BUFFER,
                               static_cast<GLsizeiptr>(kIndexBytesPerQuad * m_uCapacity), m_pIndices,
                               GL_STATIC_DRAW);
    ccGLFunctions().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

CCTexture2D* CCTextureAtlas::getTexture() { return m_pTexture; }
void CCTextureAtlas::setTexture(CCTexture2D* texture) { m_pTexture = texture; }

ccV3F_C4B_T2F_Quad* CCTextureAtlas::getQuads() {
    m_bDirty = true;
    return m_pQuads;
}

void CCTextureAtlas::setQuads(ccV3F_C4B_T2F_Quad* quads) { m_pQuads = quads; }

void CCTextureAtlas::updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index) {
    if (index >= m_uCapacity || !m_pQuads) {
        CCLog("CCTextureAtlas: refused a quad at index %u (capacity %u)", index, m_uCapacity);
        return;
    }
    if (index + 1 > m_uTotalQuads) m_uTotalQuads = index + 1;
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index) {
    if (index > m_uTotalQuads || m_uTotalQuads >= m_uCapacity || !m_pQuads) {
        CCLog("CCTextureAtlas: refused to insert a quad at index %u (%u quads of %u)", index, m_uTotalQuads,
              m_uCapacity);
        return;
    }
    ++m_uTotalQuads;
    unsigned int remaining = m_uTotalQuads - 1 - index;
    if (remaining > 0) memmove(&m_pQuads[index + 1], &m_pQuads[index], kQuadBytes * remaining);
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex) {
    if (oldIndex == newIndex) return;
    ccV3F_C4B_T2F_Quad moving = m_pQuads[oldIndex];
    if (newIndex < oldIndex)
        memmove(&m_pQuads[newIndex + 1], &m_pQuads[newIndex], kQuadBytes * (oldIndex - newIndex));
    else
        memmove(&m_pQuads[oldIndex], &m_pQuads[oldIndex + 1], kQuadBytes * (newIndex - oldIndex));
    m_pQuads[newIndex] = moving;
    m_bDirty = true;
}

void CCTextureAtlas::removeQuadAtIndex(unsigned int index) { removeQuadsAtIndex(index, 1); }

void CCTextureAtlas::removeQuadsAtIndex(unsigned int index, unsigned int amount) {
    if (index > m_uTotalQuads || amount > m_uTotalQuads - index) {
        CCLog("CCTextureAtlas: refused to remove %u quads at index %u (%u quads)", amount, index, m_uTotalQuads);
        return;
    }
    unsigned int after = m_uTotalQuads - index - amount;
    m_uTotalQuads -= amount;
    if (after > 0) memmove(&m_pQuads[index], &m_pQuads[index + amount], kQuadBytes * after);
    m_bDirty = true;
}

void CCTextureAtlas::removeAllQuads() { m_uTotalQuads = 0; }

bool CCTextureAtlas::resizeCapacity(unsigned int capacity) {
    if (capacity == m_uCapacity) return true;
    if (capacity > kMaxQuads) {
        CCLog("CCTextureAtlas: refused a capacity of %u quads (at most %u fit 16-bit indices)", capacity, kMaxQuads);
        return false;
    }
    unsigned int oldCapacity = m_uCapacity;
    if (m_uTotalQuads > capacity) m_uTotalQuads = capacity;
    m_uCapacity = capacity;

    ccV3F_C4B_T2F_Quad* quads = nullptr;
    GLushort* indices = nullptr;
    if (!m_pQuads) {
        quads = static_cast<ccV3F_C4B_T2F_Quad*>(calloc(capacity, kQuadBytes));
    } else {
        quads = static_cast<ccV3F_C4B_T2F_Quad*>(realloc(m_pQuads, capacity * kQuadBytes));
        if (quads && capacity > oldCapacity) memset(quads + oldCapacity, 0, (capacity - oldCapacity) * kQuadBytes);
    }
    if (quads || capacity == 0) m_pQuads = quads;  // realloc keeps the old block on failure
    if (!m_pIndices) {
        indices = static_cast<GLushort*>(calloc(capacity, kIndexBytesPerQuad));
    } else {
        indices = static_cast<GLushort*>(realloc(m_pIndices, capacity * kIndexBytesPerQuad));
    }
    if (indices || capacity == 0) m_pIndices = indices;

    if (capacity != 0 && !(quads && indices)) {
        CCLog("CCTextureAtlas: out of memory resizing to %u quads", capacity);
        free(m_pQuads);
        free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = m_uTotalQuads = 0;
        return false;
    }
    setupIndices();
    mapBuffers();
    m_bDirty = true;
    return true;
}

void CCTextureAtlas::increaseTotalQuadsWith(unsigned int amount) { m_uTotalQuads += amount; }

void CCTextureAtlas::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex) {
    if (oldIndex == newIndex) return;
    size_t blockBytes = amount * kQuadBytes;
    ccV3F_C4B_T2F_Quad* block = static_cast<ccV3F_C4B_T2F_Quad*>(malloc(blockBytes));
    if (!block) {
        CCLog("CCTextureAtlas: out of memory moving %u quads", amount);
        return;
    }
    memcpy(block, &m_pQuads[oldIndex], blockBytes);
    if (newIndex < oldIndex)
        memmove(&m_pQuads[newIndex + amount], &m_pQuads[newIndex], (oldIndex - newIndex) * kQuadBytes);
    else
        memmove(&m_pQuads[oldIndex], &m_pQuads[oldIndex + amount], (newIndex - oldIndex) * kQuadBytes);
    memcpy(&m_pQuads[newIndex], block, blockBytes);
    free(block);
    m_bDirty = true;
}

void CCTextureAtlas::moveQuadsFromIndex(unsigned int index, unsigned int newIndex) {
    memmove(&m_pQuads[newIndex], &m_pQuads[index], (m_uTotalQuads - index) * kQuadBytes);
}

void CCTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount) {
    memset(&m_pQuads[index], 0, amount * kQuadBytes);
}

void CCTextureAtlas::drawQuads() { drawNumberOfQuads(m_uTotalQuads, 0); }

void CCTextureAtlas::drawNumberOfQuads(unsigned int n) { drawNumberOfQuads(n, 0); }

void CCTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start) {
    if (n == 0) return;
    ccGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);
    ccGLFunctionTable& gl = ccGLFunctions();

    if (m_bDirty) {
        const GLsizeiptr bytes = static_cast<GLsizeiptr>((start + n) * kQuadBytes);
        gl.bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        bool written = false;
        if (gl.mapBufferOES && gl.unmapBufferOES) {
            // Orphaning lets the driver hand out fresh storage instead of waiting for the previous draw.
            gl.bufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
            if (void* mapped = gl.mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES)) {
                memcpy(mapped, m_pQuads, static_cast<size_t>(bytes));
                written = gl.unmapBufferOES(GL_ARRAY_BUFFER) == GL_TRUE;
            }
        }
        if (!written) gl.bufferData(GL_ARRAY_BUFFER, bytes, m_pQuads, GL_DYNAMIC_DRAW);
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        m_bDirty = false;
    }

    const void* firstIndex = bufferOffset(start * kIndexBytesPerQuad);
    if (m_uVAOname) {
        ccGLBindVAO(m_uVAOname);
        ccDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, firstIndex);
    } else {
        bindBuffersWithoutVAO();
        ccDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, firstIndex);
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void CCTextureAtlas::bindBuffersWithoutVAO() {
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    pointAttributes();
    ccGLFunctions().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
}

}  // namespace tessera
