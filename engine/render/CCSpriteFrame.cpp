/*
 * Builds sprite frames and keeps each rect, offset and untrimmed size in two forms, pixels and
 * points, linked by the director's content scale factor. The create functions allocate, run an
 * initialiser and autorelease the result. The short initialisers take points, scale them to pixels
 * and hand off to the long initWithTexture, which stores the pixel values and derives the points
 * by division. A frame made from a file name holds no texture, and getTexture resolves the name
 * through the texture cache on each call until a texture is set.
 */
#include "engine/render/CCSpriteFrame.h"

#include "engine/CCDirector.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"

namespace tessera {

namespace {

// Read on every conversion, so each setter and initialiser uses the scale in effect at that call
// rather than one fixed when the frame was built.
float contentScale() { return CCDirector::sharedDirector()->getContentScaleFactor(); }

CCRect scaled(const CCRect& r, float f) {
    return CCRect(r.origin.x * f, r.origin.y * f, r.size.width * f, r.size.height * f);
}
CCPoint scaled(const CCPoint& p, float f) { return CCPoint(p.x * f, p.y * f); }
// Inverse of scaled: turns pixels into points by dividing by the factor.
CCRect toPoints(const CCRect& r, float f) {
    return CCRect(r.origin.x / f, r.origin.y / f, r.size.width / f, r.size.height / f);
}
CCPoint toPoints(const CCPoint& p, float f) { return CCPoint(p.x / f, p.y / f); }
CCSize toPoints(const CCSize& s, float f) { return CCSize(s.width / f, s.height / f); }

// Used by all four create functions: allocates, runs the given initialiser, then autoreleases the
// frame whatever the initialiser returns.
template <typename Init>
CCSpriteFrame* made(Init init) {
    CCSpriteFrame* frame = new CCSpriteFrame();
    init(frame);
    frame->autorelease();
    return frame;
}

}  // namespace

CCSpriteFrame::CCSpriteFrame() : m_bRotated(false), m_pobTexture(nullptr) {}

CCSpriteFrame::~CCSpriteFrame() = default;

CCSpriteFrame* CCSpriteFrame::create(const char* textureFile, const CCRect& rect) {
    return made([&](CCSpriteFrame* f) { f->initWithTextureFilename(textureFile, rect); });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect) {
    return made([&](CCSpriteFrame* f) { f->initWithTexture(texture, rect); });
}

CCSpriteFrame* CCSpriteFrame::create(const char* textureFile, const CCRect& rect, bool rotated,
                                     const CCPoint& offset, const CCSize& originalSize) {
    return made([&](CCSpriteFrame* f) {
        f->initWithTextureFilename(textureFile, rect, rotated, offset, originalSize);
    });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                                const CCPoint& offset, const CCSize& originalSize) {
    return made([&](CCSpriteFrame* f) { f->initWithTexture(texture, rect, rotated, offset, originalSize); });
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rect) {
    // Points are turned into pixels here. At scale 2, rect (10,20,30,40) becomes (20,40,60,80),
    // and its size also serves as the untrimmed size. The long form then divides back to the same
    // points.
    CCRect rectInPixels = scaled(rect, contentScale());
    return initWithTexture(texture, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect) {
    CCRect rectInPixels = scaled(rect, contentScale());
    return initWithTextureFilename(filename, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                    const CCPoint& offset, const CCSize& originalSize) {
    // Pixel values are stored as given and the point forms are derived from them. The file name is
    // left as it was.
    setTexture(texture);
    const float f = contentScale();
    m_obRectInPixels = rect;
    m_obRect = toPoints(rect, f);
    m_obOffsetInPixels = offset;
    m_obOffset = toPoints(offset, f);
    m_obOriginalSizeInPixels = originalSize;
    m_obOriginalSize = toPoints(originalSize, f);
    m_bRotated = rotated;
    return true;
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize) {
    // The texture is cleared and the name set before delegating, because the long initWithTexture
    // only sets the texture (to null here) and never touches the name. A null name becomes empty,
    // which getTexture treats as no file.
    m_pobTexture = nullptr;
    m_strTextureFilename = filename ? filename : "";
    initWithTexture(nullptr, rect, rotated, offset, originalSize);
    return true;
}

CCTexture2D* CCSpriteFrame::getTexture() {
    // A set texture takes precedence over the file name. The file name is looked up in the texture
    // cache on each call, and the result is not stored.
    if (m_pobTexture)
        return m_pobTexture;
    if (!m_strTextureFilename.empty())
        return CCTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    return nullptr;
}

void CCSpriteFrame::setTexture(CCTexture2D* texture) { m_pobTexture = texture; }

void CCSpriteFrame::setRect(const CCRect& rect) {
    m_obRect = rect;
    m_obRectInPixels = scaled(rect, contentScale());
}

void CCSpriteFrame::setRectInPixels(const CCRect& rectInPixels) {
    m_obRectInPixels = rectInPixels;
    m_obRect = toPoints(rectInPixels, contentScale());
}

void CCSpriteFrame::setOffset(const CCPoint& offset) {
    m_obOffset = offset;
    m_obOffsetInPixels = scaled(offset, contentScale());
}

void CCSpriteFrame::setOffsetInPixels(const CCPoint& offsetInPixels) {
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = toPoints(offsetInPixels, contentScale());
}

// Unlike the rect and offset setters, the two original-size setters each write only their own form.
void CCSpriteFrame::setOriginalSize(const CCSize& size) { m_obOriginalSize = size; }

void CCSpriteFrame::setOriginalSizeInPixels(const CCSize& sizeInPixels) {
    m_obOriginalSizeInPixels = sizeInPixels;
}

CCObject* CCSpriteFrame::copyWithZone(CCZone*) {
    CCSpriteFrame* copy = new CCSpriteFrame();
    // Copies from the pixel values, so the copy's point values are recomputed with the current
    // scale. A point-only original size set through setOriginalSize is therefore not carried over.
    copy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated,
                                  m_obOffsetInPixels, m_obOriginalSizeInPixels);
    // Done after init because initWithTextureFilename leaves the texture null. This gives the copy
    // the same texture as well as the same name.
    copy->setTexture(m_pobTexture);
    return copy;
}

}  // namespace tessera
