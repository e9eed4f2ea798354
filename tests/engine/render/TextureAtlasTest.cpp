/*
 * Exercises CCTextureAtlas and CCAtlasNode on the SpriteTest fixture. Quad array edits are checked
 * by tagging each quad with a letter in its vertex x and reading the array back as a string. The
 * tests then assert the dirty flag, the capacity limits, draw calls counted by GLCallRecorder, the
 * vertex-array-object path and its fallback, and the atlas node's colour, blend function and item
 * grid. Atlases are filled by calling updateQuad at index getTotalQuads, and reading quads through
 * getQuads marks an atlas dirty. Rendered frames are compared pixel by pixel with near and pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/render/CCAtlasNode.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/render/ccGLStateCache.h"
#include "tests/engine/render/SpriteFixture.h"
#include "tests/support/GLCallRecorder.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// A quad named by a letter: every vertex's x holds the letter.
ccV3F_C4B_T2F_Quad named(char letter) {
    // Zero-initialises the quad, then writes the letter's code into all four x values, so 'A'
    // gives 65.0f; only x carries meaning.
    ccV3F_C4B_T2F_Quad q{};
    q.tl.vertices.x = q.bl.vertices.x = q.tr.vertices.x = q.br.vertices.x = static_cast<float>(letter);
    return q;
}

// Rebuilds the string from each quad's top-left x, up to the total. Going through getQuads sets
// the atlas's dirty flag.
std::string letters(CCTextureAtlas* atlas) {
    std::string s;
    ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i)
        s += static_cast<char>(quads[i].tl.vertices.x);
    return s;
}

// An atlas filled with the quads named by `text`.
CCTextureAtlas* atlasOf(CCTexture2D* texture, const std::string& text, unsigned int capacity = 10) {
    // Each updateQuad at the current total appends a quad, because an update beyond the total
    // extends it; "ABC" raises the total to 1, 2 and then 3.
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, capacity);
    for (char c : text) {
        ccV3F_C4B_T2F_Quad q = named(c);
        atlas->updateQuad(&q, atlas->getTotalQuads());
    }
    return atlas;
}

// A quad covering the pixel rectangle (x, y, w, h) (y up) with the texture's u range [u0, u1].
ccV3F_C4B_T2F_Quad cell(float x, float y, float w, float h, float u0, float u1) {
    // v is 1 along the bottom edge and 0 along the top, every vertex is white, and z is 0.
    ccV3F_C4B_T2F_Quad q{};
    const ccColor4B white{255, 255, 255, 255};
    q.bl = {{x, y, 0}, white, {u0, 1}};
    q.br = {{x + w, y, 0}, white, {u1, 1}};
    q.tl = {{x, y + h, 0}, white, {u0, 0}};
    q.tr = {{x + w, y + h, 0}, white, {u1, 0}};
    return q;
}

class TextureAtlasTest : public SpriteTest {
protected:
    // A 64 x 32 texture built from raw pixels, red where x < 32 and green elsewhere. It is not
    // premultiplied, as the colour test shows.
    CCTexture2D* texture() {
        return makeTexture(64, 32, [](int x, int) {
            return x < 32 ? ccColor4B{255, 0, 0, 255} : ccColor4B{0, 255, 0, 255};
        });
    }

    // An atlas node of two 32 x 32 cells: the green item on the left half of the surface, the red one on the
    // right.
    CCAtlasNode* twoCellNode() {
        // Capacity 2 with 32 x 32 items. create loads cells.png from disk, so writeCells must run
        // before this.
        CCAtlasNode* node = CCAtlasNode::create("cells.png", 32, 32, 2);
        EXPECT_NE(node, nullptr);
        if (!node)
            return nullptr;
        // The left cell takes u 0.5 to 1, the green half, and spans x 0..32 at the full 64-pixel
        // height; the right cell takes the red half. They overwrite the quads at indices 0 and 1.
        ccV3F_C4B_T2F_Quad left = cell(0, 0, 32, 64, 0.5f, 1.0f);
        ccV3F_C4B_T2F_Quad right = cell(32, 0, 32, 64, 0.0f, 0.5f);
        node->getTextureAtlas()->updateQuad(&left, 0);
        node->getTextureAtlas()->updateQuad(&right, 1);
        return node;
    }

    // Writes the same red-left, green-right pattern as texture() to cells.png, so the atlas node's
    // texture goes through file loading and comes out premultiplied.
    void writeCells() {
        writePng("cells.png", 64, 32, [](int x, int) {
            return x < 32 ? ccColor4B{255, 0, 0, 255} : ccColor4B{0, 255, 0, 255};
        });
    }
};

}  // namespace

TEST_F(TextureAtlasTest, QuadEditsMoveQuadsAsDescribed) {
    CCTexture2D* tex = texture();
    struct Case {
        const char* name;
        const char* start;
        std::function<void(CCTextureAtlas*)> edit;
        const char* expected;
    };
    // insertQuadFromIndex(from, to) moves one quad and shifts the quads in between.
    // moveQuadsFromIndex(from, count, to) moves a block, so moving B and C from 1 to 3 in ABCDEFG
    // gives ADEBCFG. The two-argument form copies everything from index 3 onward to index 1
    // without removing it, so ABCDE becomes ADEDE with the total unchanged.
    const Case cases[] = {
        {"insertQuadFromIndex(2, 5)", "ABCDEF", [](CCTextureAtlas* a) { a->insertQuadFromIndex(2, 5); },
         "ABDEFC"},
        {"insertQuadFromIndex(5, 2)", "ABCDEF", [](CCTextureAtlas* a) { a->insertQuadFromIndex(5, 2); },
         "ABFCDE"},
        {"moveQuadsFromIndex(4, 2, 1)", "ABCDEFG", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(4, 2, 1); },
         "AEFBCDG"},
        {"moveQuadsFromIndex(1, 2, 3)", "ABCDEFG", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(1, 2, 3); },
         "ADEBCFG"},
        {"removeQuadsAtIndex(1, 2)", "ABCDE", [](CCTextureAtlas* a) { a->removeQuadsAtIndex(1, 2); }, "ADE"},
        {"removeQuadAtIndex(0)", "ABC", [](CCTextureAtlas* a) { a->removeQuadAtIndex(0); }, "BC"},
        {"insertQuad at the end appends", "ABC",
         [](CCTextureAtlas* a) {
             ccV3F_C4B_T2F_Quad z = named('Z');
             a->insertQuad(&z, 3);
         },
         "ABCZ"},
        {"insertQuad in the middle", "ABC",
         [](CCTextureAtlas* a) {
             ccV3F_C4B_T2F_Quad z = named('Z');
             a->insertQuad(&z, 1);
         },
         "AZBC"},
        {"two-argument move copies the tail", "ABCDE", [](CCTextureAtlas* a) { a->moveQuadsFromIndex(3, 1); },
         "ADEDE"},
        {"resizeCapacity below the total cuts it", "ABCDEF",
         [](CCTextureAtlas* a) { EXPECT_TRUE(a->resizeCapacity(4)); }, "ABCD"},
    };
    // Each case gets a fresh atlas over the shared texture, so no edit sees another case's result.
    for (const Case& c : cases) {
        CCTextureAtlas* atlas = atlasOf(tex, c.start);
        c.edit(atlas);
        EXPECT_EQ(letters(atlas), c.expected) << c.name;
    }
}

TEST_F(TextureAtlasTest, UpdateQuadBeyondTheTotalExtendsItAndEditsMarkDirty) {
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture(), 10);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getTexture()->retainCount(), 2u);  // the autorelease pool's and the atlas's
    atlas->setDirty(false);
    ccV3F_C4B_T2F_Quad q = named('Q');
    // Index 5 on an empty atlas raises the total to index + 1 = 6.
    atlas->updateQuad(&q, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6u);
    EXPECT_TRUE(atlas->isDirty());

    // The edits that leave the dirty flag alone.
    atlas->setDirty(false);
    // The total goes from 6 to 8, slots 6 and 7 are filled with empty quads, and then every quad
    // is cleared; none of these steps touches the flag.
    atlas->increaseTotalQuadsWith(2);
    atlas->fillWithEmptyQuadsFromIndex(6, 2);
    atlas->removeAllQuads();
    EXPECT_FALSE(atlas->isDirty());
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    atlas->getQuads();
    EXPECT_TRUE(atlas->isDirty()) << "a caller may change quads through the array";
}

TEST_F(TextureAtlasTest, ResizeKeepsQuadsZeroesNewOnesAndStaysDrawable) {
    CCTextureAtlas* atlas = atlasOf(texture(), "AB", 2);
    // Growing the capacity from 2 to 5 keeps A and B at indices 0 and 1.
    ASSERT_TRUE(atlas->resizeCapacity(5));
    EXPECT_EQ(atlas->getCapacity(), 5u);
    EXPECT_EQ(letters(atlas), "AB");
    // Raising the total to 5 exposes slots 2 to 4, which the resize left zeroed; slot 4 is
    // checked.
    atlas->increaseTotalQuadsWith(3);
    EXPECT_EQ(atlas->getQuads()[4].tl.vertices.x, 0.0f);
    EXPECT_TRUE(atlas->resizeCapacity(5)) << "the same capacity changes nothing";
}

// The log names 16385, which is kMaxQuads + 1, so kMaxQuads is 16384. With four vertices per quad,
// the highest vertex index is 4 x 16384 - 1 = 65535, the largest GL_UNSIGNED_SHORT value.
TEST_F(TextureAtlasTest, CapacityBeyondTheSixteenBitIndexLimitIsRefusedWithALogLine) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCTextureAtlas::createWithTexture(texture(), CCTextureAtlas::kMaxQuads + 1), nullptr);
    CCTextureAtlas* atlas = atlasOf(texture(), "AB", 2);
    EXPECT_FALSE(atlas->resizeCapacity(CCTextureAtlas::kMaxQuads + 1));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("refused a capacity of 16385 quads"), std::string::npos) << log;
    EXPECT_EQ(atlas->getCapacity(), 2u) << "a refused resize leaves the atlas as it was";
    EXPECT_EQ(letters(atlas), "AB");
    // The limit itself is accepted.
    EXPECT_NE(CCTextureAtlas::createWithTexture(texture(), CCTextureAtlas::kMaxQuads), nullptr);
}

// A missing file, a null texture and an atlas node over a missing file all give null, and the
// refusal is logged.
TEST_F(TextureAtlasTest, MissingTextureGivesNoAtlas) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCTextureAtlas::create("absent.png", 4), nullptr);
    EXPECT_EQ(CCTextureAtlas::createWithTexture(nullptr, 4), nullptr);
    EXPECT_EQ(CCAtlasNode::create("absent.png", 8, 8, 4), nullptr);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("refused a missing texture"), std::string::npos) << log;
}

TEST_F(TextureAtlasTest, DrawingNothingLeavesTheQuadsDirtyAndDrawingUploadsThem) {
    CCTextureAtlas* atlas = atlasOf(texture(), "AB");
    ASSERT_TRUE(atlas->isDirty());
    GLCallRecorder gl;
    unsigned int draws = g_uNumberOfDraws;
    // Zero quads means no glDrawElements and no counted draw, and the pending upload stays
    // pending.
    atlas->drawNumberOfQuads(0, 1);
    EXPECT_TRUE(atlas->isDirty());
    EXPECT_EQ(gl.count("glDrawElements"), 0);
    EXPECT_EQ(g_uNumberOfDraws, draws);
    // Drawing one quad from index 1 uploads the dirty quads, which clears the flag, and issues one
    // draw.
    atlas->drawNumberOfQuads(1, 1);
    EXPECT_FALSE(atlas->isDirty());
    ASSERT_EQ(gl.count("glDrawElements"), 1);
    // 4 is GL_TRIANGLES and 5123 is GL_UNSIGNED_SHORT; the byte offset is start 1 x 6 indices x 2
    // bytes.
    EXPECT_EQ(gl.count("glDrawElements(4, 6, 5123, 12)"), 1) << "6 indices of quad 1, 12 bytes in";
    // g_uNumberOfDraws is a global counter, so the test compares it against its value before the
    // draws.
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
}

TEST_F(TextureAtlasTest, AtlasNodeDrawsAllItsCellsInOneDrawCall) {
    writeCells();
    CCAtlasNode* node = twoCellNode();
    ASSERT_NE(node, nullptr);
    GLCallRecorder gl;
    std::vector<unsigned char> frame = render(node);
    // Both cells go out in one glDrawElements with no glDrawArrays. Because each cell samples the
    // opposite half of the texture, the left cell shows green at (10, 10) and the right cell red
    // at (50, 50).
    EXPECT_EQ(gl.count("glDrawElements"), 1);
    EXPECT_EQ(gl.count("glDrawArrays"), 0);
    saveFrame("atlas_node_two_cells");
    EXPECT_TRUE(near(pixel(frame, 10, 10), {0, 255, 0, 255})) << str(pixel(frame, 10, 10));
    EXPECT_TRUE(near(pixel(frame, 50, 50), {255, 0, 0, 255})) << str(pixel(frame, 50, 50));
}

TEST_F(TextureAtlasTest, VertexArrayObjectPathAndItsFallbackDrawTheSamePixels) {
    // The extension path serves as the reference frame, so both extension functions must be
    // present.
    ASSERT_NE(ccGLFunctions().genVertexArraysOES, nullptr) << "Mesa offers vertex-array objects";
    ASSERT_NE(ccGLFunctions().mapBufferOES, nullptr) << "Mesa offers mapped buffers";
    writeCells();
    CCAtlasNode* withVAO = twoCellNode();
    // An atlas made while the extension slots are filled owns a VAO.
    ASSERT_NE(withVAO->getTextureAtlas()->getVAO(), 0u);
    std::vector<unsigned char> expected;
    {
        GLCallRecorder gl;
        expected = render(withVAO);
        // One VAO bind, one buffer mapping for the upload and one draw.
        EXPECT_EQ(gl.count("glBindVertexArrayOES"), 1);
        EXPECT_EQ(gl.count("glMapBufferOES"), 1);
        EXPECT_EQ(gl.count("glDrawElements"), 1);
    }

    // A driver without the extensions: no vertex-array object, no mapping; the buffers are bound at each
    // draw. The default vertex-array object goes back first, as a driver without the extension would only
    // have it.
    ccGLBindVAO(0);
    // A copy of the whole function table, restored after the fallback runs.
    ccGLFunctionTable saved = ccGLFunctions();
    ccGLFunctions().bindVertexArrayOES = nullptr;
    ccGLFunctions().genVertexArraysOES = nullptr;
    ccGLFunctions().deleteVertexArraysOES = nullptr;
    ccGLFunctions().mapBufferOES = nullptr;
    ccGLFunctions().unmapBufferOES = nullptr;
    CCAtlasNode* without = twoCellNode();
    // An atlas created while the slots are empty gets no VAO.
    EXPECT_EQ(without->getTextureAtlas()->getVAO(), 0u);
    std::vector<unsigned char> fallback;
    {
        GLCallRecorder gl;
        fallback = render(without);
        EXPECT_EQ(gl.count("glMapBufferOES"), 0);
        EXPECT_EQ(gl.count("glDrawElements"), 1);
        // Without a VAO to hold the attribute state, the node's draw enables the three attribute
        // arrays itself.
        EXPECT_EQ(gl.count("glEnableVertexAttribArray"), 3) << "the attributes come from the node's draw";
        // A second frame draws from the buffers without uploading again.
        render(without);
        EXPECT_FALSE(without->getTextureAtlas()->isDirty());
    }
    // Both paths must produce identical frame bytes.
    EXPECT_EQ(fallback, expected);
    // The VAO-made atlas still draws once the slots are back.
    ccGLFunctions() = saved;
    // Restoring the table lets the atlas created with a VAO draw the reference frame again.
    EXPECT_EQ(render(withVAO), expected);
    EXPECT_TRUE(near(pixel(fallback, 10, 10), {0, 255, 0, 255})) << str(pixel(fallback, 10, 10));
}

TEST_F(TextureAtlasTest, AtlasNodeColourFollowsThePremultipliedFlag) {
    writeCells();
    // A texture from a PNG is premultiplied: opacity folds into the colour, the blend stays (ONE,
    // 1-SRC_ALPHA).
    CCAtlasNode* premultiplied = twoCellNode();
    EXPECT_TRUE(premultiplied->isOpacityModifyRGB());
    EXPECT_EQ(premultiplied->getBlendFunc().src, static_cast<unsigned>(GL_ONE));
    // Opacity 128 on a premultiplied texture scales the displayed colour: 255 x 128 / 255 = 128
    // for red and green, while getColor keeps 255.
    premultiplied->setOpacity(128);
    EXPECT_EQ(premultiplied->getDisplayedColor().r, 128);
    EXPECT_EQ(premultiplied->getDisplayedColor().g, 128);
    EXPECT_EQ(premultiplied->getColor().r, 255) << "getColor gives the colour as set";
    std::vector<unsigned char> frame = render(premultiplied);
    // The green cell at half opacity reads (0, 128, 0) with alpha 255.
    EXPECT_TRUE(near(pixel(frame, 10, 10), {0, 128, 0, 255})) << str(pixel(frame, 10, 10));

    // A texture made from raw pixels is not premultiplied.
    CCAtlasNode* straight = new CCAtlasNode();
    // Built from texture(), which comes from raw pixels, so opacity leaves the colour alone and
    // the blend is the straight-alpha pair.
    ASSERT_TRUE(straight->initWithTexture(texture(), 32, 32, 2));
    straight->autorelease();
    EXPECT_FALSE(straight->isOpacityModifyRGB());
    EXPECT_EQ(straight->getBlendFunc().src, static_cast<unsigned>(GL_SRC_ALPHA));
    EXPECT_EQ(straight->getBlendFunc().dst, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
    straight->setOpacity(128);
    EXPECT_EQ(straight->getDisplayedColor().r, 255);
}

TEST_F(TextureAtlasTest, ItemGridIsTheTextureSizeOverTheItemSize) {
    CCAtlasNode* node = new CCAtlasNode();
    node->autorelease();
    ASSERT_TRUE(node->initWithTexture(makeTexture(256, 64,
                                                  [](int, int) {
                                                      return ccColor4B{0, 0, 0, 255};
                                                  }),
                                      32, 32, 4));
    // 8 = 256 / 32 items per row and 2 = 64 / 32 per column; the quads to draw and the atlas
    // capacity both equal the item count passed, 4.
    EXPECT_EQ(node->getItemsPerRow(), 8);
    EXPECT_EQ(node->getItemsPerColumn(), 2);
    EXPECT_EQ(node->getQuadsToDraw(), 4u);
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 4u);
}
