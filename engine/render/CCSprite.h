#pragma once

#include "engine/CCNodeRGBA.h"

namespace tessera {

class CCSpriteFrame;

// A node that shows a sprite frame. For now only what the actions need (the displayed frame and the flip
// flags); textures, quads, batching and drawing come with the sprite classes.
class CCSprite : public CCNodeRGBA {
public:
    CCSprite();
    ~CCSprite() override;

    // Autoreleased.
    static CCSprite* create();
    // Autoreleased sprite showing the frame; null for a null frame.
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* frame);

    // Shows the frame (retained).
    virtual void setDisplayFrame(CCSpriteFrame* frame);
    virtual bool isFrameDisplayed(CCSpriteFrame* frame);
    // A new autoreleased frame like the one shown, or null when none is shown.
    virtual CCSpriteFrame* displayFrame();

    void setFlipX(bool flipX) { m_bFlipX = flipX; }
    void setFlipY(bool flipY) { m_bFlipY = flipY; }
    bool isFlipX() const { return m_bFlipX; }
    bool isFlipY() const { return m_bFlipY; }

protected:
    CCSpriteFrame* m_pDisplayedFrame;
    bool m_bFlipX;
    bool m_bFlipY;
};

}  // namespace tessera
