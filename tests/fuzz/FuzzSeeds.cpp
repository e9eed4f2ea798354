/*
 * Builds the seed inputs for each fuzz target by name: seedsFor maps a target name to a list of
 * byte strings, and targetNames lists the names it handles. Seeds are assembled in memory from
 * hand-written XML, plist trees encoded through libplist, images and archives from the test
 * fixtures, and byte headers laid out by hand. The helpers feed each other: seedPagePng makes the
 * 64 by 64 page that the sprite sheet, font and tile map name as page.png and the particle seeds
 * embed, while base64 and plistXml wrap payloads for the XML formats. seedsFor rebuilds its seeds
 * on every call, and an unknown name gives an empty list.
 */
#include "tests/fuzz/FuzzSeeds.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/host/linux/KeyedArchive.h"
#include "tests/engine/render/ImageFixtures.h"
#include "tests/engine/render/TextureFixture.h"
#include "tests/support/CompressedFixtures.h"
#include "tests/support/HostilePlists.h"
#include "tests/support/TempFolder.h"

namespace tessera::fuzz {

namespace {

using test::Bytes;

// Copies fixture bytes into a std::string byte for byte, since seeds travel as strings.
std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Makes width*height*4 RGBA bytes row by row, each channel a simple function of the position cut
// to a byte: 64 by 64 gives 16384 bytes, and pixel (1,2) is 40, 80, 60, 245. From x = 7 on, x*40
// wraps, so 280 is stored as 24.
Bytes rgbaSamples(unsigned width, unsigned height) {
    Bytes samples;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            samples.push_back(static_cast<unsigned char>(x * 40));
            samples.push_back(static_cast<unsigned char>(y * 40));
            samples.push_back(static_cast<unsigned char>((x + y) * 20));
            samples.push_back(static_cast<unsigned char>(255 - x * 10));
        }
    return samples;
}

// The body must be one complete plist value, usually a dict, since it sits directly inside the
// plist root.
std::string plistXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// Serialises the tree as binary or XML and then frees it, so the caller hands the tree over;
// encoding one tree twice needs a copy first. The libplist buffer is copied into the string and
// released with free.
std::string encode(plist_t root, bool binary) {
    char* data = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(root, &data, &length);
    else
        plist_to_xml(root, &data, &length);
    std::string bytes(data ? data : "", length);
    std::free(data);
    plist_free(root);
    return bytes;
}

// One entry of each value kind (string, integer, real, boolean, data, date) plus an array holding
// a string and a nested dict, so both encodings cover every kind and one level of nesting. Items
// set into a container are freed with the root.
plist_t sampleDictionary() {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "k", plist_new_string("value"));
    plist_dict_set_item(root, "i", plist_new_uint(42));
    plist_dict_set_item(root, "r", plist_new_real(2.5));
    plist_dict_set_item(root, "b", plist_new_bool(1));
    plist_dict_set_item(root, "d", plist_new_data("abc", 3));
    plist_dict_set_item(root, "t", plist_new_date(1000, 0));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("one"));
    plist_t inner = plist_new_dict();
    plist_dict_set_item(inner, "x", plist_new_string("deep"));
    plist_array_append_item(list, inner);
    plist_dict_set_item(root, "list", list);
    return root;
}

// Shared by the plist and containers targets: the sample dictionary as XML and binary, the output
// of test::sharedArrayChain(6), the sprite sheet, a two-item array in both encodings, and every
// hostile plist from the test support.
std::vector<std::string> plistSeeds() {
    std::vector<std::string> seeds = {encode(sampleDictionary(), false), encode(sampleDictionary(), true),
                                      test::sharedArrayChain(6), seedSpriteSheet()};
    plist_t array = plist_new_array();
    plist_array_append_item(array, plist_new_string("s"));
    plist_array_append_item(array, plist_new_uint(3));
    // plist_copy is needed because encode frees its argument, and the next line encodes and frees
    // the original.
    seeds.push_back(encode(plist_copy(array), false));
    seeds.push_back(encode(array, true));
    for (const test::HostilePlist& hostile : test::hostilePlists())
        seeds.push_back(hostile.bytes);
    return seeds;
}

