/*
 * Keeps every sprite below the batch node in one texture atlas so that all of them draw with a
 * single drawQuads call. m_pobDescendants lists the sprites in atlas-index order, and each sprite
 * stores its own atlas index. Adding or removing a sprite inserts or removes its quad and shifts
 * the indices of the sprites after it, subtree by subtree. New children are only appended and
 * flagged for reordering; the next visit sorts by z-order and walks the tree, swapping list
 * entries and quads until the indices follow the draw order. Before sorting and drawing,
 * reclaimAtlas checks that the atlas still holds one quad per listed sprite, and rebuilds it
 * otherwise.
 */
#include "engine/render/CCSpriteBatchNode.h"

#include <algorithm>

#include "engine/base/CCLog.h"
#include "engine/grids/CCGridBase.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

namespace {

// Unchecked: callers keep i below the array's count, and the arrays passed in hold only sprites.
CCSprite* spriteAt(CCArray* array, unsigned int i) { return static_cast<CCSprite*>(array->array->items[i]); }

// The sprite children of a batched sprite or of the batch node, in order. A plain node that was a sprite's
// child before the sprite joined the batch has no quad and is passed over.
template <typename Fn>
void forEachSpriteChild(CCNode* node, Fn fn) {
    CCArray* children = node->getChildren();
    if (!children)
        return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCObject* object = children->array->items[i];
        // A null slot ends the walk, so no item after it is visited.
        if (!object)
            break;
        if (auto* sprite = dynamic_cast<CCSprite*>(object))
            fn(sprite);
    }
}

// Quads a sprite and its sprite subtree take.
unsigned int quadsOf(CCSprite* sprite) {
    // Counts one quad for the sprite and one for each sprite in its subtree; a sprite with two
    // sprite children, one of which has a sprite child of its own, takes 1 + 1 + (1 + 1) = 4.
    unsigned int n = 1;
    forEachSpriteChild(sprite, [&](CCSprite* child) { n += quadsOf(child); });
    return n;
}

}  // namespace

// Premultiplied-alpha blending until updateBlendFunc sees a texture without premultiplied alpha.
CCSpriteBatchNode::CCSpriteBatchNode() : m_blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

CCSpriteBatchNode::~CCSpriteBatchNode() {
    // A sprite that outlives the batch (a script still holds it) must not keep pointing at it.
    if (m_pobDescendants) {
        for (unsigned int i = 0; i < m_pobDescendants->count(); ++i)
            static_cast<CCSprite*>(m_pobDescendants->objectAtIndex(i))->setBatchNode(nullptr);
    }
    // Only this node's own claim is cleared; an atlas that another node owns keeps its owner.
    if (m_pobTextureAtlas && m_pobTextureAtlas->getOwner() == this)
        m_pobTextureAtlas->setOwner(nullptr);
}

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* texture, unsigned int capacity) {
    return ccCreate<CCSpriteBatchNode>([&](CCSpriteBatchNode* node) {
        node->initWithTexture(texture, capacity);
        return true;
    });
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* imageFile, unsigned int capacity) {
    return ccCreate<CCSpriteBatchNode>([&](CCSpriteBatchNode* node) {
        node->initWithFile(imageFile, capacity);
        return true;
    });
}

bool CCSpriteBatchNode::initWithFile(const char* imageFile, unsigned int capacity) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(imageFile);
    // The null texture still goes on to initWithTexture, which refuses it, so the log line is
    // followed by a false result.
    if (!texture)
        CCLog("CCSpriteBatchNode: cannot load the texture \"%s\"", imageFile ? imageFile : "(null)");
    return initWithTexture(texture, capacity);
}

