/*
 * Lets a grid draw into a texture. The constructor makes one framebuffer, grab attaches the
 * texture to it once, and each beforeRender/afterRender pair wraps a frame's drawing by switching
 * to that framebuffer and back. The previous binding and clear colour are kept in single members,
 * so every beforeRender must be followed by its afterRender before the next beforeRender.
 */
#include "engine/grids/CCGrabber.h"

#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

CCGrabber::CCGrabber() : m_FBO(0), m_oldFBO(0), m_oldClearColor{0.0f, 0.0f, 0.0f, 0.0f} {
    ccGLFunctions().genFramebuffers(1, &m_FBO);
}

CCGrabber::~CCGrabber() { ccGLFunctions().deleteFramebuffers(1, &m_FBO); }

void CCGrabber::grab(CCTexture2D* texture) {
    ccGLFunctions().getIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    ccGLFunctions().bindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    // A null texture attaches name 0, which leaves the framebuffer without a colour attachment.
    ccGLFunctions().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                         texture ? texture->getName() : 0, 0);
    // An incomplete framebuffer is not acted on: drawing into it simply shows nothing.
    ccGLFunctions().checkFramebufferStatus(GL_FRAMEBUFFER);
    ccGLFunctions().bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
}

void CCGrabber::beforeRender(CCTexture2D*) {
    ccGLFunctions().getIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    ccGLFunctions().bindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    // The clear colour is saved before it is overwritten so afterRender can put back the one the
    // rest of the frame uses.
    ccGLFunctions().getFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    ccGLFunctions().clearColor(0.0f, 0.0f, 0.0f, 0.0f);
    ccGLFunctions().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCGrabber::afterRender(CCTexture2D*) {
    ccGLFunctions().bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    ccGLFunctions().clearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2],
                               m_oldClearColor[3]);
}

}  // namespace tessera
