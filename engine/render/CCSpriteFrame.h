#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/CCObject.h"

namespace tessera {

class CCTexture2D;

// A rectangle of a texture and what a sprite needs to show it in place: whether it is stored rotated by 90
// degrees clockwise, the offset of the trimmed rectangle's centre from the untrimmed image's centre, and the
// untrimmed size. Every value is kept in points and in pixels (points x the director's content scale
// factor); each setter keeps both in step. The texture is retained, or only its file name is known.
class CCSpriteFrame : public CCObject {
public:
    CCSpriteFrame();
    ~CCSpriteFrame() override;

    // Rect in points; not rotated, zero offset, original size = rect size. Autoreleased.
    static CCSpriteFrame* create(const char* textureFile, const CCRect& rect);
    static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect);
    // Rect, offset and original size in pixels. Autoreleased.
    static CCSpriteFrame* create(const char* textureFile, const CCRect& rect, bool rotated,
                                 const CCPoint& offset, const CCSize& originalSize);
    static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize);
    // Rect-only forms take points; the long forms take pixels. Always true.
    bool initWithTexture(CCTexture2D* texture, const CCRect& rect);
    bool initWithTextureFilename(const char* filename, const CCRect& rect);
    bool initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated, const CCPoint& offset,
                         const CCSize& originalSize);
    bool initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated,
                                 const CCPoint& offset, const CCSize& originalSize);

    // The texture, or the texture cache's image of the file name (not stored), or null.
    CCTexture2D* getTexture();
    void setTexture(CCTexture2D* texture);
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect);
    const CCRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const CCRect& rectInPixels);
    const CCPoint& getOffset() const { return m_obOffset; }
    void setOffset(const CCPoint& offset);
    const CCPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const CCPoint& offsetInPixels);
    const CCSize& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const CCSize& size);
    const CCSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const CCSize& sizeInPixels);
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool rotated) { m_bRotated = rotated; }

    // A new frame (one reference, owned by the caller) with the same values and texture.
    CCObject* copyWithZone(CCZone* zone) override;

protected:
    CCPoint m_obOffset;
    CCSize m_obOriginalSize;
    CCRect m_obRectInPixels;
    bool m_bRotated;
    CCRect m_obRect;
    CCPoint m_obOffsetInPixels;
    CCSize m_obOriginalSizeInPixels;
    CCRefPtr<CCTexture2D> m_pobTexture;
    std::string m_strTextureFilename;
};

}  // namespace tessera