bool CCSpriteBatchNode::init() {
    // The node gets an empty texture object of its own, and a capacity of zero picks
    // kDefaultCapacity below.
    CCRefPtr<CCTexture2D> texture;
    texture.adopt(new CCTexture2D());
    return initWithTexture(texture, 0);
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
    if (!texture)
        return false;
    // Sprites hold indices into the atlas this node has; a second init would pull it from under them.
    if (m_pobTextureAtlas) {
        CCLog("CCSpriteBatchNode: refused to initialise a batch node that is already initialised");
        return false;
    }
    m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    if (capacity == 0)
        capacity = kDefaultCapacity;
    CCRefPtr<CCTextureAtlas> atlas;
    atlas.adopt(new CCTextureAtlas());
    // On failure m_pobTextureAtlas stays null, so a later init is not refused by the check above.
    if (!atlas->initWithTexture(texture, capacity))
        return false;
    m_pobTextureAtlas = atlas;
    // The owner mark is what setTextureAtlas on another batch node checks before it takes this
    // atlas.
    m_pobTextureAtlas->setOwner(this);
    updateBlendFunc();

    // An existing children array is kept; only a node without one gets an array made with the
    // capacity.
    if (!m_pChildren)
        makeChildrenArray(capacity);
    m_pobDescendants.adopt(new CCArray());
    m_pobDescendants->initWithCapacity(capacity);
    m_pobDescendants->setKeptByEngine(true);
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

CCTextureAtlas* CCSpriteBatchNode::getTextureAtlas() { return m_pobTextureAtlas; }

void CCSpriteBatchNode::setTextureAtlas(CCTextureAtlas* atlas) {
    if (atlas == m_pobTextureAtlas)
        return;
    // Taking an atlas that another batch node owns would let reclaimAtlas below clear that node's
    // quads, so it is refused.
    CCObject* owner = atlas ? atlas->getOwner() : nullptr;
    if (owner && owner != this) {
        CCLog("CCSpriteBatchNode::setTextureAtlas: refused an atlas another node keeps its quads in");
        return;
    }
    if (m_pobTextureAtlas && m_pobTextureAtlas->getOwner() == this)
        m_pobTextureAtlas->setOwner(nullptr);
    m_pobTextureAtlas = atlas;
    if (atlas)
        atlas->setOwner(this);
    // Every sprite is pointed at the new atlas (null included) before reclaimAtlas sizes it; three
    // sprites and a new empty atlas of capacity 2 end with capacity 3, three empty quads and all
    // three sprites dirty.
    if (m_pobDescendants)
        for (unsigned int i = 0; i < m_pobDescendants->count(); ++i)
            spriteAt(m_pobDescendants, i)->setTextureAtlas(atlas);
    reclaimAtlas();
}

unsigned int CCSpriteBatchNode::quadsKept() { return m_pobDescendants ? m_pobDescendants->count() : 0; }

void CCSpriteBatchNode::rewriteQuads() {
    if (!m_pobDescendants)
        return;
    for (unsigned int i = 0; i < m_pobDescendants->count(); ++i)
        spriteAt(m_pobDescendants, i)->setDirty(true);
}

bool CCSpriteBatchNode::reclaimAtlas() {
    if (!m_pobTextureAtlas)
        return false;
    const unsigned int kept = quadsKept();
    // In step when the atlas holds exactly one quad per listed sprite, within its capacity;
    // anything else is rebuilt below.
    if (m_pobTextureAtlas->getTotalQuads() == kept && m_pobTextureAtlas->getCapacity() >= kept)
        return true;
    CCLog("CCSpriteBatchNode: the atlas no longer holds the node's %u quads (it has %u of %u); they are "
          "written "
          "again",
          kept, m_pobTextureAtlas->getTotalQuads(), m_pobTextureAtlas->getCapacity());
    // When the capacity cannot grow to the kept count, the atlas is left untouched and false is
    // returned, which stops makeRoomForQuad and draw.
    if (m_pobTextureAtlas->getCapacity() < kept && !m_pobTextureAtlas->resizeCapacity(kept))
        return false;
    // The sprites keep their atlas indices, so filling exactly kept empty quads gives each sprite
    // its slot back; an atlas found with 10 quads for 4 sprites ends with 4 blank quads that the 4
    // dirty sprites refill.
    m_pobTextureAtlas->removeAllQuads();
    m_pobTextureAtlas->fillWithEmptyQuadsFromIndex(0, kept);
    m_pobTextureAtlas->increaseTotalQuadsWith(kept);
    m_pobTextureAtlas->setDirty(true);
    rewriteQuads();
    return true;
}

void CCSpriteBatchNode::updateBlendFunc() {
    CCTexture2D* texture = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
    // Only ever switches to straight-alpha blending; a premultiplied texture leaves m_blendFunc as
    // it is.
    if (texture && !texture->hasPremultipliedAlpha())
        m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

CCTexture2D* CCSpriteBatchNode::getTexture() {
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

void CCSpriteBatchNode::setTexture(CCTexture2D* texture) {
    // A null texture or a node without an atlas changes nothing; the sprites are not checked
    // against the new texture.
    if (!m_pobTextureAtlas || !texture)
        return;
    m_pobTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

// ---- capacity

bool CCSpriteBatchNode::increaseAtlasCapacity() {
    if (!m_pobTextureAtlas)
        return false;
    unsigned int capacity = m_pobTextureAtlas->getCapacity();
    if (capacity >= CCTextureAtlas::kMaxQuads)
        return false;
    // Grows by about a third and always by at least one slot: capacity 0 gives 1, 2 gives 4, and
    // 29 gives 40.
    unsigned int grown = (capacity + 1) * 4 / 3;
    // The last step stops at the largest atlas 16-bit indices can address.
    if (grown > CCTextureAtlas::kMaxQuads)
        grown = CCTextureAtlas::kMaxQuads;
    m_pobTextureAtlas->resizeCapacity(grown);
    // The outcome of the resize is read back from the capacity, so a resize that did not reach
    // grown reports false.
    return m_pobTextureAtlas->getCapacity() == grown;
}

bool CCSpriteBatchNode::makeRoomForQuad() {
    // A batch node made without init (new) has neither atlas nor sprite list: it takes no sprite.
    if (!m_pobTextureAtlas || !m_pobDescendants) {
        CCLog("CCSpriteBatchNode: refused a sprite: the batch node has no atlas");
        return false;
    }
    // Rebuilding first makes the total below reflect the listed sprites before room is judged.
    if (!reclaimAtlas())
        return false;
    if (m_pobTextureAtlas->getTotalQuads() < m_pobTextureAtlas->getCapacity())
        return true;
    // One growth step always adds at least one slot, which is all one quad needs.
    if (increaseAtlasCapacity())
        return true;
    CCLog("CCSpriteBatchNode: refused a sprite: the batch holds %u quads, the most 16-bit indices address",
          m_pobTextureAtlas->getTotalQuads());
    return false;
}

// ---- children

bool CCSpriteBatchNode::acceptsChild(CCNode* child) {
    // A script can give the batch node an atlas without a texture, or take the atlas's texture away.
    CCTexture2D* ours = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
    if (!ours) {
        CCLog("CCSpriteBatchNode::addChild: the batch node has no texture; child refused");
        return false;
    }
    auto* sprite = dynamic_cast<CCSprite*>(child);
    if (!sprite) {
        CCLog("CCSpriteBatchNode::addChild: only sprites can be children of a batch node");
        return false;
    }
    CCTexture2D* theirs = sprite->getTexture();
    // Textures are compared by GL name, so two texture objects with the same name pass; a sprite
    // without a texture is refused.
    if (!theirs || theirs->getName() != ours->getName()) {
        CCLog("CCSpriteBatchNode::addChild: the sprite does not use the batch node's texture");
        return false;
    }
    return true;
}

void CCSpriteBatchNode::addChild(CCNode* child) { CCNode::addChild(child); }
void CCSpriteBatchNode::addChild(CCNode* child, int zOrder) { CCNode::addChild(child, zOrder); }

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder, int tag) {
    // What CCNode::addChild refuses (null, a child with a parent) it refuses with its own log line.
    if (!child || child->getParent()) {
        CCNode::addChild(child, zOrder, tag);
        return;
    }
    if (!acceptsChild(child))
        return;
    // acceptsChild has proved the child a CCSprite, so the static cast holds.
    auto* sprite = static_cast<CCSprite*>(child);
    // The whole subtree needs room; a batch at the limit refuses before anything changes.
    if (m_pobTextureAtlas->getTotalQuads() + quadsOf(sprite) > CCTextureAtlas::kMaxQuads) {
        CCLog(
            "CCSpriteBatchNode: refused a sprite: the batch holds %u quads, the most 16-bit indices address",
            m_pobTextureAtlas->getTotalQuads());
        return;
    }
    CCNode::addChild(child, zOrder, tag);
    // appendChild runs only when CCNode::addChild really made this node the parent.
    if (child->getParent() == this)
        appendChild(sprite);
}

bool CCSpriteBatchNode::appendChild(CCSprite* sprite) {
    if (!makeRoomForQuad())
        return false;
    // The sprite is appended at the end whatever its z-order; the flag makes the next
    // sortAllChildren move it into place.
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    m_pobDescendants->addObject(sprite);
    unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    // The sprite's current quad fills the slot for now; because the sprite is dirty, it writes its
    // batch-space quad on its next update.
    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);

    bool ok = true;
    // appendChild is evaluated before && ok, so every sprite child is appended even after one
    // fails; children follow their parent at the end of the list.
    forEachSpriteChild(sprite, [&](CCSprite* child) { ok = appendChild(child) && ok; });
    return ok;
}

bool CCSpriteBatchNode::insertChild(CCSprite* sprite, unsigned int index) {
    if (!makeRoomForQuad())
        return false;
    // An index past the end is clamped, which turns the insert into an append.
    if (index > m_pobDescendants->count())
        index = m_pobDescendants->count();
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);

    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);
    ccArrayInsertObjectAtIndex(m_pobDescendants->array, sprite, index);
    // Later sprites move up one: with sprites at 0 to 4, inserting at 2 moves the former 2, 3 and
    // 4 to 3, 4 and 5.
    for (unsigned int i = index + 1; i < m_pobDescendants->count(); ++i) {
        CCSprite* later = spriteAt(m_pobDescendants, i);
        later->setAtlasIndex(later->getAtlasIndex() + 1);
    }

    bool ok = true;
    forEachSpriteChild(sprite, [&](CCSprite* child) {
        // Each sprite child goes where atlasIndexForChild places it, by z-order relative to its
        // parent and its earlier siblings.
        ok = insertChild(child, atlasIndexForChild(child, child->getZOrder())) && ok;
    });
    return ok;
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite) {
    if (!m_pobTextureAtlas || !sprite)
        return;
    unsigned int atlasIndex = sprite->getAtlasIndex();
    // A stale index beyond the atlas's total removes no quad, yet the sprite is still detached and
    // taken off the list.
    if (atlasIndex < m_pobTextureAtlas->getTotalQuads())
        m_pobTextureAtlas->removeQuadAtIndex(atlasIndex);
    sprite->setBatchNode(nullptr);

    unsigned int index = m_pobDescendants ? m_pobDescendants->indexOfObject(sprite) : CC_INVALID_INDEX;
    // Every sprite listed after it moves down one, matching the quads that removeQuadAtIndex
    // shifted.
    if (index != CC_INVALID_INDEX) {
        m_pobDescendants->removeObjectAtIndex(index);
        for (unsigned int i = index; i < m_pobDescendants->count(); ++i) {
            CCSprite* later = spriteAt(m_pobDescendants, i);
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }
    // Children are removed after their parent, whose removal has already moved their indices down
    // one; with the parent at 3 and the child at 4, the child becomes 3, and its quad, now at 3,
    // is the one removed.
    forEachSpriteChild(sprite, [&](CCSprite* child) { removeSpriteFromAtlas(child); });
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup) {
    // Only direct children of this node are handled; anything else is ignored without a log line.
    if (!child || !m_pChildren || !m_pChildren->containsObject(child))
        return;
    // Every child was admitted as a CCSprite, hence the cast; the quads are removed first, while
    // the child is still in the children array.
    removeSpriteFromAtlas(static_cast<CCSprite*>(child));
    CCNode::removeChild(child, cleanup);
}

void CCSpriteBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup) {
    if (!m_pChildren || index >= m_pChildren->count()) {
        CCLog("CCSpriteBatchNode::removeChildAtIndex: no child at index %u", index);
        return;
    }
    removeChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(index)), doCleanup);
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Each listed sprite is detached before CCNode's cleanup runs; the walk stops at the first
    // null slot.
    if (m_pobDescendants) {
        for (unsigned int i = 0; i < m_pobDescendants->count(); ++i) {
            CCObject* object = m_pobDescendants->array->items[i];
            if (!object)
                break;
            static_cast<CCSprite*>(object)->setBatchNode(nullptr);
        }
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
    if (m_pobDescendants)
        m_pobDescendants->removeAllObjects();
    // The list and the atlas are emptied together, so reclaimAtlas finds them in step.
    if (m_pobTextureAtlas)
        m_pobTextureAtlas->removeAllQuads();
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int zOrder) {
    // A null child or an unchanged z-order does nothing.
    if (!child || zOrder == child->getZOrder())
        return;
    CCNode::reorderChild(child, zOrder);
}