// One key/dict pair for a sprite sheet's frames dictionary; callers concatenate pairs inside an
// open dict.
std::string frame(const std::string& name, const std::string& body) {
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// The zip fixture writes to a path, so the archive is built in a temporary folder and read back as
// bytes.
std::string zipBytes(const std::vector<test::ZipFixtureEntry>& entries) {
    test::TempFolder folder;
    const std::string path = folder.at("seed.zip");
    test::writeZipArchive(path, entries);
    return test::readFileBytes(path);
}

// Text-format bitmap font on the 64 by 64 page; the second char carries edge values (a fractional
// x of 8.5, zero width, a negative xoffset), and one kerning pair links the two chars.
const char* const kFont =
    "info face=\"Synth\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=1,2,3,4 spacing=1,1\n"
    "common lineHeight=18 base=14 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=2\n"
    "char id=65   x=0     y=0     width=8     height=12    xoffset=1     yoffset=2     xadvance=9     page=0 "
    " chnl=0\n"
    "char id=66   x=8.5   y=4     width=0     height=12    xoffset=-2    yoffset=3     xadvance=7     page=0 "
    " chnl=0\n"
    "kernings count=1\n"
    "kerning first=65  second=66  amount=-2\n";

// Keyed archives of messenger payloads: a message with a nested media message, and registration records.
std::vector<std::string> pasteboardSeeds() {
    // Archives a payload and then frees it, so each tree below is handed over whole and not
    // touched again.
    auto archive = [](plist_t payload) {
        std::vector<unsigned char> bytes;
        host::keyedArchive(payload, bytes, nullptr);
        plist_free(payload);
        return std::string(bytes.begin(), bytes.end());
    };
    // First payload: the request dict sits under dictInfoData, a media dict under message and an
    // image dict under mediaObject, giving three levels of nested dicts beside a plain string key.
    plist_t request = plist_new_dict();
    plist_dict_set_item(request, "type", plist_new_uint(1));
    plist_dict_set_item(request, "fromAppID", plist_new_string("app"));
    plist_dict_set_item(request, "bText", plist_new_bool(0));
    plist_t media = plist_new_dict();
    plist_dict_set_item(media, "title", plist_new_string("t"));
    plist_dict_set_item(media, "thumbData", plist_new_data("\xFF\xD8", 2));
    plist_t image = plist_new_dict();
    plist_dict_set_item(image, "mediaType", plist_new_uint(1));
    plist_dict_set_item(image, "imageUrl", plist_new_string("http://x"));
    plist_dict_set_item(media, "mediaObject", image);
    plist_dict_set_item(request, "message", media);
    plist_t first = plist_new_dict();
    plist_dict_set_item(first, "dictInfoData", request);
    plist_dict_set_item(first, "dictInfoTempPasteStr", plist_new_string("clip"));

    // Second payload: exprieSeonds holds 1 << 40, 1099511627776, beyond any 32-bit integer; the
    // app record sits one dict deeper under dictInfoApp, with a real-valued array beside them.
    plist_t response = plist_new_dict();
    plist_dict_set_item(response, "type", plist_new_uint(6));
    plist_dict_set_item(response, "exprieSeonds", plist_new_uint(1ull << 40));
    plist_t record = plist_new_dict();
    plist_dict_set_item(record, "appName", plist_new_string("Demo"));
    plist_dict_set_item(record, "appIcon", plist_new_data("\x89PNG", 4));
    plist_t apps = plist_new_dict();
    plist_dict_set_item(apps, "app", record);
    plist_t second = plist_new_dict();
    plist_dict_set_item(second, "dictInfoData", response);
    plist_dict_set_item(second, "dictInfoApp", apps);
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_real(1.5));
    plist_dict_set_item(second, "list", list);
    return {archive(first), archive(second)};
}

}  // namespace

