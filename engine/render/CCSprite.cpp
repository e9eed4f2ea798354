/*
 * Draws one textured quad, either by itself or as an entry in a batch node's texture atlas. The
 * creation functions all run through initWithTexture, which resets state, takes the default
 * program and then sets texture, rect and batch node in that order. setTextureRect and
 * setTextureCoords turn a rect in points into the four local vertices and the texture coordinates
 * of m_sQuad, honouring flips and rotated atlas entries. When batched, the transform, colour and
 * child setters mark the sprite dirty, and updateTransform later works out the vertices in batch
 * space and writes them into the atlas slot at m_uAtlasIndex; an unbatched sprite draws its own
 * quad in draw.
 */
#include "engine/render/CCSprite.h"

#include <cstring>
#include <utility>

#include "engine/base/CCArray.h"
#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCAnimationCache.h"
#include "engine/render/CCAnimationFrame.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

namespace {

float contentScale() { return CCDirector::sharedDirector()->getContentScaleFactor(); }

// Scales each component; at a content scale of 2 the rect (10, 20, 30, 40) becomes (20, 40, 60,
// 80).
CCRect rectToPixels(const CCRect& r) {
    const float f = contentScale();
    return CCRect(r.origin.x * f, r.origin.y * f, r.size.width * f, r.size.height * f);
}

// On a failed init the new sprite's only reference is released and null returned; on success it is
// autoreleased.
template <typename Sprite, typename Init>
Sprite* made(Sprite* sprite, Init init) {
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// Each attribute pointer steps a whole vertex, because position, colour and texture coordinates
// sit interleaved in one quad.
const GLsizei kVertexStride = sizeof(ccV3F_C4B_T2F);

}  // namespace

// The all-ones atlas index is the value updateColor and setBatchNode treat as having no atlas
// slot.
CCSprite::CCSprite()
    : m_uAtlasIndex(0xFFFFFFFFu), m_pobParentSprite(nullptr), m_bDirty(false), m_bRecursiveDirty(false),
      m_bHasChildren(false), m_bShouldBeHidden(false),
      m_transformToBatch(CCAffineTransformIdentity), m_sBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
      m_bRectRotated(false), m_sQuad(), m_bOpacityModifyRGB(true), m_bFlipX(false), m_bFlipY(false) {}

CCSprite::~CCSprite() = default;

// ---- creation

CCSprite* CCSprite::create() {
    return made(new CCSprite(), [](CCSprite* s) { return s->init(); });
}

CCSprite* CCSprite::create(const char* file) {
    return made(new CCSprite(), [&](CCSprite* s) { return s->initWithFile(file); });
}

CCSprite* CCSprite::create(const char* file, const CCRect& rect) {
    return made(new CCSprite(), [&](CCSprite* s) { return s->initWithFile(file, rect); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture) {
    return made(new CCSprite(), [&](CCSprite* s) { return s->initWithTexture(texture); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture, const CCRect& rect) {
    return made(new CCSprite(), [&](CCSprite* s) { return s->initWithTexture(texture, rect); });
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* frame) {
    if (!frame)
        return nullptr;
    return made(new CCSprite(), [&](CCSprite* s) { return s->initWithSpriteFrame(frame); });
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* name) {
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (!frame) {
        CCLog("CCSprite: no sprite frame named \"%s\"", name ? name : "(null)");
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

// A null texture passes through here because the three-argument init does not refuse it;
// setTexture then falls back to the white texture.
bool CCSprite::init() { return initWithTexture(nullptr, CCRectZero); }

bool CCSprite::initWithTexture(CCTexture2D* texture) {
    if (!texture) {
        CCLog("CCSprite::initWithTexture: refused a null texture");
        return false;
    }
    CCRect rect = CCRectZero;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithTexture(CCTexture2D* texture, const CCRect& rect) {
    return initWithTexture(texture, rect, false);
}

// Blend, flips, anchor and colours are reset so a sprite that is initialised again starts from the
// same state as a new one.
bool CCSprite::initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated) {
    if (!CCNodeRGBA::init())
        return false;
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);
    m_bOpacityModifyRGB = true;
    m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_obOffsetPosition = CCPointZero;
    m_bHasChildren = false;

    memset(&m_sQuad, 0, sizeof(m_sQuad));
    const ccColor4B white{255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;

    // The texture is set before the rect, because setTextureCoords reads the texture to turn the
    // rect into coordinates.
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    setBatchNode(nullptr);
    return true;
}

bool CCSprite::initWithFile(const char* file) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture)
        return false;
    CCRect rect = CCRectZero;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithFile(const char* file, const CCRect& rect) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture)
        return false;
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* frame) {
    if (!frame) {
        CCLog("CCSprite::initWithSpriteFrame: refused a null frame");
        return false;
    }
    // The frame is applied after init so its offset, rotation and original size take effect;
    // init's result is still what gets returned.
    bool ok = initWithTexture(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return ok;
}

bool CCSprite::initWithSpriteFrameName(const char* name) {
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (!frame) {
        CCLog("CCSprite: no sprite frame named \"%s\"", name ? name : "(null)");
        return false;
    }
    return initWithSpriteFrame(frame);
}

// ---- texture and blending

CCTexture2D* CCSprite::whiteTexture() {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    if (CCTexture2D* texture = cache->textureForKey(CC_2x2_WHITE_IMAGE_KEY))
        return texture;
    static const unsigned char kWhite[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    CCImage* image = new CCImage();
    CCTexture2D* texture = nullptr;
    // Sixteen bytes are 2 x 2 pixels at four bytes each.
    if (image->initWithImageData(kWhite, sizeof kWhite, CCImage::kFmtRawData, 2, 2, 8))
        texture = cache->addUIImage(image, CC_2x2_WHITE_IMAGE_KEY);
    image->release();
    return texture;
}

void CCSprite::setTexture(CCTexture2D* texture) {
    if (!texture)
        texture = whiteTexture();
    // A batched sprite keeps the batch's texture; setting the same texture again returns early so
    // the blend function is not reset.
    if (m_pobBatchNode || m_pobTexture == texture)
        return;
    m_pobTexture = texture;
    updateBlendFunc();
}

CCTexture2D* CCSprite::getTexture() { return m_pobTexture; }

// Premultiplied textures blend with ONE and let opacity scale the RGB; others blend with SRC_ALPHA
// and leave the RGB alone.
void CCSprite::updateBlendFunc() {
    if (m_pobTexture && m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(true);
    } else {
        m_sBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    }
}

// ---- rectangle, frame and flips

void CCSprite::setTextureRect(const CCRect& rect) { setTextureRect(rect, false, rect.size); }

void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize) {
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // Example: content 100 x 80, rect 60 x 40, an unflipped offset (5, 0) and flipX give x = -5 +
    // 20 = 15 and y = 0 + 20 = 20, so the quad spans 15..75 by 20..60.
    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX)
        relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY)
        relativeOffset.y = -relativeOffset.y;
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    // A batched sprite's vertices are in batch space and are recomputed by updateTransform; here
    // it is only marked dirty.
    if (m_pobBatchNode) {
        setDirty(true);
    } else {
        float x1 = m_obOffsetPosition.x;
        float y1 = m_obOffsetPosition.y;
        float x2 = x1 + m_obRect.size.width;
        float y2 = y1 + m_obRect.size.height;
        m_sQuad.bl.vertices = vertex3(x1, y1, 0);
        m_sQuad.br.vertices = vertex3(x2, y1, 0);
        m_sQuad.tl.vertices = vertex3(x1, y2, 0);
        m_sQuad.tr.vertices = vertex3(x2, y2, 0);
    }
}

void CCSprite::setVertexRect(const CCRect& rect) { m_obRect = rect; }

void CCSprite::setTextureCoords(CCRect rect) {
    // The rect comes in points and the texture coordinates are divided by the texture's size in
    // pixels; e.g. x 64 and width 32 in a 256-pixel-wide texture give 0.25 to 0.375.
    rect = rectToPixels(rect);
    // A batch node that was never given an atlas has no texture to map into.
    CCTexture2D* texture =
        m_pobBatchNode ? (m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr) : m_pobTexture.get();
    if (!texture)
        return;
    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());
    // An empty texture would give infinite coordinates; leave them as they are.
    if (atlasWidth <= 0 || atlasHeight <= 0)
        return;

    float left, right, top, bottom;
    // A rotated atlas entry is stored turned by 90 degrees, so its width covers the rect's height;
    // flipX then swaps top and bottom and flipY swaps left and right.
    if (m_bRectRotated) {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        if (m_bFlipX)
            std::swap(top, bottom);
        if (m_bFlipY)
            std::swap(left, right);
        m_sQuad.bl.texCoords = {left, top};
        m_sQuad.br.texCoords = {left, bottom};
        m_sQuad.tl.texCoords = {right, top};
        m_sQuad.tr.texCoords = {right, bottom};
    } else {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX)
            std::swap(left, right);
        if (m_bFlipY)
            std::swap(top, bottom);
        m_sQuad.bl.texCoords = {left, bottom};
        m_sQuad.br.texCoords = {right, bottom};
        m_sQuad.tl.texCoords = {left, top};
        m_sQuad.tr.texCoords = {right, top};
    }
}

void CCSprite::setFlipX(bool flipX) {
    if (m_bFlipX == flipX)
        return;
    m_bFlipX = flipX;
    // Rebuilding from the current rect applies the new flip to both the offset and the texture
    // coordinates.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void CCSprite::setFlipY(bool flipY) {
    if (m_bFlipY == flipY)
        return;
    m_bFlipY = flipY;
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void CCSprite::setDisplayFrame(CCSpriteFrame* frame) {
    if (!frame) {
        CCLog("CCSprite::setDisplayFrame: refused a null frame");
        return;
    }
    // The offset has to be in place before setTextureRect, which reads it.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    CCTexture2D* texture = frame->getTexture();
    if (texture != m_pobTexture)
        setTexture(texture);
    m_bRectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), m_bRectRotated, frame->getOriginalSize());
}

