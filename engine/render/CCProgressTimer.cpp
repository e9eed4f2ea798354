/*
 * Builds the vertex list that shows a percentage of a sprite, and draws it. setSprite, setType and
 * the direction setters empty m_vertexData. setPercentage with a new value calls updateProgress,
 * which rebuilds the list through updateRadial or updateBar. Both map points of the sprite's unit
 * square through vertexFromAlphaPoint and textureCoordFromAlphaPoint, interpolating between the
 * bottom-left and top-right corners of the sprite's quad. updateColor then copies one sprite
 * colour onto every vertex. draw issues a triangle fan (radial) or one or two strips (bar) from
 * the stored list, and does nothing while it is empty.
 */
#include "engine/render/CCProgressTimer.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/CCDirector.h"
#include "engine/base/CCPointExtension.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

namespace {

// Two bits per corner, read from the top: forward the corners run clockwise from the top-right.
const char kProgressTextureCoordsCount = 4;
const unsigned char kProgressTextureCoords = 0x4b;

}  // namespace

CCProgressTimer::CCProgressTimer()
    : m_eType(kCCProgressTimerTypeRadial), m_fPercentage(0.0f), m_pSprite(nullptr), m_tMidpoint(0, 0),
      m_tBarChangeRate(0, 0), m_bReverseDirection(false) {}

CCProgressTimer::~CCProgressTimer() { freeVertexData(); }

