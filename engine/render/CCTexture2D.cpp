/*
 * Wraps one OpenGL texture name with its pixel size, content size, pixel format and the share of
 * the texture the content fills (maxS, maxT). initWithImage converts an image's pixels to the
 * chosen format and hands them to initWithData, which makes a fresh name, sets linear clamped
 * sampling and uploads. initWithString renders text into a CCImage and then takes that path, while
 * the PVR and ETC paths take over a name their loader already filled. Two file-level settings, the
 * default alpha format and PVR premultiplication, affect every later load.
 */
#include "engine/render/CCTexture2D.h"

#include <cstdlib>
#include <vector>

#include "engine/CCConfiguration.h"
#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTextureETC.h"
#include "engine/render/CCTexturePVR.h"
#include "engine/render/ccFontDefinition.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccDrawSetup.h"

namespace tessera {

namespace {

// Read by initWithImage for every image with alpha; changed through setDefaultAlphaPixelFormat.
CCTexture2DPixelFormat g_defaultAlphaPixelFormat = kCCTexture2DPixelFormat_Default;
bool g_PVRHaveAlphaPremultiplied = false;

// Indexed by the pixel-format enum up to kCCTexture2DPixelFormat_PVRTC2, and every use checks that
// bound first; initWithData sizes RGB888 rows at 24 bits, while bitsPerPixelForFormat reports this
// table's 32.
const char* const kFormatNames[] = {"RGBA8888", "RGB888",   "RGB565", "A8",     "I8",
                                    "AI88",     "RGBA4444", "RGB5A1", "PVRTC4", "PVRTC2"};
const unsigned int kFormatBits[] = {32, 32, 16, 8, 8, 16, 16, 16, 4, 2};

struct GLUpload {
    GLenum format;
    GLenum type;
};

// GL format and type per uncompressed format in the same enum order; formats past RGB5A1 have no
// entry here.
const GLUpload kUploads[] = {
    {GL_RGBA, GL_UNSIGNED_BYTE},          {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},    {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE},     {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}, {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
};

// Drops errors left by earlier calls so the check after an upload sees only the upload's own.
void clearGLErrors() {
    // Bounded at 32 reads so a context that keeps reporting errors cannot hold the loop.
    for (int i = 0; i < 32 && ccGLFunctions().getError() != GL_NO_ERROR; ++i) {
    }
}

unsigned char luma(const unsigned char* p) {
    // Weights 77, 150 and 29 add up to 256, so the shift divides by 256 and the 128 rounds: white
    // gives (65280 + 128) >> 8 = 255.
    return static_cast<unsigned char>((p[0] * 77u + p[1] * 150u + p[2] * 29u + 128u) >> 8);
}

}  // namespace

CCTexture2D::CCTexture2D() = default;

CCTexture2D::~CCTexture2D() {
    if (m_uName)
        ccGLDeleteTexture(m_uName);
}

bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const CCSize& contentSize) {
    // The cast to unsigned also turns a negative value into a large one, so one comparison refuses
    // both ends.
    if (static_cast<unsigned>(pixelFormat) > kCCTexture2DPixelFormat_PVRTC2) {
        CCLog("CCTexture2D: unknown pixel format %d", static_cast<int>(pixelFormat));
        return false;
    }
    const unsigned int bits = pixelFormat == kCCTexture2DPixelFormat_RGB888 ? 24 : kFormatBits[pixelFormat];
    const unsigned long long rowBytes = static_cast<unsigned long long>(pixelsWide) * bits / 8;
    // The largest of 8, 4, 2 and 1 dividing a row's bytes, so GL reads rows packed back to back: 3
    // RGB888 pixels make 9 bytes and alignment 1, 4 RGB565 pixels make 8 bytes and alignment 8.
    GLint alignment = rowBytes % 8 == 0 ? 8 : rowBytes % 4 == 0 ? 4 : rowBytes % 2 == 0 ? 2 : 1;
    ccGLFunctions().pixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    if (m_uName)
        ccGLDeleteTexture(m_uName);
    m_uName = 0;
    ccGLFunctions().genTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Only the eight uncompressed formats are uploaded; a PVRTC format gets a name and parameters
    // but no pixels here.
    if (pixelFormat <= kCCTexture2DPixelFormat_RGB5A1) {
        const GLUpload& up = kUploads[pixelFormat];
        clearGLErrors();
        ccGLFunctions().texImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(up.format),
                                   static_cast<GLsizei>(pixelsWide), static_cast<GLsizei>(pixelsHigh), 0,
                                   up.format, up.type, data);
        // With earlier errors cleared, this result belongs to the upload alone; on failure the new
        // name is deleted and the object holds no texture.
        GLenum error = ccGLFunctions().getError();
        if (error != GL_NO_ERROR) {
            CCLog("CCTexture2D: GL refused a %ux%u %s texture (error 0x%04X)", pixelsWide, pixelsHigh,
                  kFormatNames[pixelFormat], error);
            ccGLDeleteTexture(m_uName);
            m_uName = 0;
            return false;
        }
    }

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // 100 content pixels in a 128-pixel texture give 0.78125; a zero size gives 0 instead of
    // dividing by zero.
    m_fMaxS = pixelsWide ? contentSize.width / static_cast<float>(pixelsWide) : 0.f;
    m_fMaxT = pixelsHigh ? contentSize.height / static_cast<float>(pixelsHigh) : 0.f;
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

bool CCTexture2D::initWithImage(CCImage* image) {
    if (!image || !image->getData()) {
        CCLog("CCTexture2D: no image to make a texture from");
        return false;
    }
    const unsigned int w = image->getWidth(), h = image->getHeight();
    const int maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    // Before the driver's facts are gathered the maximum reads 0; GL then judges the size itself.
    if (maxSize > 0 && (w > static_cast<unsigned>(maxSize) || h > static_cast<unsigned>(maxSize))) {
        CCLog("CCTexture2D: image of %ux%u is larger than the maximum texture size %d", w, h, maxSize);
        return false;
    }

    CCTexture2DPixelFormat format;
    // Images with alpha take the global default format; others take RGB888 at 8 or more bits per
    // component and RGB565 below.
    if (image->hasAlpha())
        format = g_defaultAlphaPixelFormat;
    else
        format = image->getBitsPerComponent() >= 8 ? kCCTexture2DPixelFormat_RGB888
                                                   : kCCTexture2DPixelFormat_RGB565;

    const unsigned char* src = image->getData();
    const size_t count = static_cast<size_t>(w) * h;
    // Images always hold 4 bytes a pixel; an image without alpha would hold 3.
    const int srcBytes = image->hasAlpha() ? 4 : 3;
    std::vector<unsigned char> bytes;
    std::vector<unsigned short> shorts;
    // Formats handled by no case below, RGBA8888 among them, upload the image bytes unchanged.
    const void* upload = src;
    switch (format) {
    case kCCTexture2DPixelFormat_RGB565:
        shorts.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = src + i * srcBytes;
            // Red keeps its top 5 bits, green 6 and blue 5: (255, 128, 0) packs to (31 << 11) |
            // (32 << 5) | 0 = 0xFC00.
            shorts[i] = static_cast<unsigned short>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
        }
        upload = shorts.data();
        break;
    case kCCTexture2DPixelFormat_RGBA4444:
        shorts.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = src + i * 4;
            // Four bits a channel with red highest: (255, 128, 64, 255) gives 0xF84F.
            shorts[i] = static_cast<unsigned short>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) |
                                                    ((p[2] >> 4) << 4) | (p[3] >> 4));
        }
        upload = shorts.data();
        break;
    case kCCTexture2DPixelFormat_RGB5A1:
        shorts.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = src + i * 4;
            // Five bits each for red, green and blue, and the alpha bit is 1 only for alpha from
            // 128 up.
            shorts[i] = static_cast<unsigned short>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) |
                                                    ((p[2] >> 3) << 1) | (p[3] >> 7));
        }
        upload = shorts.data();
        break;
    case kCCTexture2DPixelFormat_A8:
        bytes.resize(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = src[i * 4 + 3];
        upload = bytes.data();
        break;
    case kCCTexture2DPixelFormat_RGB888:
        // A 4-byte source is repacked to 3 bytes a pixel by dropping alpha; a 3-byte source
        // already matches and is uploaded as it is.
        if (srcBytes == 4) {
            bytes.resize(count * 3);
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < 3; ++c)
                    bytes[i * 3 + c] = src[i * 4 + c];
            upload = bytes.data();
        }
        break;
    // RGBA pixels handed to a luminance upload would show a smeared picture; they are converted instead.
    case kCCTexture2DPixelFormat_I8:
        bytes.resize(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = luma(src + i * 4);
        upload = bytes.data();
        break;
    case kCCTexture2DPixelFormat_AI88:
        bytes.resize(count * 2);
        for (size_t i = 0; i < count; ++i) {
            // Luminance first and alpha second in each 2-byte pixel, the order GL_LUMINANCE_ALPHA
            // reads.
            bytes[i * 2] = luma(src + i * 4);
            bytes[i * 2 + 1] = src[i * 4 + 3];
        }
        upload = bytes.data();
        break;
    default:
        break;
    }
    if (!initWithData(upload, format, w, h, CCSize(static_cast<float>(w), static_cast<float>(h))))
        return false;
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return true;
}