// Compares rect, texture name (0 when either has none) and unflipped offset.
bool CCSprite::isFrameDisplayed(CCSpriteFrame* frame) {
    if (!frame)
        return false;
    CCTexture2D* texture = frame->getTexture();
    GLuint frameName = texture ? texture->getName() : 0;
    GLuint ownName = m_pobTexture ? m_pobTexture->getName() : 0;
    return frame->getRect().equals(m_obRect) && frameName == ownName &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

CCSpriteFrame* CCSprite::displayFrame() {
    const float f = contentScale();
    // The frame is built in pixels, so rect, offset and size are scaled back up from points.
    return CCSpriteFrame::createWithTexture(
        m_pobTexture, rectToPixels(m_obRect), m_bRectRotated,
        CCPoint(m_obUnflippedOffsetPositionFromCenter.x * f, m_obUnflippedOffsetPositionFromCenter.y * f),
        CCSize(m_obContentSize.width * f, m_obContentSize.height * f));
}

void CCSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex) {
    CCAnimation* animation = CCAnimationCache::sharedAnimationCache()->animationByName(animationName);
    if (!animation) {
        CCLog("CCSprite: no animation named \"%s\"", animationName ? animationName : "(null)");
        return;
    }
    CCArray* frames = animation->getFrames();
    // Rejects a missing frame list and any index outside 0 to count-1.
    if (!frames || frameIndex < 0 || static_cast<unsigned int>(frameIndex) >= frames->count()) {
        CCLog("CCSprite: animation \"%s\" has no frame %d", animationName, frameIndex);
        return;
    }
    auto* frame =
        static_cast<CCAnimationFrame*>(frames->objectAtIndex(static_cast<unsigned int>(frameIndex)));
    setDisplayFrame(frame->getSpriteFrame());
}

