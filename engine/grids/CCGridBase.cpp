#include "engine/grids/CCGridBase.h"

#include <cmath>
#include <cstdlib>

#include "engine/CCCamera.h"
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

namespace tessera {

namespace {
bool isWholeCount(float value) { return std::isfinite(value) && value >= 1.0f && std::floor(value) == value; }
}  // namespace

CCGridBase::CCGridBase()
    : m_bActive(false), m_nReuseGrid(0), m_pTexture(nullptr), m_pGrabber(nullptr), m_bIsTextureFlipped(false),
      m_pShaderProgram(nullptr), m_directorProjection(kCCDirectorProjection2D) {}

CCGridBase::~CCGridBase() {
    CC_SAFE_RELEASE(m_pTexture);
    CC_SAFE_RELEASE(m_pGrabber);
}

bool CCGridBase::isValidGridSize(const CCSize& gridSize, bool tiled) {
    if (!isWholeCount(gridSize.width) || !isWholeCount(gridSize.height)) return false;
    const double w = gridSize.width, h = gridSize.height;
    const double vertices = tiled ? 4.0 * w * h : (w + 1.0) * (h + 1.0);
    return vertices <= 65536.0;
}

bool CCGridBase::initWithSize(const CCSize& gridSize) {
    const CCSize s = CCDirector::sharedDirector()->getWinSizeInPixels();
    const unsigned int potWide = ccNextPOT(static_cast<unsigned int>(s.width));
    const unsigned int potHigh = ccNextPOT(static_cast<unsigned int>(s.height));
    void* data = potWide && potHigh ? std::calloc(static_cast<size_t>(potWide) * potHigh, 4) : nullptr;
    if (!data) {
        CCLog("Grid: no memory for a %ux%u texture", potWide, potHigh);
        return false;
    }
    CCTexture2D* texture = new CCTexture2D();
    const bool made = texture->initWithData(data, kCCTexture2DPixelFormat_RGBA8888, potWide, potHigh, s);
    std::free(data);
    if (!made) {
        CCLog("Grid: cannot make a %ux%u texture", potWide, potHigh);
        texture->release();
        return false;
    }
    const bool ok = initWithSize(gridSize, texture, false);
    texture->release();
    return ok;
}

bool CCGridBase::initWithSize(const CCSize& gridSize, CCTexture2D* texture, bool flipped) {
    if (!texture) {
        CCLog("Grid: no texture given");
        return false;
    }
    m_bActive = false;
    m_nReuseGrid = 0;
    m_sGridSize = gridSize;
    texture->retain();
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    m_bIsTextureFlipped = flipped;
    const CCSize content = m_pTexture->getContentSize();
    m_obStep.x = content.width / m_sGridSize.width;
    m_obStep.y = content.height / m_sGridSize.height;
    CC_SAFE_RELEASE(m_pGrabber);
    m_pGrabber = new CCGrabber();
    m_pGrabber->grab(m_pTexture);
    m_pShaderProgram = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    calculateVertexPoints();
    return true;
}

void CCGridBase::setActive(bool active) {
    m_bActive = active;
    if (!active) {
        CCDirector* director = CCDirector::sharedDirector();
        director->setProjection(director->getProjection());
    }
}

void CCGridBase::set2DProjection() {
    const CCSize s = CCDirector::sharedDirector()->getWinSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(s.width), static_cast<GLsizei>(s.height));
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
    m_directorProjection = CCDirector::sharedDirector()->getProjection();
    set2DProjection();
    m_pGrabber->beforeRender(m_pTexture);
}

void CCGridBase::afterDraw(CCNode* target) {
    m_pGrabber->afterRender(m_pTexture);
    CCDirector::sharedDirector()->setProjection(m_directorProjection);
    if (target) {
        CCCamera* camera = target->getCamera();
        if (camera->isDirty()) {
            const CCPoint anchor = target->getAnchorPointInPoints();
            kmGLTranslatef(anchor.x, anchor.y, 0.0f);
            camera->locate();
            kmGLTranslatef(-anchor.x, -anchor.y, 0.0f);
        }
    }
    ccGLBindTexture2D(m_pTexture->getName());
    blit();
}

}  // namespace tessera
