#pragma once

#include "engine/CCGeometry.h"
#include "engine/CCObject.h"

namespace tessera {

// A rectangle of a texture that a sprite shows. For now only what the animate action needs: the frame's
// rectangle (points) and copies; textures, offsets and the pixel forms come with the sprite classes.
class CCSpriteFrame : public CCObject {
public:
    // Autoreleased.
    static CCSpriteFrame* create(const CCRect& rect);

    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect) { m_obRect = rect; }

    // A new frame (one reference, owned by the caller) with the same rectangle.
    CCObject* copyWithZone(CCZone* zone) override;

protected:
    CCRect m_obRect;
};

}  // namespace tessera
