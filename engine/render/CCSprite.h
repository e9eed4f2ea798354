#pragma once

#include "engine/CCNodeRGBA.h"
#include "engine/base/CCRefPtr.h"
#include "engine/render/CCTextureProtocol.h"

namespace tessera {

class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTextureAtlas;

// Key of the 2 x 2 white texture a sprite without a texture of its own shows.
#define CC_2x2_WHITE_IMAGE_KEY "cc_2x2_white_image"

// The textured rectangle of the scene graph: one rectangle of one texture (possibly stored rotated by 90
// degrees in a packed sheet), flipped, trimmed (placed by an offset inside its untrimmed size) and tinted.
// Alone it draws its own quad with one draw call; inside a CCSpriteBatchNode it writes its quad, in the
// batch node's space, into the batch's atlas whenever it changed and never draws itself.
// Rects and offsets are in points; texture coordinates come from pixels (points x content scale factor).
// Main thread only.
class CCSprite : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCSprite();
    ~CCSprite() override;

    // Every creator returns an autoreleased sprite, or null when its initialiser fails.
    static CCSprite* create();
    static CCSprite* create(const char* file);
    static CCSprite* create(const char* file, const CCRect& rect);
    static CCSprite* createWithTexture(CCTexture2D* texture);
    static CCSprite* createWithTexture(CCTexture2D* texture, const CCRect& rect);
    // Null for a null frame.
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* frame);
    // Null (with a log line) for a name the shared sprite-frame cache does not know.
    static CCSprite* createWithSpriteFrameName(const char* name);

    // The white texture and a zero rect.
    bool init() override;
    // The whole texture. False with a log line for a null texture.
    virtual bool initWithTexture(CCTexture2D* texture);
    virtual bool initWithTexture(CCTexture2D* texture, const CCRect& rect);
    // The designated initialiser; a null texture shows the white texture.
    virtual bool initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(CCSpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const char* name);
    // The image through the shared texture cache; false when it cannot be loaded.
    virtual bool initWithFile(const char* file);
    virtual bool initWithFile(const char* file, const CCRect& rect);

    // Null means the white texture. A batched sprite keeps its texture (the batch's).
    void setTexture(CCTexture2D* texture) override;
    CCTexture2D* getTexture() override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }
    virtual CCSpriteBatchNode* getBatchNode();
    // Not retained. Null makes the sprite draw alone again with self-relative vertices.
    virtual void setBatchNode(CCSpriteBatchNode* batchNode);

    virtual void setTextureRect(const CCRect& rect);
    // The rect in points, whether it is stored rotated, and the content size the sprite takes.
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    virtual void setVertexRect(const CCRect& rect);
    // Shows the frame: its texture, rect, rotation, offset and original size.
    virtual void setDisplayFrame(CCSpriteFrame* frame);
    virtual bool isFrameDisplayed(CCSpriteFrame* frame);
    // A new autoreleased frame describing what the sprite shows.
    virtual CCSpriteFrame* displayFrame();
    // Frame `index` of the cached animation `name`; an unknown name or an index out of range is refused
    // with a log line and the sprite is left as it was.
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);
    virtual bool isDirty() { return m_bDirty; }
    virtual void setDirty(bool dirty) { m_bDirty = dirty; }
    virtual void setTextureCoords(CCRect rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    void setFlipX(bool flipX);
    void setFlipY(bool flipY);
    bool isFlipX() { return m_bFlipX; }
    bool isFlipY() { return m_bFlipY; }

    CCTextureAtlas* getTextureAtlas();
    void setTextureAtlas(CCTextureAtlas* atlas);
    unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int atlasIndex) { m_uAtlasIndex = atlasIndex; }
    const CCRect& getTextureRect() { return m_obRect; }
    bool isTextureRectRotated() { return m_bRectRotated; }
    const CCPoint& getOffsetPosition() { return m_obOffsetPosition; }
    ccV3F_C4B_T2F_Quad getQuad() { return m_sQuad; }
    // True while the sprite or a sprite ancestor inside the batch is invisible.
    bool shouldBeHidden() const { return m_bShouldBeHidden; }

    // Transform setters mark a batched sprite (and its sprite children) dirty once.
    void setVertexZ(float vertexZ) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    using CCNode::setPosition;
    void setPosition(const CCPoint& position) override;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationX(float rotationX) override;
    void setRotationY(float rotationY) override;
    void ignoreAnchorPointForPosition(bool value) override;

    // Also notes whether the new parent is a sprite, which every quad update asks.
    void setParent(CCNode* parent) override;

    // Inside a batch node a child must be a CCSprite of the batch's texture; others are refused with a log
    // line.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCNode::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(CCNode* child, int zOrder) override;
    void sortAllChildren() override;

    // Alone: one draw call of the sprite's own quad.
    void draw() override;
    // Batched: writes the quad to the atlas when dirty, then passes the call to the children.
    void updateTransform() override;

    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override;

protected:
    void updateColor();
    // Points GL at the sprite's own quad and draws it; the draw set-up is the caller's.
    void drawQuad();
    // After a transform setter: marks a batched sprite dirty, once until its next update.
    void setDirtyAfterTransformChange();
    // The white texture, made and cached on first need; null without GL.
    static CCTexture2D* whiteTexture();
    // Refuses (log line) a child that cannot join this sprite's batch node.
    bool acceptsBatchedChild(CCNode* child);

    // The batch node's atlas and the batch node: the batch node holds the sprite, not the other way round, so
    // both read null once the batch node or its atlas is gone.
    CCWeakPtr<CCTextureAtlas> m_pobTextureAtlas;
    unsigned int m_uAtlasIndex;
    CCWeakPtr<CCSpriteBatchNode> m_pobBatchNode;
    // The parent when it is a sprite, else null.
    CCSprite* m_pobParentSprite;
    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bHasChildren;
    bool m_bShouldBeHidden;
    CCAffineTransform m_transformToBatch;
    ccBlendFunc m_sBlendFunc;
    CCRefPtr<CCTexture2D> m_pobTexture;
    CCRect m_obRect;
    bool m_bRectRotated;
    CCPoint m_obOffsetPosition;
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    ccV3F_C4B_T2F_Quad m_sQuad;
    bool m_bOpacityModifyRGB;
    bool m_bFlipX;
    bool m_bFlipY;
};

}  // namespace tessera
