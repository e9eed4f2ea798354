#pragma once

#include "engine/CCNode.h"
#include "engine/base/CCRefPtr.h"
#include "engine/render/CCTextureProtocol.h"

namespace tessera {

class CCSprite;
class CCTextureAtlas;

// Draws any number of sprites sharing one texture with one draw call. Every sprite of the subtree is kept in
// a flat list (the descendants) in drawing order; a sprite's atlas index is its place in that list and the
// place of its quad in the atlas. The children are never visited: draw lets each sprite rewrite its quad
// when it changed, then draws the whole atlas. At most CCTextureAtlas::kMaxQuads sprites fit (16-bit
// indices); more are refused with a log line. Main thread only.
class CCSpriteBatchNode : public CCNode, public CCTextureProtocol {
public:
    // 29 quads when 0 is asked for.
    static constexpr unsigned int kDefaultCapacity = 29;

    CCSpriteBatchNode();
    ~CCSpriteBatchNode() override;

    // Autoreleased whatever the initialiser gave: a node made from a missing texture has no atlas, draws
    // nothing and refuses children with a log line. A node that already has its atlas is not initialised
    // again (log line, false): its sprites point into that atlas.
    static CCSpriteBatchNode* createWithTexture(CCTexture2D* texture,
                                                unsigned int capacity = kDefaultCapacity);
    static CCSpriteBatchNode* create(const char* imageFile, unsigned int capacity = kDefaultCapacity);
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);
    bool initWithFile(const char* imageFile, unsigned int capacity);
    // An empty texture.
    bool init() override;

    CCTextureAtlas* getTextureAtlas();
    // The node's sprites move their quads into the new atlas (grown to hold them). An atlas another node
    // owns is refused with a log line.
    void setTextureAtlas(CCTextureAtlas* atlas);
    CCArray* getDescendants() { return m_pobDescendants; }

    CCTexture2D* getTexture() override;
    // A texture without premultiplied alpha switches to (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_blendFunc; }

    // Children must be CCSprites of the batch's texture; others are refused with a log line.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCNode::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeChildAtIndex(unsigned int index, bool doCleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(CCNode* child, int zOrder) override;
    void sortAllChildren() override;

    // Puts the sprite and its subtree at the end of the atlas. False (log line) when the atlas is full.
    bool appendChild(CCSprite* sprite);
    // Puts the sprite at the atlas index and its subtree after it. False (log line) when the atlas is full.
    bool insertChild(CCSprite* sprite, unsigned int index);
    // Takes the sprite and its subtree out of the atlas.
    void removeSpriteFromAtlas(CCSprite* sprite);
    void reorderBatch(bool reorder) { m_bReorderChildDirty = reorder; }
    // Grows the capacity by a third, within the 16-bit limit; false when it cannot grow.
    bool increaseAtlasCapacity();
    unsigned int rebuildIndexInOrder(CCSprite* parent, unsigned int index);
    unsigned int highestAtlasIndexInChild(CCSprite* sprite);
    unsigned int lowestAtlasIndexInChild(CCSprite* sprite);
    // Where a sprite of z-order z goes among its siblings.
    unsigned int atlasIndexForChild(CCSprite* sprite, int z);
    // Writes the sprite's quad at the index without making it a child (tile maps).
    void insertSpriteQuad(CCSprite* sprite, unsigned int index);
    // Makes a sprite whose quad is already in the atlas a child and descendant.
    CCSpriteBatchNode* addChildAtAtlasIndex(CCSprite* sprite, unsigned int z, int tag);
    // When the atlas no longer holds the node's quads (something else resized or emptied it), makes it hold
    // them again and has every quad written anew; false when there is no atlas or it cannot grow.
    bool reclaimAtlas();

    void visit() override;
    void draw() override;
    // What draw does before drawing: every child rewrites its quad in the atlas if it changed. No GL.
    void updateQuads();

protected:
    void updateBlendFunc();
    void assignAtlasIndices(CCSprite* sprite, unsigned int* runningIndex);
    void placeSprite(CCSprite* sprite, unsigned int* runningIndex);
    void swap(unsigned int oldIndex, unsigned int newIndex);
    // Refuses (log line) a child that is not a sprite of the batch's texture, or any child without an atlas.
    bool acceptsChild(CCNode* child);
    // Room for one more quad, growing when full; false (log line) at the 16-bit limit.
    bool makeRoomForQuad();
    // The quads the node keeps in its atlas: one per descendant here.
    virtual unsigned int quadsKept();
    // Has every kept quad written again (reclaimAtlas): the descendants are marked dirty.
    virtual void rewriteQuads();

    CCRefPtr<CCTextureAtlas> m_pobTextureAtlas;
    ccBlendFunc m_blendFunc;
    CCRefPtr<CCArray> m_pobDescendants;
};

}  // namespace tessera
