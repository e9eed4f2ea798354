/*
 * Turns a PVR texture file into one GL texture in three ordered stages. initWithContentsOfFile
 * loads the whole file into memory, inflating it first when the path names .ccz or .gz. readPVRv2
 * runs first, and readPVRv3 runs only when it returns false; each matches the header's
 * pixel-format code against a table, picks a kInfo row, and slices the bytes after the header into
 * mipmap levels that point into the file's data. uploadMipmaps then checks each level's length and
 * hands the levels to GL. The level pointers are valid only until initWithContentsOfFile returns,
 * because the bytes they point into are freed there.
 */
#include "engine/render/CCTexturePVR.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/CCConfiguration.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/base/ZipUtils.h"
#include "engine/base/ccMallocBuffer.h"
#include "engine/base/ccUtils.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera {

namespace {

constexpr GLenum kGLBGRA = 0x80E1;
// Fills the format and type of the compressed rows. uploadMipmaps never reads those fields for
// compressed data, since compressedTexImage2D takes only internalFormat.
constexpr GLenum kNone = static_cast<GLenum>(-1);
constexpr uint32_t kPVR2Tag = 0x21525650;      // "PVR!"
constexpr uint32_t kPVR3Version = 0x03525650;  // "PVR\3"
// Both versions share this fixed header length. Level data starts right after it, and version 3
// puts its metadata block first.
constexpr size_t kHeaderSize = 52;

// GL ES takes BGRA only with BGRA as the internal format too (EXT_texture_format_BGRA8888).
const ccPVRPixelFormatInfo kInfo[] = {
    {kGLBGRA, kGLBGRA, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kCCTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kCCTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kCCTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kCCTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kCCTexture2DPixelFormat_AI88},
    {0x8C01, kNone, kNone, 2, true, false, kCCTexture2DPixelFormat_PVRTC2},
    {0x8C03, kNone, kNone, 2, true, true, kCCTexture2DPixelFormat_PVRTC2},
    {0x8C00, kNone, kNone, 4, true, false, kCCTexture2DPixelFormat_PVRTC4},
    {0x8C02, kNone, kNone, 4, true, true, kCCTexture2DPixelFormat_PVRTC4},
};
// Row indices of kInfo, in its row order. Reordering either list without the other would map codes
// to the wrong formats. The last four name the PVRTC rows.
enum {
    kBGRA8888,
    kRGBA8888,
    kRGBA4444,
    kRGBA5551,
    kRGB565,
    kRGB888,
    kA8,
    kL8,
    kLA88,
    kPVRTC2RGB,
    kPVRTC2RGBA,
    kPVRTC4RGB,
    kPVRTC4RGBA
};

// Maps the low byte of a version 2 header's flags word to a kInfo row. The first nine rows are
// uncompressed formats and the last two are PVRTC, which readPVRv2's row counts of 9 and 11 rely
// on.
struct V2Row {
    uint32_t code;
    int info;
};
const V2Row kV2Table[] = {{0x1A, kBGRA8888}, {0x12, kRGBA8888},   {0x10, kRGBA4444},  {0x11, kRGBA5551},
                          {0x13, kRGB565},   {0x15, kRGB888},     {0x1B, kA8},        {0x16, kL8},
                          {0x17, kLA88},     {0x18, kPVRTC2RGBA}, {0x19, kPVRTC4RGBA}};

// Channel names in the low four bytes (first channel lowest), bits per channel in the high four.
constexpr uint64_t v3(uint32_t names, uint32_t bits) { return (static_cast<uint64_t>(bits) << 32) | names; }
// Maps the 64-bit version 3 pixel-format code to a kInfo row. The first nine rows are
// uncompressed. The last four have a zero upper half and are searched only when the driver
// supports PVRTC (13 rows instead of 9).
struct V3Row {
    uint64_t code;
    int info;
};
const V3Row kV3Table[] = {
    {v3(0x61726762, 0x08080808), kBGRA8888},
    {v3(0x61626772, 0x08080808), kRGBA8888},
    {v3(0x61626772, 0x04040404), kRGBA4444},
    {v3(0x61626772, 0x01050505), kRGBA5551},
    {v3(0x00626772, 0x00050605), kRGB565},
    {v3(0x00626772, 0x00080808), kRGB888},
    {v3(0x00000061, 0x00000008), kA8},
    {v3(0x0000006C, 0x00000008), kL8},
    {v3(0x0000616C, 0x00000808), kLA88},
    {0, kPVRTC2RGB},
    {1, kPVRTC2RGBA},
    {2, kPVRTC4RGB},
    {3, kPVRTC4RGBA},
};

// Larger sides than any driver takes; refusing them keeps the level arithmetic far from overflow.
bool sizeAllowed(uint64_t width, uint64_t height) {
    // At the limit, 65535 x 65535 at 32 bits is about 1.7e10 bytes, well inside uint64_t, so the
    // size and need products below cannot wrap.
    if (width <= 65535 && height <= 65535)
        return true;
    CCLog("PVR: %llux%llu is too large", static_cast<unsigned long long>(width),
          static_cast<unsigned long long>(height));
    return false;
}

// Reads little-endian regardless of host byte order: bytes 01 02 03 04 give 0x04030201.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A level's shape in blocks: size is pixels per block, while across and down are block counts.
struct Blocks {
    uint64_t size, across, down;
};

// Uncompressed formats count one pixel per block; PVRTC2 uses 8 x 4 pixel blocks and PVRTC4 uses 4
// x 4. Rows are recognised by address, so info must point into kInfo. For example, PVRTC4 at 64 x
// 64 gives 16 x 16 blocks of 16*4/8 = 8 bytes each, 2048 bytes in all.
Blocks blocksFor(const ccPVRPixelFormatInfo* info, uint64_t width, uint64_t height) {
    Blocks b{1, width, height};
    if (info == &kInfo[kPVRTC2RGB] || info == &kInfo[kPVRTC2RGBA])
        b = {8 * 4, width / 8, height / 4};
    if (info == &kInfo[kPVRTC4RGB] || info == &kInfo[kPVRTC4RGBA])
        b = {4 * 4, width / 4, height / 4};
    // Each side counts at least two blocks, so small levels are padded. A 4 x 4 PVRTC4 level still
    // counts 2 x 2 blocks (32 bytes), and a 1 x 1 uncompressed level counts as 2 x 2 pixels.
    b.across = std::max<uint64_t>(b.across, 2);
    b.down = std::max<uint64_t>(b.down, 2);
    return b;
}

}  // namespace

