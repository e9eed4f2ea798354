#pragma once

#include "engine/base/CCArray.h"
#include "engine/CCNode.h"

namespace tessera {

// A node whose parallax children sit on screen at ratio x the node's absolute position + offset, so layers
// scroll at their own speeds while only this node moves. Main thread only.
class CCParallaxNode : public CCNode {
public:
    CCParallaxNode();
    ~CCParallaxNode() override;

    // Autoreleased.
    static CCParallaxNode* create();

    // Plain accessors; the node frees the array it holds when it dies, and setting does not free the previous
    // one (whoever replaced it owns it).
    virtual ccArray* getParallaxArray() { return m_pParallaxArray; }
    virtual void setParallaxArray(ccArray* parallaxArray) { m_pParallaxArray = parallaxArray; }

    // Adds the child with its ratio and offset (points).
    virtual void addChild(CCNode* child, unsigned int z, const CCPoint& parallaxRatio,
                          const CCPoint& positionOffset);
    // Does nothing: a parallax child needs a ratio. The node's addChild(child, int, int) stays reachable and
    // adds a child that moves with the node.
    virtual void addChild(CCNode* child, unsigned int zOrder, int tag);
    using CCNode::addChild;

    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit() override;

private:
    // Own position plus every ancestor's; scale, rotation and anchors are not applied.
    CCPoint absolutePosition();

    ccArray* m_pParallaxArray;
    CCPoint m_tLastPosition;
};

}  // namespace tessera
