// A 256 x 256 map of four layers (base64 gzip data, 32 x 32 tiles) on a 640 x 960 headless Mesa surface.
// Load: the map made from its document each time (parse, decode, inflate, every quad filled; the tileset
// texture is cached). Frame: the map scrolled a little every frame and drawn (one call a layer, every quad of
// the layer, as the layers keep no notion of the screen), finished. Floor: a raw GLES2 program in the same
// run that draws only the quads on screen, recomputed, uploaded and drawn with one call, tinted as the
// engine's sprite shader does. Each layer holds every fourth cell (16,384 tiles, the most one atlas holds),
// so the four layers together cover the map. Frame figures are wall time and end with glFinish.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/CCDirector.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "bench/BenchSurface.h"
#include "bench/FloorQuads.h"
#include "platform/host/headless/HeadlessGLSurface.h"
#include "platform/host/linux/ProcessHeap.h"

using namespace tessera;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr int kCells = 256;
constexpr int kLayers = 4;
constexpr int kTile = 32;
constexpr int kTilesetColumns = 8;

std::string base64(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], alphabet[v & 63]};
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
        out += {alphabet[v >> 18], alphabet[(v >> 12) & 63], two ? alphabet[(v >> 6) & 63] : '=', '='};
    }
    return out;
}

std::string gzip(const std::string& bytes) {
    z_stream s{};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, static_cast<uLong>(bytes.size())) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The GID of cell (x, y) in layer l: every fourth cell, a tile that depends on the place.
inline unsigned int gidAt(int l, int x, int y) {
    return (x + y) % kLayers == l ? static_cast<unsigned int>(1 + (x * 7 + y * 3 + l) % (kTilesetColumns * 2))
                                  : 0u;
}

std::string mapDocument() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
        "width=\"256\" height=\"256\" tilewidth=\"32\" tileheight=\"32\">\n"
        " <tileset firstgid=\"1\" name=\"bench\" tilewidth=\"32\" tileheight=\"32\">\n"
        "  <image source=\"bench_tiles.png\"/>\n </tileset>\n";
    for (int l = 0; l < kLayers; ++l) {
        std::string raw;
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                const unsigned int gid = gidAt(l, x, y);
                for (int b = 0; b < 4; ++b)
                    raw += static_cast<char>((gid >> (8 * b)) & 0xFF);
            }
        xml += " <layer name=\"L" + std::to_string(l) +
               "\" width=\"256\" height=\"256\">\n"
               "  <data encoding=\"base64\" compression=\"gzip\">" +
               base64(gzip(raw)) + "</data>\n </layer>\n";
    }
    return xml + "</map>\n";
}

// Scroll of frame f: a slow diagonal drift across the map, in whole and fractional points.
inline void scrollOf(int frame, float* x, float* y) {
    *x = -std::fmod(static_cast<float>(frame) * 3.25f, kCells * kTile - kWidth);
    *y = -std::fmod(static_cast<float>(frame) * 2.5f, kCells * kTile - kHeight);
}

struct Stage {
    Stage() {
        surface = bench::openBenchSurface(kWidth, kHeight);
        glViewport(0, 0, kWidth, kHeight);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        kmMat4OrthographicProjection(&ortho, 0, kWidth, 0, kHeight, -1024, 1024);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();

        // A 256 x 64 tileset of 16 tiles, each its own colour, cached under the name the map gives.
        const int w = kTilesetColumns * kTile, h = 2 * kTile;
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                const int tile = (y / kTile) * kTilesetColumns + x / kTile;
                p[0] = static_cast<unsigned char>(tile * 16);
                p[1] = static_cast<unsigned char>(255 - tile * 12);
                p[2] = static_cast<unsigned char>((x % kTile) * 8);
                p[3] = 255;
            }
        CCImage image;
        image.initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData, w, h,
                                8);
        tileset = CCTextureCache::sharedTextureCache()->addUIImage(&image, "bench_tiles.png");
        document = mapDocument();
        map = CCTMXTiledMap::createWithXML(document.c_str(), "");
        if (!map) {
            std::fprintf(stderr, "the map did not load\n");
            std::exit(1);
        }
        map->retain();
    }

    std::unique_ptr<host::HeadlessGLSurface> surface;
    CCTexture2D* tileset = nullptr;
    std::string document;
    CCTMXTiledMap* map = nullptr;
};