CCTexturePVR::CCTexturePVR() { reset(); }

// Owns the GL texture unless setRetainName(true) passed it on. A zero name means no texture was
// created.
CCTexturePVR::~CCTexturePVR() {
    if (m_uName != 0 && !m_bRetainName)
        ccGLDeleteTexture(m_uName);
}

// Clears what a previous read left behind, but not m_uName or m_bRetainName; uploadMipmaps deletes
// an old name itself before creating a new one.
void CCTexturePVR::reset() {
    std::memset(m_asMipmaps, 0, sizeof m_asMipmaps);
    m_uNumberOfMipmaps = 0;
    m_uWidth = m_uHeight = 0;
    m_bHasAlpha = m_bHasPremultipliedAlpha = m_bForcePremultipliedAlpha = false;
    m_eFormat = kCCTexture2DPixelFormat_Default;
    m_pPixelFormatInfo = nullptr;
}

// Reads height at offset 4, width at 8, the format code in the low byte at 16, data length at 20,
// alpha at 40 and the tag at 44. Members are written only after every check passes, so a refused
// file leaves the reset state for readPVRv3 to try.
bool CCTexturePVR::readPVRv2(const unsigned char* data, size_t length) {
    if (!data || length < kHeaderSize || le32(data + 44) != kPVR2Tag)
        return false;
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    uint32_t height = le32(data + 4), width = le32(data + 8);
    if (!sizeAllowed(width, height))
        return false;
    // ccNextPOT of a power of two is the value itself. So 100 (next 128) is refused while 128
    // passes, and this applies only on drivers without NPOT support.
    if (!conf->supportsNPOT() && (width != ccNextPOT(width) || height != ccNextPOT(height))) {
        CCLog("PVR: %ux%u is not a power of two and the driver needs one", width, height);
        return false;
    }
    const uint32_t code = le32(data + 16) & 0xFF;
    // Without PVRTC support, only the nine uncompressed rows are searched.
    const size_t rows = conf->supportsPVRTC() ? 11 : 9;
    const ccPVRPixelFormatInfo* info = nullptr;
    for (size_t i = 0; i < rows; ++i)
        if (kV2Table[i].code == code)
            info = &kInfo[kV2Table[i].info];
    // A second scan over the rows skipped above only decides which message to log.
    if (!info) {
        bool pvrtc = false;
        for (size_t i = rows; i < 11; ++i)
            pvrtc = pvrtc || kV2Table[i].code == code;
        if (pvrtc)
            CCLog("PVR: version 2 pixel format 0x%02X is PVRTC, which the GL driver does not support", code);
        else
            CCLog("PVR: version 2 pixel format 0x%02X is not supported here", code);
        return false;
    }
    // The BGRA row is reachable in every search, so driver support for it is checked after the
    // match.
    if (info == &kInfo[kBGRA8888] && !conf->supportsBGRA8888()) {
        CCLog("PVR: BGRA8888 is not supported by the driver");
        return false;
    }
    m_pPixelFormatInfo = info;
    m_uWidth = width;
    m_uHeight = height;
    m_bHasAlpha = le32(data + 40) != 0;
    m_eFormat = info->ccPixelFormat;
    m_uNumberOfMipmaps = 0;

    // The header's data length is trusted only as far as the file goes.
    const uint64_t dataLength = std::min<uint64_t>(le32(data + 20), length - kHeaderSize);
    const unsigned char* bytes = data + kHeaderSize;
    uint64_t offset = 0, w = width, h = height;
    // Levels are cut until the data runs out, not from a level count. Each pass takes at least one
    // byte, because blocksFor's two-block minimum keeps size above zero and the loop runs only
    // while bytes remain. The last level may be shorter than its computed size; uploadMipmaps
    // decides whether that is enough.
    while (offset < dataLength) {
        if (m_uNumberOfMipmaps == kCCPVRMipmapMax) {
            CCLog("PVR: data for more than %u levels; the rest is ignored", kCCPVRMipmapMax);
            break;
        }
        Blocks b = blocksFor(info, w, h);
        // Bytes per level are blocks times bytes per block. For example, RGB565 at 64 x 32 gives
        // 64*32*(1*16/8) = 4096.
        uint64_t size = b.across * b.down * (b.size * info->bpp / 8);
        uint64_t len = std::min(size, dataLength - offset);
        m_asMipmaps[m_uNumberOfMipmaps].address = bytes + offset;
        m_asMipmaps[m_uNumberOfMipmaps].len = static_cast<unsigned int>(len);
        ++m_uNumberOfMipmaps;
        offset += len;
        // Each next level halves both sides, never below 1: 64 x 32, 32 x 16, and so on down to 2
        // x 1, then 1 x 1.
        w = std::max<uint64_t>(w / 2, 1);
        h = std::max<uint64_t>(h / 2, 1);
    }
    return true;
}

