#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCNode;

// The parallax data of one child: its ratio and offset. The child is not retained (its parent holds it);
// it reads null once the child is gone.
class CCPointObject : public CCObject {
public:
    CCPointObject() : m_tRatio(), m_tOffset() {}

    // Autoreleased, with no child.
    static CCPointObject* create(const CCPoint& ratio, const CCPoint& offset);
    bool initWithCCPoint(const CCPoint& ratio, const CCPoint& offset);

    virtual const CCPoint& getRatio() { return m_tRatio; }
    virtual void setRatio(const CCPoint& ratio) { m_tRatio = ratio; }
    virtual const CCPoint& getOffset() { return m_tOffset; }
    virtual void setOffset(const CCPoint& offset) { m_tOffset = offset; }
    virtual CCNode* getChild();
    virtual void setChild(CCNode* child);

private:
    CCPoint m_tRatio;
    CCPoint m_tOffset;
    CCWeakPtr<CCNode> m_pChild;
};

}  // namespace tessera
