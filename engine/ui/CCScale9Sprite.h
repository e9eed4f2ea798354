#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/CCNodeRGBA.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {
class CCSprite;
class CCSpriteBatchNode;
class CCSpriteFrame;
}  // namespace tessera

namespace tessera::extension {

// Draws one image (a whole texture, a rectangle of it or a sprite frame) at any size without stretching its
// borders. Four cap insets cut the image into nine sprites held by a batch node child: the corners keep their
// size, the edges stretch in one direction and the centre in both. Size changes only mark the parts for
// layout at the next visit; a new image or new insets rebuild them. Cap insets are (left, top, centre width,
// centre height) in points, top down; all zero means the middle third in each direction. Main thread only.
class CCScale9Sprite : public CCNodeRGBA {
public:
    CCScale9Sprite();
    ~CCScale9Sprite() override;

    // Each returns an autoreleased sprite, or null when its initialiser fails.
    static CCScale9Sprite* create(const char* file, CCRect rect, CCRect capInsets);
    static CCScale9Sprite* create(const char* file, CCRect rect);
    static CCScale9Sprite* create(CCRect capInsets, const char* file);
    static CCScale9Sprite* create(const char* file);
    // An empty sprite: no image, anchor (0, 0), size (0, 0).
    static CCScale9Sprite* create();
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName);

    // A new sprite over the same texture and image rectangle with other insets; null without an image.
    CCScale9Sprite* resizableSpriteWithCapInsets(CCRect capInsets);

    bool init() override;
    void setContentSize(const CCSize& size) override;
    // Given to the batch node that draws the parts; the sprite's own program is left alone.
    void setShaderProgram(CCGLProgram* program) override;
    // Lays the parts out when marked, then draws the children in array order.
    void visit() override;

    unsigned char getOpacity() override { return m_cOpacity; }
    void setOpacity(unsigned char opacity) override;
    const ccColor3B& getColor() override { return m_tColor; }
    void setColor(const ccColor3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

    virtual CCSize getOriginalSize() const { return m_originalSize; }
    virtual CCSize getPreferredSize() { return m_preferredSize; }
    // The content size, remembered as preferred.
    virtual void setPreferredSize(CCSize size);
    virtual CCRect getCapInsets() { return m_capInsets; }
    // Rebuilds the parts, keeping the content size. Nothing without an image.
    virtual void setCapInsets(CCRect capInsets);
    virtual float getInsetLeft() { return m_insetLeft; }
    virtual void setInsetLeft(float value);
    virtual float getInsetTop() { return m_insetTop; }
    virtual void setInsetTop(float value);
    virtual float getInsetRight() { return m_insetRight; }
    virtual void setInsetRight(float value);
    virtual float getInsetBottom() { return m_insetBottom; }
    virtual void setInsetBottom(float value);

    // A null batch node leaves the sprite without image (true); the others are false when there is no usable
    // image (unknown file or frame, missing texture).
    virtual bool initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets);
    virtual bool initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, CCRect capInsets);
    virtual bool initWithFile(const char* file, CCRect rect, CCRect capInsets);
    virtual bool initWithFile(const char* file, CCRect rect);
    virtual bool initWithFile(CCRect capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);

    // Rebuilds the nine parts from the image rectangle (the whole texture when rect is zero). Removes every
    // child of the sprite first. False, with a log line and nothing changed, without a batch node or texture.
    virtual bool updateWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated,
                                     CCRect capInsets);
    // Rebuilds from the frame with the default insets; the content size becomes the frame's size.
    virtual void setSpriteFrame(CCSpriteFrame* spriteFrame);

    // The batch node holding the parts; null before the first build.
    CCSpriteBatchNode* getImage() const { return m_scale9Image; }
    // The parts in the order top-left, top, top-right, left, centre, right, bottom-left, bottom,
    // bottom-right; null before the first build.
    CCSprite* getPart(int index) const { return index >= 0 && index < 9 ? m_parts[index].get() : nullptr; }

protected:
    enum Part { kTopLeft, kTop, kTopRight, kLeft, kCentre, kRight, kBottomLeft, kBottom, kBottomRight };

    void updateCapInset();
    void updatePositions();
    void releaseParts();

    CCSize m_originalSize;
    CCSize m_preferredSize;
    CCRect m_capInsets;
    float m_insetLeft = 0;
    float m_insetTop = 0;
    float m_insetRight = 0;
    float m_insetBottom = 0;
    bool m_bSpritesGenerated = false;
    CCRect m_spriteRect;
    bool m_bSpriteFrameRotated = false;
    CCRect m_capInsetsInternal;
    bool m_positionsAreDirty = false;
    CCRefPtr<CCSpriteBatchNode> m_scale9Image;
    CCRefPtr<CCSprite> m_parts[9];
    bool m_bIsOpacityModifyRGB = false;
    unsigned char m_cOpacity = 255;
    ccColor3B m_tColor{255, 255, 255};
};

}  // namespace tessera::extension
