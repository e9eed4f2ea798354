/*
 * Builds small encoded pictures in memory with libpng, libjpeg, libtiff and libwebp, so decoder
 * tests compare against files of known content. Each maker takes dimensions and packed samples and
 * returns the whole file as Bytes. PNG and JPEG are written to memory through a write callback or
 * a memory destination, while TIFF goes through a file in a TempDir that is read back. The file
 * helpers, TempDir and dumpRgba serve the tests and a person inspecting rendered bitmaps.
 */
#include "tests/engine/render/ImageFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

namespace tessera::test {

namespace {

// libpng write callback: the io pointer is the Bytes set by png_set_write_fn, and each piece of
// output is appended to it.
void pngWrite(png_structp png, png_bytep data, png_size_t len) {
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}

// Nothing is buffered outside the vector, so a flush has nothing to do.
void pngFlush(png_structp) {}

}  // namespace

Bytes makePng(const PngSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by a longjmp back to this point; the structs are freed there and the
    // failure becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("makePng failed");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette bytes are read as RGB triples, and a trailing partial triple is dropped by the
    // division. tRNS alphas apply to palette entries in order, and entries past its length stay
    // opaque.
    if (spec.colorType == 3) {
        std::vector<png_color> pal(spec.palette.size() / 3);
        for (size_t i = 0; i < pal.size(); ++i)
            pal[i] = {spec.palette[i * 3], spec.palette[i * 3 + 1], spec.palette[i * 3 + 2]};
        png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
        if (!spec.trns.empty())
            png_set_tRNS(png, info, const_cast<png_bytep>(spec.trns.data()),
                         static_cast<int>(spec.trns.size()), nullptr);
    }
    png_write_info(png, info);
    // Row size follows from IHDR: 2 RGBA pixels at 8 bits give 8 bytes, and 1 grey pixel at 16
    // bits gives 2. samples must hold height rows of this size; libpng adds each row's filter byte
    // itself.
    const size_t rowBytes = png_get_rowbytes(png, info);
    for (unsigned y = 0; y < spec.height; ++y)
        png_write_row(png, const_cast<png_bytep>(spec.samples.data() + y * rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes makeJpeg(unsigned width, unsigned height, int components, const Bytes& samples) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The standard libjpeg error manager ends the process on a fatal error instead of throwing.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and fills mem and size. The bytes are copied out and the
    // buffer is freed with free after the compressor is destroyed.
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    // in_color_space must be set before jpeg_set_defaults, which picks the stored colour space
    // from it. Four components are written as CMYK without conversion.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    // Quality 100 keeps the loss small enough for the decode tolerances of 2 and 3.
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < height) {
        // Rows are tightly packed: row y starts at y*width*components, e.g. row 2 of an 8-wide RGB
        // picture starts at 48.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

Bytes makeTiff(unsigned width, unsigned height, int components, const Bytes& samples) {
    // The TempDir outlives the readFile in the return statement, so the folder is removed only
    // after the bytes are in the returned vector.
    TempDir dir;
    std::string path = dir.path + "/t.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        throw std::runtime_error("makeTiff cannot open");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, components);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One strip holds the whole image, and no compression tag is set, so libtiff's default of no
    // compression applies.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    if (components == 4) {
        // Unassociated alpha marks the fourth sample as straight, which the decoder is expected to
        // premultiply.
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    for (unsigned y = 0; y < height; ++y)
        TIFFWriteScanline(tif, const_cast<unsigned char*>(samples.data() + y * width * components), y, 0);
    TIFFClose(tif);
    return readFile(path);
}

Bytes makeWebp(unsigned width, unsigned height, const Bytes& rgba) {
    uint8_t* out = nullptr;
    // A stride of width*4 suits packed RGBA. Lossless encoding makes the decoded pixels match
    // exactly, and the libwebp buffer is freed with WebPFree after the copy.
    size_t size = WebPEncodeLosslessRGBA(rgba.data(), static_cast<int>(width), static_cast<int>(height),
                                         static_cast<int>(width * 4), &out);
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses stop the line from being parsed as a function declaration. A missing
    // or unreadable file gives an empty vector.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the template is copied into a writable
    // NUL-terminated buffer.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tessera-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    path = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path, ec);
}

void dumpRgba(const std::string& path, const unsigned char* rgba, unsigned width, unsigned height,
              bool premultiplied) {
    // Composited over a grey and blue checkerboard so white text and transparency are both visible.
    Bytes rgb(static_cast<size_t>(width) * height * 3);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const unsigned char* s = rgba + (static_cast<size_t>(y) * width + x) * 4;
            unsigned char* d = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // 8-pixel squares alternate between light (90, 90, 120) and dark (60, 60, 90).
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            const unsigned bg[3] = {light ? 90u : 60u, light ? 90u : 60u, light ? 120u : 90u};
            const unsigned a = s[3];
            for (int c = 0; c < 3; ++c) {
                // Straight colour is scaled by alpha with rounding, and the background is added
                // weighted by 255 - alpha. E.g. straight red 200 at alpha 128 on a light square
                // gives (200*128+127)/255 = 100 plus (90*127+127)/255 = 45, so 145.
                unsigned src = premultiplied ? s[c] : (s[c] * a + 127) / 255;
                d[c] = static_cast<unsigned char>(std::min(255u, src + (bg[c] * (255 - a) + 127) / 255));
            }
        }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = width;
    img.height = height;
    img.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are tightly packed.
    png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr);
}

}  // namespace tessera::test
