/*
 * Builds inputs for the tile-map tests: TMX text pieces (map header, tileset and layer elements)
 * and the fixture's tileset pictures, log capture and bottom-left pixel reads. Layer data is GIDs
 * packed little-endian, optionally zlib- or gzip-compressed, then base64-encoded. layerElement
 * calls layerData, which calls base64, so a layer string can go straight into mapDocument's body.
 */
#include "tests/engine/tilemaps/TileMapFixture.h"

#include "tests/support/CompressedFixtures.h"

namespace tessera::test {

std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Each whole 3-byte group becomes four 6-bit characters, and the loop stops with 0, 1 or 2
    // bytes left for the padded tail, so an empty input returns empty.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], alphabet[v & 63]};
    }
    // One leftover byte gives two characters and "==", and two give three characters and "=", so
    // the output length is always a multiple of 4.
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '='};
    }
    return out;
}

std::string layerData(const std::vector<uint32_t>& gids, const std::string& compression) {
    std::string raw;
    for (uint32_t gid : gids)
        for (int b = 0; b < 4; ++b)
            raw += static_cast<char>((gid >> (8 * b)) & 0xFF);
    // Any compression string other than "zlib" or "gzip", including "", leaves the bytes as they
    // are.
    if (compression == "zlib")
        raw = zlibCompress(raw);
    if (compression == "gzip")
        raw = gzipCompress(raw);
    return base64(raw);
}

std::string layerElement(const std::string& name, int width, int height, const std::vector<uint32_t>& gids,
                         const std::string& compression, const std::string& extra,
                         const std::string& properties) {
    // The compression attribute is left out when compression is empty. extra goes raw into the
    // opening tag, so it needs its own leading space, and properties goes verbatim before the
    // data.
    std::string data = "<data encoding=\"base64\"" +
                       (compression.empty() ? std::string() : " compression=\"" + compression + "\"") +
                       ">\n   " + layerData(gids, compression) + "\n  </data>";
    return " <layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"" + extra + ">\n" + properties + "  " + data + "\n </layer>\n";
}

std::string mapDocument(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                        const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" tilewidth=\"" + std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) +
           "\">\n" + body + "</map>\n";
}

std::string tilesetElement(const std::string& name, int firstGid, int tileWidth, int tileHeight,
                           const std::string& image, const std::string& extra) {
    return " <tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"" + name + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\"" + extra +
           ">\n  <image source=\"" + image + "\"/>\n </tileset>\n";
}

void TileMapTest::writeTileset(const std::string& name, int tileWidth, int tileHeight, int columns, int rows,
                               const std::vector<ccColor4B>& colours) {
    writePng(name, tileWidth * columns, tileHeight * rows, [&](int x, int y) {
        // Takes the tile index from the pixel's tile row and column: with 8-pixel tiles and 5
        // columns, pixel (17, 3) is tile 2. Tiles past the end of colours are transparent black.
        const size_t i = static_cast<size_t>((y / tileHeight) * columns + x / tileWidth);
        return i < colours.size() ? colours[i] : ccColor4B{0, 0, 0, 0};
    });
}

// The log is read from standard output, and each captureLog needs a later logged() to end it.
void TileMapTest::captureLog() { testing::internal::CaptureStdout(); }

std::string TileMapTest::logged() { return testing::internal::GetCapturedStdout(); }

ccColor4B TileMapTest::atPoint(const std::vector<unsigned char>& frame, int x, int y) const {
    // Flips from bottom-left to frame rows: on a surface 16 high, y = 4 reads row 11.
    return pixel(frame, x, m_surfaceHeight - 1 - y);
}

}  // namespace tessera::test