// ---- batch membership

CCSpriteBatchNode* CCSprite::getBatchNode() { return m_pobBatchNode; }
CCTextureAtlas* CCSprite::getTextureAtlas() { return m_pobTextureAtlas; }
void CCSprite::setTextureAtlas(CCTextureAtlas* atlas) { m_pobTextureAtlas = atlas; }

// Leaving a batch drops the atlas slot and rebuilds the vertices in local space, since batched
// vertices were in batch space.
void CCSprite::setBatchNode(CCSpriteBatchNode* batchNode) {
    m_pobBatchNode = batchNode;
    if (!batchNode) {
        m_uAtlasIndex = 0xFFFFFFFFu;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = false;
        setDirty(false);
        float x1 = m_obOffsetPosition.x;
        float y1 = m_obOffsetPosition.y;
        float x2 = x1 + m_obRect.size.width;
        float y2 = y1 + m_obRect.size.height;
        m_sQuad.bl.vertices = vertex3(x1, y1, 0);
        m_sQuad.br.vertices = vertex3(x2, y1, 0);
        m_sQuad.tl.vertices = vertex3(x1, y2, 0);
        m_sQuad.tr.vertices = vertex3(x2, y2, 0);
    } else {
        // A new batch member starts with the identity transform until its first updateTransform.
        m_transformToBatch = CCAffineTransformIdentity;
        m_pobTextureAtlas = batchNode->getTextureAtlas();
    }
}

