/*
 * Draws into a texture off screen: init builds a texture, a framebuffer that uses it as its colour
 * attachment and, optionally, a depth or depth-stencil renderbuffer, then shows the texture
 * through a sprite child that is flipped vertically. begin binds the framebuffer and pushes both
 * matrix stacks, and each end pops them again; m_nBeginDepth counts the open brackets, so only the
 * outermost end restores the framebuffer recorded by the outermost begin. The clear helpers, draw
 * (when auto-draw is on) and newCCImage all work inside such a bracket. saveToFile reads the
 * pixels back through newCCImage and writes them either at a given path or under the writable
 * folder.
 */
#include "engine/render/CCRenderTexture.h"

#include <GLES2/gl2ext.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/CCConfiguration.h"
#include "engine/grids/CCGridBase.h"
#include "engine/CCDirector.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/base/ccUtils.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCSprite.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

CCRenderTexture::CCRenderTexture()
    : m_uFBO(0), m_uDepthRenderBufffer(0), m_nOldFBO(0), m_nBeginDepth(0),
      m_ePixelFormat(kCCTexture2DPixelFormat_RGBA8888), m_uClearFlags(0), m_sClearColor{0, 0, 0, 0},
      m_fClearDepth(0.0f), m_nClearStencil(0), m_bAutoDraw(false) {}

// Each end pops one pushed pair of matrices and lowers the depth, so looping until zero undoes
// every begin still open before the GL objects go.
CCRenderTexture::~CCRenderTexture() {
    // A bracket left open (a script stopped by an error between its begin and end) would leave later drawing
    // in a deleted framebuffer and the matrix stacks pushed.
    if (m_nBeginDepth > 0) {
        CCLog("CCRenderTexture: destroyed between begin and end; ending it");
        while (m_nBeginDepth > 0)
            end();
    }
    releaseGLObjects();
}

// Zeroing the names after deletion makes a second call delete nothing; init's failure path and the
// destructor may both reach it.
void CCRenderTexture::releaseGLObjects() {
    if (m_uFBO)
        ccGLFunctions().deleteFramebuffers(1, &m_uFBO);
    if (m_uDepthRenderBufffer)
        ccGLFunctions().deleteRenderbuffers(1, &m_uDepthRenderBufffer);
    m_uFBO = 0;
    m_uDepthRenderBufffer = 0;
}