// Reads the version at offset 0, flags at 4, the format code at 8 (low half) and 12 (high half),
// height at 24, width at 28, the level count at 44 and the metadata length at 48. Unlike
// readPVRv2, the number of levels comes from the header rather than from the data length.
bool CCTexturePVR::readPVRv3(const unsigned char* data, size_t length) {
    if (!data || length < kHeaderSize || le32(data) != kPVR3Version)
        return false;
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    const uint64_t code =
        static_cast<uint64_t>(le32(data + 8)) | (static_cast<uint64_t>(le32(data + 12)) << 32);
    const size_t rows = conf->supportsPVRTC() ? 13 : 9;
    const ccPVRPixelFormatInfo* info = nullptr;
    for (size_t i = 0; i < rows; ++i)
        if (kV3Table[i].code == code)
            info = &kInfo[kV3Table[i].info];
    if (!info) {
        bool pvrtc = false;
        for (size_t i = rows; i < 13; ++i)
            pvrtc = pvrtc || kV3Table[i].code == code;
        CCLog(pvrtc ? "PVR: version 3 pixel format 0x%016llX is PVRTC, which the GL driver does not support"
                    : "PVR: version 3 pixel format 0x%016llX is not supported here",
              static_cast<unsigned long long>(code));
        return false;
    }
    // Width comes from offset 28 and height from 24. Like every refusal here, this happens before
    // any member is written.
    if (!sizeAllowed(le32(data + 28), le32(data + 24)))
        return false;
    const uint32_t levels = le32(data + 44);
    // The count is refused rather than clamped, because it also bounds the slicing loop over the
    // kCCPVRMipmapMax slots.
    if (levels > kCCPVRMipmapMax) {
        CCLog("PVR: %u levels announced, at most %u are taken", levels, kCCPVRMipmapMax);
        return false;
    }
    // Level data follows the header and the metadata block. An offset equal to the length is
    // accepted and leaves every level empty, which uploadMipmaps then refuses.
    const uint64_t dataOffset = kHeaderSize + static_cast<uint64_t>(le32(data + 48));
    if (dataOffset > length) {
        CCLog("PVR: metadata of %u bytes passes the end of the file", le32(data + 48));
        return false;
    }
    if (info == &kInfo[kBGRA8888] && !conf->supportsBGRA8888()) {
        CCLog("PVR: BGRA8888 is not supported by the driver");
        return false;
    }
    m_pPixelFormatInfo = info;
    m_eFormat = info->ccPixelFormat;
    m_bHasAlpha = info->alpha;
    // Forced premultiplication is set for every version 3 file, while whether the pixels are
    // premultiplied comes from bit 0x02 of the flags word.
    m_bForcePremultipliedAlpha = true;
    m_bHasPremultipliedAlpha = (le32(data + 4) & 0x02) != 0;
    m_uHeight = le32(data + 24);
    m_uWidth = le32(data + 28);
    m_uNumberOfMipmaps = levels;

    // offset never passes length: it starts at or below it, and each step adds at most length -
    // offset, so the subtraction below cannot wrap.
    uint64_t offset = dataOffset, w = m_uWidth, h = m_uHeight;
    for (uint32_t i = 0; i < levels; ++i) {
        Blocks b = blocksFor(info, w, h);
        // Version 3 writers store uncompressed levels at their exact size; only PVRTC pads small levels to
        // 2 x 2 blocks. Padding them too would shift every later level (non-square pictures end up short).
        if (!info->compressed)
            b = {1, w, h};
        // For example, an uncompressed RGBA8888 100 x 60 picture has level 3 at 12 x 7, so 12*7*4
        // = 336 bytes.
        uint64_t size = b.across * b.down * (b.size * info->bpp / 8);
        uint64_t len = std::min<uint64_t>(size, length - offset);
        m_asMipmaps[i].address = data + offset;
        m_asMipmaps[i].len = static_cast<unsigned int>(len);
        // Levels lie back to back. A level cut short by the end of the file leaves every later
        // level with zero length.
        offset += len;
        w = std::max<uint64_t>(w / 2, 1);
        h = std::max<uint64_t>(h / 2, 1);
    }
    return true;
}