void CCSpriteBatchNode::sortAllChildren() {
    if (!m_bReorderChildDirty)
        return;
    // The plain node sort is the insertion sort by z-order, ties by arrival.
    CCNode::sortAllChildren();
    // Each sprite child sorts its own subtree first, then one depth-first pass from index 0
    // renumbers the whole tree, moving list entries and quads as it goes.
    if (m_pChildren && m_pChildren->count() > 0) {
        forEachSpriteChild(this, [](CCSprite* child) { child->sortAllChildren(); });
        unsigned int index = 0;
        forEachSpriteChild(this, [&](CCSprite* child) { assignAtlasIndices(child, &index); });
    }
    // Cleared last, so a sort that found no children still counts as done.
    m_bReorderChildDirty = false;
}

void CCSpriteBatchNode::placeSprite(CCSprite* sprite, unsigned int* runningIndex) {
    unsigned int oldIndex = sprite->getAtlasIndex();
    // The sprite takes the running index, and swap moves whatever sprite and quad sat there to the
    // sprite's old slot: a sprite at 5 with running index 2 takes slot 2, and the sprite at 2 goes
    // to 5, with the quads following.
    sprite->setAtlasIndex(*runningIndex);
    sprite->setOrderOfArrival(0);
    if (oldIndex != *runningIndex)
        swap(oldIndex, *runningIndex);
    ++*runningIndex;
}

