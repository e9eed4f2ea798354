/*
 * Shared grid setup and drawing. initWithSize either makes a zero-filled power-of-two texture the
 * size of the window in pixels or takes a given texture. It then sets the cell step, attaches the
 * texture to a grabber and asks the subclass for its mesh. Each frame, beforeDraw saves the
 * director's projection, switches to a flat window projection and redirects drawing into the
 * texture. afterDraw restores both, applies the target's camera when dirty, binds the texture and
 * lets the subclass draw its mesh through blitMesh.
 */
#include "engine/grids/CCGridBase.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/CCCamera.h"
#include "engine/CCConfiguration.h"
#include "engine/base/CCLog.h"
#include "engine/CCNode.h"
#include "engine/base/ccUtils.h"
#include "engine/grids/CCGrabber.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

namespace {
// Rejects NaN, infinities, zero, negatives and fractions, so a size of 2.5 x 3 fails.
bool isWholeCount(float value) { return std::isfinite(value) && value >= 1.0f && std::floor(value) == value; }
}  // namespace

CCGridBase::CCGridBase()
    : m_bActive(false), m_nReuseGrid(0), m_bIsTextureFlipped(false),
      m_directorProjection(kCCDirectorProjection2D) {}

CCGridBase::~CCGridBase() = default;

bool CCGridBase::isValidGridSize(const CCSize& gridSize, bool tiled) {
    if (!isWholeCount(gridSize.width) || !isWholeCount(gridSize.height))
        return false;
    const double w = gridSize.width, h = gridSize.height;
    // A tiled 128 x 128 grid needs 65536 vertices and passes, while 129 x 128 does not. A plain
    // 255 x 255 grid needs 256 * 256 = 65536. The limit keeps the largest vertex number at 65535
    // for the unsigned short indices.
    const double vertices = tiled ? 4.0 * w * h : (w + 1.0) * (h + 1.0);
    return vertices <= 65536.0;
}

bool CCGridBase::initWithSize(const CCSize& gridSize) {
    const CCSize s = CCDirector::sharedDirector()->getWinSizeInPixels();
    // The window and the content scale come from scripts: the texture they ask for is held to the largest
    // the GL draws (a guess of 4096 before the driver's facts are gathered) before anything is converted,
    // allocated or uploaded.
    const int reported = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    const double maxSize = reported > 0 ? reported : 4096;
    // The bounds are checked on the floats first, so the casts to unsigned int never see a value
    // that does not fit. A 960 x 640 window asks for a 1024 x 1024 texture.
    const bool fits = s.width >= 1.0f && s.height >= 1.0f && s.width <= maxSize && s.height <= maxSize &&
                      ccNextPOT(static_cast<unsigned int>(s.width)) <= maxSize &&
                      ccNextPOT(static_cast<unsigned int>(s.height)) <= maxSize;
    if (!fits) {
        CCLog("Grid: a window of %g x %g pixels needs a texture beyond the largest of %.0f pixels a side",
              s.width, s.height, maxSize);
        return false;
    }
    const unsigned int potWide = ccNextPOT(static_cast<unsigned int>(s.width));
    const unsigned int potHigh = ccNextPOT(static_cast<unsigned int>(s.height));
    std::vector<unsigned char> zeros;
    try {
        // A 1024 x 1024 texture needs 4 MiB of zeros; a failed allocation becomes a false return
        // instead of an exception leaving the call.
        zeros.assign(static_cast<size_t>(potWide) * potHigh * 4, 0);
    } catch (const std::bad_alloc&) {
        CCLog("Grid: no memory for a %ux%u texture", potWide, potHigh);
        return false;
    }
    CCRefPtr<CCTexture2D> texture;
    texture.adopt(new CCTexture2D());
    if (!texture->initWithData(zeros.data(), kCCTexture2DPixelFormat_RGBA8888, potWide, potHigh, s)) {
        CCLog("Grid: cannot make a %ux%u texture", potWide, potHigh);
        return false;
    }
    return initWithSize(gridSize, texture, false);
}

bool CCGridBase::initWithSize(const CCSize& gridSize, CCTexture2D* texture, bool flipped) {
    if (!texture) {
        CCLog("Grid: no texture given");
        return false;
    }
    // A re-initialised grid starts inactive with no pending reuses.
    m_bActive = false;
    m_nReuseGrid = 0;
    m_sGridSize = gridSize;
    m_pTexture = texture;
    m_bIsTextureFlipped = flipped;
    const CCSize content = m_pTexture->getContentSize();
    // The step is one cell in points: content 480 points wide split into 4 columns gives 120.
    m_obStep.x = content.width / m_sGridSize.width;
    m_obStep.y = content.height / m_sGridSize.height;
    m_pGrabber.adopt(new CCGrabber());
    m_pGrabber->grab(m_pTexture);
    m_pShaderProgram = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    // This call reaches the subclass's version because the object is fully constructed by now; the
    // base version does nothing.
    calculateVertexPoints();
    return true;
}

void CCGridBase::setActive(bool active) {
    m_bActive = active;
    if (!active) {
        CCDirector* director = CCDirector::sharedDirector();
        // Re-applying the director's projection undoes the viewport and matrices that
        // set2DProjection put in place.
        director->setProjection(director->getProjection());
    }
}

void CCGridBase::set2DProjection() {
    const CCSize s = CCDirector::sharedDirector()->getWinSizeInPixels();
    ccGLFunctions().viewport(0, 0, static_cast<GLsizei>(s.width), static_cast<GLsizei>(s.height));
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, s.width, 0, s.height, -1, 1);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    ccSetProjectionMatrixDirty();
}

void CCGridBase::beforeDraw() {
    // The projection is saved before set2DProjection replaces it, so afterDraw can restore it.
    m_directorProjection = CCDirector::sharedDirector()->getProjection();
    set2DProjection();
    m_pGrabber->beforeRender(m_pTexture);
}

void CCGridBase::afterDraw(CCNode* target) {
    // The previous framebuffer must be bound again first, or the mesh would be drawn into the
    // grabber's framebuffer instead of where the frame is going.
    m_pGrabber->afterRender(m_pTexture);
    CCDirector::sharedDirector()->setProjection(m_directorProjection);
    if (target) {
        CCCamera* camera = target->getCamera();
        if (camera->isDirty()) {
            const CCPoint anchor = target->getAnchorPointInPoints();
            // The camera is applied around the target's anchor point by moving there, locating and
            // moving back.
            kmGLTranslatef(anchor.x, anchor.y, 0.0f);
            camera->locate();
            kmGLTranslatef(-anchor.x, -anchor.y, 0.0f);
        }
    }
    ccGLBindTexture2D(m_pTexture->getName());
    blit();
}

void CCGridBase::blitMesh(const void* vertices, const float* texCoordinates, const unsigned short* indices) {
    // An empty mesh hands over null vertices, so nothing is drawn before the first calculation.
    if (!m_pShaderProgram || !vertices)
        return;
    // Both subclasses fill six indices per cell, so a 4 x 3 grid draws 72 indices.
    const GLsizei cells = static_cast<GLsizei>(m_sGridSize.width * m_sGridSize.height);
    ccDrawSetup(m_pShaderProgram)
        .attributes(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords)
        .apply();
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoordinates);
    ccDrawElements(GL_TRIANGLES, cells * 6, GL_UNSIGNED_SHORT, indices);
}

}  // namespace tessera
