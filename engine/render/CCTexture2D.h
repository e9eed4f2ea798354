#pragma once

#include <GLES2/gl2.h>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/CCObject.h"

namespace tessera {

class CCImage;
class CCGLProgram;
struct ccFontDefinition;

// A fixed underlying type: a script may hand any int, which the users check against the range.
enum CCTexture2DPixelFormat : int {
    kCCTexture2DPixelFormat_RGBA8888 = 0,
    kCCTexture2DPixelFormat_RGB888 = 1,
    kCCTexture2DPixelFormat_RGB565 = 2,
    kCCTexture2DPixelFormat_A8 = 3,
    kCCTexture2DPixelFormat_I8 = 4,
    kCCTexture2DPixelFormat_AI88 = 5,
    kCCTexture2DPixelFormat_RGBA4444 = 6,
    kCCTexture2DPixelFormat_RGB5A1 = 7,
    kCCTexture2DPixelFormat_PVRTC4 = 8,
    kCCTexture2DPixelFormat_PVRTC2 = 9,
    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
};

// Filters and wraps as GL enums.
struct ccTexParams {
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
};

// One GL texture and what drawing with it needs. Exactly the size of the pixels given (never enlarged to a
// power of two). Needs a current GL context; main thread only. Deleting it deletes the GL texture.
class CCTexture2D : public CCObject {
public:
    CCTexture2D();
    ~CCTexture2D() override;

    // Uploads pixels of the format (formats 0-7; PVRTC uploads nothing here); null pixels make an
    // uninitialised texture. contentSize in pixels. False with a log line when GL refuses the upload (too
    // large, no memory).
    bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const CCSize& contentSize);
    // Converts to the default alpha pixel format (images with alpha). False for null or an image larger than
    // the maximum texture size.
    bool initWithImage(CCImage* image);
    // Renders the text through CCImage. False for a vertical alignment outside 0-2 or when rendering fails.
    bool initWithString(const char* text, const ccFontDefinition* fontDefinition);
    bool initWithPVRFile(const char* file);
    // Always false here: ETC files are recognised and refused.
    bool initWithETCFile(const char* file);

    // Lower-left corner at the point, pixels wide × max S by pixels high × max T.
    void drawAtPoint(const CCPoint& point);
    void drawInRect(const CCRect& rect);

    void setTexParameters(ccTexParams* texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap();

    bool hasMipmaps() const { return m_bHasMipmaps; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    const char* stringForFormat() const;
    unsigned int bitsPerPixelForFormat() const;
    // Bits per pixel of a format; -1 (as unsigned) above 9. RGB888 counts 32.
    unsigned int bitsPerPixelForFormat(CCTexture2DPixelFormat format) const;
    CCSize getContentSizeInPixels() { return m_tContentSize; }

    // Frees pixels a caller made with malloc.
    void releaseData(void* data);
    void* keepData(void* data, unsigned int length);

    virtual CCTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    virtual GLuint getName() { return m_uName; }
    virtual GLfloat getMaxS() { return m_fMaxS; }
    virtual void setMaxS(GLfloat maxS) { m_fMaxS = maxS; }
    virtual GLfloat getMaxT() { return m_fMaxT; }
    virtual void setMaxT(GLfloat maxT) { m_fMaxT = maxT; }
    // In points: the pixel size divided by the director's content scale factor.
    virtual CCSize getContentSize();
    virtual CCGLProgram* getShaderProgram() { return m_pShaderProgram; }
    // Retains the new program before releasing the old.
    virtual void setShaderProgram(CCGLProgram* program);

    // The format images with alpha are converted to; RGBA8888 at start.
    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();
    // Whether textures made from PVR files count as premultiplied; false at start.
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

private:
    CCTexture2DPixelFormat m_ePixelFormat = kCCTexture2DPixelFormat_Default;
    unsigned int m_uPixelsWide = 0;
    unsigned int m_uPixelsHigh = 0;
    GLuint m_uName = 0;
    GLfloat m_fMaxS = 0.f;
    GLfloat m_fMaxT = 0.f;
    CCSize m_tContentSize;
    bool m_bHasPremultipliedAlpha = false;
    bool m_bHasMipmaps = false;
    CCRefPtr<CCGLProgram> m_pShaderProgram;
};

}  // namespace tessera