Stage& stage() {
    static Stage s;
    return s;
}

void BM_TileMap_Load(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) {
        CCPoolManager::sharedPoolManager()->push();
        CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(s.document.c_str(), "");
        benchmark::DoNotOptimize(map);
        CCPoolManager::sharedPoolManager()->pop();
    }
    state.counters["tiles"] = kCells * kCells;
}
BENCHMARK(BM_TileMap_Load)->Unit(benchmark::kMillisecond);

void BM_TileMap_ScrolledFrame(benchmark::State& state) {
    Stage& s = stage();
    int frame = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        float x, y;
        scrollOf(++frame, &x, &y);
        s.map->setPosition(CCPoint(x, y));
        s.map->visit();
        glFinish();
    }
    state.counters["quads"] = kCells * kCells;
}
BENCHMARK(BM_TileMap_ScrolledFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: only the cells on screen, as tinted textured quads, recomputed and drawn with one call.
class RawVisibleQuads {
public:
    RawVisibleQuads() {
        m_program = bench::makeFloorProgram(true);
        m_mvp = glGetUniformLocation(m_program, "u_mvp");
        // At most (640 / 32 + 1) x (960 / 32 + 1) cells are on screen.
        const int most = (kWidth / kTile + 2) * (kHeight / kTile + 2);
        ccGLBindVAO(0);  // an engine vertex-array object bound here would take the index buffer as its own
        bench::makeFloorBuffers(m_buffers, most);
        m_vertices.reserve(static_cast<size_t>(most) * bench::kFloorFloatsPerQuad);
    }

    void frame(int frame, GLuint texture) {
        float sx, sy;
        scrollOf(frame, &sx, &sy);
        const float white = bench::floorWhite();
        m_vertices.clear();
        const int firstColumn = static_cast<int>(std::floor(-sx / kTile));
        const int firstRow = static_cast<int>(std::floor(-sy / kTile));  // from the bottom of the map
        int quads = 0;
        for (int r = firstRow; r <= firstRow + kHeight / kTile + 1 && r < kCells; ++r)
            for (int c = firstColumn; c <= firstColumn + kWidth / kTile + 1 && c < kCells; ++c) {
                const int y = kCells - 1 - r;  // map rows count from the top
                unsigned int gid = 0;
                for (int l = 0; l < kLayers && !gid; ++l)
                    gid = gidAt(l, c, y);
                if (!gid)
                    continue;
                const int id = static_cast<int>(gid) - 1;
                const float u0 = static_cast<float>(id % kTilesetColumns) / kTilesetColumns,
                            u1 = u0 + 1.0f / kTilesetColumns;
                const float v0 = static_cast<float>(id / kTilesetColumns) / 2, v1 = v0 + 0.5f;
                const float l = sx + static_cast<float>(c * kTile), b = sy + static_cast<float>(r * kTile);
                m_vertices.resize(m_vertices.size() + bench::kFloorFloatsPerQuad);
                bench::putFloorQuad(m_vertices.data() + m_vertices.size() - bench::kFloorFloatsPerQuad, l, b,
                                    l + kTile, b + kTile, u0, v0, u1, v1, white);
                ++quads;
            }
        ccGLBindVAO(0);
        glUseProgram(m_program);
        kmMat4 projection;
        kmGLGetMatrix(KM_GL_PROJECTION, &projection);
        glUniformMatrix4fv(m_mvp, 1, GL_FALSE, projection.mat);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        bench::drawFloorQuads(m_buffers, m_vertices, quads, true);
        m_lastQuads = quads;
    }
    int lastQuads() const { return m_lastQuads; }

private:
    GLuint m_program = 0;
    GLint m_mvp = -1;
    GLuint m_buffers[2] = {0, 0};
    std::vector<float> m_vertices;
    int m_lastQuads = 0;
};

void BM_RawGLES2_VisibleQuadsFrame(benchmark::State& state) {
    Stage& s = stage();
    static RawVisibleQuads raw;
    int frame = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        raw.frame(++frame, s.tileset->getName());
        glFinish();
    }
    state.counters["quads"] = raw.lastQuads();
}
BENCHMARK(BM_RawGLES2_VisibleQuadsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
