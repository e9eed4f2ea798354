/*
 * Keeps a CPU array of quads and a running total, and edits them in place with memmove so quad
 * order is kept. Capacity lives in the CCQuadBuffer, while m_uTotalQuads counts the quads in use
 * from index 0. Every edit that changes quad bytes sets m_bDirty. The next drawNumberOfQuads then
 * uploads the quads from 0 up to the end of its range before drawing. Resizing and initialising
 * also set the dirty flag, so a draw after them always uploads first.
 */
#include "engine/render/CCTextureAtlas.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

namespace {
// Turns quad counts into byte counts for memmove, memcpy and memset; at 96 bytes a quad, moving 3
// quads copies 288 bytes.
const size_t kQuadBytes = sizeof(ccV3F_C4B_T2F_Quad);
}  // namespace

CCTextureAtlas::CCTextureAtlas() : m_quads(3), m_bDirty(false), m_uTotalQuads(0) {}

CCTextureAtlas::~CCTextureAtlas() = default;

CCTextureAtlas* CCTextureAtlas::create(const char* file, unsigned int capacity) {
    return ccCreate<CCTextureAtlas>(
        [&](CCTextureAtlas* atlas) { return atlas->initWithFile(file, capacity); });
}

CCTextureAtlas* CCTextureAtlas::createWithTexture(CCTexture2D* texture, unsigned int capacity) {
    return ccCreate<CCTextureAtlas>(
        [&](CCTextureAtlas* atlas) { return atlas->initWithTexture(texture, capacity); });
}

bool CCTextureAtlas::initWithFile(const char* file, unsigned int capacity) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture) {
        CCLog("CCTextureAtlas: cannot load the texture \"%s\"", file ? file : "(null)");
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
    if (!texture) {
        CCLog("CCTextureAtlas: refused a null texture");
        return false;
    }
    // Quads past this limit would need vertex indices that do not fit in 16 bits.
    if (capacity > kMaxQuads) {
        CCLog("CCTextureAtlas: refused a capacity of %u quads (at most %u fit 16-bit indices)", capacity,
              kMaxQuads);
        return false;
    }
    // A second init on the same atlas starts from an empty total.
    m_uTotalQuads = 0;
    setTexture(texture);
    // On failure the texture set just above is dropped again, so a failed atlas holds no texture.
    if (!m_quads.allocate(capacity)) {
        CCLog("CCTextureAtlas: out of memory for %u quads", capacity);
        m_pTexture = nullptr;
        return false;
    }
    m_quads.setupGL();
    // The new array has never been uploaded, so the first draw must upload it.
    m_bDirty = true;
    return true;
}

CCTexture2D* CCTextureAtlas::getTexture() { return m_pTexture; }
void CCTextureAtlas::setTexture(CCTexture2D* texture) { m_pTexture = texture; }

ccV3F_C4B_T2F_Quad* CCTextureAtlas::getQuads() {
    m_bDirty = true;
    return m_quads.quads();
}

void CCTextureAtlas::setQuads(ccV3F_C4B_T2F_Quad* quads) { m_quads.setQuads(quads); }

void CCTextureAtlas::updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index) {
    ccV3F_C4B_T2F_Quad* quads = m_quads.quads();
    if (index >= m_quads.capacity() || !quads) {
        CCLog("CCTextureAtlas: refused a quad at index %u (capacity %u)", index, m_quads.capacity());
        return;
    }
    // The total grows to cover the index: with 5 quads, an update at index 8 makes the total 9,
    // and quads 5 to 7 keep whatever bytes the array held.
    if (index + 1 > m_uTotalQuads)
        m_uTotalQuads = index + 1;
    quads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index) {
    ccV3F_C4B_T2F_Quad* quads = m_quads.quads();
    // An index equal to the total appends. A full atlas refuses even an append, because the shift
    // needs one free slot past the total.
    if (index > m_uTotalQuads || m_uTotalQuads >= m_quads.capacity() || !quads) {
        CCLog("CCTextureAtlas: refused to insert a quad at index %u (%u quads of %u)", index, m_uTotalQuads,
              m_quads.capacity());
        return;
    }
    ++m_uTotalQuads;
    // Quads from the index to the old end shift up one. With 4 quads, an insert at 1 makes the
    // total 5 and moves 3 quads from 1-3 to 2-4.
    unsigned int remaining = m_uTotalQuads - 1 - index;
    if (remaining > 0)
        memmove(&quads[index + 1], &quads[index], kQuadBytes * remaining);
    quads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex) {
    if (oldIndex == newIndex)
        return;
    ccV3F_C4B_T2F_Quad* quads = m_quads.quads();
    // Saved before the memmove overwrites its slot.
    ccV3F_C4B_T2F_Quad moving = quads[oldIndex];
    // From 5 to 2, quads 2-4 shift to 3-5 and the saved quad lands at 2. From 2 to 5, quads 3-5
    // shift to 2-4. The total is unchanged either way.
    if (newIndex < oldIndex)
        memmove(&quads[newIndex + 1], &quads[newIndex], kQuadBytes * (oldIndex - newIndex));
    else
        memmove(&quads[oldIndex], &quads[oldIndex + 1], kQuadBytes * (newIndex - oldIndex));
    quads[newIndex] = moving;
    m_bDirty = true;
}

