/*
 * Turns PNG, JPEG, TIFF and WebP bytes into packed, top-down RGBA at 4 bytes a pixel in a
 * CCDecodedImage. It also encodes pixels to PNG or JPEG bytes and writes them to disk through a
 * temporary file and a rename. ccDecodeRecognisedImage picks a decoder from the leading signature
 * bytes, and each decoder checks the header's sides with ccImageSizeAllowed before sizing any
 * pixel buffer. Width, height and the alpha flags are written only on success. libpng and libjpeg
 * report errors by longjmp, so each of those decoders is split in two: an inner function arms
 * setjmp, and an outer wrapper owns the state that must outlive the jump. libtiff is loaded at run
 * time on first use.
 */
#include "engine/render/CCImageCodecs.h"

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include "engine/base/CCLog.h"
#include "engine/base/RuntimeLibrary.h"

namespace tessera {

// Rejects an empty picture and any picture over the side or pixel-count limit, and logs why under
// the caller's label; the product is only computed once both sides have passed.
bool ccImageSizeAllowed(const char* what, unsigned long long width, unsigned long long height) {
    if (width == 0 || height == 0) {
        CCLog("%s: picture has no pixels (%llux%llu)", what, width, height);
        return false;
    }
    if (width > kImageMaxSide || height > kImageMaxSide || width * height > kImageMaxPixels) {
        CCLog("%s: picture of %llux%llu pixels is over the limit (sides up to %u, %llu pixels)", what, width,
              height, kImageMaxSide, kImageMaxPixels);
        return false;
    }
    return true;
}

namespace {

// Rounds each colour times alpha to the nearest value: colour 200 at alpha 128 gives
// (200×128+127)/255 = 25727/255 = 100. Alpha 0 zeroes the colours. Opaque pixels are skipped
// because the result would equal the input, and a trailing partial pixel is left alone.
void premultiply(std::vector<unsigned char>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned a = px[i + 3];
        if (a == 255)
            continue;
        px[i] = static_cast<unsigned char>((px[i] * a + 127) / 255);
        px[i + 1] = static_cast<unsigned char>((px[i + 1] * a + 127) / 255);
        px[i + 2] = static_cast<unsigned char>((px[i + 2] * a + 127) / 255);
    }
}

// Sizes a buffer the decoders write in whole; false instead of an exception when memory runs out, since the
// callers sit between setjmp and the C decoders' longjmp.
template <typename T>
bool sizeBuffer(std::vector<T>& buffer, size_t count) {
    try {
        buffer.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// ---- PNG ----

struct PngSource {
    // The whole encoded input; pos is the next unread byte and never passes size.
    const unsigned char* data;
    size_t size;
    size_t pos;
};

// jump is armed by decodePngInto; message keeps libpng's last error text for the log.
struct PngError {
    jmp_buf jump;
    char message[200];
};

// Serves libpng's reads from memory. Comparing against size − pos cannot overflow because pos ≤
// size. A short source raises a libpng error, which leaves through pngFail's longjmp instead of
// returning here.
void pngRead(png_structp png, png_bytep out, png_size_t n) {
    PngSource* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->pos)
        png_error(png, "data ends early");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

// Copies the text, empty when libpng passes none, and jumps back to decodePngInto's setjmp; libpng
// requires that this hook never returns.
void pngFail(png_structp png, png_const_charp message) {
    PngError* err = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(err->message, sizeof err->message, "%s", message ? message : "");
    longjmp(err->jump, 1);
}

// Warnings are dropped without a log line.
void pngWarn(png_structp, png_const_charp) {}

// Low-level reading so that 16-bit samples are scaled straight to 8 bits, as other decoders do, rather than
// taken as linear light and gamma-encoded. The pixels and the row table belong to the caller, so the longjmp
// of a failure leaves nothing of ours behind.
bool decodePngInto(const unsigned char* data, size_t length, CCDecodedImage& out,
                   std::vector<png_bytep>& rows, PngError& err) {
    PngSource src{data, length, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, pngFail, pngWarn);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp is only armed when the info struct exists. A failed info allocation and every later
    // png_error both land here and free the libpng structs, so the logged message may be empty.
    if (!info || setjmp(err.jump)) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        CCLog("CCImage: PNG data broken or truncated: %s", err.message);
        return false;
    }
    png_set_read_fn(png, &src, pngRead);
    // Keeps libpng's default CRC handling for both critical and ancillary chunks.
    png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    if (!ccImageSizeAllowed("CCImage: PNG", w, h)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Alpha is judged from the header before the transforms below add a filler channel, so an
    // opaque file is not reported as having alpha.
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    // The transforms below bring every colour type to 8-bit RGBA. Palette and low-depth grey are
    // expanded, tRNS becomes alpha, 16-bit samples are scaled down and grey is copied into RGB.
    // Pictures still without alpha get an opaque 0xFF filler after each pixel.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Makes png_read_image run every interlace pass into the full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Confirms that the transforms produced 4 bytes a pixel, because the row pointers below assume
    // packed rows of w × 4 bytes.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
        png_error(png, "unexpected row layout");
    // Both vectors belong to the caller, so a longjmp from here leaves them to be freed by their
    // owners.
    if (!sizeBuffer(out.pixels, static_cast<size_t>(w) * h * 4) || !sizeBuffer(rows, h))
        png_error(png, "no memory");
    // Each pointer aims into out.pixels at y × w × 4 bytes; with w = 3, row 2 starts at byte 24.
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = out.pixels.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.width = w;
    out.height = h;
    out.sourceHasAlpha = alpha;
    if (alpha)
        premultiply(out.pixels);
    out.premultiplied = alpha;
    return true;
}

// Holds the error record and the row table across the longjmp. On failure it empties the pixels so
// no half-decoded data remains, while width and height keep their old values.
bool decodePng(const unsigned char* data, size_t length, CCDecodedImage& out) {
    PngError err;
    err.message[0] = '\0';
    std::vector<png_bytep> rows;
    if (decodePngInto(data, length, out, rows, err))
        return true;
    out.pixels.clear();
    return false;
}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member, because the library hands back a pointer to mgr and the hooks
    // cast it to the whole JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's fatal-error exit: formats the message into the record, then jumps back to the
// setjmp of whichever decode or encode is running.
void jpegErrorExit(j_common_ptr cinfo) {
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// A negative level is a warning; every other warning and every trace message is discarded without
// logging.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    // The library pads a cut stream with grey and only warns; a cut file is refused instead.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

// Runs the whole decode; kept free of C++ objects with destructors because of the longjmp (the pixels are the
// caller's).
bool decodeJpegInto(const unsigned char* data, size_t length, CCDecodedImage& out, unsigned char** rows,
                    JpegError& err) {
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegEmitMessage;
    err.truncated = false;
    err.message[0] = '\0';
    // Armed before jpeg_create_decompress, so any library error from here on frees the
    // decompressor and logs the formatted text.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        CCLog("CCImage: JPEG data broken: %s", err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
    jpeg_read_header(&cinfo, TRUE);
    if (!ccImageSizeAllowed("CCImage: JPEG", cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // CMYK and YCCK pictures are decoded as CMYK and converted by hand below. All others use the
    // library's RGBA output, which is also 4 bytes a pixel with alpha set opaque, so one buffer of
    // w × h × 4 bytes serves both.
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const size_t w = cinfo.output_width, h = cinfo.output_height;
    if (!sizeBuffer(out.pixels, w * h * 4)) {
        jpeg_destroy_decompress(&cinfo);
        CCLog("CCImage: no memory for a %zux%zu JPEG", w, h);
        return false;
    }
    unsigned char* const buffer = out.pixels.data();
    // Reads one scanline at a time into its own row. Any return other than 1 ends the loop, and
    // the scanline count below then marks the picture incomplete.
    while (cinfo.output_scanline < cinfo.output_height) {
        rows[0] = buffer + static_cast<size_t>(cinfo.output_scanline) * w * 4;
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            break;
    }
    bool complete = cinfo.output_scanline == cinfo.output_height && !err.truncated;
    // Read before the decompressor is destroyed.
    bool adobeInverted = cinfo.saw_Adobe_marker;
    if (complete)
        jpeg_finish_decompress(&cinfo);
    // jpeg_finish_decompress reads on to the end marker and can itself raise the end-of-data
    // warning, so truncation is checked again.
    complete = complete && !err.truncated;
    jpeg_destroy_decompress(&cinfo);
    if (!complete) {
        CCLog("CCImage: JPEG data truncated");
        return false;
    }
    if (cmyk) {
        // Adobe writers store CMYK inverted (0 = full ink), which is the common case for CMYK JPEGs.
        for (size_t i = 0; i < w * h * 4; i += 4) {
            // Each colour becomes ink-free level × black's ink-free level: stored c = 255 and k =
            // 128 give (255×128+127)/255 = 128. Without the Adobe marker, values are flipped first
            // into the same inverted form, and alpha is set opaque.
            unsigned c = buffer[i], m = buffer[i + 1], y = buffer[i + 2], k = buffer[i + 3];
            if (!adobeInverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            buffer[i] = static_cast<unsigned char>((c * k + 127) / 255);
            buffer[i + 1] = static_cast<unsigned char>((m * k + 127) / 255);
            buffer[i + 2] = static_cast<unsigned char>((y * k + 127) / 255);
            buffer[i + 3] = 255;
        }
    }
    out.width = static_cast<unsigned>(w);
    out.height = static_cast<unsigned>(h);
    out.sourceHasAlpha = false;
    out.premultiplied = false;
    return true;
}

// Keeps the error record and the one-entry row array outside the function that calls setjmp, and
// clears the pixels on failure.
bool decodeJpeg(const unsigned char* data, size_t length, CCDecodedImage& out) {
    JpegError err;
    unsigned char* rows[1] = {nullptr};
    if (decodeJpegInto(data, length, out, rows, err))
        return true;
    out.pixels.clear();
    return false;
}

// ---- TIFF ----

// libtiff and its codecs' libraries are opened on the first TIFF picture, not at start.
struct TiffFunctions {
    TESSERA_RUNTIME_FUNCTION(TIFFOpenOptionsAlloc)
    TESSERA_RUNTIME_FUNCTION(TIFFOpenOptionsFree)
    TESSERA_RUNTIME_FUNCTION(TIFFOpenOptionsSetErrorHandlerExtR)
    TESSERA_RUNTIME_FUNCTION(TIFFOpenOptionsSetWarningHandlerExtR)
    TESSERA_RUNTIME_FUNCTION(TIFFOpenOptionsSetMaxSingleMemAlloc)
    TESSERA_RUNTIME_FUNCTION(TIFFClientOpenExt)
    TESSERA_RUNTIME_FUNCTION(TIFFClose)
    TESSERA_RUNTIME_FUNCTION(TIFFGetField)
    TESSERA_RUNTIME_FUNCTION(TIFFGetFieldDefaulted)
    TESSERA_RUNTIME_FUNCTION(TIFFReadRGBAImageOriented)
};

// Null when libtiff cannot be loaded (said once in the log).
const TiffFunctions* tiffFunctions() {
    // Never destroyed: a static's destructor may still decode through it at exit.
    static auto* table = new RuntimeTable<TiffFunctions>(
        "libtiff.so.6", "CCImage", [](TiffFunctions& f) -> std::vector<RuntimeLibrary::Symbol> {
            // Pairs each entry of TiffFunctions with the library symbol of the same name.
            return {TESSERA_RUNTIME_SYMBOL(f, TIFFOpenOptionsAlloc),
                    TESSERA_RUNTIME_SYMBOL(f, TIFFOpenOptionsFree),
                    TESSERA_RUNTIME_SYMBOL(f, TIFFOpenOptionsSetErrorHandlerExtR),
                    TESSERA_RUNTIME_SYMBOL(f, TIFFOpenOptionsSetWarningHandlerExtR),
                    TESSERA_RUNTIME_SYMBOL(f, TIFFOpenOptionsSetMaxSingleMemAlloc),
                    TESSERA_RUNTIME_SYMBOL(f, TIFFClientOpenExt),
                    TESSERA_RUNTIME_SYMBOL(f, TIFFClose),
                    TESSERA_RUNTIME_SYMBOL(f, TIFFGetField),
                    TESSERA_RUNTIME_SYMBOL(f, TIFFGetFieldDefaulted),
                    TESSERA_RUNTIME_SYMBOL(f, TIFFReadRGBAImageOriented)};
        });
    // The table is built on the first call only, as a function-local static, and later calls reuse
    // that lookup result.
    return table->functions();
}

// The same in-memory reader as PngSource, using libtiff's offset type.
struct TiffSource {
    const unsigned char* data;
    toff_t size;
    toff_t pos;
};

// Copies at most what is left: with size 10, pos 8 and n 5, it returns 2 bytes. A read of zero or
// negative length, or one at the end, returns 0.
tmsize_t tiffRead(thandle_t h, void* buf, tmsize_t n) {
    TiffSource* s = static_cast<TiffSource*>(h);
    if (n <= 0 || s->pos >= s->size)
        return 0;
    toff_t left = s->size - s->pos;
    toff_t take = static_cast<toff_t>(n) < left ? static_cast<toff_t>(n) : left;
    std::memcpy(buf, s->data + s->pos, take);
    s->pos += take;
    return static_cast<tmsize_t>(take);
}

// The source is opened read-only, so writes report nothing written.
tmsize_t tiffWrite(thandle_t, void*, tmsize_t) { return 0; }

// Offsets are unsigned, so a backward SEEK_CUR arrives wrapped and base + off wraps back: pos 100
// with off −10 gives 90. A target past the end returns −1 and leaves pos unchanged; seeking
// exactly to size is allowed.
toff_t tiffSeek(thandle_t h, toff_t off, int whence) {
    TiffSource* s = static_cast<TiffSource*>(h);
    toff_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    toff_t target = base + off;
    if (target > s->size)
        return static_cast<toff_t>(-1);
    s->pos = target;
    return s->pos;
}

// Nothing to release, since the memory is the caller's.
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t h) { return static_cast<TiffSource*>(h)->size; }
// Offers no mapping, so every read goes through tiffRead.
int tiffMap(thandle_t, void**, toff_t*) { return 0; }
void tiffUnmap(thandle_t, void*, toff_t) {}

// Formats the error into a bounded buffer, cutting long text, and logs it with its module name.
int tiffError(TIFF*, void*, const char* module, const char* fmt, va_list ap) {
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    CCLog("CCImage: TIFF %s: %s", module ? module : "", text);
    return 1;
}

// Warnings are ignored.
int tiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

bool decodeTiff(const unsigned char* data, size_t length, CCDecodedImage& out) {
    const TiffFunctions* t = tiffFunctions();
    if (!t) {
        CCLog("CCImage: TIFF data unreadable: no TIFF decoder");
        return false;
    }
    TiffSource src{data, static_cast<toff_t>(length), 0};
    TIFFOpenOptions* opts = t->TIFFOpenOptionsAlloc();
    t->TIFFOpenOptionsSetErrorHandlerExtR(opts, tiffError, nullptr);
    t->TIFFOpenOptionsSetWarningHandlerExtR(opts, tiffWarning, nullptr);
    // Caps any single libtiff allocation at the bytes of the largest allowed RGBA picture, so a
    // header that asks for more fails inside libtiff.
    t->TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(kImageMaxPixels * 4));
    // "r" opens read-only and "m" turns off memory mapping; the open reads the header through the
    // callbacks above.
    TIFF* tif = t->TIFFClientOpenExt("memory", "rm", &src, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                                     tiffMap, tiffUnmap, opts);
    t->TIFFOpenOptionsFree(opts);
    if (!tif) {
        CCLog("CCImage: TIFF data unreadable");
        return false;
    }
    // A missing width or height tag leaves 0, which the size check then rejects.
    uint32_t w = 0, h = 0;
    t->TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    t->TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    if (!ccImageSizeAllowed("CCImage: TIFF", w, h)) {
        t->TIFFClose(tif);
        return false;
    }
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    // The defaulted read gives a count of 0 when the file lists no extra samples, which below
    // means no alpha.
    t->TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
    // Reads the whole picture as packed 32-bit RGBA with row 0 at the top. The final 1 stops at
    // the first error instead of returning partial data. The handle is closed before the result is
    // checked, so both paths release it.
    int ok = t->TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1);
    t->TIFFClose(tif);
    if (!ok) {
        CCLog("CCImage: TIFF pixel data broken or truncated");
        return false;
    }
    // Unpacks each 32-bit value into 4 bytes with libtiff's channel macros.
    out.pixels.resize(raster.size() * 4);
    for (size_t i = 0; i < raster.size(); ++i) {
        uint32_t p = raster[i];
        out.pixels[i * 4] = static_cast<unsigned char>(TIFFGetR(p));
        out.pixels[i * 4 + 1] = static_cast<unsigned char>(TIFFGetG(p));
        out.pixels[i * 4 + 2] = static_cast<unsigned char>(TIFFGetB(p));
        out.pixels[i * 4 + 3] = static_cast<unsigned char>(TIFFGetA(p));
    }
    out.width = w;
    out.height = h;
    // The RGBA reader hands back associated (premultiplied) alpha whatever the file stores.
    out.sourceHasAlpha = extraCount > 0;
    out.premultiplied = out.sourceHasAlpha;
    return true;
}

}  // namespace

// Null or empty data, data too short for a signature and data matching no signature are all logged
// and refused; a match goes only to that format's decoder.
bool ccDecodeRecognisedImage(const unsigned char* data, size_t length, CCDecodedImage& out) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data || length == 0) {
        CCLog("CCImage: no image data");
        return false;
    }
    if (length >= 8 && std::memcmp(data, kPng, 8) == 0)
        return decodePng(data, length, out);
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return decodeJpeg(data, length, out);
    if (length >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                        (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42)))
        return decodeTiff(data, length, out);
    CCLog("CCImage: data of %zu bytes is not a PNG, JPEG or TIFF picture", length);
    return false;
}

