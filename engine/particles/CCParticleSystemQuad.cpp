/*
 * Turns each particle of the base system into one textured quad and draws them. Without a batch
 * node the quads live in the system's own CCQuadBuffer, which postStep passes on every step and
 * draw renders with one indexed call. Inside a batch node the same writes go into that node's
 * atlas, at m_uAtlasIndex plus the particle's index, and draw does nothing. Texture coordinates
 * are written for every slot when the texture or rect changes, while updateQuadWithParticle
 * rewrites colours and corners for each particle.
 */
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

// Any value that is not above zero gives 0, and this also catches NaN, since every comparison with
// NaN is false. Example: 0.5 gives 127.5, truncated to 127; 1.2 gives 306, held at 255.
GLubyte toByte(float channel) {
    // Truncated toward zero; colours drift past 0..1 as they are not clamped while they age.
    float v = channel * 255.0f;
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<GLubyte>(v);
}

}  // namespace

// Only x and y are fed: particles lie in the node's plane.
CCParticleSystemQuad::CCParticleSystemQuad() : m_quads(2), m_bWarnedNoTexture(false) {}

CCParticleSystemQuad::~CCParticleSystemQuad() = default;

CCParticleSystemQuad* CCParticleSystemQuad::create() {
    // A failed init may have scheduled the system already; the scheduler lets go of it before it is released.
    return ccCreate<CCParticleSystemQuad>([](CCParticleSystemQuad* system) {
        if (system->init())
            return true;
        system->unscheduleUpdate();
        return false;
    });
}

CCParticleSystemQuad* CCParticleSystemQuad::create(const char* plistFile) {
    return ccCreate<CCParticleSystemQuad>([plistFile](CCParticleSystemQuad* system) {
        if (system->initWithFile(plistFile))
            return true;
        system->unscheduleUpdate();
        return false;
    });
}

bool CCParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystem::initWithTotalParticles(numberOfParticles))
        return false;
    // A batched system keeps its quads in the batch node's atlas.
    if (m_pBatchNode)
        return true;
    // Quads are sized by m_uTotalParticles as the base call left it. Indices and GL buffers are
    // then set up over those quads, and the position-texture-colour shader is chosen, so a system
    // with its own buffer can draw.
    if (!allocQuadMemory())
        return false;
    fillQuadIndices();
    setupVertexBuffers();
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

// The old quads are cleared before allocating, so a failed allocation returns false after they are
// already gone.
bool CCParticleSystemQuad::allocQuadMemory() {
    m_quads.clear();
    if (!m_quads.allocate(m_uTotalParticles)) {
        CCLog("Particle system: cannot allocate %u quads", m_uTotalParticles);
        return false;
    }
    return true;
}

void CCParticleSystemQuad::fillQuadIndices() { m_quads.fillIndices(); }

void CCParticleSystemQuad::setupVertexBuffers() { m_quads.setupGL(); }

void CCParticleSystemQuad::setTexture(CCTexture2D* texture) {
    if (!texture) {
        CCLog("Particle system: setTexture with no texture ignored");
        return;
    }
    // The whole texture is used, with its content size in points as the rect: a 64 x 32 texture
    // gives (0, 0, 64, 32).
    const CCSize size = texture->getContentSize();
    setTextureWithRect(texture, CCRect(0, 0, size.width, size.height));
}

void CCParticleSystemQuad::setTextureWithRect(CCTexture2D* texture, const CCRect& rect) {
    if (!texture) {
        CCLog("Particle system: setTextureWithRect with no texture ignored");
        return;
    }
    // Textures are compared by GL name, and the base setter runs only for a different one. Texture
    // coordinates are always rewritten, so the same texture with a new rect only moves the
    // coordinates.
    if (!m_pTexture || texture->getName() != m_pTexture->getName())
        CCParticleSystem::setTexture(texture);
    setTexCoordsForRect(rect);
}

void CCParticleSystemQuad::setDisplayFrame(CCSpriteFrame* spriteFrame) {
    CCTexture2D* texture = spriteFrame ? spriteFrame->getTexture() : nullptr;
    if (!texture) {
        CCLog("Particle system: setDisplayFrame with no frame or no texture ignored");
        return;
    }
    if (!m_pTexture || texture->getName() != m_pTexture->getName())
        setTexture(texture);
}

void CCParticleSystemQuad::setTexCoordsForRect(const CCRect& pointRect) {
    // The rect is scaled to pixels and divided by the texture's pixel size. Example: scale 2, rect
    // (16, 0, 32, 32) and a 128 x 64 texture give the pixel rect (32, 0, 64, 64), so left 0.25,
    // right 0.75, top 0, bottom 1.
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
    // A batched system writes its slice of the atlas, totalParticles quads starting at
    // m_uAtlasIndex, only when the whole slice fits: index 100 with 50 particles needs capacity
    // 150, so a capacity of 140 writes nothing.
    if (m_pBatchNode) {
        CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        if (atlas && m_uAtlasIndex + m_uTotalParticles <= atlas->getCapacity())
            quads = atlas->getQuads() + m_uAtlasIndex;
    } else {
        quads = m_quads.quads();
    }
    if (!quads)
        return;
    // Every slot gets coordinates, not only the live ones, so a particle emitted later already
    // samples the right rect.
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        quads[i].tl.texCoords = {left, top};
        quads[i].bl.texCoords = {left, bottom};
        quads[i].tr.texCoords = {right, top};
        quads[i].br.texCoords = {right, bottom};
    }
    if (m_pBatchNode && m_pBatchNode->getTextureAtlas())
        m_pBatchNode->getTextureAtlas()->setDirty(true);
}