// Returns true without creating a texture when no level was read or no format was picked.
bool CCTexturePVR::uploadMipmaps() {
    if (m_uNumberOfMipmaps == 0 || !m_pPixelFormatInfo)
        return true;
    const ccPVRPixelFormatInfo* info = m_pPixelFormatInfo;
    // Returns before touching m_uName, so any texture from an earlier upload is left in place.
    if (info->compressed && !CCConfiguration::sharedConfiguration()->supportsPVRTC()) {
        CCLog("PVR: PVRTC textures are not supported by the driver");
        return false;
    }
    // An uncompressed level shorter than its pixels would make GL read past the file's bytes.
    uint64_t w = m_uWidth, h = m_uHeight;
    for (unsigned int i = 0; i < m_uNumberOfMipmaps; ++i) {
        // Compressed levels only need to be non-empty, while uncompressed levels need every pixel.
        // For example, RGB888 at 3 x 3 needs 3*3*3 = 27 bytes.
        uint64_t need = info->compressed ? 1 : w * h * (info->bpp / 8);
        if (m_asMipmaps[i].len < need) {
            CCLog("PVR: level %u of %llux%llu holds %u bytes, needs %llu", i,
                  static_cast<unsigned long long>(w), static_cast<unsigned long long>(h), m_asMipmaps[i].len,
                  static_cast<unsigned long long>(need));
            return false;
        }
        w = std::max<uint64_t>(w / 2, 1);
        h = std::max<uint64_t>(h / 2, 1);
    }

    // Replaces a texture from an earlier upload on this object.
    if (m_uName != 0)
        ccGLDeleteTexture(m_uName);
    // Rows in the file are packed without padding. An RGB888 row of width 3 is 9 bytes, which GL's
    // default 4-byte unpack alignment would read as 12.
    ccGLFunctions().pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ccGLFunctions().genTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    // Mipmap filtering is used only when several levels exist; with a single level, GL_LINEAR
    // keeps the texture complete.
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                  m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    ccGLFunctions().texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Drains up to 32 errors left by earlier GL calls, so the check after each level sees only
    // that level's upload.
    for (int i = 0; i < 32 && ccGLFunctions().getError() != GL_NO_ERROR; ++i) {
    }

    // Both sides fit GLsizei, since the readers kept them at 65535 or less.
    GLsizei width = static_cast<GLsizei>(m_uWidth), height = static_cast<GLsizei>(m_uHeight);
    for (unsigned int i = 0; i < m_uNumberOfMipmaps; ++i) {
        const ccPVRMipmap& level = m_asMipmaps[i];
        // Compressed levels pass their byte length with the internal format. Uncompressed levels
        // pass format and type, from which GL derives the size.
        if (info->compressed)
            ccGLFunctions().compressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), info->internalFormat,
                                                 width, height, 0, static_cast<GLsizei>(level.len),
                                                 level.address);
        else
            ccGLFunctions().texImage2D(GL_TEXTURE_2D, static_cast<GLint>(i),
                                       static_cast<GLint>(info->internalFormat), width, height, 0,
                                       info->format, info->type, level.address);
        GLenum error = ccGLFunctions().getError();
        // A refused level ends the upload. m_uName keeps the name, so the destructor or the next
        // upload deletes it.
        if (error != GL_NO_ERROR) {
            CCLog("PVR: GL refused level %u of %dx%d (error 0x%04X)", i, width, height, error);
            return false;
        }
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return true;
}