// Decodes WebP to straight RGBA, directly into a buffer sized from the header once the size check
// has passed.
bool ccDecodeWebp(const unsigned char* data, size_t length, CCDecodedImage& out) {
    WebPDecoderConfig config;
    if (!data || length == 0 || !WebPInitDecoderConfig(&config)) {
        CCLog("CCImage: no WebP data");
        return false;
    }
    if (WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK) {
        CCLog("CCImage: WebP header unreadable");
        return false;
    }
    if (!ccImageSizeAllowed("CCImage: WebP", config.input.width, config.input.height))
        return false;
    const size_t w = config.input.width, h = config.input.height;
    std::vector<unsigned char> px(w * h * 4);
    config.output.colorspace = MODE_RGBA;
    // With external memory, libwebp writes into px using the given stride and size, and the free
    // call below releases none of px.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = px.data();
    config.output.u.RGBA.stride = static_cast<int>(w * 4);
    config.output.u.RGBA.size = px.size();
    VP8StatusCode status = WebPDecode(data, length, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        CCLog("CCImage: WebP data broken or truncated (status %d)", static_cast<int>(status));
        return false;
    }
    out.width = static_cast<unsigned>(w);
    out.height = static_cast<unsigned>(h);
    out.sourceHasAlpha = config.input.has_alpha != 0;
    out.premultiplied = false;
    // Swapping only on success leaves out as it was on every failure, and the old pixels leave
    // with px.
    out.pixels.swap(px);
    return true;
}

