/*
 * Builds a nine-part stretchable image: updateWithBatchNode cuts one texture rectangle into a 3 x
 * 3 grid by the cap insets and makes one sprite per part, all children of a batch node that
 * becomes this node's child. Changing the content size only marks positions dirty; the next visit
 * runs updatePositions, which keeps the corners at their natural size and scales the edges and
 * centre to fill the rest. The init variants, once they have their inputs, call initWithBatchNode,
 * and setCapInsets, the inset setters and setSpriteFrame rebuild the parts through
 * updateWithBatchNode. Colour and opacity are stored on this node, pushed to each part and given
 * again to new parts after a rebuild.
 */
#include "engine/ui/CCScale9Sprite.h"

#include <cfloat>
#include <cmath>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/grids/CCGridBase.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"

namespace tessera::extension {

namespace {

// Within FLT_EPSILON counts as zero, which means "not given": the whole texture for a rect, the
// middle thirds for insets.
bool isZeroRect(const CCRect& r) {
    return std::fabs(r.origin.x) <= FLT_EPSILON && std::fabs(r.origin.y) <= FLT_EPSILON &&
           std::fabs(r.size.width) <= FLT_EPSILON && std::fabs(r.size.height) <= FLT_EPSILON;
}

// A stretch factor for a part; a part of no size cannot stretch and keeps scale 0 instead of dividing by 0.
float stretch(float wanted, float natural) { return natural != 0.0f ? wanted / natural : 0.0f; }

}  // namespace

CCScale9Sprite::CCScale9Sprite() = default;

CCScale9Sprite::~CCScale9Sprite() = default;

// Drops this sprite's references to the nine parts; the batch node's references go when its
// children are removed.
void CCScale9Sprite::releaseParts() {
    for (CCRefPtr<CCSprite>& part : m_parts)
        part = nullptr;
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect, CCRect capInsets) {
    return ccCreate<CCScale9Sprite>(
        [&](CCScale9Sprite* sprite) { return sprite->initWithFile(file, rect, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect) {
    return ccCreate<CCScale9Sprite>([&](CCScale9Sprite* sprite) { return sprite->initWithFile(file, rect); });
}

CCScale9Sprite* CCScale9Sprite::create(CCRect capInsets, const char* file) {
    return ccCreate<CCScale9Sprite>(
        [&](CCScale9Sprite* sprite) { return sprite->initWithFile(capInsets, file); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file) {
    return ccCreate<CCScale9Sprite>([&](CCScale9Sprite* sprite) { return sprite->initWithFile(file); });
}

CCScale9Sprite* CCScale9Sprite::create() {
    return ccCreate<CCScale9Sprite>([&](CCScale9Sprite* sprite) { return sprite->init(); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets) {
    return ccCreate<CCScale9Sprite>(
        [&](CCScale9Sprite* sprite) { return sprite->initWithSpriteFrame(spriteFrame, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame) {
    return ccCreate<CCScale9Sprite>(
        [&](CCScale9Sprite* sprite) { return sprite->initWithSpriteFrame(spriteFrame); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets) {
    return ccCreate<CCScale9Sprite>(
        [&](CCScale9Sprite* sprite) { return sprite->initWithSpriteFrameName(spriteFrameName, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName) {
    CCScale9Sprite* made = ccCreate<CCScale9Sprite>(
        [&](CCScale9Sprite* sprite) { return sprite->initWithSpriteFrameName(spriteFrameName); });
    if (!made)
        CCLog("Could not allocate CCScale9Sprite()");
    return made;
}

// Shares this sprite's texture, rect and rotation, with new insets.
CCScale9Sprite* CCScale9Sprite::resizableSpriteWithCapInsets(CCRect capInsets) {
    if (!m_scale9Image || !m_scale9Image->getTexture()) {
        CCLog("CCScale9Sprite::resizableSpriteWithCapInsets: the sprite has no image");
        return nullptr;
    }
    // A node has one parent: the new sprite gets its own batch node over the same texture.
    CCSpriteBatchNode* image = CCSpriteBatchNode::createWithTexture(m_scale9Image->getTexture(), 9);
    return ccCreate<CCScale9Sprite>([&](CCScale9Sprite* sprite) {
        // m_spriteRect is the rect after the zero-rect fill, so a sprite made from a whole file
        // passes on the full rect.
        return sprite->initWithBatchNode(image, m_spriteRect, m_bSpriteFrameRotated, capInsets);
    });
}

// No image: only marks positions dirty, and updatePositions returns early while the parts are
// null.
bool CCScale9Sprite::init() { return initWithBatchNode(nullptr, CCRectZero, CCRectZero); }

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, CCRect capInsets) {
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated,
                                       CCRect capInsets) {
    // The anchor goes to the centre only when an image was built; a failed update returns false
    // before it.
    if (batchnode) {
        if (!updateWithBatchNode(batchnode, rect, rotated, capInsets))
            return false;
        setAnchorPoint(ccp(0.5f, 0.5f));
    }
    m_positionsAreDirty = true;
    return true;
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect, CCRect capInsets) {
    if (!file) {
        CCLog("CCScale9Sprite::initWithFile: no file name");
        return false;
    }
    // Capacity of nine sprites, one per part.
    return initWithBatchNode(CCSpriteBatchNode::create(file, 9), rect, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect) {
    return initWithFile(file, rect, CCRectZero);
}

bool CCScale9Sprite::initWithFile(CCRect capInsets, const char* file) {
    return initWithFile(file, CCRectZero, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file) { return initWithFile(file, CCRectZero, CCRectZero); }

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets) {
    if (!spriteFrame) {
        CCLog("CCScale9Sprite::initWithSpriteFrame: no sprite frame");
        return false;
    }
    CCSpriteBatchNode* image = CCSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), 9);
    // The frame's rect and rotation select the image inside the shared texture.
    return initWithBatchNode(image, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame) {
    return initWithSpriteFrame(spriteFrame, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets) {
    // A null name, or one the cache does not have, fails with no log line.
    CCSpriteFrame* frame =
        spriteFrameName ? CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName)
                        : nullptr;
    if (!frame)
        return false;
    return initWithSpriteFrame(frame, capInsets);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName) {
    return initWithSpriteFrameName(spriteFrameName, CCRectZero);
}

bool CCScale9Sprite::updateWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated,
                                         CCRect capInsets) {
    if (!batchnode || !batchnode->getTexture()) {
        CCLog("CCScale9Sprite::updateWithBatchNode: %s",
              batchnode ? "the batch node has no texture" : "no batch node");
        return false;
    }
    // Read before the children go, to be given to the new parts below.
    const unsigned char opacity = m_cOpacity;
    const ccColor3B color = m_tColor;

    // Held across the clean-up: the batch node may be the current image, which only this sprite holds.
    CCRefPtr<CCSpriteBatchNode> keepAlive(batchnode);
    // The old parts leave this node and their references are released; the batch node is then
    // emptied, so a rebuild over the same batch node, as in setCapInsets, starts clean.
    removeAllChildrenWithCleanup(true);
    releaseParts();
    m_scale9Image = batchnode;
    m_scale9Image->removeAllChildrenWithCleanup(true);

    CCTexture2D* texture = m_scale9Image->getTexture();
    m_capInsets = capInsets;
    // A zero rect means the whole texture: a 90 x 60 texture gives (0, 0, 90, 60).
    if (isZeroRect(rect)) {
        const CCSize whole = texture->getContentSize();
        rect = CCRect(0, 0, whole.width, whole.height);
    }
    m_spriteRect = rect;
    m_bSpriteFrameRotated = rotated;
    // The original and preferred sizes both go back to the rect's size on every rebuild.
    m_originalSize = rect.size;
    m_preferredSize = rect.size;

    const float w = rect.size.width;
    const float h = rect.size.height;
    CCRect insets = capInsets;
    if (!isZeroRect(insets)) {
        // The insets must lie inside the rect: (10, 10, 70, 40) fits 90 x 60, as its max x is 80
        // and its max y is 50, while (10, 10, 85, 40) reaches 95 and falls back.
        const bool fits = insets.origin.x >= 0 && insets.origin.y >= 0 && insets.size.width >= 0 &&
                          insets.size.height >= 0 && insets.getMaxX() <= w && insets.getMaxY() <= h;
        if (!fits) {
            CCLog(
                "CCScale9Sprite: cap insets (%g, %g, %g, %g) do not fit the %g x %g image; using the middle "
                "thirds",
                insets.origin.x, insets.origin.y, insets.size.width, insets.size.height, w, h);
            insets = CCRectZero;
        }
    }
    if (isZeroRect(insets))
        insets = CCRect(w / 3, h / 3, w / 3, h / 3);
    m_capInsetsInternal = insets;

    // The insets' origin gives the left width and top height, its size the centre, and the rest is
    // right and bottom: (10, 10, 70, 40) in 90 x 60 gives left 10, centre 70, right 10 and top 10,
    // centre 40, bottom 10.
    const float leftW = insets.origin.x;
    const float topH = insets.origin.y;
    const float centreW = insets.size.width;
    const float centreH = insets.size.height;
    const float rightW = w - (leftW + centreW);
    const float bottomH = h - (topH + centreH);
    // Boxes relative to the rect, three rows of three; boxes[p.part] below picks one by the part's
    // value.
    CCRect boxes[9] = {
        CCRect(0, 0, leftW, topH),
        CCRect(leftW, 0, centreW, topH),
        CCRect(leftW + centreW, 0, rightW, topH),
        CCRect(0, topH, leftW, centreH),
        CCRect(leftW, topH, centreW, centreH),
        CCRect(leftW + centreW, topH, rightW, centreH),
        CCRect(0, topH + centreH, leftW, bottomH),
        CCRect(leftW, topH + centreH, centreW, bottomH),
        CCRect(leftW + centreW, topH + centreH, rightW, bottomH),
    };
    for (CCRect& box : boxes) {
        if (rotated) {
            // The image lies a quarter turn round in the texture: the part keeps its size and starts where
            // its turned box starts.
            box.origin = ccp(rect.origin.x + rect.size.height - (box.origin.y + box.size.height),
                             rect.origin.y + box.origin.x);
        } else {
            // Box (10, 0) in a rect at (100, 200) starts at (110, 200).
            box.origin = ccp(box.origin.x + rect.origin.x, box.origin.y + rect.origin.y);
        }
    }

    struct Placement {
        Part part;
        int z;
        int tag;
    };
    // The z order puts the centre under the edges and the edges under the corners.
    static const Placement placements[] = {
        {kCentre, 0, 0},  {kTop, 1, 1},      {kBottom, 1, 4},     {kLeft, 1, 2},        {kRight, 1, 3},
        {kTopLeft, 2, 6}, {kTopRight, 2, 5}, {kBottomLeft, 2, 8}, {kBottomRight, 2, 7},
    };
    for (const Placement& p : placements) {
        CCRefPtr<CCSprite>& sprite = m_parts[p.part];
        sprite.adopt(new CCSprite());
        if (rotated) {
            // The true flag tells the sprite its rect lies rotated in the texture.
            sprite->initWithTexture(texture, boxes[p.part], true);
        } else {
            sprite->initWithTexture(texture, boxes[p.part]);
        }
        m_scale9Image->addChild(sprite, p.z, p.tag);
    }

    // The node starts at the rect's natural size; setCapInsets puts its own size back afterwards.
    setContentSize(rect.size);
    addChild(m_scale9Image);

    // Only on a rebuild: the first build keeps the parts' defaults, and later ones give the new
    // parts the colour and opacity of the old.
    if (m_bSpritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    m_bSpritesGenerated = true;
    return true;
}

// Rebuilds with no insets, so the middle thirds are used; the inset fields are zeroed only after a
// successful rebuild.
void CCScale9Sprite::setSpriteFrame(CCSpriteFrame* spriteFrame) {
    if (!spriteFrame) {
        CCLog("CCScale9Sprite::setSpriteFrame: no sprite frame");
        return;
    }
    CCSpriteBatchNode* image = CCSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), 9);
    if (!updateWithBatchNode(image, spriteFrame->getRect(), spriteFrame->isRotated(), CCRectZero))
        return;
    m_insetLeft = m_insetTop = m_insetRight = m_insetBottom = 0;
}

// Rebuilds over the same batch node, rect and rotation, then puts back the content size that the
// rebuild replaced with the rect's size.
void CCScale9Sprite::setCapInsets(CCRect capInsets) {
    if (!m_scale9Image)
        return;
    const CCSize kept = m_obContentSize;
    updateWithBatchNode(m_scale9Image, m_spriteRect, m_bSpriteFrameRotated, capInsets);
    setContentSize(kept);
}

// The four insets are distances from each edge: left 10, right 10, top 5 and bottom 5 on a 90 x 60
// rect give the centre (10, 5, 70, 50). All four zero means the middle thirds.
void CCScale9Sprite::updateCapInset() {
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0) {
        setCapInsets(CCRectZero);
    } else {
        setCapInsets(CCRect(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                            m_spriteRect.size.height - m_insetTop - m_insetBottom));
    }
}

// Each inset setter rebuilds all nine parts at once, so setting all four rebuilds four times.
void CCScale9Sprite::setInsetLeft(float value) {
    m_insetLeft = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetTop(float value) {
    m_insetTop = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetRight(float value) {
    m_insetRight = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetBottom(float value) {
    m_insetBottom = value;
    updateCapInset();
}

// Only marks the positions dirty; the parts move at the next visit.
void CCScale9Sprite::setContentSize(const CCSize& size) {
    CCNode::setContentSize(size);
    m_positionsAreDirty = true;
}

// Also records the size as preferred; setContentSize alone leaves m_preferredSize as it was.
void CCScale9Sprite::setPreferredSize(CCSize size) {
    setContentSize(size);
    m_preferredSize = size;
}

// With 10 x 10 corners, a 70 x 40 centre and content 200 x 100, the free width is 200 - 10 - 10 =
// 180 (scale 180 / 70) and the free height 80 (scale 2), so the right column sits at x 10 + 180 =
// 190 and the top row at y 10 + 80 = 90.
void CCScale9Sprite::updatePositions() {
    CCSprite* const topLeft = m_parts[kTopLeft];
    CCSprite* const topRight = m_parts[kTopRight];
    CCSprite* const bottomRight = m_parts[kBottomRight];
    CCSprite* const bottomLeft = m_parts[kBottomLeft];
    CCSprite* const centre = m_parts[kCentre];
    // Before any image is built the parts are null and nothing is placed.
    if (!topLeft || !topRight || !bottomRight || !bottomLeft || !centre)
        return;

    const CCSize size = m_obContentSize;
    const float sizableWidth =
        size.width - topLeft->getContentSize().width - topRight->getContentSize().width;
    const float sizableHeight =
        size.height - topLeft->getContentSize().height - bottomRight->getContentSize().height;
    const float horizontalScale = stretch(sizableWidth, centre->getContentSize().width);
    const float verticalScale = stretch(sizableHeight, centre->getContentSize().height);
    centre->setScaleX(horizontalScale);
    centre->setScaleY(verticalScale);

    const float rescaledWidth = centre->getContentSize().width * horizontalScale;
    const float rescaledHeight = centre->getContentSize().height * verticalScale;
    const float leftWidth = bottomLeft->getContentSize().width;
    const float bottomHeight = bottomLeft->getContentSize().height;

    // Bottom-left anchors make each position a part's corner, so the layout builds up from (0, 0).
    for (CCSprite* part : m_parts)
        part->setAnchorPoint(ccp(0, 0));

    bottomLeft->setPosition(ccp(0, 0));
    bottomRight->setPosition(ccp(leftWidth + rescaledWidth, 0));
    topLeft->setPosition(ccp(0, bottomHeight + rescaledHeight));
    topRight->setPosition(ccp(leftWidth + rescaledWidth, bottomHeight + rescaledHeight));
    m_parts[kLeft]->setPosition(ccp(0, bottomHeight));
    m_parts[kLeft]->setScaleY(verticalScale);
    m_parts[kRight]->setPosition(ccp(leftWidth + rescaledWidth, bottomHeight));
    m_parts[kRight]->setScaleY(verticalScale);
    m_parts[kBottom]->setPosition(ccp(leftWidth, 0));
    m_parts[kBottom]->setScaleX(horizontalScale);
    m_parts[kTop]->setPosition(ccp(leftWidth, bottomHeight + rescaledHeight));
    m_parts[kTop]->setScaleX(horizontalScale);
    centre->setPosition(ccp(leftWidth, bottomHeight));
}

void CCScale9Sprite::visit() {
    // Positions are brought up to date once per dirty mark, just before drawing.
    if (m_positionsAreDirty) {
        updatePositions();
        m_positionsAreDirty = false;
    }
    visitFrame(GridPlacement::kInParent, [this] {
        draw();
        // No sorting and nothing drawn before the sprite: the parts' batch node comes first in the array.
        if (m_pChildren) {
            for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
                auto* child = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
                if (!child)
                    continue;
                // Holds the child through its own visit, even if the visit takes it out of the
                // children.
                CCRefPtr<CCNode> keepAlive(child);
                child->visit();
            }
        }
        m_uOrderOfArrival = 0;
    });
}

void CCScale9Sprite::setShaderProgram(CCGLProgram* program) {
    // The parts are drawn by the batch node, so the program goes there; with no image yet the call
    // does nothing.
    if (m_scale9Image)
        m_scale9Image->setShaderProgram(program);
}

namespace {

// Calls the operation on every coloured part of the image, in child order.
template <class Operation>
void forEachPart(CCSpriteBatchNode* image, Operation operation) {
    // A null child ends the walk; children without colour and opacity are skipped.
    if (!image || !image->getChildren())
        return;
    CCArray* children = image->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCObject* child = children->objectAtIndex(i);
        if (!child)
            break;
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child))
            operation(rgba);
    }
}

}  // namespace

void CCScale9Sprite::setOpacity(unsigned char opacity) {
    // Stored so that a rebuild can give it to the new parts.
    m_cOpacity = opacity;
    CCNodeRGBA::setOpacity(opacity);
    forEachPart(m_scale9Image, [opacity](CCRGBAProtocol* part) { part->setOpacity(opacity); });
}

void CCScale9Sprite::setColor(const ccColor3B& color) {
    m_tColor = color;
    CCNodeRGBA::setColor(color);
    forEachPart(m_scale9Image, [color](CCRGBAProtocol* part) { part->setColor(color); });
}

void CCScale9Sprite::setOpacityModifyRGB(bool value) {
    m_bIsOpacityModifyRGB = value;
    forEachPart(m_scale9Image, [value](CCRGBAProtocol* part) { part->setOpacityModifyRGB(value); });
}

}  // namespace tessera::extension