bool CCTexture2D::initWithString(const char* text, const ccFontDefinition* def) {
    if (!def)
        return false;
    int vertical;
    // Vertical goes to the high four bits of CCImage's alignment code and horizontal to the low
    // four, with 1 for top or left, 3 for centre, 2 for bottom or right: centred both ways gives
    // 0x33.
    switch (def->m_vertAlignment) {
    case kCCVerticalTextAlignmentTop:
        vertical = 1;
        break;
    case kCCVerticalTextAlignmentCenter:
        vertical = 3;
        break;
    case kCCVerticalTextAlignmentBottom:
        vertical = 2;
        break;
    default:
        CCLog("CCTexture2D: vertical alignment %d is not 0-2", static_cast<int>(def->m_vertAlignment));
        return false;
    }
    const int horizontal = def->m_alignment == kCCTextAlignmentLeft     ? 1
                           : def->m_alignment == kCCTextAlignmentCenter ? 3
                                                                        : 2;
    const CCImage::ETextAlign align = static_cast<CCImage::ETextAlign>((vertical << 4) | horizontal);
    // Shadow and stroke values go as 0 when their effect is off, and colours move from 0-255 to
    // 0-1 by dividing by 255.
    const bool shadow = def->m_shadow.m_shadowEnabled;
    const bool stroke = def->m_stroke.m_strokeEnabled;
    CCRefPtr<CCImage> image;
    image.adopt(new CCImage());
    // A script may ask for any box: its sides saturate at the int range, and not a number is no box.
    bool ok = image->initWithStringShadowStroke(
        text, ccSaturatingCast<int>(def->m_dimensions.width), ccSaturatingCast<int>(def->m_dimensions.height),
        align, def->m_fontName.c_str(), def->m_fontSize, def->m_fontFillColor.r / 255.f,
        def->m_fontFillColor.g / 255.f, def->m_fontFillColor.b / 255.f, shadow,
        shadow ? def->m_shadow.m_shadowOffset.width : 0.f, shadow ? def->m_shadow.m_shadowOffset.height : 0.f,
        shadow ? def->m_shadow.m_shadowOpacity : 0.f, shadow ? def->m_shadow.m_shadowBlur : 0.f, stroke,
        stroke ? def->m_stroke.m_strokeColor.r / 255.f : 0.f,
        stroke ? def->m_stroke.m_strokeColor.g / 255.f : 0.f,
        stroke ? def->m_stroke.m_strokeColor.b / 255.f : 0.f, stroke ? def->m_stroke.m_strokeSize : 0.f);
    if (ok)
        ok = initWithImage(image);
    return ok;
}

