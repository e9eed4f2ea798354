/*
 * Draws through the director into a 160x120 offscreen frame and checks pixels, recorded GL calls
 * and matrices. ParamQuad fills its box using a program whose fragment colour is the u_param
 * uniform, set from the node through setUniformForShaderParam. The first test counts glUniform4f
 * calls on that location across frames. The counts show that a value is uploaded only when it
 * differs from the one the program last sent. The second test uses a 640x960 design size to check
 * screen-to-GL conversion and the matrices loaded by the 2D, 3D and custom projections.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <string>

#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/ccGLStateCache.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLViewTestContext.h"

using namespace tessera;

namespace {

// Fills its content box with the colour its shader parameter holds, through a program that declares
// u_param, drawn the way every drawing node starts its draw.
class ParamQuad : public CCNode {
public:
    // The box is given in points: its origin becomes the node's position and its size the content
    // size.
    static ParamQuad* create(CCGLProgram* program, const CCRect& box) {
        auto* node = new ParamQuad();
        node->init();
        node->setShaderProgram(program);
        node->setPosition(box.origin);
        node->setContentSize(box.size);
        node->autorelease();
        return node;
    }
    // The order matters: setUniformsForBuiltins loads CC_MVPMatrix before the node's own parameter
    // goes to u_param. The final step bumps the global draw counter that the test reads.
    void draw() override {
        ccGLEnable(getGLServerState());
        getShaderProgram()->use();
        getShaderProgram()->setUniformsForBuiltins();
        getShaderProgram()->setUniformForShaderParam(this);
        ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
        const CCSize& s = getContentSize();
        // A four-vertex strip in the order (0,0), (w,0), (0,h), (w,h) makes two triangles covering
        // the node's box.
        const GLfloat vertices[] = {0, 0, s.width, 0, 0, s.height, s.width, s.height};
        glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++g_uNumberOfDraws;
    }
};

const char* const kParamVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = CC_MVPMatrix * a_position; }
)";
const char* const kParamFragment = R"(
uniform vec4 u_param;
void main() { gl_FragColor = u_param; }
)";

class DirectorDrawTest : public test::GLViewTest {
protected:
    DirectorDrawTest() {
        m_frameWidth = 160;
        m_frameHeight = 120;
    }
    // The position attribute must be bound to kCCVertexAttrib_Position before link, because draw
    // feeds positions into that slot. updateUniforms runs after linking so uniform locations can
    // be looked up.
    CCGLProgram* paramProgram() {
        CCGLProgram* p = CCGLProgram::createWithVertexShaderByteArray(kParamVertex, kParamFragment);
        p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        p->link();
        p->updateUniforms();
        return p;
    }
    // Only the first four channels are compared, within ±1. For example, 0.5 × 255 = 127.5 may
    // read back as 127 or 128.
    static bool near(const std::vector<uint8_t>& got, std::vector<int> want) {
        for (size_t i = 0; i < 4; ++i)
            if (std::abs(static_cast<int>(got[i]) - want[i]) > 1)
                return false;
        return true;
    }
};

}  // namespace

TEST_F(DirectorDrawTest, EachNodesShaderParamReachesItsShader) {
    m_director->setProjection(kCCDirectorProjection2D);
    CCGLProgram* program = paramProgram();
    ASSERT_NE(program->getShaderParamLocation(), -1);
    CCScene* scene = CCScene::create();
    ParamQuad* left = ParamQuad::create(program, CCRect(0, 0, 80, 120));
    ParamQuad* right = ParamQuad::create(program, CCRect(80, 0, 80, 60));
    left->setShaderParam(1.0f, 0.5f, 0.0f, 1.0f);
    right->setShaderParam(0.0f, 0.25f, 1.0f, 1.0f);
    scene->addChild(left);
    scene->addChild(right);
    m_director->runWithScene(scene);
    g_uNumberOfDraws = 0;

    // The prefix matches only glUniform4f calls made on the u_param location.
    std::string uploads = "glUniform4f(" + std::to_string(program->getShaderParamLocation()) + ",";
    test::GLCallRecorder gl;
    frame();
    EXPECT_EQ(gl.count(uploads), 2) << "two nodes with different values: one upload each";
    std::string png = saveFrame("shader_param_frame");
    // Rows from the top: the right quad covers only the lower half of the window (GL y up).
    EXPECT_TRUE(near(pixelAt(20, 60), {255, 128, 0, 255}));
    // (120, 100) is near the bottom, inside the right quad, which spans GL y 0 to 60: 0.25 × 255 ≈
    // 64 for green.
    EXPECT_TRUE(near(pixelAt(120, 100), {0, 64, 255, 255}));
    // (120, 20) is near the top, above the right quad and outside the left one, so only the clear
    // colour shows there.
    EXPECT_TRUE(near(pixelAt(120, 20), {0, 0, 0, 255})) << "cleared to the director's black";

    // Right now carries the same colour as left.
    right->setShaderParam(1.0f, 0.5f, 0.0f, 1.0f);
    gl.clear();
    frame();
    // The program last sent right's blue: left's orange goes up, then right's orange equals it and is
    // skipped.
    EXPECT_EQ(gl.count(uploads), 1);
    EXPECT_TRUE(near(pixelAt(120, 100), {255, 128, 0, 255}));
    gl.clear();
    frame();
    EXPECT_EQ(gl.count(uploads), 0) << "nothing changed: nothing sent";
    // The counter was set to 0 before the first frame; three frames of two draws each make 6.
    EXPECT_EQ(g_uNumberOfDraws, 6u) << "two draws a frame; without statistics nothing resets the count";
}

// With a 640x960 frame and the same design size under show-all, the scale is 1, so conversion only
// flips y. For example, (160, 240) maps to (160, 960 − 240) = (160, 720).
TEST_F(DirectorDrawTest, ProjectionsAndCoordinateConversionWithTheDesignSize) {
    m_view->setFrameSize(640, 960);
    m_view->setDesignResolutionSize(640, 960, kResolutionShowAll);
    struct Case {
        ccDirectorProjection projection;
        const char* name;
        // The 3D eye distance h / 1.1566 is a rounded 2 tan 30 degrees: the plane z = 0 fills the window
        // to within a fraction of a point, not exactly.
        double tolerance;
    };
    // 2D is held to 1e-2. 3D gets a full point of slack because of the eye distance noted above.
    for (Case c : {Case{kCCDirectorProjection2D, "2D", 1e-2}, Case{kCCDirectorProjection3D, "3D", 1.0}}) {
        SCOPED_TRACE(c.name);
        m_director->setProjection(c.projection);
        EXPECT_EQ(m_director->getProjection(), c.projection);
        CCPoint gl = m_director->convertToGL(CCPoint(0, 0));
        EXPECT_NEAR(gl.x, 0, c.tolerance);
        EXPECT_NEAR(gl.y, 960, c.tolerance);
        CCPoint ui = m_director->convertToUI(CCPoint(0, 960));
        EXPECT_NEAR(ui.x, 0, c.tolerance);
        EXPECT_NEAR(ui.y, 0, c.tolerance);
        CCPoint mid = m_director->convertToGL(CCPoint(160, 240));
        EXPECT_NEAR(mid.x, 160, c.tolerance);
        EXPECT_NEAR(mid.y, 720, c.tolerance);
        CCPoint centre = m_director->convertToGL(CCPoint(320, 480));
        EXPECT_NEAR(centre.x, 320, c.tolerance);
        EXPECT_NEAR(centre.y, 480, c.tolerance);
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        EXPECT_EQ(vp[2], 640);
        EXPECT_EQ(vp[3], 960);
    }
    kmMat4 p;
    m_director->setProjection(kCCDirectorProjection2D);
    kmGLGetMatrix(KM_GL_PROJECTION, &p);
    // The orthographic 2D matrix: 2/640 and 2/960 scale x and y, −2/2048 scales depth over a span
    // of 2048, and −1 moves the origin to the corner.
    EXPECT_FLOAT_EQ(p.mat[0], 2.0f / 640);
    EXPECT_FLOAT_EQ(p.mat[5], 2.0f / 960);
    EXPECT_FLOAT_EQ(p.mat[10], -2.0f / 2048);
    EXPECT_FLOAT_EQ(p.mat[12], -1.0f);
    m_director->setProjection(kCCDirectorProjection3D);
    // 960 / 1.1566 ≈ 830.0.
    EXPECT_NEAR(m_director->getZEye(), 960 / 1.1566f, 1e-3);
    kmMat4 mv;
    kmGLGetMatrix(KM_GL_MODELVIEW, &mv);
    EXPECT_NEAR(mv.mat[14], -960 / 1.1566f, 1e-2) << "the eye stands zeye in front of the window";
    kmGLGetMatrix(KM_GL_PROJECTION, &p);
    // The 3D projection matrix was captured just before this line, so an unchanged matrix
    // afterwards shows that the custom projection loads nothing.
    m_director->setProjection(kCCDirectorProjectionCustom);
    kmMat4 after;
    kmGLGetMatrix(KM_GL_PROJECTION, &after);
    EXPECT_EQ(std::vector<float>(after.mat, after.mat + 16), std::vector<float>(p.mat, p.mat + 16))
        << "custom leaves the matrices alone";
    EXPECT_EQ(m_director->getProjection(), kCCDirectorProjectionCustom);
}