void CCSpriteBatchNode::assignAtlasIndices(CCSprite* sprite, unsigned int* runningIndex) {
    CCArray* children = sprite->getChildren();
    if (!children || children->count() == 0) {
        placeSprite(sprite, runningIndex);
        return;
    }
    bool placed = false;
    // Children are sorted by z-order, so a first child with z >= 0 means all of them are; the
    // sprite then goes before its whole subtree.
    if (static_cast<CCNode*>(children->objectAtIndex(0))->getZOrder() >= 0) {
        placeSprite(sprite, runningIndex);
        placed = true;
    }
    forEachSpriteChild(sprite, [&](CCSprite* child) {
        // Otherwise the sprite goes just before its first non-negative child: children at z -2, -1
        // and 3 give the order -2 subtree, -1 subtree, sprite, 3 subtree.
        if (!placed && child->getZOrder() >= 0) {
            placeSprite(sprite, runningIndex);
            placed = true;
        }
        assignAtlasIndices(child, runningIndex);
    });
    // With only negative children, the sprite comes after all of them.
    if (!placed)
        placeSprite(sprite, runningIndex);
}

void CCSpriteBatchNode::swap(unsigned int oldIndex, unsigned int newIndex) {
    if (!m_pobDescendants || !m_pobTextureAtlas)
        return;
    // An index outside either the list or the atlas makes the call do nothing.
    const unsigned int total = std::min(m_pobDescendants->count(), m_pobTextureAtlas->getTotalQuads());
    if (oldIndex >= total || newIndex >= total)
        return;
    CCObject** items = m_pobDescendants->array->items;
    ccV3F_C4B_T2F_Quad* quads = m_pobTextureAtlas->getQuads();
    // Only the sprite moving to oldIndex is renumbered here; the caller has already given the
    // other sprite its new index.
    static_cast<CCSprite*>(items[newIndex])->setAtlasIndex(oldIndex);
    std::swap(items[oldIndex], items[newIndex]);
    std::swap(quads[oldIndex], quads[newIndex]);
}

