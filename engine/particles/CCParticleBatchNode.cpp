/*
 * Keeps one texture atlas shared by its quad particle system children and draws it in a single
 * call. Adding a child checks its type, parent, texture and the quad limit, then puts it after the
 * children of equal or lower z and opens an atlas range for it just after the previous child's
 * range. Removing and reordering close or move that range, and renumberChildren recomputes every
 * child's atlas index from the child order.
 */
#include "engine/particles/CCParticleBatchNode.h"

#include "engine/base/CCArray.h"
#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/grids/CCGridBase.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/particles/CCParticleSystemQuad.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

CCParticleBatchNode::CCParticleBatchNode() : m_tBlendFunc{1, 771} {}

CCParticleBatchNode::~CCParticleBatchNode() {
    // A child that outlives this node (held elsewhere) draws itself again, with the atlas's texture.
    if (m_pChildren)
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            static_cast<CCParticleSystem*>(m_pChildren->array->items[i])->setBatchNode(nullptr);
}

CCParticleBatchNode* CCParticleBatchNode::createWithTexture(CCTexture2D* texture, unsigned int capacity) {
    return ccCreate<CCParticleBatchNode>(
        [texture, capacity](CCParticleBatchNode* node) { return node->initWithTexture(texture, capacity); });
}

CCParticleBatchNode* CCParticleBatchNode::create(const char* imageFile, unsigned int capacity) {
    return ccCreate<CCParticleBatchNode>(
        [imageFile, capacity](CCParticleBatchNode* node) { return node->initWithFile(imageFile, capacity); });
}

