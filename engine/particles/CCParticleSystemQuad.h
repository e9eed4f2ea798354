#pragma once

#include <GLES2/gl2.h>

#include "engine/particles/CCParticleSystem.h"
#include "engine/render/CCQuadBuffer.h"

namespace tessera {

class CCSpriteFrame;

// A particle system that draws itself: one textured quad per particle slot in its own vertex buffer, one
// indexed draw call per frame. While it belongs to a CCParticleBatchNode it owns no quads and writes into
// the batch node's atlas instead.
class CCParticleSystemQuad : public CCParticleSystem {
public:
    CCParticleSystemQuad();
    ~CCParticleSystemQuad() override;

    // 150 particles; null when initialisation fails.
    static CCParticleSystemQuad* create();
    // From a particle plist; null (with a log line) when it cannot be read or is refused.
    static CCParticleSystemQuad* create(const char* plistFile);

    bool initWithTotalParticles(unsigned int numberOfParticles) override;
    bool allocQuadMemory();
    void fillQuadIndices();
    void setupVertexBuffers();

    // A null texture is ignored (one log line): the quads keep their texture coordinates.
    void setTexture(CCTexture2D* texture) override;
    void setTextureWithRect(CCTexture2D* texture, const CCRect& rect);
    void setDisplayFrame(CCSpriteFrame* spriteFrame);
    // rect in points.
    void setTexCoordsForRect(const CCRect& rect);

    void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) override;
    void postStep() override;
    // Draws nothing (one log line per system) while no texture is set.
    void draw() override;
    // More than kMaxParticles is refused with a log line, and so is another size while the system is in a
    // batch node (its size is its range of the batch node's atlas).
    void setTotalParticles(unsigned int totalParticles) override;
    void setBatchNode(CCParticleBatchNode* batchNode) override;

    ccV3F_C4B_T2F_Quad* getQuads() { return m_quads.quads(); }
    GLushort* getIndices() { return m_quads.indices(); }
    GLuint getVertexBuffer() const { return m_quads.vertexBuffer(); }

protected:
    // Own quads and indices for totalParticles slots (none while batched).
    CCQuadBuffer m_quads;
    bool m_bWarnedNoTexture;
};

}  // namespace tessera