bool CCTexture2D::initWithPVRFile(const char* file) {
    auto* loader = new CCTexturePVR();
    // On failure the loader has released itself; on success its reference is ours.
    if (!loader->initWithContentsOfFile(file))
        return false;
    CCRefPtr<CCTexturePVR> pvr;
    pvr.adopt(loader);
    pvr->setRetainName(true);
    // The PVR loader has already uploaded, so this object drops any name it held and takes the
    // loader's; maxS and maxT are 1 since the texture is exactly the picture's size.
    if (m_uName)
        ccGLDeleteTexture(m_uName);
    m_uName = pvr->getName();
    m_fMaxS = 1.f;
    m_fMaxT = 1.f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = CCSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_bHasPremultipliedAlpha = g_PVRHaveAlphaPremultiplied;
    m_ePixelFormat = pvr->getFormat();
    // More than one level means the file carried mipmaps, which the filter setters then use.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    // Textures draw themselves with this program whatever their source.
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

bool CCTexture2D::initWithETCFile(const char* file) {
    CCRefPtr<CCTextureETC> etc;
    etc.adopt(new CCTextureETC());
    bool ok = etc->initWithFile(file);
    // On failure nothing here changes; on success pixel format, mipmap flag and shader program
    // stay as they were, unlike the PVR path.
    if (ok) {
        if (m_uName)
            ccGLDeleteTexture(m_uName);
        m_uName = etc->getName();
        m_fMaxS = 1.f;
        m_fMaxT = 1.f;
        m_uPixelsWide = etc->getWidth();
        m_uPixelsHigh = etc->getHeight();
        m_tContentSize = CCSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
        m_bHasPremultipliedAlpha = true;
    }
    return ok;
}

void CCTexture2D::drawAtPoint(const CCPoint& point) {
    // The drawn size is the content's share in pixels, so the texture's unused padding is not
    // drawn.
    const GLfloat width = static_cast<GLfloat>(m_uPixelsWide) * m_fMaxS;
    const GLfloat height = static_cast<GLfloat>(m_uPixelsHigh) * m_fMaxT;
    drawInRect(CCRect(point.x, point.y, width, height));
}

void CCTexture2D::drawInRect(const CCRect& rect) {
    // Texture t runs from maxT at edge y to 0 at edge y + height, and the four vertices make a
    // two-triangle strip in the order (x, y), (r, y), (x, t), (r, t).
    const GLfloat coordinates[] = {0.f, m_fMaxT, m_fMaxS, m_fMaxT, 0.f, 0.f, m_fMaxS, 0.f};
    const GLfloat x = rect.origin.x, y = rect.origin.y, r = x + rect.size.width, t = y + rect.size.height;
    const GLfloat vertices[] = {x, y, r, y, x, t, r, t};
    // The arrays are client memory on this stack frame, read by ccDrawArrays before the function
    // returns.
    ccDrawSetup(m_pShaderProgram)
        .texture(m_uName)
        .attributes(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords)
        .apply();
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    ccGLFunctions().vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    ccDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CCTexture2D::setTexParameters(ccTexParams* texParams) {
    if (!texParams)
        return;
    // Binds first because texParameteri acts on whichever texture is bound.
    ccGLBindTexture2D(m_uName);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                  static_cast<GLint>(texParams->minFilter));
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                                  static_cast<GLint>(texParams->magFilter));
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams->wrapS));
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams->wrapT));
}