unsigned int CCSpriteBatchNode::rebuildIndexInOrder(CCSprite* parent, unsigned int index) {
    // From the batch node, each top-level sprite subtree is numbered in turn, carrying the next
    // free index along.
    if (parent == static_cast<CCNode*>(this)) {
        forEachSpriteChild(this, [&](CCSprite* child) { index = rebuildIndexInOrder(child, index); });
        return index;
    }
    // Negative-z children first, then the sprite, then the rest; only indices are set, while the
    // list and the quads stay where they are.
    forEachSpriteChild(parent, [&](CCSprite* child) {
        if (child->getZOrder() < 0)
            index = rebuildIndexInOrder(child, index);
    });
    parent->setAtlasIndex(index);
    ++index;
    forEachSpriteChild(parent, [&](CCSprite* child) {
        if (child->getZOrder() >= 0)
            index = rebuildIndexInOrder(child, index);
    });
    return index;
}

// Only sprite children have quads; a plain node among them is passed over.
unsigned int CCSpriteBatchNode::highestAtlasIndexInChild(CCSprite* sprite) {
    // Descends through the last sprite child at each level and returns the atlas index of the
    // sprite where the descent ends.
    for (;;) {
        CCSprite* last = nullptr;
        forEachSpriteChild(sprite, [&](CCSprite* child) { last = child; });
        if (!last)
            return sprite->getAtlasIndex();
        sprite = last;
    }
}