// Calls libpng's simplified writer twice. The first call, with no buffer, reports the size needed;
// the second writes into out, which is then trimmed to the bytes written. A stride of 0 means
// packed rows, and any channels value other than 4 is written as 3-byte RGB.
bool ccEncodePng(const unsigned char* pixels, unsigned width, unsigned height, int channels,
                 std::vector<unsigned char>& out) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = width;
    img.height = height;
    img.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels, 0, nullptr)) {
        CCLog("CCImage: PNG encoding failed: %s", img.message);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels, 0, nullptr)) {
        CCLog("CCImage: PNG encoding failed: %s", img.message);
        return false;
    }
    out.resize(size);
    return true;
}

namespace {

// Encodes into a memory buffer that the library allocates and grows through mem and memSize; the
// caller frees that buffer.
bool encodeJpegInto(const unsigned char* rgb, unsigned width, unsigned height, int quality,
                    unsigned char** mem, unsigned long* memSize, JpegError& err) {
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        CCLog("CCImage: JPEG encoding failed: %s", err.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, mem, memSize);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    // in_color_space must be set before jpeg_set_defaults, which derives its defaults from it.
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are packed RGB of width × 3 bytes; the const_cast only matches libjpeg's non-const
        // row type, since the rows are read, not written.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

// Copies the library's buffer into out on success. mem is freed on both paths, and freeing null
// does nothing when no buffer was allocated.
bool ccEncodeJpeg(const unsigned char* rgb, unsigned width, unsigned height, int quality,
                  std::vector<unsigned char>& out) {
    JpegError err;
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    bool ok = encodeJpegInto(rgb, width, height, quality, &mem, &memSize, err);
    if (ok)
        out.assign(mem, mem + memSize);
    std::free(mem);
    return ok;
}

// Writes to a unique temporary file beside path and then renames it over path, so readers see
// either the old file or the whole new one.
bool ccWriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::string tmp = path + ".XXXXXX";
    // mkstemp rewrites the XXXXXX in place, so it needs a writable, terminated copy of the name.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        CCLog("CCImage: cannot write %s", path.c_str());
        return false;
    }
    size_t done = 0;
    // Loops over partial writes; an error or a zero-byte write stops the loop with done short.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // mkstemp makes the file private; a saved picture is an ordinary file.
    fchmod(fd, 0644);
    // Success needs every byte written and a clean close; close is only attempted after a full
    // write.
    bool ok = done == bytes.size() && ::close(fd) == 0;
    if (ok && std::rename(name.data(), path.c_str()) == 0)
        return true;
    // Closes the descriptor only when the short write skipped the close above; a failed close or
    // rename needs no second close, and the temporary file is removed on every failure.
    if (!ok && done != bytes.size())
        ::close(fd);
    ::unlink(name.data());
    CCLog("CCImage: cannot write %s", path.c_str());
    return false;
}

}  // namespace tessera
