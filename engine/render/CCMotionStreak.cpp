/*
 * Draws a fading trail behind a moving point as one textured triangle strip. setPosition only
 * records the point the trail should follow. Each scheduled update ages the stored samples, drops
 * the expired ones while keeping the rest in order, appends the recorded point when it has moved
 * far enough, and refreshes vertices, colours and texture coordinates. draw then hands those
 * arrays to GL unchanged, two vertices per sample. All the per-sample arrays are sized once in
 * initWithFade and share one index.
 */
#include "engine/render/CCMotionStreak.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccVertex.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

namespace {

// One sample per frame at 60 frames a second for a whole day is far beyond any trail; a longer fade would
// only ask for absurd allocations.
const float kMaxFadeSeconds = 86400.0f;

}  // namespace

// The blend defaults to straight alpha; initWithFade sets it again.
CCMotionStreak::CCMotionStreak()
    : m_bFastMode(false), m_bStartingPositionInitialized(false),
      m_pTexture(nullptr), m_tBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, m_tPositionR(),
      m_fStroke(0.0f), m_fFadeDelta(0.0f), m_fMinSeg(0.0f), m_uNuPoints(0), m_uPreviousNuPoints(0) {}

CCMotionStreak::~CCMotionStreak() = default;

// Each sample has one state float, one position, two vertices, two texture coordinates and eight
// colour bytes (two RGBA quadruples). All five arrays are allocated before any is adopted, so a
// failure returns false and leaves the previous arrays and capacity as they were. A nothrow new
// yields null instead of throwing.
bool CCMotionStreak::Samples::allocate(unsigned int count) {
    const size_t n = count;
    std::unique_ptr<float[]> newState(new (std::nothrow) float[n]());
    std::unique_ptr<CCPoint[]> newPositions(new (std::nothrow) CCPoint[n]);
    std::unique_ptr<ccVertex2F[]> newVertices(new (std::nothrow) ccVertex2F[n * 2]());
    std::unique_ptr<ccTex2F[]> newTexCoords(new (std::nothrow) ccTex2F[n * 2]());
    std::unique_ptr<unsigned char[]> newColors(new (std::nothrow) unsigned char[n * 8]());
    if (!newState || !newPositions || !newVertices || !newTexCoords || !newColors)
        return false;
    state = std::move(newState);
    positions = std::move(newPositions);
    vertices = std::move(newVertices);
    texCoords = std::move(newTexCoords);
    colors = std::move(newColors);
    capacity = count;
    return true;
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                       const char* imagePath) {
    auto* streak = new CCMotionStreak();
    if (streak->initWithFade(fade, minSeg, stroke, color, imagePath)) {
        streak->autorelease();
        return streak;
    }
    delete streak;
    return nullptr;
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                       CCTexture2D* texture) {
    auto* streak = new CCMotionStreak();
    if (streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        streak->autorelease();
        return streak;
    }
    delete streak;
    return nullptr;
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  const char* imagePath) {
    CCTexture2D* texture = imagePath ? CCTextureCache::sharedTextureCache()->addImage(imagePath) : nullptr;
    return initWithFade(fade, minSeg, stroke, color, texture);
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  CCTexture2D* texture) {
    // The negated comparison also rejects NaN; a zero or negative fade would make the fade rate
    // below infinite or negative.
    if (!(fade > 0.0f) || fade > kMaxFadeSeconds) {
        CCLog("Motion streak: fade time %g s is not between 0 and %g s", static_cast<double>(fade),
              static_cast<double>(kMaxFadeSeconds));
        return false;
    }
    // The base setPosition is called because this class's own setPosition only records the trail's
    // target. With the node held at the origin and its anchor ignored, sample positions serve as
    // vertex coordinates unchanged.
    CCNode::setPosition(CCPointZero);
    setAnchorPoint(CCPointZero);
    ignoreAnchorPointForPosition(true);
    m_bStartingPositionInitialized = false;
    m_tPositionR = CCPointZero;
    m_bFastMode = true;
    // The threshold is squared once here because update compares squared distances: stroke 10 with
    // minSeg -1 gives 2 points, stored as 4.
    m_fMinSeg = (minSeg == -1.0f) ? stroke / 5.0f : minSeg;
    m_fMinSeg *= m_fMinSeg;

    m_fStroke = stroke;
    // A sample's state runs from 1 down to 0 over the fade. A 0.5 s fade gives a rate of 2 per
    // second, so at 60 frames a second a sample loses 1/30 each frame.
    m_fFadeDelta = 1.0f / fade;
    m_uNuPoints = 0;
    m_uPreviousNuPoints = 0;
    // This leaves room for one sample per sixtieth of a second of fade, plus two: 0.5 s gives 32.
    // The float is truncated toward zero before the 2 is added.
    const unsigned int maxPoints = static_cast<unsigned int>(static_cast<int>(fade * 60.0f) + 2);
    if (!m_samples.allocate(maxPoints)) {
        CCLog("Motion streak: out of memory for %u samples", maxPoints);
        return false;
    }

    m_tBlendFunc.src = GL_SRC_ALPHA;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void CCMotionStreak::setPosition(const CCPoint& position) {
    // Until the first call, update does nothing, so the trail never starts from an unset point.
    m_bStartingPositionInitialized = true;
    m_tPositionR = position;
}

// Only r, g, b are rewritten, on both vertices of each live sample, and the alphas keep their
// fade. Samples appended later take their colour from getDisplayedColor at append time.
void CCMotionStreak::tintWithColor(ccColor3B colors) {
    setColor(colors);
    unsigned char* colorBytes = m_samples.colors.get();
    for (unsigned int i = 0; i < m_uNuPoints * 2; ++i) {
        colorBytes[i * 4] = colors.r;
        colorBytes[i * 4 + 1] = colors.g;
        colorBytes[i * 4 + 2] = colors.b;
    }
}

// The arrays and their capacity are kept, and the next update starts a new trail from the recorded
// position.
void CCMotionStreak::reset() { m_uNuPoints = 0; }

CCTexture2D* CCMotionStreak::getTexture() { return m_pTexture; }

void CCMotionStreak::setTexture(CCTexture2D* texture) { m_pTexture = texture; }

void CCMotionStreak::setBlendFunc(ccBlendFunc blendFunc) { m_tBlendFunc = blendFunc; }
ccBlendFunc CCMotionStreak::getBlendFunc() { return m_tBlendFunc; }

// Opacity is fixed; the alpha of each vertex comes from its sample's remaining state instead.
unsigned char CCMotionStreak::getOpacity() { return 0; }
void CCMotionStreak::setOpacity(unsigned char) {}
void CCMotionStreak::setOpacityModifyRGB(bool) {}
bool CCMotionStreak::isOpacityModifyRGB() { return false; }

void CCMotionStreak::update(float delta) {
    if (!m_bStartingPositionInitialized)
        return;

    float* const state = m_samples.state.get();
    CCPoint* const positions = m_samples.positions.get();
    ccVertex2F* const vertices = m_samples.vertices.get();
    unsigned char* const colors = m_samples.colors.get();
    ccTex2F* const texCoords = m_samples.texCoords.get();

    // This turns seconds into state units, so a single subtraction ages every sample.
    delta *= m_fFadeDelta;
    unsigned int mov = 0;
    // The loop compacts in place: mov counts the expired samples seen so far, and each survivor
    // moves down by that many. States 0.01, 0.5 and 0.9 with a step of 0.02 leave 0.48 and 0.88 at
    // indices 0 and 1. Vertices move with their sample rather than being computed again.
    for (unsigned int i = 0; i < m_uNuPoints; ++i) {
        state[i] -= delta;
        if (state[i] <= 0) {
            ++mov;
            continue;
        }
        const unsigned int newIdx = i - mov;
        if (mov > 0) {
            state[newIdx] = state[i];
            positions[newIdx] = positions[i];
            vertices[newIdx * 2] = vertices[i * 2];
            vertices[newIdx * 2 + 1] = vertices[i * 2 + 1];
            // Only r, g, b move: the alpha is written from the state just below.
            std::memcpy(&colors[newIdx * 8], &colors[i * 8], 3);
            std::memcpy(&colors[newIdx * 8 + 4], &colors[i * 8 + 4], 3);
        }
        // A time scale run backwards or NaN, or an infinite fade rate over a frame of no time, leaves the
        // state past 1 or NaN.
        const unsigned char alpha = ccSaturatingCast<unsigned char>(state[newIdx] * 255.0f);
        colors[newIdx * 8 + 3] = alpha;
        colors[newIdx * 8 + 7] = alpha;
    }
    m_uNuPoints -= mov;

    bool appendNewPoint = true;
    // A full buffer skips appending this frame; expiry frees room on later frames.
    if (m_uNuPoints >= m_samples.capacity) {
        appendNewPoint = false;
    } else if (m_uNuPoints > 0) {
        // Squared distances avoid square roots. The check against the second-to-last sample uses
        // twice the squared minimum, which is about 1.41 times the minimum distance.
        bool a1 = ccpDistanceSQ(positions[m_uNuPoints - 1], m_tPositionR) < m_fMinSeg;
        bool a2 = m_uNuPoints == 1
                      ? false
                      : ccpDistanceSQ(positions[m_uNuPoints - 2], m_tPositionR) < m_fMinSeg * 2.0f;
        if (a1 || a2)
            appendNewPoint = false;
    }

    if (appendNewPoint) {
        positions[m_uNuPoints] = m_tPositionR;
        state[m_uNuPoints] = 1.0f;
        const unsigned int offset = m_uNuPoints * 8;
        const ccColor3B& c = getDisplayedColor();
        const unsigned char rgba[4] = {c.r, c.g, c.b, 255};
        std::memcpy(&colors[offset], rgba, 4);
        std::memcpy(&colors[offset + 4], rgba, 4);

        // Fast mode computes vertices only for what the new sample changes. With several samples
        // it computes only the new sample's pair, and with one existing sample it computes both
        // pairs. It computes none for the very first sample, which draw skips anyway.
        if (m_uNuPoints > 0 && m_bFastMode) {
            if (m_uNuPoints > 1)
                ccVertexLineToPolygon(positions, m_fStroke, vertices, m_uNuPoints, 1);
            else
                ccVertexLineToPolygon(positions, m_fStroke, vertices, 0, 2);
        }
        ++m_uNuPoints;
    }

    // Without fast mode the whole polygon is rebuilt from all the samples every frame.
    if (!m_bFastMode)
        ccVertexLineToPolygon(positions, m_fStroke, vertices, 0, m_uNuPoints);

    // Texture coordinates depend only on the count, so they are rebuilt only when it has changed.
    // Four samples give v of 0, 0.25, 0.5 and 0.75, with u of 0 and 1 on the two sides.
    if (m_uNuPoints && m_uPreviousNuPoints != m_uNuPoints) {
        const float texDelta = 1.0f / static_cast<float>(m_uNuPoints);
        for (unsigned int i = 0; i < m_uNuPoints; ++i) {
            texCoords[i * 2] = ccTex2F{0, texDelta * static_cast<float>(i)};
            texCoords[i * 2 + 1] = ccTex2F{1, texDelta * static_cast<float>(i)};
        }
        m_uPreviousNuPoints = m_uNuPoints;
    }
}

void CCMotionStreak::draw() {
    // Two samples, four vertices, are the fewest that cover one segment of the trail.
    if (m_uNuPoints <= 1)
        return;
    // Without a texture there is nothing to stretch along the strip.
    if (!m_pTexture)
        return;
    CCGLProgram* program = getShaderProgram();
    if (!program)
        return;
    ccDrawSetup(program)
        .node(this, m_eGLServerState)
        .blend(m_tBlendFunc)
        .texture(m_pTexture->getName())
        .attributes(kCCVertexAttribFlag_PosColorTex)
        .apply();

    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0,
                                        m_samples.vertices.get());
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0,
                                        m_samples.texCoords.get());
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0,
                                        m_samples.colors.get());
    // The strip takes two vertices per sample straight from the arrays update filled, with colours
    // read as normalised bytes.
    ccDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_uNuPoints * 2));
}

}  // namespace tessera