unsigned int CCSpriteBatchNode::lowestAtlasIndexInChild(CCSprite* sprite) {
    // The same descent, through the first sprite child at each level.
    for (;;) {
        CCSprite* first = nullptr;
        forEachSpriteChild(sprite, [&](CCSprite* child) {
            if (!first)
                first = child;
        });
        if (!first)
            return sprite->getAtlasIndex();
        sprite = first;
    }
}

unsigned int CCSpriteBatchNode::atlasIndexForChild(CCSprite* sprite, int z) {
    CCNode* parent = sprite->getParent();
    CCArray* siblings = parent ? parent->getChildren() : nullptr;
    unsigned int childIndex = siblings ? siblings->indexOfObject(sprite) : CC_INVALID_INDEX;
    // A sprite that is not among its parent's children goes at the end.
    if (childIndex == CC_INVALID_INDEX)
        return m_pobDescendants ? m_pobDescendants->count() : 0;
    bool ignoreParent = parent == this;
    auto* parentSprite = ignoreParent ? nullptr : dynamic_cast<CCSprite*>(parent);
    // A parent that is neither this node nor a sprite also puts the sprite at the end.
    if (!ignoreParent && !parentSprite)
        return m_pobDescendants ? m_pobDescendants->count() : 0;
    // The nearest earlier sibling that is a sprite: plain nodes have no quad to place after.
    CCSprite* previous = nullptr;
    while (childIndex > 0 && !previous)
        previous = dynamic_cast<CCSprite*>(siblings->objectAtIndex(--childIndex));

    if (ignoreParent) {
        if (!previous)
            return 0;
        return highestAtlasIndexInChild(previous) + 1;
    }
    if (!previous)
        return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    if ((previous->getZOrder() < 0 && z < 0) || (previous->getZOrder() >= 0 && z >= 0))
        return highestAtlasIndexInChild(previous) + 1;
    return parentSprite->getAtlasIndex() + 1;
}