bool CCParticleBatchNode::initWithFile(const char* imageFile, unsigned int capacity) {
    // A null file name skips the cache and takes the same failure path as an image that cannot be
    // loaded.
    CCTexture2D* texture = imageFile ? CCTextureCache::sharedTextureCache()->addImage(imageFile) : nullptr;
    if (!texture) {
        CCLog("Particle batch node: image \"%s\" cannot be loaded", imageFile ? imageFile : "");
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool CCParticleBatchNode::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
    if (m_pTextureAtlas) {
        CCLog("Particle batch node: already initialised");
        return false;
    }
    if (!texture) {
        CCLog("Particle batch node: no texture");
        return false;
    }
    if (capacity > CCTextureAtlas::kMaxQuads) {
        CCLog("Particle batch node: capacity %u is more than %u", capacity, CCTextureAtlas::kMaxQuads);
        return false;
    }
    // The atlas is built aside and kept only when its init succeeds, so a failed init leaves the
    // node uninitialised and able to try again.
    CCRefPtr<CCTextureAtlas> atlas;
    atlas.adopt(new CCTextureAtlas());
    if (!atlas->initWithTexture(texture, capacity)) {
        CCLog("Particle batch node: the atlas cannot be made");
        return false;
    }
    m_pTextureAtlas = atlas;
    if (!m_pChildren)
        makeChildrenArray(capacity);
    m_tBlendFunc = {1, 771};
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

void CCParticleBatchNode::addChild(CCNode* child) {
    if (child)
        addChild(child, child->getZOrder(), child->getTag());
}

void CCParticleBatchNode::addChild(CCNode* child, int zOrder) {
    if (child)
        addChild(child, zOrder, child->getTag());
}

// Returns the first index whose child has a greater z, so a new child goes after every child of
// equal z: with z orders 0, 1, 1, 3, a new z of 1 gives 3 and a new z of 5 gives the count, 4.
unsigned int CCParticleBatchNode::insertionIndexFor(int zOrder) const {
    unsigned int count = m_pChildren->count();
    for (unsigned int i = 0; i < count; ++i)
        if (static_cast<CCNode*>(m_pChildren->array->items[i])->getZOrder() > zOrder)
            return i;
    return count;
}

void CCParticleBatchNode::addChild(CCNode* child, int zOrder, int tag) {
    auto* system = dynamic_cast<CCParticleSystemQuad*>(child);
    if (!system) {
        CCLog("Particle batch node: refused a child that is not a quad particle system");
        return;
    }
    if (system->getParent()) {
        CCLog("Particle batch node: refused a particle system that already has a parent");
        return;
    }
    // Every child draws with the batch texture; a system of another texture would show the wrong image.
    CCTexture2D* texture = getTexture();
    // Textures are compared by getName, not by object; a system or batch without a texture is
    // refused.
    if (!system->getTexture() || !texture || system->getTexture()->getName() != texture->getName()) {
        CCLog("Particle batch node: refused a particle system whose texture is not the batch texture");
        return;
    }
    // The system's whole particle count must fit under the atlas limit next to the quads already
    // in use.
    if (m_pTextureAtlas->getTotalQuads() + system->getTotalParticles() > CCTextureAtlas::kMaxQuads) {
        CCLog("Particle batch node: refused a particle system past %u quads", CCTextureAtlas::kMaxQuads);
        return;
    }
    // The first child sets the batch's blend function; later children are drawn with it whatever
    // their own is.
    if (m_pChildren->count() == 0)
        setBlendFunc(system->getBlendFunc());

    unsigned int position = insertionIndexFor(zOrder);
    m_pChildren->insertObject(system, position);
    system->setTag(tag);
    system->storeZOrder(zOrder);
    system->setParent(this);
    // A child added to a running batch gets the enter calls it would have had from being on
    // screen.
    if (m_bRunning) {
        system->onEnter();
        system->onEnterTransitionDidFinish();
    }

    // The new range starts right after the previous child's: a previous child at atlas index 10
    // with 5 particles gives 15; the first position gives 0.
    unsigned int atlasIndex = 0;
    if (position > 0) {
        auto* previous = static_cast<CCParticleSystem*>(m_pChildren->array->items[position - 1]);
        atlasIndex = previous->getAtlasIndex() + previous->getTotalParticles();
    }
    insertChild(system, atlasIndex);
    system->setBatchNode(this);
}

void CCParticleBatchNode::insertChild(CCParticleSystem* system, unsigned int index) {
    if (!system) {
        CCLog("Particle batch node: insertChild without a system");
        return;
    }
    const unsigned int total = m_pTextureAtlas->getTotalQuads();
    const unsigned int amount = system->getTotalParticles();
    // The index may equal the total (appending) but not pass it; the sum check keeps the atlas
    // under its quad limit.
    if (index > total || total + amount > CCTextureAtlas::kMaxQuads) {
        CCLog("Particle batch node: insertChild at %u of %u quads (%u more) refused", index, total, amount);
        return;
    }
    system->setAtlasIndex(index);
    // The atlas grows exactly to the new total and the new tail quads are emptied: capacity 100,
    // 96 in use and 10 more grow it to 106 and clear quads 96 to 105.
    if (total + amount > m_pTextureAtlas->getCapacity()) {
        if (!m_pTextureAtlas->resizeCapacity(total + amount)) {
            CCLog("Particle batch node: cannot grow the atlas to %u quads", total + amount);
            return;
        }
        m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getCapacity() - amount, amount);
    }
    // Inserting before the end shifts the quads from index up by amount to open the range: with A
    // at 0 (10 quads), B at 10 (5 quads) and a 4-quad system inserted at 10, B's quads move to 14
    // to 18.
    if (index != total)
        m_pTextureAtlas->moveQuadsFromIndex(index, index + amount);
    m_pTextureAtlas->increaseTotalQuadsWith(amount);
    renumberChildren();
}

// Each index is the sum of the particle counts before it in child order: counts 10, 4, 5 give 0,
// 10, 14.
void CCParticleBatchNode::renumberChildren() {
    unsigned int sum = 0;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        auto* child = static_cast<CCParticleSystem*>(m_pChildren->array->items[i]);
        child->setAtlasIndex(sum);
        sum += child->getTotalParticles();
    }
}

void CCParticleBatchNode::removeChild(CCNode* child, bool cleanup) {
    if (!child)
        return;
    if (!m_pChildren || !m_pChildren->containsObject(child)) {
        CCLog("Particle batch node: removeChild of a node that is not its child");
        return;
    }
    // Held here so the system outlives detachChild, which may drop the children array's last
    // reference, while its range is still read.
    CCRefPtr<CCParticleSystem> system(static_cast<CCParticleSystem*>(child));
    detachChild(system, cleanup);
    const unsigned int amount = system->getTotalParticles();
    const unsigned int total = m_pTextureAtlas->getTotalQuads();
    // The range was made for the child when it was added, and a batched system keeps its size.
    if (system->getAtlasIndex() <= total && amount <= total - system->getAtlasIndex()) {
        m_pTextureAtlas->removeQuadsAtIndex(system->getAtlasIndex(), amount);
        // Removal leaves that many quads free past the new end of the used quads; they are
        // emptied.
        m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getTotalQuads(), amount);
    } else {
        CCLog("Particle batch node: removeChild found no range of %u quads at %u of %u", amount,
              system->getAtlasIndex(), total);
    }
    system->setBatchNode(nullptr);
    renumberChildren();
}