// Loads the whole file, reads it, then uploads it. On any failure it releases this object, so a
// caller that gets false must not use it again.
bool CCTexturePVR::initWithContentsOfFile(const char* path) {
    // Extension matching works on a lowercase copy and finds the text anywhere in the path, with
    // .ccz checked first. So "Sprites.PVR.CCZ" goes to the CCZ inflater and "a.pvr.gz" to the gzip
    // one.
    std::string lower = path ? path : "";
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The inflaters hand out C-allocated bytes, the file read new[] ones; each holder frees its own kind.
    ccMallocBuffer inflated;
    std::unique_ptr<unsigned char[]> fileBytes;
    unsigned char* data = nullptr;
    long length = -1;
    if (!path) {
        length = -1;
    } else if (lower.find(".ccz") != std::string::npos) {
        length = ZipUtils::ccInflateCCZFile(path, &data);
        // The holder takes the bytes at once, so they are freed on every return path.
        inflated.reset(data);
    } else if (lower.find(".gz") != std::string::npos) {
        length = ZipUtils::ccInflateGZipFile(path, &data);
        inflated.reset(data);
    } else {
        unsigned long size = 0;
        data = CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
        fileBytes.reset(data);
        length = static_cast<long>(size);
    }
    // A null path leaves length at -1, so it ends up here with failed reads and empty files.
    if (length <= 0 || !data) {
        CCLog("PVR: %s cannot be read or is empty", path ? path : "(no file)");
        release();
        return false;
    }
    // Clears any earlier load's state before the readers fill it.
    reset();
    const size_t size = static_cast<size_t>(length);
    // readPVRv3 runs only when readPVRv2 returns false, so a file accepted as version 2 is never
    // parsed as version 3.
    bool ok = readPVRv2(data, size) || readPVRv3(data, size);
    if (!ok)
        CCLog("PVR: %s is not a PVR texture this engine can read", path);
    if (ok && !uploadMipmaps()) {
        CCLog("PVR: %s cannot be uploaded", path);
        ok = false;
    }
    // The levels pointed into the file's bytes.
    for (ccPVRMipmap& m : m_asMipmaps)
        m.address = nullptr;
    // Once release() has run, members are no longer touched. A successful load keeps the GL name,
    // sizes and format, but no level bytes.
    if (!ok)
        release();
    return ok;
}

}  // namespace tessera