// initWithSprite as shown returns true, so create returns a timer for any sprite, null included.
CCProgressTimer* CCProgressTimer::create(CCSprite* sp) {
    auto* timer = new CCProgressTimer();
    if (timer->initWithSprite(sp)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

bool CCProgressTimer::initWithSprite(CCSprite* sp) {
    // The percentage is reset before the old geometry is freed, so anything that reset builds for
    // a previous sprite is dropped. The timer draws nothing until the percentage changes.
    setPercentage(0.0f);
    freeVertexData();
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_eType = kCCProgressTimerTypeRadial;
    m_bReverseDirection = false;
    setMidpoint(CCPoint(0.5f, 0.5f));
    setBarChangeRate(CCPoint(1, 1));
    setSprite(sp);
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

void CCProgressTimer::freeVertexData() {
    m_vertexData.clear();
    m_vertexData.shrink_to_fit();
}

// The comparison uses the unclamped value: with 100 stored, setting 150 clamps back to 100 but
// still rebuilds.
void CCProgressTimer::setPercentage(float percentage) {
    if (m_fPercentage != percentage) {
        m_fPercentage = clampf(percentage, 0, 100);
        updateProgress();
    }
}

void CCProgressTimer::setSprite(CCSprite* sprite) {
    // A sprite that refusesPart rejects leaves the current sprite, size and geometry in place.
    if (m_pSprite == sprite || refusesPart(sprite, "CCProgressTimer::setSprite"))
        return;
    m_pSprite = sprite;
    setContentSize(m_pSprite ? m_pSprite->getContentSize() : CCSizeZero);
    freeVertexData();
}

void CCProgressTimer::setType(CCProgressTimerType type) {
    if (type == m_eType)
        return;
    freeVertexData();
    m_eType = type;
}

void CCProgressTimer::setReverseProgress(bool reverse) {
    if (m_bReverseDirection == reverse)
        return;
    m_bReverseDirection = reverse;
    freeVertexData();
}

void CCProgressTimer::setReverseDirection(bool value) {
    if (m_bReverseDirection == value)
        return;
    m_bReverseDirection = value;
    freeVertexData();
}

void CCProgressTimer::setAnchorPoint(const CCPoint& anchorPoint) { CCNode::setAnchorPoint(anchorPoint); }

CCPoint CCProgressTimer::getMidpoint() { return m_tMidpoint; }

void CCProgressTimer::setMidpoint(CCPoint point) {
    m_tMidpoint = ccpClamp(point, CCPointZero, CCPoint(1, 1));
}

void CCProgressTimer::setOpacityModifyRGB(bool) {}
bool CCProgressTimer::isOpacityModifyRGB() { return false; }

// Interpolates between the texture coordinates of the quad's bottom-left and top-right corners.
// For example, alpha x 0.5 with u running from 0.2 to 0.6 gives u 0.4.
ccTex2F CCProgressTimer::textureCoordFromAlphaPoint(CCPoint alpha) {
    ccTex2F ret{0.0f, 0.0f};
    if (!m_pSprite)
        return ret;
    ccV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    CCPoint min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    CCPoint max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rotated frame stores the image turned in the texture: its axes are exchanged.
    if (m_pSprite->isTextureRectRotated()) {
        float t = alpha.x;
        alpha.x = alpha.y;
        alpha.y = t;
    }
    return ccTex2F{min.x * (1.f - alpha.x) + max.x * alpha.x, min.y * (1.f - alpha.y) + max.y * alpha.y};
}

// Same interpolation in vertex space: bottom-left (0, 0), top-right (100, 40) and alpha (0.5, 0.5)
// give (50, 20). Only the texture side exchanges axes for a rotated frame.
ccVertex2F CCProgressTimer::vertexFromAlphaPoint(CCPoint alpha) {
    ccVertex2F ret{0.0f, 0.0f};
    if (!m_pSprite)
        return ret;
    ccV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    CCPoint min(quad.bl.vertices.x, quad.bl.vertices.y);
    CCPoint max(quad.tr.vertices.x, quad.tr.vertices.y);
    ret.x = min.x * (1.f - alpha.x) + max.x * alpha.x;
    ret.y = min.y * (1.f - alpha.y) + max.y * alpha.y;
    return ret;
}

// The top-left corner's colour stands for the whole sprite. Vertices keep it until the next
// rebuild.
void CCProgressTimer::updateColor() {
    if (!m_pSprite)
        return;
    ccColor4B sc = m_pSprite->getQuad().tl.colors;
    for (ccV2F_C4B_T2F& vertex : m_vertexData)
        vertex.colors = sc;
}

// A type other than these two leaves the stored geometry as it is.
void CCProgressTimer::updateProgress() {
    switch (m_eType) {
    case kCCProgressTimerTypeRadial:
        updateRadial();
        break;
    case kCCProgressTimerTypeBar:
        updateBar();
        break;
    default:
        break;
    }
}

// Index 0 to 3 picks a corner of the unit square from two bits of kProgressTextureCoords. Forward,
// y is bit 2*index and x is the bit above it. Reversed, the bits are read from the high end: x is
// bit 7 - 2*index and y is the bit below it. Index 4 or more gives (0, 0).
CCPoint CCProgressTimer::boundaryTexCoord(char index) {
    if (index < kProgressTextureCoordsCount) {
        if (m_bReverseDirection) {
            return CCPoint(static_cast<float>((kProgressTextureCoords >> (7 - (index << 1))) & 1),
                           static_cast<float>((kProgressTextureCoords >> (7 - ((index << 1) + 1))) & 1));
        }
        return CCPoint(static_cast<float>((kProgressTextureCoords >> ((index << 1) + 1)) & 1),
                       static_cast<float>((kProgressTextureCoords >> (index << 1)) & 1));
    }
    return CCPointZero;
}

// Builds a triangle fan: the midpoint as centre, the point of the top edge above it, each corner
// the sweep has passed, and last the point where the ray at the current angle leaves the unit
// square.
void CCProgressTimer::updateRadial() {
    if (!m_pSprite)
        return;
    const float alpha = m_fPercentage / 100.f;
    // At 25% the angle is 1.5π forward and 0.5π reversed.
    const float angle = 2.f * static_cast<float>(M_PI) * (m_bReverseDirection ? alpha : 1.0f - alpha);
    const CCPoint topMid(m_tMidpoint.x, 1.f);
    const CCPoint percentagePt = ccpRotateByAngle(topMid, m_tMidpoint, angle);

    int index = 0;
    CCPoint hit = CCPointZero;
    // The ends need no intersection. At 0% the fan has 3 vertices, all on the line to topMid. At
    // 100% index 4 passes every corner and the fan closes back at topMid with 7 vertices.
    if (alpha == 0.f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.f) {
        hit = topMid;
        index = 4;
    } else {
        // Five edges, each from corner i to corner i - 1 (mod 4). Edges 0 and 4 are the two halves
        // of the top edge. The hit kept is the nearest one ahead of the midpoint: the smallest
        // non-negative t along the ray.
        float min_t = FLT_MAX;
        for (int i = 0; i <= kProgressTextureCoordsCount; ++i) {
            const int pIndex = (i + (kProgressTextureCoordsCount - 1)) % kProgressTextureCoordsCount;
            CCPoint edgePtA = boundaryTexCoord(static_cast<char>(i % kProgressTextureCoordsCount));
            CCPoint edgePtB = boundaryTexCoord(static_cast<char>(pIndex));
            // The top edge is split at topMid: the sweep starts and ends there.
            if (i == 0) {
                edgePtB = ccpLerp(edgePtA, edgePtB, 1 - m_tMidpoint.x);
            } else if (i == 4) {
                edgePtA = ccpLerp(edgePtA, edgePtB, 1 - m_tMidpoint.x);
            }
            float s = 0, t = 0;
            if (ccpLineIntersect(edgePtA, edgePtB, m_tMidpoint, percentagePt, &s, &t)) {
                // On a top half, a crossing outside 0 to 1 along the edge lies on the other half,
                // so it is skipped.
                if ((i == 0 || i == 4) && !(0.f <= s && s <= 1.f))
                    continue;
                if (t >= 0.f && t < min_t) {
                    min_t = t;
                    index = i;
                }
            }
        }
        // Walks t of the way from the midpoint towards percentagePt.
        hit = ccpAdd(m_tMidpoint, ccpMult(ccpSub(percentagePt, m_tMidpoint), min_t));
    }

    // The centre, topMid, index corners and the hit: two corners passed gives 5 vertices.
    const size_t count = static_cast<size_t>(index) + 3;
    if (count != m_vertexData.size())
        m_vertexData.assign(count, ccV2F_C4B_T2F{});
    ccV2F_C4B_T2F* const v = m_vertexData.data();
    // Every vertex is written, not only the last: the midpoint may have moved since the array was filled.
    v[0].texCoords = textureCoordFromAlphaPoint(m_tMidpoint);
    v[0].vertices = vertexFromAlphaPoint(m_tMidpoint);
    v[1].texCoords = textureCoordFromAlphaPoint(topMid);
    v[1].vertices = vertexFromAlphaPoint(topMid);
    for (int i = 0; i < index; ++i) {
        CCPoint alphaPoint = boundaryTexCoord(static_cast<char>(i));
        v[i + 2].texCoords = textureCoordFromAlphaPoint(alphaPoint);
        v[i + 2].vertices = vertexFromAlphaPoint(alphaPoint);
    }
    // Only colours are written here, so the last vertex's position and texture coordinates can
    // still follow.
    updateColor();
    v[count - 1].texCoords = textureCoordFromAlphaPoint(hit);
    v[count - 1].vertices = vertexFromAlphaPoint(hit);
}

void CCProgressTimer::updateBar() {
    if (!m_pSprite)
        return;
    const float alpha = m_fPercentage / 100.0f;
    // Half the band's extent on each axis: rate 1 follows the percentage, rate 0 keeps the full
    // width. With rate (1, 0) at 40% the offset is (0.2, 0.5).
    CCPoint alphaOffset = ccpMult(CCPoint(1.0f * (1.0f - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                                          1.0f * (1.0f - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y),
                                  0.5f);
    CCPoint min = ccpSub(m_tMidpoint, alphaOffset);
    CCPoint max = ccpAdd(m_tMidpoint, alphaOffset);

    // A band that spills over an edge is slid back inside, keeping its width. Midpoint (0, 0.5)
    // with offset 0.2 gives min.x -0.2, which becomes 0 to 0.4.
    if (min.x < 0.f) {
        max.x += -min.x;
        min.x = 0.f;
    }
    if (max.x > 1.f) {
        min.x -= max.x - 1.f;
        max.x = 1.f;
    }
    if (min.y < 0.f) {
        max.y += -min.y;
        min.y = 0.f;
    }
    if (max.y > 1.f) {
        min.y -= max.y - 1.f;
        max.y = 1.f;
    }

    auto set = [this](int i, CCPoint p) {
        m_vertexData[i].texCoords = textureCoordFromAlphaPoint(p);
        m_vertexData[i].vertices = vertexFromAlphaPoint(p);
    };
    // The strip's size follows the direction: four corners, or two quads of four around the moving edge.
    if (!m_bReverseDirection) {
        if (m_vertexData.size() != 4)
            m_vertexData.assign(4, ccV2F_C4B_T2F{});
        set(0, CCPoint(min.x, max.y));
        set(1, CCPoint(min.x, min.y));
        set(2, CCPoint(max.x, max.y));
        set(3, CCPoint(max.x, min.y));
    } else {
        // Vertices 0, 1, 6 and 7 sit on the square's left and right edges, so they are written
        // only when the list is remade. Vertices 2 to 5 follow the band, and the two strips cover
        // what lies left and right of it.
        if (m_vertexData.size() != 8) {
            m_vertexData.assign(8, ccV2F_C4B_T2F{});
            set(0, CCPoint(0, 1));
            set(1, CCPoint(0, 0));
            set(6, CCPoint(1, 1));
            set(7, CCPoint(1, 0));
        }
        set(2, CCPoint(min.x, max.y));
        set(3, CCPoint(min.x, min.y));
        set(4, CCPoint(max.x, max.y));
        set(5, CCPoint(max.x, min.y));
    }
    updateColor();
}

// Needs built geometry, a sprite and a shader program. Otherwise the frame shows nothing for this
// timer.
void CCProgressTimer::draw() {
    if (m_vertexData.empty() || !m_pSprite)
        return;
    CCGLProgram* program = getShaderProgram();
    if (!program)
        return;
    CCTexture2D* texture = m_pSprite->getTexture();
    ccDrawSetup(program)
        .node(this, m_eGLServerState)
        .blend(m_pSprite->getBlendFunc())
        .texture(texture ? texture->getName() : 0)
        .attributes(kCCVertexAttribFlag_PosColorTex)
        .apply();

    const GLsizei stride = sizeof(ccV2F_C4B_T2F);
    const ccV2F_C4B_T2F* vertexData = m_vertexData.data();
    const GLsizei vertexCount = static_cast<GLsizei>(m_vertexData.size());
    // Client-side pointers into m_vertexData with a stride of one vertex. The list must not change
    // between these calls and the draws.
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                                        &vertexData[0].vertices);
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                                        &vertexData[0].texCoords);
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                        &vertexData[0].colors);

    if (m_eType == kCCProgressTimerTypeRadial) {
        ccDrawArrays(GL_TRIANGLE_FAN, 0, vertexCount);
    } else if (m_eType == kCCProgressTimerTypeBar) {
        if (!m_bReverseDirection) {
            ccDrawArrays(GL_TRIANGLE_STRIP, 0, vertexCount);
        } else {
            // The reversed bar holds 8 vertices: the left strip is vertices 0 to 3 and the right
            // strip 4 to 7.
            ccDrawArrays(GL_TRIANGLE_STRIP, 0, vertexCount / 2);
            ccDrawArrays(GL_TRIANGLE_STRIP, 4, vertexCount / 2);
        }
    }
}

// The sprite is reported even though it is drawn only through this timer's geometry.
void CCProgressTimer::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_pSprite)
        kept.push_back(m_pSprite);
}

}  // namespace tessera