// The children of a sprite are marked dirty whatever the value given here.
void CCSprite::setDirtyRecursively(bool value) {
    m_bRecursiveDirty = value;
    setDirty(value);
    if (m_bHasChildren) {
        forEachChild([](CCNode* child) {
            if (auto* sprite = dynamic_cast<CCSprite*>(child))
                sprite->setDirtyRecursively(true);
        });
    }
}

void CCSprite::setDirtyAfterTransformChange() {
    // Only batched sprites need this; the guard skips a subtree already marked, so repeated setter
    // calls do not walk it again.
    if (m_pobBatchNode && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren)
            setDirtyRecursively(true);
    }
}

void CCSprite::setReorderChildDirtyRecursively() {
    if (m_bReorderChildDirty)
        return;
    m_bReorderChildDirty = true;
    // Marks every sprite ancestor up to the batch node, so their children get sorted again.
    for (CCNode* node = m_pParent; node && node != static_cast<CCNode*>(m_pobBatchNode);
         node = node->getParent()) {
        if (auto* sprite = dynamic_cast<CCSprite*>(node))
            sprite->setReorderChildDirtyRecursively();
    }
}

// ---- transform setters

void CCSprite::setVertexZ(float vertexZ) {
    // Every transform setter below marks the sprite dirty so that, when batched, updateTransform
    // writes new vertices into the atlas.
    CCNode::setVertexZ(vertexZ);
    setDirtyAfterTransformChange();
}
void CCSprite::setScaleX(float scaleX) {
    CCNode::setScaleX(scaleX);
    setDirtyAfterTransformChange();
}
void CCSprite::setScaleY(float scaleY) {
    CCNode::setScaleY(scaleY);
    setDirtyAfterTransformChange();
}
void CCSprite::setScale(float scale) {
    CCNode::setScale(scale);
    setDirtyAfterTransformChange();
}
void CCSprite::setPosition(const CCPoint& position) {
    CCNode::setPosition(position);
    setDirtyAfterTransformChange();
}
void CCSprite::setSkewX(float sx) {
    CCNode::setSkewX(sx);
    setDirtyAfterTransformChange();
}
void CCSprite::setSkewY(float sy) {
    CCNode::setSkewY(sy);
    setDirtyAfterTransformChange();
}
void CCSprite::setAnchorPoint(const CCPoint& anchor) {
    CCNode::setAnchorPoint(anchor);
    setDirtyAfterTransformChange();
}
void CCSprite::setVisible(bool visible) {
    CCNode::setVisible(visible);
    setDirtyAfterTransformChange();
}
void CCSprite::setRotation(float rotation) {
    CCNode::setRotation(rotation);
    setDirtyAfterTransformChange();
}
void CCSprite::setRotationX(float rotationX) {
    CCNode::setRotationX(rotationX);
    setDirtyAfterTransformChange();
}
void CCSprite::setRotationY(float rotationY) {
    CCNode::setRotationY(rotationY);
    setDirtyAfterTransformChange();
}
void CCSprite::ignoreAnchorPointForPosition(bool value) { CCNode::ignoreAnchorPointForPosition(value); }

// ---- children