CCRenderTexture* CCRenderTexture::create(int w, int h) {
    return create(w, h, kCCTexture2DPixelFormat_RGBA8888, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat) {
    return create(w, h, eFormat, 0);
}

// The other create overloads funnel here, with RGBA8888 and no depth-stencil renderbuffer as their
// defaults.
CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat,
                                         GLuint uDepthStencilFormat) {
    return ccCreate<CCRenderTexture>(
        [&](CCRenderTexture* rt) { return rt->initWithWidthAndHeight(w, h, eFormat, uDepthStencilFormat); });
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat,
                                             GLuint uDepthStencilFormat) {
    // Sizes come in points and are scaled to pixels in double, so a huge int times the scale
    // cannot overflow; e.g. 100 x 50 points at scale 2 gives 200 x 100 pixels.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const double pw = static_cast<double>(w) * scale;
    const double ph = static_cast<double>(h) * scale;
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    // A configuration that reports no positive limit falls back to 4096 pixels a side.
    const double maxSize = conf->getMaxTextureSize() > 0 ? conf->getMaxTextureSize() : 4096;
    // Written as a negated conjunction so a NaN scale also fails the test.
    if (!(pw >= 1.0 && ph >= 1.0 && pw <= maxSize && ph <= maxSize)) {
        CCLog("Render texture: %d x %d points (%.0f x %.0f pixels) is not between 1 and %.0f pixels a side",
              w, h, pw, ph, maxSize);
        return false;
    }
    // The cast truncates: 101 points at scale 1.5 is 151.5 pixels and becomes 151.
    const int pixelW = static_cast<int>(pw);
    const int pixelH = static_cast<int>(ph);

    GLint oldFBO = 0;
    ccGLFunctions().getIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);

    unsigned int powW = static_cast<unsigned int>(pixelW);
    unsigned int powH = static_cast<unsigned int>(pixelH);
    // Without NPOT support the storage grows to the next power of two, e.g. 151 x 100 becomes 256
    // x 128; the content size given to the texture stays 151 x 100, so begin's viewport and
    // newCCImage cover only the used part.
    if (!conf->supportsNPOT()) {
        powW = ccNextPOT(powW);
        powH = ccNextPOT(powH);
    }
    // Checked again after rounding up, because a side within the limit can round up past it.
    if (powW > maxSize || powH > maxSize) {
        CCLog("Render texture: %u x %u pixels exceeds the GL's texture size", powW, powH);
        return false;
    }

    // Zero-filled: the texture starts out transparent.
    std::unique_ptr<GLubyte[]> data(new (std::nothrow) GLubyte[static_cast<size_t>(powW) * powH * 4]());
    if (!data) {
        CCLog("Render texture: out of memory for %u x %u pixels", powW, powH);
        return false;
    }

    // Every failure return before genFramebuffers has created no GL object; the local texture's
    // reference is dropped when it leaves scope.
    m_ePixelFormat = eFormat;
    CCRefPtr<CCTexture2D> texture;
    texture.adopt(new (std::nothrow) CCTexture2D());
    if (!texture || !texture->initWithData(data.get(), m_ePixelFormat, powW, powH,
                                           CCSize(static_cast<float>(pixelW), static_cast<float>(pixelH))))
        return false;

    GLint oldRBO = 0;
    ccGLFunctions().getIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

    // The copy texture gets the same format and size as the real one so it can replace it as the
    // attachment in begin; its init result is not checked.
    if (conf->checkForGLExtension("GL_QCOM")) {
        m_pTextureCopy.adopt(new (std::nothrow) CCTexture2D());
        if (m_pTextureCopy)
            m_pTextureCopy->initWithData(data.get(), m_ePixelFormat, powW, powH,
                                         CCSize(static_cast<float>(pixelW), static_cast<float>(pixelH)));
    }

    ccGLFunctions().genFramebuffers(1, &m_uFBO);
    ccGLFunctions().bindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    ccGLFunctions().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                         texture->getName(), 0);

    if (uDepthStencilFormat != 0) {
        ccGLFunctions().genRenderbuffers(1, &m_uDepthRenderBufffer);
        ccGLFunctions().bindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBufffer);
        ccGLFunctions().renderbufferStorage(GL_RENDERBUFFER, uDepthStencilFormat, static_cast<GLsizei>(powW),
                                            static_cast<GLsizei>(powH));
        ccGLFunctions().framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                                m_uDepthRenderBufffer);
        // A combined depth-stencil format is attached a second time as the stencil attachment; any
        // other format gives depth only.
        if (uDepthStencilFormat == GL_DEPTH24_STENCIL8_OES)
            ccGLFunctions().framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                    m_uDepthRenderBufffer);
    }

    // A framebuffer GL cannot draw into (a format that is not colour-renderable, a refused depth format)
    // would make every later begin draw nowhere: refuse it here.
    const GLenum status = ccGLFunctions().checkFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        CCLog("Render texture: framebuffer incomplete (status 0x%04X) for %s %u x %u, depth-stencil format "
              "0x%04X",
              status, texture->stringForFormat(), powW, powH, uDepthStencilFormat);
        // Bindings are restored before the names are deleted, so the caller's framebuffer and
        // renderbuffer are bound again.
        ccGLFunctions().bindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
        ccGLFunctions().bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));
        releaseGLObjects();
        m_pTextureCopy = nullptr;
        // Drain what the refused calls left so the next GL error check reports its own call.
        while (ccGLFunctions().getError() != GL_NO_ERROR) {
        }
        return false;
    }

    // Only a complete framebuffer reaches this point, so m_pTexture being set means the GL objects
    // exist.
    texture->setAliasTexParameters();
    // The render texture keeps its own reference: the attachment, begin and newCCImage need the texture even
    // after setSprite replaced the sprite that shows it.
    m_pTexture = texture;
    setSprite(CCSprite::createWithTexture(m_pTexture));
    if (m_pSprite) {
        // GL stores the texture bottom row first; a Y scale of -1 shows it upright. The blend
        // function expects colour already multiplied by alpha.
        m_pSprite->setScaleY(-1);
        m_pSprite->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    }

    ccGLFunctions().bindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
    ccGLFunctions().bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));

    // If the sprite could not be made, init still succeeds but nothing shows the texture on
    // screen.
    m_bAutoDraw = false;
    if (m_pSprite)
        addChild(m_pSprite);
    return true;
}

