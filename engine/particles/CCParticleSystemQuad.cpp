#include "engine/particles/CCParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/particles/CCParticleBatchNode.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

namespace {

constexpr GLsizei kVertexStride = sizeof(ccV3F_C4B_T2F);
static_assert(sizeof(ccV3F_C4B_T2F_Quad) == 96, "a quad is 96 bytes as GL reads it");

const void* bufferOffset(size_t bytes) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); }

// Only x and y are fed: particles lie in the node's plane.
void pointAttributes() {
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                                        bufferOffset(offsetof(ccV3F_C4B_T2F, vertices)));
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                                        bufferOffset(offsetof(ccV3F_C4B_T2F, colors)));
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                                        bufferOffset(offsetof(ccV3F_C4B_T2F, texCoords)));
}

GLubyte toByte(float channel) {
    // Truncated toward zero; colours drift past 0..1 as they are not clamped while they age.
    float v = channel * 255.0f;
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<GLubyte>(v);
}

}  // namespace

CCParticleSystemQuad::CCParticleSystemQuad() : m_uVAOname(0), m_pBuffersVBO{0, 0}, m_bWarnedNoTexture(false) {}

CCParticleSystemQuad::~CCParticleSystemQuad() {
    if (!m_pBatchNode) releaseBuffers();
}

void CCParticleSystemQuad::releaseBuffers() {
    if (m_pBuffersVBO[0] || m_pBuffersVBO[1]) ccGLFunctions().deleteBuffers(2, m_pBuffersVBO);
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
    if (m_uVAOname && ccGLFunctions().deleteVertexArraysOES) ccGLFunctions().deleteVertexArraysOES(1, &m_uVAOname);
    m_uVAOname = 0;
    ccGLBindVAO(0);
}

CCParticleSystemQuad* CCParticleSystemQuad::create() {
    // A failed init may have scheduled the system already; the scheduler lets go of it before it is released.
    return ccCreate<CCParticleSystemQuad>([](CCParticleSystemQuad* system) {
        if (system->init()) return true;
        system->unscheduleUpdate();
        return false;
    });
}

CCParticleSystemQuad* CCParticleSystemQuad::create(const char* plistFile) {
    return ccCreate<CCParticleSystemQuad>([plistFile](CCParticleSystemQuad* system) {
        if (system->initWithFile(plistFile)) return true;
        system->unscheduleUpdate();
        return false;
    });
}

bool CCParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    // A batched system keeps its quads in the batch node's atlas.
    if (m_pBatchNode) return true;
    if (!allocQuadMemory()) return false;
    fillQuadIndices();
    setupVertexBuffers();
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

namespace {

std::unique_ptr<ccV3F_C4B_T2F_Quad[]> allocateQuads(unsigned int count) {
    return std::unique_ptr<ccV3F_C4B_T2F_Quad[]>(new (std::nothrow) ccV3F_C4B_T2F_Quad[count]());
}

std::unique_ptr<GLushort[]> allocateIndices(unsigned int quads) {
    return std::unique_ptr<GLushort[]>(new (std::nothrow) GLushort[static_cast<size_t>(quads) * 6]());
}

}  // namespace

bool CCParticleSystemQuad::allocQuadMemory() {
    m_pQuads.reset();
    m_pIndices.reset();
    m_pQuads = allocateQuads(m_uTotalParticles);
    m_pIndices = allocateIndices(m_uTotalParticles);
    if (!m_pQuads || !m_pIndices) {
        m_pQuads.reset();
        m_pIndices.reset();
        CCLog("Particle system: cannot allocate %u quads", m_uTotalParticles);
        return false;
    }
    return true;
}

void CCParticleSystemQuad::fillQuadIndices() {
    if (!m_pIndices) return;
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        const GLushort base = static_cast<GLushort>(i * 4);
        GLushort* q = &m_pIndices[i * 6];
        q[0] = base;
        q[1] = base + 1;
        q[2] = base + 2;
        q[3] = base + 3;
        q[4] = base + 2;
        q[5] = base + 1;
    }
}

