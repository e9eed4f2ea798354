#pragma once

#include <GLES2/gl2.h>

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/ccTypes.h"
#include "engine/render/CCQuadBuffer.h"

namespace tessera {

class CCTexture2D;

// A growable array of textured quads sharing one texture, mirrored in a GL vertex buffer with a fixed index
// buffer (and a vertex-array object where the driver offers one) and drawn with one call. Quad corners are
// top-left, bottom-left, top-right, bottom-right; 96 bytes a quad. Indices are 16-bit, so at most
// kMaxQuads quads are addressable. Needs a current GL context; main thread only.
//
// Callers keep indices below the capacity and the total within it; script-reachable callers check first. The
// writes that would land past the quads (an insert beyond the total or into a full atlas, an update past the
// capacity, a removal past the total) are refused with a log line, so an owner whose atlas was changed
// behind its back cannot write outside it.
//
// A node that keeps its quads in an atlas at indices it tracks (a sprite batch node, a map layer) is the
// atlas's owner: no second node takes the atlas while the owner lives.
class CCTextureAtlas : public CCObject {
public:
    // 65536 vertices / 4 per quad.
    static constexpr unsigned int kMaxQuads = 16384;

    CCTextureAtlas();
    ~CCTextureAtlas() override;

    // Autoreleased; null when the texture is missing or the arrays cannot be made.
    static CCTextureAtlas* create(const char* file, unsigned int capacity);
    static CCTextureAtlas* createWithTexture(CCTexture2D* texture, unsigned int capacity);
    // The texture through the shared texture cache.
    bool initWithFile(const char* file, unsigned int capacity);
    // The texture is retained. False (with a log line) for a null texture or a capacity above kMaxQuads.
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);

    // Total becomes at least index + 1.
    void updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    // Later quads move up one place.
    void insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    // Moves one quad; the quads between shift to close the gap.
    void insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex);
    void removeQuadAtIndex(unsigned int index);
    void removeQuadsAtIndex(unsigned int index, unsigned int amount);
    // Leaves the dirty flag as it is.
    void removeAllQuads();
    // False (and an empty atlas) when memory runs out; false with a log line above kMaxQuads, atlas
    // unchanged.
    bool resizeCapacity(unsigned int capacity);
    void increaseTotalQuadsWith(unsigned int amount);
    // The block of `amount` quads at oldIndex ends up at newIndex.
    void moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex);
    // Copies the quads from index to the end so they start at newIndex; total and dirty unchanged.
    void moveQuadsFromIndex(unsigned int index, unsigned int newIndex);
    void fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount);

    // One draw call of `n` quads starting at `start`; uploads the quads first when dirty. n = 0 draws
    // nothing.
    void drawNumberOfQuads(unsigned int n, unsigned int start);
    void drawNumberOfQuads(unsigned int n);
    void drawQuads();

    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }
    // 0 when the driver has no vertex-array objects (the buffers are then bound at each draw).
    GLuint getVAO() const { return m_quads.vao(); }

    virtual unsigned int getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned int getCapacity() { return m_quads.capacity(); }
    virtual CCTexture2D* getTexture();
    // Retains the new texture, releases the old.
    virtual void setTexture(CCTexture2D* texture);
    // Marks the atlas dirty: the caller may change quads through the pointer.
    virtual ccV3F_C4B_T2F_Quad* getQuads();
    // The atlas takes the malloc'ed array as its own (dirty unchanged).
    virtual void setQuads(ccV3F_C4B_T2F_Quad* quads);

    CCObject* getOwner() const { return m_pOwner; }
    void setOwner(CCObject* owner) { m_pOwner = owner; }

private:
    CCQuadBuffer m_quads;
    bool m_bDirty;
    unsigned int m_uTotalQuads;
    CCRefPtr<CCTexture2D> m_pTexture;
    CCWeakPtr<CCObject> m_pOwner;
};

}  // namespace tessera
