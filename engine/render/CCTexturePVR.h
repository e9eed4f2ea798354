#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

#include "engine/base/CCObject.h"
#include "engine/render/CCTexture2D.h"

namespace tessera {

// One pixel layout a PVR file may hold, with how GL takes it.
struct ccPVRPixelFormatInfo {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t bpp;
    bool compressed;
    bool alpha;
    CCTexture2DPixelFormat ccPixelFormat;
};

struct ccPVRMipmap {
    const unsigned char* address;  // into the file's bytes while loading
    unsigned int len;
};

constexpr unsigned int kCCPVRMipmapMax = 16;

// Loads a PVR texture file (versions 2 and 3; plain, ".ccz" or ".gz") into one GL texture with its mipmap
// levels. Lives only while a CCTexture2D takes the texture over. Main thread, current GL context.
class CCTexturePVR : public CCObject {
public:
    CCTexturePVR();
    ~CCTexturePVR() override;

    // On failure logs the file and the reason and releases this object (the caller's reference is gone).
    bool initWithContentsOfFile(const char* path);

    // Readers of a whole file in memory; false (nothing logged) when the data is not of that version or
    // does not fit. Levels point into the data.
    bool readPVRv2(const unsigned char* data, size_t length);
    bool readPVRv3(const unsigned char* data, size_t length);
    // Creates the GL texture from the levels read. False with a log line when a level holds fewer bytes than
    // its size needs, the driver lacks the format, or GL refuses a level.
    bool uploadMipmaps();

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    const ccPVRMipmap& getMipmap(unsigned int i) const { return m_asMipmaps[i]; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool isForcePremultipliedAlpha() const { return m_bForcePremultipliedAlpha; }
    CCTexture2DPixelFormat getFormat() const { return m_eFormat; }
    const ccPVRPixelFormatInfo* getPixelFormatInfo() const { return m_pPixelFormatInfo; }
    // True: the destructor leaves the GL texture to whoever took it.
    void setRetainName(bool retainName) { m_bRetainName = retainName; }
    bool isRetainName() const { return m_bRetainName; }

private:
    void reset();

    ccPVRMipmap m_asMipmaps[kCCPVRMipmapMax];
    unsigned int m_uNumberOfMipmaps = 0;
    unsigned int m_uWidth = 0;
    unsigned int m_uHeight = 0;
    GLuint m_uName = 0;
    bool m_bHasAlpha = false;
    bool m_bHasPremultipliedAlpha = false;
    bool m_bForcePremultipliedAlpha = false;
    bool m_bRetainName = false;
    CCTexture2DPixelFormat m_eFormat = kCCTexture2DPixelFormat_Default;
    const ccPVRPixelFormatInfo* m_pPixelFormatInfo = nullptr;
};

}  // namespace tessera