void CCParticleBatchNode::removeChildAtIndex(unsigned int index, bool cleanup) {
    if (!m_pChildren || index >= m_pChildren->count()) {
        CCLog("Particle batch node: removeChildAtIndex %u of %u children refused", index,
              m_pChildren ? m_pChildren->count() : 0u);
        return;
    }
    removeChild(static_cast<CCNode*>(m_pChildren->array->items[index]), cleanup);
}

void CCParticleBatchNode::reorderChild(CCNode* child, int zOrder) {
    if (!child)
        return;
    if (!m_pChildren || !m_pChildren->containsObject(child)) {
        CCLog("Particle batch node: reorderChild of a node that is not its child");
        return;
    }
    if (zOrder == child->getZOrder())
        return;
    if (m_pChildren->count() > 1) {
        auto* system = static_cast<CCParticleSystem*>(child);
        const unsigned int oldIndex = m_pChildren->indexOfObject(child);
        // Finds the first child with a greater z, or the count when there is none; the child is
        // still in the array, so an index past it drops by one for its removal. With z orders 0,
        // 2, 5 and the first child moving to 3, the search gives 2, which becomes 1, and the order
        // ends 2, 3, 5.
        unsigned int newIndex = m_pChildren->count();
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            if (static_cast<CCNode*>(m_pChildren->array->items[i])->getZOrder() > zOrder) {
                newIndex = i;
                break;
            }
        }
        if (oldIndex < newIndex)
            --newIndex;
        if (oldIndex != newIndex) {
            {
                // Keeps the system alive between its removal from the array and its reinsertion.
                CCRefPtr<CCParticleSystem> keepAlive(system);
                m_pChildren->removeObjectAtIndex(oldIndex);
                m_pChildren->insertObject(system, newIndex);
            }
            // The old index must be read before renumbering; the block of its particle count then
            // moves from there to its new start.
            const unsigned int oldAtlasIndex = system->getAtlasIndex();
            renumberChildren();
            const unsigned int newAtlasIndex = system->getAtlasIndex();
            m_pTextureAtlas->moveQuadsFromIndex(oldAtlasIndex, system->getTotalParticles(), newAtlasIndex);
            system->updateWithNoTime();
        }
    }
    child->storeZOrder(zOrder);
}

void CCParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Unlinks each child before the base removal empties the array, as the destructor does.
    if (m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            static_cast<CCParticleSystem*>(m_pChildren->array->items[i])->setBatchNode(nullptr);
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
    m_pTextureAtlas->removeAllQuads();
}

void CCParticleBatchNode::disableParticle(unsigned int particleIndex) {
    // Bounded by capacity, not by the quads in use, so a slot past the last range can still be
    // collapsed.
    if (particleIndex >= m_pTextureAtlas->getCapacity()) {
        CCLog("Particle batch node: disableParticle %u past the capacity %u", particleIndex,
              m_pTextureAtlas->getCapacity());
        return;
    }
    ccV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[particleIndex];
    // Only x and y of each corner are zeroed, so the quad covers no area; colours and texture
    // coordinates stay.
    quad.br.vertices.x = quad.br.vertices.y = 0;
    quad.tr.vertices.x = quad.tr.vertices.y = 0;
    quad.tl.vertices.x = quad.tl.vertices.y = 0;
    quad.bl.vertices.x = quad.bl.vertices.y = 0;
    m_pTextureAtlas->setDirty(true);
}

CCTexture2D* CCParticleBatchNode::getTexture() {
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void CCParticleBatchNode::setTexture(CCTexture2D* texture) {
    if (!m_pTextureAtlas)
        return;
    m_pTextureAtlas->setTexture(texture);
    // Only the default pair is swapped for a texture without premultiplied alpha; a blend function
    // set by hand or by the first child stays.
    if (texture && !texture->hasPremultipliedAlpha() && m_tBlendFunc.src == 1 && m_tBlendFunc.dst == 771)
        m_tBlendFunc = {770, 771};
}

void CCParticleBatchNode::draw() {
    // Nothing is drawn before init, with no quads in use, or without a shader.
    if (!m_pTextureAtlas || m_pTextureAtlas->getTotalQuads() == 0)
        return;
    CCGLProgram* program = getShaderProgram();
    if (!program)
        return;
    // One setup for the node's GL state and blend, then one call draws the atlas quads.
    ccDrawSetup(program).node(this, m_eGLServerState).blend(m_tBlendFunc).apply();
    m_pTextureAtlas->drawQuads();
}

void CCParticleBatchNode::visit() {
    // The children are not visited: their updates already wrote their particles into the atlas.
    visitFrame(GridPlacement::kOnScreen, [this] { draw(); });
}

}  // namespace tessera