void CCParticleSystemQuad::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) {
    if (!particle) {
        CCLog("Particle system: updateQuadWithParticle without a particle");
        return;
    }
    ccV3F_C4B_T2F_Quad* quad = nullptr;
    if (m_pBatchNode) {
        CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        // When batched, the particle's own atlasIndex is an offset into this system's slice, and
        // an index past capacity skips the particle.
        unsigned int index = m_uAtlasIndex + particle->atlasIndex;
        if (!atlas || index >= atlas->getCapacity())
            return;
        quad = atlas->getQuads() + index;
        atlas->setDirty(true);
    } else {
        // With its own buffer the slot is m_uParticleIdx, not the particle's atlasIndex, so the
        // caller's current index decides which quad is written; past totalParticles nothing is
        // written.
        if (!m_quads.quads() || m_uParticleIdx >= m_uTotalParticles)
            return;
        quad = &m_quads.quads()[m_uParticleIdx];
    }

    const ccColor4F& c = particle->color;
    // With opacity modifying RGB, each channel is first multiplied by alpha: colour (1, 0.5, 0,
    // 0.5) gives 127, 63, 0, 127.
    ccColor4B color = m_bOpacityModifyRGB
                          ? ccColor4B{toByte(c.r * c.a), toByte(c.g * c.a), toByte(c.b * c.a), toByte(c.a)}
                          : ccColor4B{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    quad->bl.colors = color;
    quad->br.colors = color;
    quad->tl.colors = color;
    quad->tr.colors = color;

    // Each corner lies half the size away from the position: size 10 at (100, 50) gives
    // bottom-left (95, 45) and top-right (105, 55).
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
        // Degrees become radians with the sign flipped, so a positive rotation turns clockwise: at
        // 90 the top-right offset (h, h) lands at (x + h, y - h).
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
    // All totalParticles quads are passed on each step, dead slots included; without its own quads
    // or a vertex buffer the step does nothing.
    if (!m_quads.quads() || !m_quads.vertexBuffer())
        return;
    m_quads.update(m_uTotalParticles);
}

void CCParticleSystemQuad::draw() {
    // A batched system is drawn by its batch node, so it returns here, as it does when it has no
    // buffer of its own.
    if (m_pBatchNode || !m_quads.quads() || !m_quads.vertexBuffer())
        return;
    if (!m_pTexture) {
        if (!m_bWarnedNoTexture)
            CCLog("Particle system: drawn without a texture, nothing shown");
        m_bWarnedNoTexture = true;
        return;
    }
    if (m_uParticleIdx == 0)
        return;
    CCGLProgram* program = getShaderProgram();
    if (!program)
        return;
    ccDrawSetup(program)
        .node(this, m_eGLServerState)
        .blend(m_tBlendFunc)
        .texture(m_pTexture->getName())
        .apply();

    // Never more quads than the buffers hold, even while particles of a larger size still drain.
    m_quads.draw(std::min(m_uParticleIdx, m_uTotalParticles), 0);
}

void CCParticleSystemQuad::setTotalParticles(unsigned int tp) {
    if (tp > kMaxParticles) {
        CCLog("Particle system: %u particles is more than %u", tp, kMaxParticles);
        return;
    }
    // The batch node gave this system a range of its atlas of exactly totalParticles quads.
    if (m_pBatchNode && tp != m_uTotalParticles) {
        CCLog("Particle system: a system in a batch node keeps its %u particles (%u refused)",
              m_uTotalParticles, tp);
        return;
    }
    // When the new size fits the allocated records, no memory changes: the count is clamped and
    // the system is reset. Example: 200 records, 120 live, tp 100 gives total 100 and count 100.
    if (tp <= m_pParticles.size()) {
        m_uTotalParticles = tp;
        // Live particles past the new size would index past what is drawn.
        m_uParticleCount = std::min(m_uParticleCount, tp);
        resetSystem();
        return;
    }
    // Nothing changes unless every block could be made.
    std::vector<tCCParticle> particles = allocateParticles(tp);
    if (particles.empty() || !m_quads.allocate(tp)) {
        CCLog("Particle system: cannot grow to %u particles", tp);
        return;
    }
    m_pParticles = std::move(particles);
    // The new records are zeroed, so none is live; indices and GL buffers are then rebuilt for the
    // new size.
    m_uParticleCount = 0;
    m_uTotalParticles = tp;
    fillQuadIndices();
    setupVertexBuffers();
    resetSystem();
}

void CCParticleSystemQuad::setBatchNode(CCParticleBatchNode* batchNode) {
    if (m_pBatchNode == batchNode)
        return;
    CCParticleBatchNode* oldBatch = m_pBatchNode;
    CCParticleSystem::setBatchNode(batchNode);
    if (m_pBatchNode != batchNode)
        return;  // refused
    if (!batchNode) {
        // Leaving: draw itself again, with the batch texture.
        allocQuadMemory();
        fillQuadIndices();
        if (oldBatch && oldBatch->getTexture())
            setTexture(oldBatch->getTexture());
        setupVertexBuffers();
        if (!getShaderProgram())
            setShaderProgram(
                CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    } else if (!oldBatch) {
        // Joining: the own quads move into the batch atlas.
        CCTextureAtlas* atlas = batchNode->getTextureAtlas();
        // The quads, texture coordinates included, are copied into the atlas slice only when it
        // fits, and the system's own quads are cleared either way. A move straight from one batch
        // node to another goes through neither branch.
        if (atlas && m_quads.quads() && m_uAtlasIndex + m_uTotalParticles <= atlas->getCapacity()) {
            std::memcpy(atlas->getQuads() + m_uAtlasIndex, m_quads.quads(),
                        sizeof(ccV3F_C4B_T2F_Quad) * m_uTotalParticles);
            atlas->setDirty(true);
        }
        m_quads.clear();
    }
}

}  // namespace tessera
