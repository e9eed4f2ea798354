#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "tests/engine/render/SpriteFixture.h"

// Exact comparison and printing of the geometry records, for the assertions of these tests.
namespace tessera {
inline bool operator==(const CCPoint& a, const CCPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const CCSize& a, const CCSize& b) {
    return a.width == b.width && a.height == b.height;
}
inline bool operator==(const CCRect& a, const CCRect& b) { return a.origin == b.origin && a.size == b.size; }
inline void PrintTo(const CCPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const CCSize& s, std::ostream* os) { *os << "(" << s.width << " x " << s.height << ")"; }
inline void PrintTo(const CCRect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
}
}  // namespace tessera

namespace tessera::test {

std::string base64(const std::string& bytes);
// GIDs as TMX layer data: 32-bit little-endian, compressed with "" (none), "zlib" or "gzip", then base64.
std::string layerData(const std::vector<uint32_t>& gids, const std::string& compression = "zlib");
// A <layer> element with base64 data.
std::string layerElement(const std::string& name, int width, int height, const std::vector<uint32_t>& gids,
                         const std::string& compression = "zlib", const std::string& extra = "",
                         const std::string& properties = "");
// A <map> document: the header with the given orientation and sizes, then the body.
std::string mapDocument(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                        const std::string& body);
// A <tileset> element with one image.
std::string tilesetElement(const std::string& name, int firstGid, int tileWidth, int tileHeight,
                           const std::string& image, const std::string& extra = "");

// Sprite tests with tile-map helpers: tileset pictures written to the bundle, log lines captured.
class TileMapTest : public SpriteTest {
protected:
    // A tileset picture of `columns` x `rows` tiles of the given size, each filled by colours[i] (row by
    // row).
    void writeTileset(const std::string& name, int tileWidth, int tileHeight, int columns, int rows,
                      const std::vector<ccColor4B>& colours);
    // Starts capturing the engine log; logged() ends it and returns what was written.
    void captureLog();
    std::string logged();
    // The colour of a frame pixel from the bottom-left (the engine's coordinates).
    ccColor4B atPoint(const std::vector<unsigned char>& frame, int x, int y) const;
};

}  // namespace tessera::test