void CCTextureAtlas::removeQuadAtIndex(unsigned int index) { removeQuadsAtIndex(index, 1); }

void CCTextureAtlas::removeQuadsAtIndex(unsigned int index, unsigned int amount) {
    ccV3F_C4B_T2F_Quad* quads = m_quads.quads();
    // Comparing against total - index rather than index + amount cannot wrap, since the first test
    // keeps index at most the total. With 10 quads at index 7, 3 are removed but 4 are refused.
    if (index > m_uTotalQuads || amount > m_uTotalQuads - index) {
        CCLog("CCTextureAtlas: refused to remove %u quads at index %u (%u quads)", amount, index,
              m_uTotalQuads);
        return;
    }
    // Only the quads behind the removed block move down; removing the tail moves nothing.
    unsigned int after = m_uTotalQuads - index - amount;
    m_uTotalQuads -= amount;
    if (after > 0)
        memmove(&quads[index], &quads[index + amount], kQuadBytes * after);
    m_bDirty = true;
}

void CCTextureAtlas::removeAllQuads() { m_uTotalQuads = 0; }

bool CCTextureAtlas::resizeCapacity(unsigned int capacity) {
    // The same capacity returns early and leaves the buffer and the dirty flag alone.
    if (capacity == m_quads.capacity())
        return true;
    if (capacity > kMaxQuads) {
        CCLog("CCTextureAtlas: refused a capacity of %u quads (at most %u fit 16-bit indices)", capacity,
              kMaxQuads);
        return false;
    }
    // Shrinking keeps the first quads: with 100 quads resized to 40, the total becomes 40.
    if (m_uTotalQuads > capacity)
        m_uTotalQuads = capacity;
    if (!m_quads.resize(capacity)) {
        CCLog("CCTextureAtlas: out of memory resizing to %u quads", capacity);
        m_uTotalQuads = 0;
        return false;
    }
    // The buffer has changed size, so its GL side is refilled and the next draw uploads everything
    // again.
    m_quads.refillGL();
    m_bDirty = true;
    return true;
}

void CCTextureAtlas::increaseTotalQuadsWith(unsigned int amount) { m_uTotalQuads += amount; }

void CCTextureAtlas::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex) {
    // An atlas resized to nothing has no quad array at all: an empty range must not reach memmove with it.
    if (oldIndex == newIndex || amount == 0)
        return;
    ccV3F_C4B_T2F_Quad* quads = m_quads.quads();
    size_t blockBytes = amount * kQuadBytes;
    // Not zeroed: the block is copied in whole just below.
    std::unique_ptr<ccV3F_C4B_T2F_Quad[]> block(new (std::nothrow) ccV3F_C4B_T2F_Quad[amount]);
    // The nothrow allocation gives null instead of throwing; the move is then abandoned with the
    // array untouched.
    if (!block) {
        CCLog("CCTextureAtlas: out of memory moving %u quads", amount);
        return;
    }
    memcpy(block.get(), &quads[oldIndex], blockBytes);
    // Block at 6 of 2 to 2: quads 2-5 shift to 4-7 and the block lands at 2-3. Block at 2 of 2 to
    // 5: quads 4-6 shift to 2-4 and the block lands at 5-6.
    if (newIndex < oldIndex)
        memmove(&quads[newIndex + amount], &quads[newIndex], (oldIndex - newIndex) * kQuadBytes);
    else
        memmove(&quads[oldIndex], &quads[oldIndex + amount], (newIndex - oldIndex) * kQuadBytes);
    memcpy(&quads[newIndex], block.get(), blockBytes);
    m_bDirty = true;
}

void CCTextureAtlas::moveQuadsFromIndex(unsigned int index, unsigned int newIndex) {
    if (index == newIndex || index >= m_uTotalQuads)
        return;
    ccV3F_C4B_T2F_Quad* quads = m_quads.quads();
    // memmove copes with the overlap when the two ranges share quads.
    memmove(&quads[newIndex], &quads[index], (m_uTotalQuads - index) * kQuadBytes);
}

void CCTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount) {
    if (amount == 0)
        return;
    ccV3F_C4B_T2F_Quad* quads = m_quads.quads();
    // Zeroed quads stay within the total's count; this changes neither the total nor the dirty
    // flag.
    memset(&quads[index], 0, amount * kQuadBytes);
}

void CCTextureAtlas::drawQuads() { drawNumberOfQuads(m_uTotalQuads, 0); }

void CCTextureAtlas::drawNumberOfQuads(unsigned int n) { drawNumberOfQuads(n, 0); }

void CCTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start) {
    if (n == 0)
        return;
    // Texture name 0 is bound when the atlas has no texture.
    ccGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);
    if (m_bDirty) {
        // The upload covers quads 0 to start + n, so drawing 10 from 5 uploads 15 quads. Then
        // dirty is cleared, so later draws reuse the buffer.
        m_quads.upload(start + n);
        m_bDirty = false;
    }
    m_quads.draw(n, start);
}

}  // namespace tessera
