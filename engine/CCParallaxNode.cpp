/*
 * Places children at speeds of their own relative to the node. Each parallax child has a
 * CCPointObject entry holding its ratio and offset in a ccArray. addChild positions a child at
 * once from the node's own position. visit repositions every entry's child whenever the summed
 * absolute position has changed since the last visit, then draws as a plain node. Removal drops
 * the entry before the base class removes the child.
 */
#include "engine/CCParallaxNode.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCPointObject.h"

namespace tessera {

// visit repositions children when the absolute position differs from this stored value.
CCParallaxNode::CCParallaxNode() : m_pParallaxArray(ccArrayNew(5)), m_tLastPosition(-100.0f, -100.0f) {}

CCParallaxNode::~CCParallaxNode() {
    if (m_pParallaxArray)
        ccArrayFree(m_pParallaxArray);
}

CCParallaxNode* CCParallaxNode::create() {
    auto* node = new CCParallaxNode();
    node->autorelease();
    return node;
}

void CCParallaxNode::addChild(CCNode* child, unsigned int z, const CCPoint& parallaxRatio,
                              const CCPoint& positionOffset) {
    if (!child)
        return;
    // The entry does not retain its child: only a child the tree accepted (not one with another parent, not
    // an ancestor) gets one, or the entry would outlive it.
    CCNode::addChild(child, static_cast<int>(z), child->getTag());
    if (child->getParent() != this) {
        CCLog("CCParallaxNode: the child could not be added; it gets no parallax ratio");
        return;
    }
    CCPointObject* entry = CCPointObject::create(parallaxRatio, positionOffset);
    entry->setChild(child);
    // The array can be null after setParallaxArray(nullptr); a new one is made here.
    if (!m_pParallaxArray)
        m_pParallaxArray = ccArrayNew(5);
    ccArrayAppendObjectWithResize(m_pParallaxArray, entry);

    CCPoint pos = getPosition();
    // Example: node at (100, 0), ratio (0.5, 1), offset (10, 0) puts the child at (60, 0).
    child->setPosition(
        CCPoint(pos.x * parallaxRatio.x + positionOffset.x, pos.y * parallaxRatio.y + positionOffset.y));
}

void CCParallaxNode::addChild(CCNode*, unsigned int, int) {}

void CCParallaxNode::removeChild(CCNode* child, bool cleanup) {
    if (m_pParallaxArray) {
        for (unsigned int i = 0; i < m_pParallaxArray->count; ++i) {
            auto* entry = static_cast<CCPointObject*>(m_pParallaxArray->items[i]);
            // Only the first matching entry is removed, as each accepted child gets one entry.
            if (entry->getChild() && entry->getChild()->isEqual(child)) {
                ccArrayRemoveObjectAtIndex(m_pParallaxArray, i, true);
                break;
            }
        }
    }
    CCNode::removeChild(child, cleanup);
}

void CCParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Entries go first so no entry outlives the children removed below.
    if (m_pParallaxArray)
        ccArrayRemoveAllObjects(m_pParallaxArray);
    CCNode::removeAllChildrenWithCleanup(cleanup);
}

CCPoint CCParallaxNode::absolutePosition() {
    CCPoint ret = getPosition();
    for (CCNode* node = getParent(); node; node = node->getParent())
        ret = ret + node->getPosition();
    return ret;
}

void CCParallaxNode::visit() {
    CCPoint pos = absolutePosition();
    // When the position has not changed, children keep positions set by other code.
    if (!pos.equals(m_tLastPosition) && m_pParallaxArray) {
        for (unsigned int i = 0; i < m_pParallaxArray->count; ++i) {
            auto* entry = static_cast<CCPointObject*>(m_pParallaxArray->items[i]);
            const CCPoint& ratio = entry->getRatio();
            const CCPoint& offset = entry->getOffset();
            // The child is local to this node, so subtracting pos puts it at pos * ratio + offset
            // on screen. Example: pos 100, ratio 0.5, offset 10 gives local -40, on screen 60.
            float x = pos.x * ratio.x - pos.x + offset.x;
            float y = pos.y * ratio.y - pos.y + offset.y;
            if (entry->getChild())
                entry->getChild()->setPosition(CCPoint(x, y));
        }
        m_tLastPosition = pos;
    }
    CCNode::visit();
}

}  // namespace tessera
