#pragma once

#include <GLES2/gl2.h>

#include "engine/CCNode.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/ccTypes.h"
#include "engine/render/CCTexture2D.h"

namespace tessera {

class CCSprite;
class CCImage;

// A fixed underlying type: a script may hand any int (the encoding follows the file name anyway).
enum tCCImageFormat : int {
    kCCImageFormatJPEG = 0,
    kCCImageFormatPNG = 1,
};

// An off-screen render target: a framebuffer whose colour attachment is a texture. Between begin and end
// whatever is drawn goes into the texture; a vertically flipped sprite child shows it. The contents can be
// read back into an image and saved. Needs a current GL context and a director with a window size; main
// thread only.
class CCRenderTexture : public CCNode {
public:
    CCRenderTexture();
    ~CCRenderTexture() override;

    // Width and height in points. Autoreleased, or null when initialisation fails.
    static CCRenderTexture* create(int w, int h);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat);
    // depthStencilFormat: a renderbuffer format (0: none).
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);
    // False with a log line for a size that is not positive or exceeds the GL's texture size, when memory
    // runs out, or when the framebuffer is incomplete; the GL bindings found on entry are restored either
    // way.
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat = 0);

    // Each begin needs its end. Nesting different render textures works, and so does nesting the same one (a
    // clear inside a bracket); an end without its begin is refused with a log line.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    void end();
    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    // Clears the stencil of whatever framebuffer is bound (no begin or end).
    void clearStencil(int stencilValue);

    // RGBA, w x h of the content in pixels; top row first when flipImage, else bottom-up as GL reads. The
    // caller releases it. Null without a texture.
    CCImage* newCCImage(bool flipImage = true);
    // At exactly that path, with alpha.
    bool saveToFile(const char* szFilePath);
    // Under the writable path, without alpha. The encoding follows the name (".png" gives PNG, anything else
    // JPEG), whatever the format says.
    bool saveToFile(const char* name, tCCImageFormat format);

    void visit() override;
    void draw() override;

    virtual CCSprite* getSprite() { return m_pSprite; }
    // A sprite that draws or keeps this render texture (it holds it somewhere below) is refused with a log
    // line.
    virtual void setSprite(CCSprite* sprite);
    // The sprite, drawn by visit besides the children.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;

    unsigned int getClearFlags() const { return m_uClearFlags; }
    void setClearFlags(unsigned int uClearFlags) { m_uClearFlags = uClearFlags; }
    const ccColor4F& getClearColor() const { return m_sClearColor; }
    void setClearColor(const ccColor4F& clearColor) { m_sClearColor = clearColor; }
    float getClearDepth() const { return m_fClearDepth; }
    void setClearDepth(float fClearDepth) { m_fClearDepth = fClearDepth; }
    int getClearStencil() const { return m_nClearStencil; }
    void setClearStencil(int fClearStencil) { m_nClearStencil = fClearStencil; }
    bool isAutoDraw() const { return m_bAutoDraw; }
    void setAutoDraw(bool bAutoDraw) { m_bAutoDraw = bAutoDraw; }

    // The colour attachment; kept by the render texture itself as well as by the sprite.
    CCTexture2D* getTexture() const { return m_pTexture; }

protected:
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                        GLbitfield flags);
    void releaseGLObjects();

    CCRefPtr<CCSprite> m_pSprite;
    GLuint m_uFBO;
    GLuint m_uDepthRenderBufffer;
    GLint m_nOldFBO;
    // Open begin brackets; the framebuffer found by the outermost begin is the one its end restores.
    int m_nBeginDepth;
    CCRefPtr<CCTexture2D> m_pTexture;
    CCRefPtr<CCTexture2D> m_pTextureCopy;
    CCTexture2DPixelFormat m_ePixelFormat;
    GLbitfield m_uClearFlags;
    ccColor4F m_sClearColor;
    GLclampf m_fClearDepth;
    GLint m_nClearStencil;
    bool m_bAutoDraw;
};

}  // namespace tessera
