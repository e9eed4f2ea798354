#pragma once

#include "engine/CCNode.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/ccTypes.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureProtocol.h"

namespace tessera {

class CCParticleSystem;

// Draws the quad particle systems it holds with one texture, one blend function and one draw call. Each
// child owns a contiguous range of the atlas, one quad per particle slot, in child (z) order without gaps.
class CCParticleBatchNode : public CCNode, public CCTextureProtocol {
public:
    static constexpr unsigned int kDefaultCapacity = 500;

    CCParticleBatchNode();
    ~CCParticleBatchNode() override;

    static CCParticleBatchNode* createWithTexture(CCTexture2D* texture,
                                                  unsigned int capacity = kDefaultCapacity);
    // Null (with a log line) when the image cannot be loaded.
    static CCParticleBatchNode* create(const char* imageFile, unsigned int capacity = kDefaultCapacity);
    // Once only: an initialised batch node refuses (false, a log line), as its children own ranges of its
    // atlas.
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);
    bool initWithFile(const char* imageFile, unsigned int capacity);

    // Only quad particle systems that use this node's texture are taken; anything else is refused with a log
    // line and not added.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void insertChild(CCParticleSystem* system, unsigned int index);
    void removeChild(CCNode* child, bool cleanup) override;
    void reorderChild(CCNode* child, int zOrder) override;
    // An index at or past the child count is refused with a log line.
    void removeChildAtIndex(unsigned int index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Collapses one atlas quad to a point; an index past the atlas capacity is refused with a log line.
    void disableParticle(unsigned int particleIndex);

    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    virtual CCTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    // Held (retained) like the atlas initWithTexture makes.
    virtual void setTextureAtlas(CCTextureAtlas* atlas) { m_pTextureAtlas = atlas; }

    void draw() override;
    void visit() override;

private:
    unsigned int insertionIndexFor(int zOrder) const;
    void renumberChildren();

    CCRefPtr<CCTextureAtlas> m_pTextureAtlas;
    ccBlendFunc m_tBlendFunc;
};

}  // namespace tessera