void CCSprite::setParent(CCNode* parent) {
    CCNode::setParent(parent);
    // Null when the parent is not a sprite; updateTransform uses it to chain transforms and to
    // inherit hiding.
    m_pobParentSprite = dynamic_cast<CCSprite*>(m_pParent);
}

void CCSprite::addChild(CCNode* child) { CCNode::addChild(child); }
void CCSprite::addChild(CCNode* child, int zOrder) { CCNode::addChild(child, zOrder); }

// A batched sprite's children must be sprites that use the batch's atlas texture, or they could
// not share its draw.
bool CCSprite::acceptsBatchedChild(CCNode* child) {
    auto* sprite = dynamic_cast<CCSprite*>(child);
    if (!sprite) {
        CCLog("CCSprite::addChild: a sprite inside a batch node takes only sprites as children");
        return false;
    }
    CCTexture2D* own = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
    CCTexture2D* theirs = sprite->getTexture();
    if (!own || !theirs || own->getName() != theirs->getName()) {
        CCLog("CCSprite::addChild: a sprite inside a batch node takes only sprites of the batch's texture");
        return false;
    }
    return true;
}

void CCSprite::addChild(CCNode* child, int zOrder, int tag) {
    // Children CCNode::addChild would refuse never reach the batch's atlas.
    if (!child || child->getParent()) {
        CCNode::addChild(child, zOrder, tag);
        return;
    }
    // Nor does a child that draws or keeps this sprite (an ancestor, a render texture showing it).
    if (child->drawsOrKeepsNode(this)) {
        CCNode::addChild(child, zOrder, tag);
        return;
    }
    if (m_pobBatchNode) {
        if (!acceptsBatchedChild(child))
            return;
        auto* sprite = static_cast<CCSprite*>(child);
        // If the batch cannot take the sprite, any atlas entry is removed and the child is not
        // added to the tree.
        if (!m_pobBatchNode->appendChild(sprite)) {
            m_pobBatchNode->removeSpriteFromAtlas(sprite);
            return;
        }
        if (!m_bReorderChildDirty)
            setReorderChildDirtyRecursively();
    }
    CCNode::addChild(child, zOrder, tag);
    m_bHasChildren = true;
}

void CCSprite::removeChild(CCNode* child, bool cleanup) {
    // A child that is not one of this sprite's children is ignored, so its atlas entry is left
    // alone.
    if (!child || !m_pChildren || !m_pChildren->containsObject(child))
        return;
    if (m_pobBatchNode) {
        if (auto* sprite = dynamic_cast<CCSprite*>(child))
            m_pobBatchNode->removeSpriteFromAtlas(sprite);
    }
    CCNode::removeChild(child, cleanup);
}

void CCSprite::removeAllChildrenWithCleanup(bool cleanup) {
    // Atlas entries go before the children are removed, while the list still holds them.
    if (m_pobBatchNode && m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            if (auto* sprite = dynamic_cast<CCSprite*>(m_pChildren->objectAtIndex(i)))
                m_pobBatchNode->removeSpriteFromAtlas(sprite);
        }
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
    m_bHasChildren = false;
}

void CCSprite::reorderChild(CCNode* child, int zOrder) {
    // A z order equal to the current one changes nothing, so neither the sprite nor the batch is
    // marked for reordering.
    if (!child || zOrder == child->getZOrder())
        return;
    if (m_pobBatchNode && !m_bReorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_pobBatchNode->reorderBatch(true);
    }
    CCNode::reorderChild(child, zOrder);
}

// Sorts only when marked; when batched, each child is also asked to sort its own children.
void CCSprite::sortAllChildren() {
    if (!m_bReorderChildDirty)
        return;
    CCNode::sortAllChildren();
    if (m_pobBatchNode)
        forEachChild([](CCNode* child) { child->sortAllChildren(); });
}

// ---- drawing

