/*
 * Holds one child's parallax ratio and offset; create initializes and autoreleases, and the child
 * sits in a weak pointer, so getChild reads null once that node is destroyed.
 */
#include "engine/base/CCPointObject.h"

#include "engine/CCNode.h"

namespace tessera {

CCPointObject* CCPointObject::create(const CCPoint& ratio, const CCPoint& offset) {
    auto* point = new CCPointObject();
    point->initWithCCPoint(ratio, offset);
    point->autorelease();
    return point;
}

bool CCPointObject::initWithCCPoint(const CCPoint& ratio, const CCPoint& offset) {
    m_tRatio = ratio;
    m_tOffset = offset;
    m_pChild = nullptr;
    return true;
}

CCNode* CCPointObject::getChild() { return m_pChild.get(); }

void CCPointObject::setChild(CCNode* child) { m_pChild = child; }

}  // namespace tessera