// A refused sprite leaves the current one in place.
void CCRenderTexture::setSprite(CCSprite* sprite) {
    if (refusesPart(sprite, "CCRenderTexture::setSprite"))
        return;
    m_pSprite = sprite;
}

void CCRenderTexture::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_pSprite)
        kept.push_back(m_pSprite);
}

// The caller's projection and modelview are saved here and restored by the matching end.
void CCRenderTexture::begin() {
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();

    CCDirector* director = CCDirector::sharedDirector();
    // Applying the director's projection again resets it for the texture before the ratio matrix
    // is multiplied in.
    director->setProjection(director->getProjection());

    const CCSize texSize = m_pTexture ? m_pTexture->getContentSizeInPixels() : CCSizeZero;
    ccGLFunctions().viewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));

    // Drawing in window coordinates fills the texture at the window's scale.
    const CCSize size = director->getWinSizeInPixels();
    // Guards the divisions; e.g. a 960 x 640 window and a 480 x 320 texture give ratios of 2,
    // bounds of -0.5 to 0.5 and a scale of 2 on each axis.
    if (texSize.width > 0 && texSize.height > 0 && size.width > 0 && size.height > 0) {
        const float widthRatio = size.width / texSize.width;
        const float heightRatio = size.height / texSize.height;
        kmMat4 orthoMatrix;
        kmMat4OrthographicProjection(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                     1.0f / heightRatio, -1, 1);
        kmGLMultMatrix(&orthoMatrix);
    }

    // Only the outermost begin records the framebuffer to return to; a nested begin of the same
    // texture would otherwise record this texture's own framebuffer.
    if (m_nBeginDepth++ == 0)
        ccGLFunctions().getIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    ccGLFunctions().bindFramebuffer(GL_FRAMEBUFFER, m_uFBO);

    // The copy exists only when the extension was present at init; the extension is checked again
    // here as well.
    if (m_pTextureCopy && m_pTexture &&
        CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM")) {
        // Some Qualcomm drivers keep stale tiles unless the attachment is cleared through another texture
        // first.
        ccGLFunctions().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                             m_pTextureCopy->getName(), 0);
        ccGLFunctions().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ccGLFunctions().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                             m_pTexture->getName(), 0);
    }
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Every clear value this method changes is read first and written back after the clear, so clear
// values set elsewhere survive; the flags pick which of colour, depth and stencil are touched.
void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                     GLbitfield flags) {
    begin();
    GLfloat clearColor[4] = {0, 0, 0, 0};
    GLfloat depthClearValue = 0;
    GLint stencilClearValue = 0;
    if (flags & GL_COLOR_BUFFER_BIT) {
        ccGLFunctions().getFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        ccGLFunctions().clearColor(r, g, b, a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        ccGLFunctions().getFloatv(GL_DEPTH_CLEAR_VALUE, &depthClearValue);
        ccGLFunctions().clearDepthf(depthValue);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        ccGLFunctions().getIntegerv(GL_STENCIL_CLEAR_VALUE, &stencilClearValue);
        ccGLFunctions().clearStencil(stencilValue);
    }
    ccGLFunctions().clear(flags);
    if (flags & GL_COLOR_BUFFER_BIT)
        ccGLFunctions().clearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    if (flags & GL_DEPTH_BUFFER_BIT)
        ccGLFunctions().clearDepthf(depthClearValue);
    if (flags & GL_STENCIL_BUFFER_BIT)
        ccGLFunctions().clearStencil(stencilClearValue);
}

// Each end undoes exactly one begin: one pop of each matrix stack, and the framebuffer and
// viewport that belong to the enclosing level.
void CCRenderTexture::end() {
    // Without its begin there is no framebuffer to return to, and the pops would take the caller's matrices.
    if (m_nBeginDepth == 0) {
        CCLog("CCRenderTexture: end without begin ignored");
        return;
    }
    // For example, begin, begin, end leaves the depth at 1, so this texture stays bound and its
    // viewport is set again.
    if (--m_nBeginDepth > 0) {
        // Still inside an outer bracket of this render texture: keep drawing into it.
        ccGLFunctions().bindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
        const CCSize texSize = m_pTexture ? m_pTexture->getContentSizeInPixels() : CCSizeZero;
        ccGLFunctions().viewport(0, 0, static_cast<GLsizei>(texSize.width),
                                 static_cast<GLsizei>(texSize.height));
    } else {
        ccGLFunctions().bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
        CCDirector::sharedDirector()->setViewport();
    }
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
}

// The matching end follows at once, so the clear fills the texture without leaving a bracket open.
void CCRenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void CCRenderTexture::clearDepth(float depthValue) {
    begin();
    GLfloat depthClearValue = 0;
    ccGLFunctions().getFloatv(GL_DEPTH_CLEAR_VALUE, &depthClearValue);
    ccGLFunctions().clearDepthf(depthValue);
    ccGLFunctions().clear(GL_DEPTH_BUFFER_BIT);
    ccGLFunctions().clearDepthf(depthClearValue);
    end();
}

// Unlike clearDepth, this clears the stencil of the framebuffer that is already bound.
void CCRenderTexture::clearStencil(int stencilValue) {
    GLint stencilClearValue = 0;
    ccGLFunctions().getIntegerv(GL_STENCIL_CLEAR_VALUE, &stencilClearValue);
    ccGLFunctions().clearStencil(stencilValue);
    ccGLFunctions().clear(GL_STENCIL_BUFFER_BIT);
    ccGLFunctions().clearStencil(stencilClearValue);
}

// The sprite is visited before draw, so on screen it shows the texture as it was before this
// frame's auto-draw pass.
void CCRenderTexture::visit() {
    visitFrame(GridPlacement::kOnScreen, [this] {
        if (m_pSprite)
            m_pSprite->visit();
        draw();
    });
    m_uOrderOfArrival = 0;
}

// When auto-draw is on, the other children are drawn into the texture each frame, after the clears
// chosen in m_uClearFlags, using the same save and restore of clear values as beginWithClear.
void CCRenderTexture::draw() {
    if (!m_bAutoDraw)
        return;
    begin();
    if (m_uClearFlags) {
        GLfloat oldClearColor[4] = {0, 0, 0, 0};
        GLfloat oldDepthClearValue = 0;
        GLint oldStencilClearValue = 0;
        if (m_uClearFlags & GL_COLOR_BUFFER_BIT) {
            ccGLFunctions().getFloatv(GL_COLOR_CLEAR_VALUE, oldClearColor);
            ccGLFunctions().clearColor(m_sClearColor.r, m_sClearColor.g, m_sClearColor.b, m_sClearColor.a);
        }
        if (m_uClearFlags & GL_DEPTH_BUFFER_BIT) {
            ccGLFunctions().getFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepthClearValue);
            ccGLFunctions().clearDepthf(m_fClearDepth);
        }
        if (m_uClearFlags & GL_STENCIL_BUFFER_BIT) {
            ccGLFunctions().getIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencilClearValue);
            ccGLFunctions().clearStencil(m_nClearStencil);
        }
        ccGLFunctions().clear(m_uClearFlags);
        if (m_uClearFlags & GL_COLOR_BUFFER_BIT)
            ccGLFunctions().clearColor(oldClearColor[0], oldClearColor[1], oldClearColor[2],
                                       oldClearColor[3]);
        if (m_uClearFlags & GL_DEPTH_BUFFER_BIT)
            ccGLFunctions().clearDepthf(oldDepthClearValue);
        if (m_uClearFlags & GL_STENCIL_BUFFER_BIT)
            ccGLFunctions().clearStencil(oldStencilClearValue);
    }
    sortAllChildren();
    if (m_pChildren) {
        // Re-read at every step: a child's visit may change the list. Each child is kept alive for its visit.
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            auto* child = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
            // The sprite shows this texture, so drawing it here would draw the texture into
            // itself.
            if (child == m_pSprite)
                continue;
            CCRefPtr<CCNode> keepAlive(child);
            child->visit();
        }
    }
    end();
}

