#pragma once

#include <GLES2/gl2.h>

#include "engine/base/CCObject.h"

namespace tessera {

class CCTexture2D;

// Redirects drawing into a texture through a framebuffer object of its own (colour only, no depth or
// stencil). Main thread only (GL context).
class CCGrabber : public CCObject {
public:
    CCGrabber();
    ~CCGrabber() override;

    // Attaches the texture as the framebuffer's colour; the previous binding is restored.
    void grab(CCTexture2D* texture);
    // Binds the framebuffer and clears it to transparent black; the texture is not used.
    void beforeRender(CCTexture2D* texture);
    // Binds the framebuffer that was bound before beforeRender and restores the clear colour.
    void afterRender(CCTexture2D* texture);

    GLuint getFramebuffer() const { return m_FBO; }

private:
    GLuint m_FBO;
    GLint m_oldFBO;
    GLfloat m_oldClearColor[4];
};

}  // namespace tessera