void CCSprite::updateTransform() {
    if (isDirty()) {
        CCSprite* parentSprite = m_pobParentSprite;
        bool parentIsBatch = !m_pParent || m_pParent == static_cast<CCNode*>(m_pobBatchNode);
        // A sprite that is hidden, or whose sprite parent is hidden, gets a quad of four zero
        // vertices, so the atlas draws nothing for it, and its own children inherit the hiding.
        if (!m_bVisible || (!parentIsBatch && parentSprite && parentSprite->m_bShouldBeHidden)) {
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices =
                vertex3(0, 0, 0);
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            // Children of the batch, or of a node that is not a sprite, take their own
            // node-to-parent transform; deeper sprites chain onto their parent's batch transform.
            if (parentIsBatch || !parentSprite)
                m_transformToBatch = nodeToParentTransform();
            else
                m_transformToBatch =
                    CCAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);

            const CCAffineTransform& t = m_transformToBatch;
            const float x1 = m_obOffsetPosition.x;
            const float y1 = m_obOffsetPosition.y;
            const float x2 = x1 + m_obRect.size.width;
            const float y2 = y1 + m_obRect.size.height;
            const float z = m_fVertexZ;
            // Each corner goes through the affine transform; with a pure translation of (10, 5),
            // bl becomes (x1 + 10, y1 + 5).
            m_sQuad.bl.vertices = vertex3(x1 * t.a + y1 * t.c + t.tx, x1 * t.b + y1 * t.d + t.ty, z);
            m_sQuad.br.vertices = vertex3(x2 * t.a + y1 * t.c + t.tx, x2 * t.b + y1 * t.d + t.ty, z);
            m_sQuad.tl.vertices = vertex3(x1 * t.a + y2 * t.c + t.tx, x1 * t.b + y2 * t.d + t.ty, z);
            m_sQuad.tr.vertices = vertex3(x2 * t.a + y2 * t.c + t.tx, x2 * t.b + y2 * t.d + t.ty, z);
        }
        // The quad is written into the atlas slot at m_uAtlasIndex, including when it was zeroed
        // above.
        if (m_pobTextureAtlas)
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    CCNode::updateTransform();
}

void CCSprite::draw() {
    CCGLProgram* program = getShaderProgram();
    // A batched sprite is drawn by its batch node.
    if (!program || m_pobBatchNode)
        return;
    ccDrawSetup(program)
        .node(this, m_eGLServerState)
        .blend(m_sBlendFunc)
        .texture(m_pobTexture ? m_pobTexture->getName() : 0)
        .attributes(kCCVertexAttribFlag_PosColorTex)
        .apply();
    drawQuad();
}

void CCSprite::drawQuad() {
    // Pointers start at the tl vertex, and four vertices are drawn from there as a triangle strip.
    const ccV3F_C4B_T2F* first = &m_sQuad.tl;
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kVertexStride,
                                        &first->vertices);
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                                        &first->texCoords);
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                                        &first->colors);
    ccDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// ---- colour

void CCSprite::updateColor() {
    ccColor4B color4{m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};
    // With opacity scaling the RGB, colour 200 at opacity 128 becomes 200 x 128 / 255, which
    // truncates to 100.
    if (m_bOpacityModifyRGB) {
        const float f = m_displayedOpacity / 255.0f;
        color4.r = static_cast<GLubyte>(color4.r * f);
        color4.g = static_cast<GLubyte>(color4.g * f);
        color4.b = static_cast<GLubyte>(color4.b * f);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color4;
    // A batched sprite with a slot writes its quad into the atlas at once; without one it is
    // marked dirty for updateTransform.
    if (m_pobBatchNode) {
        if (m_uAtlasIndex != 0xFFFFFFFFu && m_pobTextureAtlas)
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        else
            setDirty(true);
    }
}

void CCSprite::setOpacity(unsigned char opacity) {
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

void CCSprite::updateDisplayedOpacity(unsigned char parentOpacity) {
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCSprite::setColor(const ccColor3B& color) {
    CCNodeRGBA::setColor(color);
    updateColor();
}

void CCSprite::updateDisplayedColor(const ccColor3B& parentColor) {
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCSprite::setOpacityModifyRGB(bool modify) {
    // Returning on an unchanged value skips recomputing the colours.
    if (m_bOpacityModifyRGB == modify)
        return;
    m_bOpacityModifyRGB = modify;
    updateColor();
}

bool CCSprite::isOpacityModifyRGB() { return m_bOpacityModifyRGB; }

}  // namespace tessera