void CCParticleSystemQuad::setupVertexBuffers() {
    releaseBuffers();
    ccGLFunctionTable& gl = ccGLFunctions();
    if (gl.genVertexArraysOES && gl.bindVertexArrayOES) gl.genVertexArraysOES(1, &m_uVAOname);
    if (m_uVAOname) ccGLBindVAO(m_uVAOname);
    gl.genBuffers(2, m_pBuffersVBO);
    gl.bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(ccV3F_C4B_T2F_Quad) * m_uTotalParticles),
                  m_pQuads.get(), GL_DYNAMIC_DRAW);
    if (m_uVAOname) {
        gl.enableVertexAttribArray(kCCVertexAttrib_Position);
        gl.enableVertexAttribArray(kCCVertexAttrib_Color);
        gl.enableVertexAttribArray(kCCVertexAttrib_TexCoords);
        pointAttributes();
    }
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * m_uTotalParticles),
                  m_pIndices.get(), GL_STATIC_DRAW);
    if (m_uVAOname) ccGLBindVAO(0);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCParticleSystemQuad::setTexture(CCTexture2D* texture) {
    if (!texture) {
        CCLog("Particle system: setTexture with no texture ignored");
        return;
    }
    const CCSize size = texture->getContentSize();
    setTextureWithRect(texture, CCRect(0, 0, size.width, size.height));
}

void CCParticleSystemQuad::setTextureWithRect(CCTexture2D* texture, const CCRect& rect) {
    if (!texture) {
        CCLog("Particle system: setTextureWithRect with no texture ignored");
        return;
    }
    if (!m_pTexture || texture->getName() != m_pTexture->getName()) CCParticleSystem::setTexture(texture);
    setTexCoordsForRect(rect);
}

void CCParticleSystemQuad::setDisplayFrame(CCSpriteFrame* spriteFrame) {
    CCTexture2D* texture = spriteFrame ? spriteFrame->getTexture() : nullptr;
    if (!texture) {
        CCLog("Particle system: setDisplayFrame with no frame or no texture ignored");
        return;
    }
    if (!m_pTexture || texture->getName() != m_pTexture->getName()) setTexture(texture);
}

void CCParticleSystemQuad::setTexCoordsForRect(const CCRect& pointRect) {
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const CCRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_pTexture) {
        wide = static_cast<float>(m_pTexture->getPixelsWide());
        high = static_cast<float>(m_pTexture->getPixelsHigh());
    }
    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    // Texture rows run top-down: the rectangle's top edge goes to the quad's top corners.
    const float top = rect.origin.y / high;
    const float bottom = top + rect.size.height / high;

    ccV3F_C4B_T2F_Quad* quads = nullptr;
    if (m_pBatchNode) {
        CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        if (atlas && m_uAtlasIndex + m_uTotalParticles <= atlas->getCapacity())
            quads = atlas->getQuads() + m_uAtlasIndex;
    } else {
        quads = m_pQuads.get();
    }
    if (!quads) return;
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        quads[i].tl.texCoords = {left, top};
        quads[i].bl.texCoords = {left, bottom};
        quads[i].tr.texCoords = {right, top};
        quads[i].br.texCoords = {right, bottom};
    }
    if (m_pBatchNode && m_pBatchNode->getTextureAtlas()) m_pBatchNode->getTextureAtlas()->setDirty(true);
}