// The seed writer walks these names in this order; each one has a branch in seedsFor that returns
// at least one seed.
const std::vector<std::string>& targetNames() {
    static const std::vector<std::string> names = {
        "image",        "tga",         "pvr",         "compressed", "zip",           "plist", "containers",
        "sprite_sheet", "animation",   "label_atlas", "fnt",        "user_defaults", "sax",   "particle",
        "tmx",          "tilemap_tga", "audio",       "pasteboard", "share_data"};
    return names;
}

// Standard padded base64: each three input bytes become four characters, and a short final group
// is padded with '='. For "ab", v is 0x616200, whose 6-bit groups are 24, 22 and 8, giving "YWI"
// and then one '=', so "YWI=".
std::string base64(const std::string& in) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = static_cast<uint8_t>(in[i]) << 16;
        if (i + 1 < in.size())
            v |= static_cast<uint8_t>(in[i + 1]) << 8;
        if (i + 2 < in.size())
            v |= static_cast<uint8_t>(in[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// The emitter type is written as a real among fixed numeric keys. A non-empty image is
// base64-encoded into textureImageData; an empty one leaves textureFileName as the only texture
// source.
std::string particleSeed(int emitterType, const std::string& image) {
    std::string keys =
        "<key>maxParticles</key><real>50</real><key>emitterType</key><real>" + std::to_string(emitterType) +
        "</real><key>duration</key><real>-1</real><key>particleLifespan</key><real>2</real>"
        "<key>angle</key><real>90</real><key>angleVariance</key><real>20</real>"
        "<key>speed</key><real>40</real><key>gravityx</key><real>0</real><key>gravityy</key>"
        "<real>-10</real><key>maxRadius</key><real>30</real><key>minRadius</key><real>5</real>"
        "<key>rotatePerSecond</key><real>45</real><key>startParticleSize</key><real>8</real>"
        "<key>finishParticleSize</key><real>-1</real><key>startColorRed</key><real>1</real>"
        "<key>startColorAlpha</key><real>1</real><key>blendFuncSource</key><integer>770</integer>"
        "<key>blendFuncDestination</key><integer>1</integer>"
        "<key>textureFileName</key><string>missing.png</string>";
    if (!image.empty())
        keys += "<key>textureImageData</key><string>" + base64(image) + "</string>";
    return plistXml("<dict>" + keys + "</dict>");
}

// Canonical 44-byte PCM header (RIFF, a 16-byte fmt chunk, data), every field little-endian
// through le. For wavSeed(1, 16, 64) the data is 64*1*16/8 = 128 bytes, the RIFF size 36+128 =
// 164, the byte rate 16000 and the block align 2.
std::string wavSeed(int channels, int bits, size_t frames) {
    auto le = [](uint32_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i)
            b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // Exact for bit depths that are multiples of 8; three channels of 24 bits over 16 frames give
    // 144 bytes.
    const uint32_t data = static_cast<uint32_t>(frames * channels * bits / 8);
    std::string samples(data, '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>((i * 37) & 0xFF);
    return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(8000, 4) +
           le(8000 * channels * bits / 8, 4) + le(channels * bits / 8, 2) + le(bits, 2) + "data" +
           le(data, 4) + samples;
}

// 64 by 64 matches the page.png that the sprite sheet's four 32 by 32 frames, the font's
// scaleW/scaleH and the tile map image describe.
std::string seedPagePng() {
    test::PngSpec spec;
    spec.width = spec.height = 64;
    spec.samples = rgbaSamples(64, 64);
    return text(test::makePng(spec));
}

// Frames q0 to q3 tile the 64 by 64 page in a 2 by 2 grid; q1 is rotated, with a nonzero offset
// and a source size larger than its frame. The animation seeds refer to these frame names.
std::string seedSpriteSheet() {
    return plistXml(
        "<dict><key>frames</key><dict>" +
        frame("q0", "<key>frame</key><string>{{0,0},{32,32}}</string><key>offset</key><string>{0,0}</string>"
                    "<key>sourceSize</key><string>{32,32}</string><key>rotated</key><false/>") +
        frame("q1",
              "<key>frame</key><string>{{32,0},{32,32}}</string><key>offset</key><string>{1,-1}</string>"
              "<key>sourceSize</key><string>{34,34}</string><key>rotated</key><true/>") +
        frame("q2", "<key>frame</key><string>{{0,32},{32,32}}</string><key>offset</key><string>{0,0}</string>"
                    "<key>sourceSize</key><string>{32,32}</string><key>rotated</key><false/>") +
        frame("q3",
              "<key>frame</key><string>{{32,32},{32,32}}</string><key>offset</key><string>{0,0}</string>"
              "<key>sourceSize</key><string>{32,32}</string><key>rotated</key><false/>") +
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>page.png</string></dict></dict>");
}

std::vector<std::string> seedsFor(const std::string& target) {
    // PNG (the RGBA page and an indexed one), JPEG, TIFF and WebP from the image fixtures; the
    // indexed PNG has two palette entries with per-entry alpha from trns, and its samples index
    // them in a checker pattern.
    if (target == "image") {
        test::PngSpec palette;
        palette.width = 2;
        palette.height = 2;
        palette.colorType = 3;
        palette.samples = {0, 1, 1, 0};
        palette.palette = {255, 0, 0, 0, 0, 255};
        palette.trns = {128, 255};
        return {
            seedPagePng(), text(test::makePng(palette)), text(test::makeJpeg(4, 4, 3, Bytes(4 * 4 * 3, 90))),
            text(test::makeTiff(2, 2, 4, rgbaSamples(2, 2))), text(test::makeWebp(2, 2, rgbaSamples(2, 2)))};
    }
    if (target == "tga") {
        // Fills an 18-byte header, setting only the image type, the low bytes of width and height,
        // the depth and the descriptor; the high bytes stay zero, so sizes above 255 cannot be
        // expressed here.
        auto header = [](int type, int w, int h, int depth, int descriptor) {
            std::string b(18, '\0');
            b[2] = static_cast<char>(type);
            b[12] = static_cast<char>(w);
            b[14] = static_cast<char>(h);
            b[16] = static_cast<char>(depth);
            b[17] = static_cast<char>(descriptor);
            return b;
        };
        // The type-2 and type-3 seeds carry exactly width*height*depth/8 pixel bytes, e.g.
        // 2*2*32/8 = 16 and 2*1*24/8 = 6; the type-10 seeds carry short hand-written byte runs
        // instead.
        return {header(2, 2, 2, 32, 0x28) + std::string(16, '\x7F'), header(2, 2, 1, 24, 0) + "abcdef",
                header(3, 2, 2, 8, 0) + "wxyz", header(10, 4, 1, 24, 0) + std::string("\x83\x10\x20\x30", 4),
                header(10, 3, 1, 32, 0) + std::string("\x00\x01\x02\x03\x04\x81\x05\x06\x07\x08", 10)};
    }
    if (target == "pvr") {
        // Containers of both header versions from the texture fixtures, with varied sizes, format
        // codes and payload lengths.
        return {test::makePVRv2(2, 2, 0x12, 16, std::string(16, '\x40')),
                test::makePVRv2(4, 4, 0x10, 32, std::string(32, '\x21')),
                test::makePVRv2(8, 8, 0x19, 32, std::string(32, '\x55')),
                test::makePVRv3(test::pvr3Format("rgba", 8, 8, 8, 8), 2, 2, 2, std::string(20, '\x66')),
                test::makePVRv3(test::pvr3Format("rgb", 5, 6, 5, 0), 4, 2, 1, std::string(16, '\x11'), 2,
                                std::string(12, 'm'))};
    }
    if (target == "compressed") {
        const std::string plain = "compressed payload, compressed payload, compressed payload";
        // The same text compressed three ways, each behind a one-byte prefix (0 with gzip, 1 with
        // CCZ, 2 with zlib); the fourth is CCZ built with non-default arguments under the same
        // prefix.
        return {std::string(1, '\0') + test::gzipCompress(plain), std::string(1, '\1') + test::makeCCZ(plain),
                std::string(1, '\2') + test::zlibCompress(plain),
                std::string(1, '\1') + test::makeCCZ(plain, 2, 0, 7)};
    }
    if (target == "zip") {
        // An entry whose record claims an unknown method, 80 MiB of data and 1.6 GB unpacked.
        std::string claims = zipBytes({{"big.txt", std::string(300, 'z')}, {"a.txt", "alpha"}});
        test::patchZipCentralField(claims, "big.txt", 10, 12);
        test::patchZipCentralField(claims, "big.txt", 20, 80u << 20);
        test::patchZipCentralField(claims, "big.txt", 24, 1600000000u);
        // Beside the patched archive: a plain one with a directory entry and an entry given a
        // false flag, and one with a 3000-byte entry and names that climb out with "../" or start
        // at "/".
        return {zipBytes({{"a.txt", "alpha"}, {"d/", ""}, {"d/b.txt", "bravo bravo bravo", false}}),
                zipBytes({{"big.txt", std::string(3000, 'z')}, {"../up.txt", "x"}, {"/abs.txt", "y"}}),
                claims};
    }
    if (target == "plist" || target == "containers")
        return plistSeeds();
    if (target == "sprite_sheet") {
        // Sheets in metadata formats 2, 0 and 3, each with its own frame keys; the format 0 frame
        // has a negative originalWidth, and the format 3 frame is rotated and has an alias.
        return {
            seedSpriteSheet(),
            plistXml("<dict><key>frames</key><dict>" +
                     frame("f0", "<key>x</key><integer>1</integer><key>y</key><integer>2</integer>"
                                 "<key>width</key><integer>8</integer><key>height</key><integer>9</integer>"
                                 "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>1</real>"
                                 "<key>originalWidth</key><integer>-10</integer>"
                                 "<key>originalHeight</key><integer>12</integer>") +
                     "</dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict>"),
            plistXml("<dict><key>frames</key><dict>" +
                     frame("f3", "<key>spriteSize</key><string>{8,8}</string>"
                                 "<key>spriteOffset</key><string>{0,1}</string>"
                                 "<key>spriteSourceSize</key><string>{10,10}</string>"
                                 "<key>textureRect</key><string>{{1,1},{8,8}}</string>"
                                 "<key>textureRotated</key><true/>"
                                 "<key>aliases</key><array><string>alias</string></array>") +
                     "</dict><key>metadata</key><dict><key>format</key><integer>3</integer>"
                     "<key>textureFileName</key><string>page.png</string></dict></dict>")};
    }
    if (target == "animation") {
        // The first lists frame names including "nope", which the sprite sheet does not define;
        // the second, format 2, uses per-frame delay units, a notification dict, loops and
        // restoreOriginalFrame.
        return {plistXml("<dict><key>animations</key><dict><key>walk</key><dict><key>frames</key><array>"
                         "<string>q0</string><string>q1</string><string>nope</string></array>"
                         "<key>delay</key><real>0.2</real></dict></dict><key>properties</key><dict>"
                         "<key>spritesheets</key><array><string>sheet.plist</string></array></dict></dict>"),
                plistXml("<dict><key>animations</key><dict><key>blink</key><dict><key>frames</key><array>"
                         "<dict><key>spriteframe</key><string>q2</string><key>delayUnits</key><real>2</real>"
                         "<key>notification</key><dict><key>n</key><string>v</string></dict></dict>"
                         "</array><key>delayPerUnit</key><real>0.1</real><key>loops</key><integer>3</integer>"
                         "<key>restoreOriginalFrame</key><true/></dict></dict><key>properties</key><dict>"
                         "<key>format</key><integer>2</integer><key>spritesheets</key><array>"
                         "<string>sheet.plist</string></array></dict></dict>")};
    }
    if (target == "label_atlas") {
        // Sizes given as strings, then a version 1 variant with integers.
        return {
            plistXml("<dict><key>textureFilename</key><string>page.png</string><key>itemWidth</key>"
                     "<string>8</string><key>itemHeight</key><string>16</string><key>firstChar</key>"
                     "<string>48</string></dict>"),
            plistXml("<dict><key>version</key><integer>1</integer><key>textureFilename</key>"
                     "<string>page.png</string><key>itemWidth</key><integer>16</integer><key>itemHeight</key>"
                     "<integer>32</integer><key>firstChar</key><integer>32</integer></dict>")};
    }
    if (target == "fnt")
        return {kFont, "common lineHeight=7\r\nchar id=70 x=1\r\n"};
    if (target == "user_defaults") {
        // A leading 0 precedes the sample dictionary in each plist encoding; a leading 1 precedes
        // a flat XML document.
        return {std::string(1, '\0') + encode(sampleDictionary(), false),
                std::string(1, '\0') + encode(sampleDictionary(), true),
                std::string(1, '\1') +
                    "<?xml version=\"1.0\"?><root><k>old</k><i>7</i><b>true</b><r>1.5</r></root>"};
    }
    if (target == "sax") {
        // Both quote styles, a comment and a CDATA section; then entity and character references;
        // then the sprite sheet as a larger document.
        return {"<?xml version=\"1.0\"?><map a=\"1\" b='2'><layer name=\"x\"><data>1,2,3</data></layer>"
                "<!-- note --><![CDATA[raw <text>]]></map>",
                "<a><b/><c>t&amp;x&#65;</c></a>", seedSpriteSheet()};
    }
    if (target == "particle")
        return {particleSeed(0, test::gzipCompress(seedPagePng())), particleSeed(1, seedPagePng()),
                particleSeed(0, "")};
    if (target == "tmx") {
        std::string cells;
        // Four 32-bit tile ids in little-endian order make the 16 bytes of the 2 by 2 layer.
        for (uint32_t gid : {1u, 2u, 0u, 0x80000003u})
            cells += std::string{char(gid), char(gid >> 8), char(gid >> 16), char(gid >> 24)};
        const std::string head = "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"";
        const std::string body =
            "\" width=\"2\" height=\"2\" tilewidth=\"32\" tileheight=\"32\">"
            "<properties><property name=\"level\" value=\"1\"/></properties>"
            "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\" spacing=\"1\" "
            "margin=\"1\">"
            "<image source=\"page.png\" width=\"64\" height=\"64\"/><tile id=\"1\"><properties>"
            "<property name=\"solid\" value=\"yes\"/></properties></tile></tileset>"
            "<tileset firstgid=\"9\" source=\"fuzz.tsx\"/>"
            "<layer name=\"ground\" width=\"2\" height=\"2\"><data encoding=\"base64\"";
        const std::string tail =
            "</data></layer><objectgroup name=\"things\"><object name=\"a\" type=\"t\" x=\"3\" y=\"4\" "
            "width=\"5\" height=\"6\"><polygon points=\"0,0 4,4 -4,4\"/></object></objectgroup></map>";
        // The three maps share head, body and tail and differ in orientation and layer data:
        // base64 cells, base64 of gzip-compressed cells, and CSV. The fourth seed is a standalone
        // tileset document.
        return {head + "orthogonal" + body + ">" + base64(cells) + tail,
                head + "isometric" + body + " compression=\"gzip\">" + base64(test::gzipCompress(cells)) +
                    tail,
                head + "hexagonal" + body + " encoding=\"csv\">1,2,0,3" + tail,
                "<?xml version=\"1.0\"?><tileset name=\"x\" tilewidth=\"8\" tileheight=\"8\">"
                "<image source=\"page.png\"/></tileset>"};
    }
    if (target == "tilemap_tga")
        return seedsFor("tga");
    if (target == "audio")
        return {wavSeed(1, 16, 64), wavSeed(2, 8, 32), wavSeed(3, 24, 16)};
    if (target == "pasteboard")
        return pasteboardSeeds();
    if (target == "share_data")
        return {R"({"Weibo": {"app_id": "wb"}, "Weixin": {"app_id": 7}, "Tallyo": "x", "Other": []})",
                R"([{"Weixin": {"app_id": "\u00e9\ud83d\ude00"}}, 1.5e308, null, true])"};
    // Names without a branch get an empty list.
    return {};
}

}  // namespace tessera::fuzz