void CCTexture2D::setAntiAliasTexParameters() {
    ccGLBindTexture2D(m_uName);
    // A mipmap filter is chosen only when mipmaps exist, since GL treats a single-level texture
    // with one as incomplete.
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                  m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void CCTexture2D::setAliasTexParameters() {
    ccGLBindTexture2D(m_uName);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                  m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void CCTexture2D::generateMipmap() {
    ccGLBindTexture2D(m_uName);
    ccGLFunctions().generateMipmap(GL_TEXTURE_2D);
    m_bHasMipmaps = true;
}

const char* CCTexture2D::stringForFormat() const {
    return static_cast<unsigned>(m_ePixelFormat) <= kCCTexture2DPixelFormat_PVRTC2
               ? kFormatNames[m_ePixelFormat]
               : nullptr;
}

unsigned int CCTexture2D::bitsPerPixelForFormat() const { return bitsPerPixelForFormat(m_ePixelFormat); }

unsigned int CCTexture2D::bitsPerPixelForFormat(CCTexture2DPixelFormat format) const {
    return static_cast<unsigned>(format) <= kCCTexture2DPixelFormat_PVRTC2 ? kFormatBits[format]
                                                                           : static_cast<unsigned int>(-1);
}

// Buffers passed here must come from malloc or its kin, because they are freed with free.
void CCTexture2D::releaseData(void* data) { std::free(data); }

void* CCTexture2D::keepData(void* data, unsigned int length) { return data; }

CCSize CCTexture2D::getContentSize() {
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    // Content size is stored in pixels and returned in points: 200 pixels at a scale factor of 2
    // give 100.
    return CCSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

void CCTexture2D::setShaderProgram(CCGLProgram* program) { m_pShaderProgram = program; }

void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format) {
    g_defaultAlphaPixelFormat = format;
}

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }

void CCTexture2D::setPVRImagesHavePremultipliedAlpha(bool have) { g_PVRHaveAlphaPremultiplied = have; }

bool CCTexture2D::getPVRImagesHavePremultipliedAlpha() { return g_PVRHaveAlphaPremultiplied; }

}  // namespace tessera