// The caller owns the reference that new creates. The size read is the content size in pixels, not
// the power-of-two storage.
CCImage* CCRenderTexture::newCCImage(bool flipImage) {
    if (!m_pTexture)
        return nullptr;
    const CCSize s = m_pTexture->getContentSizeInPixels();
    const int savedBufferWidth = static_cast<int>(s.width);
    const int savedBufferHeight = static_cast<int>(s.height);
    if (savedBufferWidth <= 0 || savedBufferHeight <= 0)
        return nullptr;
    // Four bytes per RGBA pixel; e.g. 200 x 100 pixels give 800-byte rows and 80000 bytes.
    const size_t rowBytes = static_cast<size_t>(savedBufferWidth) * 4;
    const size_t bytes = rowBytes * static_cast<size_t>(savedBufferHeight);

    // Not zero-filled: the read and the flip overwrite every byte.
    std::unique_ptr<GLubyte[]> buffer(new (std::nothrow) GLubyte[bytes]);
    std::unique_ptr<GLubyte[]> tempData(new (std::nothrow) GLubyte[bytes]);
    if (!buffer || !tempData) {
        CCLog("Render texture: out of memory reading %d x %d pixels", savedBufferWidth, savedBufferHeight);
        return nullptr;
    }

    // The pixels are read inside a bracket so the read comes from this framebuffer and the
    // caller's binding comes back afterwards.
    begin();
    // An alignment of 1 keeps the rows tightly packed at width times four bytes, which the row
    // copy below relies on.
    ccGLFunctions().pixelStorei(GL_PACK_ALIGNMENT, 1);
    ccGLFunctions().readPixels(0, 0, savedBufferWidth, savedBufferHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                               tempData.get());
    end();

    const GLubyte* rows = tempData.get();
    if (flipImage) {
        // Row i of the result is row height-1-i of the read; with a height of 3, row 0 takes row 2
        // and row 2 takes row 0.
        for (int i = 0; i < savedBufferHeight; ++i)
            std::memcpy(&buffer[i * rowBytes], &tempData[(savedBufferHeight - i - 1) * rowBytes], rowBytes);
        rows = buffer.get();
    }
    auto* image = new CCImage();
    if (!image->initWithImageData(rows, static_cast<int>(bytes), CCImage::kFmtRawData, savedBufferWidth,
                                  savedBufferHeight, 8)) {
        // A failed init drops the only reference, so the caller gets null.
        image->release();
        image = nullptr;
    }
    return image;
}