void CCParticleSystemQuad::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) {
    if (!particle) {
        CCLog("Particle system: updateQuadWithParticle without a particle");
        return;
    }
    ccV3F_C4B_T2F_Quad* quad = nullptr;
    if (m_pBatchNode) {
        CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        unsigned int index = m_uAtlasIndex + particle->atlasIndex;
        if (!atlas || index >= atlas->getCapacity()) return;
        quad = atlas->getQuads() + index;
        atlas->setDirty(true);
    } else {
        if (!m_pQuads || m_uParticleIdx >= m_uTotalParticles) return;
        quad = &m_pQuads[m_uParticleIdx];
    }

    const ccColor4F& c = particle->color;
    ccColor4B color = m_bOpacityModifyRGB ? ccColor4B{toByte(c.r * c.a), toByte(c.g * c.a), toByte(c.b * c.a), toByte(c.a)}
                                          : ccColor4B{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    quad->bl.colors = color;
    quad->br.colors = color;
    quad->tl.colors = color;
    quad->tr.colors = color;

    const float h = particle->size / 2;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (particle->rotation == 0) {
        quad->bl.vertices.x = x - h;
        quad->bl.vertices.y = y - h;
        quad->br.vertices.x = x + h;
        quad->br.vertices.y = y - h;
        quad->tl.vertices.x = x - h;
        quad->tl.vertices.y = y + h;
        quad->tr.vertices.x = x + h;
        quad->tr.vertices.y = y + h;
    } else {
        const float a = -particle->rotation * 0.01745329238f;
        const float cs = std::cos(a);
        const float sn = std::sin(a);
        auto corner = [&](ccVertex3F& v, float dx, float dy) {
            v.x = x + dx * cs - dy * sn;
            v.y = y + dx * sn + dy * cs;
        };
        corner(quad->bl.vertices, -h, -h);
        corner(quad->br.vertices, h, -h);
        corner(quad->tl.vertices, -h, h);
        corner(quad->tr.vertices, h, h);
    }
}

void CCParticleSystemQuad::postStep() {
    if (!m_pQuads || !m_pBuffersVBO[0]) return;
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    ccGLFunctions().bufferSubData(GL_ARRAY_BUFFER, 0,
                                  static_cast<GLsizeiptr>(sizeof(ccV3F_C4B_T2F_Quad) * m_uTotalParticles),
                                  m_pQuads.get());
    ccGLFunctions().bindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCParticleSystemQuad::draw() {
    if (m_pBatchNode || !m_pQuads || !m_pBuffersVBO[0]) return;
    if (!m_pTexture) {
        if (!m_bWarnedNoTexture) CCLog("Particle system: drawn without a texture, nothing shown");
        m_bWarnedNoTexture = true;
        return;
    }
    if (m_uParticleIdx == 0) return;
    CCGLProgram* program = getShaderProgram();
    if (!program) return;
    ccDrawSetup(program)
        .node(this, m_eGLServerState)
        .blend(m_tBlendFunc)
        .texture(m_pTexture->getName())
        .apply();

    ccGLFunctionTable& gl = ccGLFunctions();
    // Never more quads than the buffers hold, even while particles of a larger size still drain.
    const GLsizei count = static_cast<GLsizei>(std::min(m_uParticleIdx, m_uTotalParticles) * 6);
    if (m_uVAOname) {
        ccGLBindVAO(m_uVAOname);
        ccDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
    } else {
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        gl.bindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        pointAttributes();
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
        ccDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
        gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void CCParticleSystemQuad::setTotalParticles(unsigned int tp) {
    if (tp > kMaxParticles) {
        CCLog("Particle system: %u particles is more than %u", tp, kMaxParticles);
        return;
    }
    // The batch node gave this system a range of its atlas of exactly totalParticles quads.
    if (m_pBatchNode && tp != m_uTotalParticles) {
        CCLog("Particle system: a system in a batch node keeps its %u particles (%u refused)", m_uTotalParticles, tp);
        return;
    }
    if (tp <= m_uAllocatedParticles) {
        m_uTotalParticles = tp;
        // Live particles past the new size would index past what is drawn.
        m_uParticleCount = std::min(m_uParticleCount, tp);
        resetSystem();
        return;
    }
    // Nothing changes unless every block could be made.
    std::unique_ptr<tCCParticle[]> particles = allocateParticles(tp);
    std::unique_ptr<ccV3F_C4B_T2F_Quad[]> quads = allocateQuads(tp);
    std::unique_ptr<GLushort[]> indices = allocateIndices(tp);
    if (!particles || !quads || !indices) {
        CCLog("Particle system: cannot grow to %u particles", tp);
        return;
    }
    m_pParticles = std::move(particles);
    m_pQuads = std::move(quads);
    m_pIndices = std::move(indices);
    m_uParticleCount = 0;
    m_uAllocatedParticles = m_uTotalParticles = tp;
    fillQuadIndices();
    setupVertexBuffers();
    resetSystem();
}

void CCParticleSystemQuad::setBatchNode(CCParticleBatchNode* batchNode) {
    if (m_pBatchNode == batchNode) return;
    CCParticleBatchNode* oldBatch = m_pBatchNode;
    CCParticleSystem::setBatchNode(batchNode);
    if (m_pBatchNode != batchNode) return;  // refused
    if (!batchNode) {
        // Leaving: draw itself again, with the batch texture.
        allocQuadMemory();
        fillQuadIndices();
        if (oldBatch && oldBatch->getTexture()) setTexture(oldBatch->getTexture());
        setupVertexBuffers();
        if (!getShaderProgram())
            setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    } else if (!oldBatch) {
        // Joining: the own quads move into the batch atlas.
        CCTextureAtlas* atlas = batchNode->getTextureAtlas();
        if (atlas && m_pQuads && m_uAtlasIndex + m_uTotalParticles <= atlas->getCapacity()) {
            std::memcpy(atlas->getQuads() + m_uAtlasIndex, m_pQuads.get(),
                        sizeof(ccV3F_C4B_T2F_Quad) * m_uTotalParticles);
            atlas->setDirty(true);
        }
        m_pQuads.reset();
        m_pIndices.reset();
        releaseBuffers();
    }
}

}  // namespace tessera
