/*
 * Tests the growable kmMat4Stack record and the process-wide GL-style matrix stacks for
 * model-view, projection and texture. The record starts with room for 30, grows by 50 when a push
 * fills it, logs a pop on empty, and can be reused after release. The GL stacks are built on first
 * use with one identity each and model-view current. Each stack keeps its bottom matrix,
 * multiplies transforms on the right, and logs and ignores bad arguments. The fixture frees every
 * stack before and after each test, so each test sees the stacks unbuilt.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4Stack.h"

using namespace tessera;

namespace {

// The only modes the GL layer accepts; any other value is logged by the mode setter, and
// kmGLGetMatrix leaves its output untouched for it.
const unsigned int kModes[] = {KM_GL_MODELVIEW, KM_GL_PROJECTION, KM_GL_TEXTURE};

kmMat4 identity() {
    kmMat4 m;
    return *kmMat4Identity(&m);
}

kmMat4 translation(float x, float y, float z) {
    kmMat4 m;
    return *kmMat4Translation(&m, x, y, z);
}

// All 16 entries set to v, used as a marker: filled(i) tells pushed matrices apart, and a
// prefilled value shows when a getter wrote nothing.
kmMat4 filled(float v) {
    kmMat4 m;
    for (float& f : m.mat)
        f = v;
    return m;
}

void push(kmMat4Stack* stack, const kmMat4& m) { kmMat4StackPush(stack, &m); }
void load(const kmMat4& m) { kmGLLoadMatrix(&m); }
void multiply(const kmMat4& m) { kmGLMultMatrix(&m); }

// Bytewise and exact, so it is only used where no rounding can occur: copies, loads, identities
// and the translations built by the same helper; computed products go through expectMatNear.
bool same(const kmMat4& a, const kmMat4& b) { return std::memcmp(&a, &b, sizeof(kmMat4)) == 0; }

// Prefilled with -99, so a getter that ignores the mode leaves a visible mismatch rather than
// uninitialised memory.
kmMat4 top(unsigned int mode) {
    kmMat4 m = filled(-99);
    kmGLGetMatrix(mode, &m);
    return m;
}

void expectMatNear(const kmMat4& actual, const kmMat4& expected, float tol = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.mat[i], expected.mat[i], tol) << "index " << i;
}

// The GL stacks are process-wide; every test starts and ends with them freed.
class GLMatrixStackTest : public ::testing::Test {
protected:
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }
};

}  // namespace

TEST(MatrixStackTest, GrowsBy50WhenFullAndKeepsEarlierMatrices) {
    kmMat4Stack stack;
    kmMat4StackInitialize(&stack);
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.itemCount, 0);
    EXPECT_EQ(stack.top, nullptr);

    // 29 pushes leave one of the 30 slots free, so the capacity is still 30; the 30th push fills
    // the block, and that is when it grows to 80.
    for (int i = 0; i < 29; ++i)
        push(&stack, filled(float(i)));
    EXPECT_EQ(stack.capacity, 30);
    push(&stack, filled(29.0f));  // the 30th push fills it
    EXPECT_EQ(stack.capacity, 80);
    EXPECT_EQ(stack.itemCount, 30);
    // Push the top onto itself across the next growth: the copy must come from the live block.
    for (int i = 30; i < 80; ++i)
        kmMat4StackPush(&stack, stack.top);
    EXPECT_EQ(stack.capacity, 130);
    EXPECT_EQ(stack.itemCount, 80);
    // Slots 30 to 79 are copies of the 29-filled top. Each pop must move top to the slot below,
    // and down to null once the last item is gone.
    for (int i = 79; i >= 0; --i) {
        ASSERT_EQ(stack.top, &stack.stack[i]);
        EXPECT_TRUE(same(*stack.top, filled(float(i < 30 ? i : 29)))) << "depth " << i;
        kmMat4StackPop(&stack);
    }
    EXPECT_EQ(stack.itemCount, 0);
    EXPECT_EQ(stack.top, nullptr);

    // A pop on an empty record is logged, and itemCount stays at zero instead of going below it.
    testing::internal::CaptureStdout();
    kmMat4StackPop(&stack);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Tessera: kmMat4StackPop: the stack is empty"),
              std::string::npos);
    EXPECT_EQ(stack.itemCount, 0);

    // Release frees the block and zeroes every field, which is why the next push can start over
    // from an empty record.
    kmMat4StackRelease(&stack);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.itemCount, 0);
    EXPECT_EQ(stack.top, nullptr);
    EXPECT_EQ(stack.stack, nullptr);
    // A released record takes pushes again.
    push(&stack, filled(5.0f));
    ASSERT_NE(stack.top, nullptr);
    EXPECT_TRUE(same(*stack.top, filled(5.0f)));
    kmMat4StackRelease(&stack);
}

TEST_F(GLMatrixStackTest, FirstGetBuildsTheStacksWithIdentities) {
    // Projection is read before anything else, which shows that a get on a mode that is not
    // current still builds all three stacks.
    EXPECT_TRUE(same(top(KM_GL_PROJECTION), identity()));
    for (unsigned int mode : kModes)
        EXPECT_TRUE(same(top(mode), identity())) << std::hex << mode;
}

TEST_F(GLMatrixStackTest, EveryInitialisingOperationStartsFromTheIdentity) {
    // Each first call must see a built stack whose top is the identity, with model-view current.
    struct Case {
        const char* name;
        void (*run)();
        kmMat4 expectedModelView;
    };
    // Static, so the capture-free lambdas below, which must convert to plain function pointers,
    // can use it. It is also the model-view expected after a load, multiply or translate on a
    // fresh identity.
    static const kmMat4 t = translation(1, 2, 3);
    const Case cases[] = {
        {"mode", [] { kmGLMatrixMode(KM_GL_MODELVIEW); }, identity()},
        {"push", [] { kmGLPushMatrix(); }, identity()},
        {"load identity", [] { kmGLLoadIdentity(); }, identity()},
        {"load", [] { kmGLLoadMatrix(&t); }, t},
        {"multiply", [] { kmGLMultMatrix(&t); }, t},
        {"translate", [] { kmGLTranslatef(1, 2, 3); }, t},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Freed before each case, so every operation is the very first call and must build the
        // stacks itself.
        kmGLFreeAll();
        c.run();
        expectMatNear(top(KM_GL_MODELVIEW), c.expectedModelView);
        EXPECT_TRUE(same(top(KM_GL_PROJECTION), identity()));
        EXPECT_TRUE(same(top(KM_GL_TEXTURE), identity()));
    }
}

TEST_F(GLMatrixStackTest, ModeSelectsTheStackAndUnknownModesChangeNothing) {
    kmGLMatrixMode(KM_GL_PROJECTION);
    load(translation(1, 0, 0));
    kmGLMatrixMode(KM_GL_TEXTURE);
    load(translation(2, 0, 0));

    testing::internal::CaptureStdout();
    // The unknown mode is logged, and the current mode stays texture, so the next load lands on
    // the texture stack.
    kmGLMatrixMode(0x1703);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Tessera: kmGLMatrixMode: unknown mode 0x1703 ignored"), std::string::npos) << log;
    load(translation(3, 0, 0));  // still the texture stack

    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), identity()));
    EXPECT_TRUE(same(top(KM_GL_PROJECTION), translation(1, 0, 0)));
    EXPECT_TRUE(same(top(KM_GL_TEXTURE), translation(3, 0, 0)));

    // filled(7) shows that a get with an unknown mode writes nothing.
    kmMat4 out = filled(7);
    kmGLGetMatrix(0x1703, &out);
    EXPECT_TRUE(same(out, filled(7)));
}

TEST_F(GLMatrixStackTest, PushCopiesTheTopAndPopRestoresIt) {
    // The first call builds the stacks, so model-view now holds a single matrix: the translation.
    kmGLTranslatef(1, 0, 0);
    // A push duplicates the top, so the new top equals translation(1,0,0) until the next transform
    // changes it.
    kmGLPushMatrix();
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), translation(1, 0, 0)));
    kmGLTranslatef(0, 2, 0);
    expectMatNear(top(KM_GL_MODELVIEW), translation(1, 2, 0));
    kmGLPopMatrix();
    expectMatNear(top(KM_GL_MODELVIEW), translation(1, 0, 0));

    // Stacks are independent.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLScalef(2, 2, 2);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();  // refused: model-view holds only its bottom matrix
    expectMatNear(top(KM_GL_MODELVIEW), translation(1, 0, 0));
    kmMat4 scale;
    expectMatNear(top(KM_GL_PROJECTION), *kmMat4Scaling(&scale, 2, 2, 2));
}

TEST_F(GLMatrixStackTest, GrowsPast30WithEarlierMatricesIntact) {
    const int depth = 100;
    // The bottom identity plus 100 pushes make 101 matrices, well past 30, so the stack must grow
    // while the earlier translations are kept in order.
    kmGLMatrixMode(KM_GL_TEXTURE);
    for (int i = 1; i <= depth; ++i) {
        kmGLPushMatrix();
        load(translation(float(i), float(-i), 0));
    }
    for (int i = depth; i >= 1; --i) {
        ASSERT_TRUE(same(top(KM_GL_TEXTURE), translation(float(i), float(-i), 0))) << "depth " << i;
        kmGLPopMatrix();
    }
    // After 100 pops only the bottom identity is left, and the model-view stack was never touched.
    EXPECT_TRUE(same(top(KM_GL_TEXTURE), identity()));
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), identity()));
}

TEST_F(GLMatrixStackTest, BottomMatrixIsNeverPopped) {
    load(translation(4, 5, 6));
    testing::internal::CaptureStdout();
    // Model-view holds only its bottom matrix, so both pops are refused and logged, and the loaded
    // translation stays.
    kmGLPopMatrix();
    kmGLPopMatrix();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Tessera: kmGLPopMatrix: the bottom matrix of a stack is never popped"),
              std::string::npos)
        << log;
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), translation(4, 5, 6)));
    // The stack still works afterwards.
    kmGLPushMatrix();
    kmGLLoadIdentity();
    kmGLPopMatrix();
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), translation(4, 5, 6)));

    // Before the stacks exist a pop is refused the same way.
    kmGLFreeAll();
    testing::internal::CaptureStdout();
    kmGLPopMatrix();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("kmGLPopMatrix"), std::string::npos);
    // After freeing, the refused pop leaves model-view reading the identity, as on any fresh
    // start.
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), identity()));
}

TEST_F(GLMatrixStackTest, TransformsMultiplyOnTheRight) {
    // Each call multiplies the current top on the right, so the later call acts first on vertices.
    // The result keeps the translation 10,0,0 in entries 12 to 14 and puts 2, 3, 4 on the diagonal
    // entries 0, 5 and 10.
    kmGLTranslatef(10, 0, 0);
    kmGLScalef(2, 3, 4);
    // Scaling acts first, then the translation.
    kmMat4 expected = translation(10, 0, 0);
    expected.mat[0] = 2;
    expected.mat[5] = 3;
    expected.mat[10] = 4;
    expectMatNear(top(KM_GL_MODELVIEW), expected);

    kmGLLoadIdentity();
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), identity()));
    // Turning 90 degrees about +z sends the x axis onto +y.
    kmGLRotatef(90, 0, 0, 1);
    kmMat4 m = top(KM_GL_MODELVIEW);
    kmVec3 x = {1, 0, 0}, out;
    kmVec3TransformCoord(&out, &x, &m);
    EXPECT_NEAR(out.x, 0, 1e-6f);
    EXPECT_NEAR(out.y, 1, 1e-6f);
    EXPECT_NEAR(out.z, 0, 1e-6f);

    // Multiplied on the right, this translation moves points before the rotation: the origin goes
    // to (1,0,0) and is then turned to (0,1,0).
    multiply(translation(1, 0, 0));
    m = top(KM_GL_MODELVIEW);
    kmVec3 origin = {0, 0, 0};
    kmVec3TransformCoord(&out, &origin, &m);
    EXPECT_NEAR(out.x, 0, 1e-6f);
    EXPECT_NEAR(out.y, 1, 1e-6f);
}

TEST_F(GLMatrixStackTest, BadArgumentsAreLoggedAndIgnored) {
    load(translation(1, 2, 3));
    testing::internal::CaptureStdout();
    kmGLLoadMatrix(nullptr);
    kmGLMultMatrix(nullptr);
    kmGLGetMatrix(KM_GL_MODELVIEW, nullptr);
    // A zero axis has no direction to normalise, so the rotation is logged and refused like the
    // null pointers.
    kmGLRotatef(45, 0, 0, 0);
    const std::string log = testing::internal::GetCapturedStdout();
    for (const char* line :
         {"Tessera: kmGLLoadMatrix: null matrix ignored", "Tessera: kmGLMultMatrix: null matrix ignored",
          "Tessera: kmGLGetMatrix: null matrix ignored", "Tessera: kmGLRotatef: zero rotation axis ignored"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // None of the four refused calls changed the loaded matrix.
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), translation(1, 2, 3)));
}

TEST_F(GLMatrixStackTest, FreeAllReturnsToTheFreshState) {
    kmGLMatrixMode(KM_GL_PROJECTION);
    // 40 pushes plus a load leave a deep projection stack with a non-identity top; freeing must
    // discard all of it.
    for (int i = 0; i < 40; ++i)
        kmGLPushMatrix();
    load(translation(9, 9, 9));
    kmGLFreeAll();
    kmGLFreeAll();  // twice is harmless
    // Rebuilt with one identity each and model-view current.
    load(translation(1, 1, 1));
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), translation(1, 1, 1)));
    EXPECT_TRUE(same(top(KM_GL_PROJECTION), identity()));
    kmGLMatrixMode(KM_GL_PROJECTION);
    testing::internal::CaptureStdout();
    kmGLPopMatrix();
    // Projection holds only its rebuilt bottom identity, so the pop is refused with the same log
    // line.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("never popped"), std::string::npos);
}
