#include "engine/render/CCSpriteFrame.h"

namespace tessera {

CCSpriteFrame* CCSpriteFrame::create(const CCRect& rect) {
    CCSpriteFrame* frame = new CCSpriteFrame();
    frame->m_obRect = rect;
    frame->autorelease();
    return frame;
}

CCObject* CCSpriteFrame::copyWithZone(CCZone*) {
    CCSpriteFrame* copy = new CCSpriteFrame();
    copy->m_obRect = m_obRect;
    return copy;
}

}  // namespace tessera