void CCSpriteBatchNode::insertSpriteQuad(CCSprite* sprite, unsigned int index) {
    if (!m_pobTextureAtlas || !sprite)
        return;
    // Grows until the index lies inside the capacity and a free slot remains; each step adds at
    // least one slot, so the loop ends either at enough room or at the limit.
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        if (!increaseAtlasCapacity()) {
            CCLog("CCSpriteBatchNode: refused a quad at index %u: beyond the 16-bit index limit", index);
            return;
        }
    }
    // Unlike insertChild, this leaves the list of sprites alone; updateTransform writes the
    // sprite's batch-space quad at once.
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

CCSpriteBatchNode* CCSpriteBatchNode::addChildAtAtlasIndex(CCSprite* sprite, unsigned int z, int tag) {
    if (!m_pobDescendants || !sprite)
        return this;
    // The z value serves both as the atlas index and, cast to int, as the z-order.
    sprite->setAtlasIndex(z);
    // Kept in ascending atlas-index order, which removeSpriteFromAtlas relies on.
    unsigned int at = 0;
    // Stops at the first sprite whose index is not below z: with indices 1, 3 and 5 and z 3, the
    // sprite goes before the existing 3.
    while (at < m_pobDescendants->count() && spriteAt(m_pobDescendants, at)->getAtlasIndex() < z)
        ++at;
    ccArrayInsertObjectAtIndex(m_pobDescendants->array, sprite, at);
    CCNode::addChild(sprite, static_cast<int>(z), tag);
    reorderBatch(false);
    return this;
}

// ---- drawing

void CCSpriteBatchNode::visit() {
    if (!m_bVisible)
        return;
    // The sort below moves quads by the sprites' indices.
    reclaimAtlas();
    visitFrame(GridPlacement::kOnScreen, [this] {
        // Sorting runs right before the draw, so the quads are in index order when drawn.
        sortAllChildren();
        draw();
    });
    setOrderOfArrival(0);
}

void CCSpriteBatchNode::updateQuads() {
    if (!m_pChildren)
        return;
    // Every child is a sprite (addChild admits nothing else): no type test per child and frame. The sprites
    // a few places on are fetched from memory meanwhile; after a frame's drawing they are rarely in the
    // caches, and waiting for each in turn cost more than the quad updates.
    constexpr unsigned int kFetchAhead = 8;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        CCObject** items = m_pChildren->array->items;
        if (i + kFetchAhead < m_pChildren->count()) {
            const char* ahead = reinterpret_cast<const char*>(items[i + kFetchAhead]);
            // Steps of 64 bytes reach every 64-byte line the sprite object spans; a prefetch is
            // only a hint and does not fault.
            for (unsigned int at = 0; at < sizeof(CCSprite); at += 64)
                __builtin_prefetch(ahead + at);
        }
        CCObject* child = items[i];
        if (!child)
            break;
        // Each sprite passes the call on to its children, so the direct children reach every
        // descendant.
        static_cast<CCNode*>(child)->updateTransform();
    }
}

void CCSpriteBatchNode::draw() {
    // A failed rebuild or an empty atlas draws nothing.
    if (!m_pobTextureAtlas || !reclaimAtlas() || m_pobTextureAtlas->getTotalQuads() == 0)
        return;
    CCGLProgram* program = getShaderProgram();
    if (!program)
        return;
    // The quads are brought up to date before the GL set-up, then one drawQuads call draws them
    // all.
    updateQuads();
    ccDrawSetup(program).node(this, m_eGLServerState).blend(m_blendFunc).apply();
    m_pobTextureAtlas->drawQuads();
}

}  // namespace tessera
