/*
 * Benchmarks label text updates: a bitmap-font label and a TrueType label each have their string
 * switched between two texts and are drawn once per iteration. LabelWorld is a lazily built
 * singleton that opens a 256 x 256 headless GL surface, writes a font into a temporary bundle
 * folder and sets a 2D projection over the surface. Each benchmark checks it first and skips with
 * its error if set-up failed. Each benchmark pushes an autorelease pool before creating its label
 * and pops it at the end.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/ccScramble.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/ccGLStateCache.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/host/headless/HeadlessGLSurface.h"

using namespace tessera;

namespace {

// A headless GL context, a bundle folder holding a bitmap font of 95 ASCII glyphs (8 x 12 cells in a
// 128 x 128 page) and a 2D projection over the surface.
class LabelWorld {
public:
    // A function-local static: built on the first call, shared by both benchmarks, and a failed
    // set-up is not retried.
    static LabelWorld& get() {
        static LabelWorld world;
        return world;
    }
    // A failed temporary folder resets the surface, so that failure also reads as not ok.
    bool ok() const { return m_surface != nullptr; }
    const std::string& error() const { return m_error; }

private:
    LabelWorld() {
        m_surface = host::HeadlessGLSurface::create(256, 256, &m_error);
        if (!m_surface)
            return;
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array.
        char folder[] = "/tmp/tessera-label-bench-XXXXXX";
        if (!mkdtemp(folder)) {
            m_surface.reset();
            m_error = "no temporary folder";
            return;
        }
        m_folder = folder;
        // The trailing slash lets the bare name bench.fnt resolve inside the folder.
        CCFileUtilsLinux::setBundleFolder(m_folder + "/");
        ccGLInvalidateStateCache();
        CCConfiguration::sharedConfiguration()->gatherGPUInfo();
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        // Maps 0..256 on both axes onto the surface, so the labels' position (128, 128) is its
        // centre.
        kmMat4OrthographicProjection(&ortho, 0, 256, 0, 256, -1, 1);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        writeFont();
    }

    void writeFont() {
        // Every byte 255: an opaque white page of 128 * 128 * 4 = 65,536 bytes.
        std::vector<unsigned char> rgba(128 * 128 * 4, 255);
        CCImage* image = new CCImage();
        image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, 128, 128,
                                 8);
        const std::string png = m_folder + "/page.png";
        image->saveToFile(png.c_str(), false);
        image->release();
        // Images are stored scrambled, as the texture cache reads them.
        std::ifstream in(png, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        ccScrambleBytes(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
        std::ofstream(png, std::ios::binary) << bytes;

        std::string fnt =
            "common lineHeight=14 base=12 scaleW=128 scaleH=128 pages=1\npage id=0 file=\"page.png\"\n";
        // Sixteen 8 x 12 cells per row; for example c = 65 is cell 33, at x = (33 % 16) * 8 = 8
        // and y = (33 / 16) * 12 = 24. The last cell, 94, sits at y = 60, inside the page.
        for (int c = 32; c < 127; ++c) {
            const int cell = c - 32;
            fnt += "char id=" + std::to_string(c) + " x=" + std::to_string((cell % 16) * 8) +
                   " y=" + std::to_string((cell / 16) * 12) +
                   " width=8 height=12 xoffset=0 yoffset=1 xadvance=8\n";
        }
        // A single kerning pair, between characters 65 and 86, so the font has a kerning entry.
        fnt += "kerning first=65 second=86 amount=-1\n";
        std::ofstream(m_folder + "/bench.fnt") << fnt;
    }

    std::unique_ptr<host::HeadlessGLSurface> m_surface;
    std::string m_error;
    std::string m_folder;
};

// Sets the label's text to one of the two texts in turn and draws it, once per iteration.
template <class Label>
void alternateText(benchmark::State& state, Label* label, const char* const texts[2]) {
    // Held for the loop; the release below balances it, leaving the caller's pool to free the
    // label.
    label->retain();
    label->setPosition(CCPoint(128, 128));
    unsigned int i = 0;
    for (auto _ : state) {
        // The first pass gives i = 1 and texts[1]. The label was created with texts[0], so every
        // call changes the text.
        label->setString(texts[++i & 1]);
        label->visit();
    }
    label->release();
}

// One frame of a score label: a new 40-character text, laid out and drawn.
void BM_BitmapFontSetString40(benchmark::State& state) {
    LabelWorld& world = LabelWorld::get();
    if (!world.ok()) {
        state.SkipWithError(world.error().c_str());
        return;
    }
    // The label from create is autoreleased into this pool and freed when it is popped.
    CCPoolManager::sharedPoolManager()->push();
    const char* texts[2] = {"Score 0001234567 Level 12 Time 00:42:17 ",
                            "Score 0001234568 Level 12 Time 00:42:18 "};
    CCLabelBMFont* label = CCLabelBMFont::create(texts[0], "bench.fnt");
    if (!label) {
        // Popped before skipping so pushes and pops stay balanced.
        CCPoolManager::sharedPoolManager()->pop();
        state.SkipWithError("the bitmap font did not load");
        return;
    }
    alternateText(state, label, texts);
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_BitmapFontSetString40);

// A TrueType label given a new 20-character Chinese text: one rasterising and texture upload each time.
void BM_TrueTypeChineseSetString20(benchmark::State& state) {
    LabelWorld& world = LabelWorld::get();
    if (!world.ok()) {
        state.SkipWithError(world.error().c_str());
        return;
    }
    CCPoolManager::sharedPoolManager()->push();
    const char* texts[2] = {"欢迎来到游戏世界，今天的任务是寻找宝藏！",
                            "欢迎来到游戏世界，明天的任务是寻找宝藏！"};
    CCLabelTTF* label = CCLabelTTF::create(texts[0], "DejaVu Sans", 20);
    alternateText(state, label, texts);
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_TrueTypeChineseSetString20);

}  // namespace