bool CCRenderTexture::saveToFile(const char* szFilePath) {
    if (!szFilePath)
        return false;
    CCRefPtr<CCImage> image;
    // adopt takes over the reference that newCCImage returns, so the image is released on every
    // path.
    image.adopt(newCCImage(true));
    return image && image->saveToFile(szFilePath, false);
}

namespace {

// The named form writes inside the writable folder only: an absolute name or a ".." step would leave it.
bool staysInsideFolder(const std::string& name) {
    // The name is split at each slash, and any component that is exactly ".." refuses it: "a/../b"
    // and "a/.." fail, "..x" and "a/b" pass, an empty name fails.
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    // The loop runs while start is at most the size, so the last component (empty after a trailing
    // slash) is checked too; start becomes size+1 after it.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2)
            return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace

bool CCRenderTexture::saveToFile(const char* name, tCCImageFormat format) {
    (void)format;  // the image writer decides the encoding from the name
    if (!name)
        return false;
    if (!staysInsideFolder(name)) {
        CCLog("CCRenderTexture: \"%s\" is no file name inside the writable folder; nothing saved", name);
        return false;
    }
    CCRefPtr<CCImage> image;
    image.adopt(newCCImage(true));
    if (!image)
        return false;
    // The name is appended as it stands to the writable path, so it is relative to that folder.
    const std::string fullpath = CCFileUtils::sharedFileUtils()->getWritablePath() + name;
    return image->saveToFile(fullpath.c_str(), true);
}

}  // namespace tessera
