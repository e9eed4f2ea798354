/*
 * Tests scene creation, node components and the camera on the engine's scene graph, using the
 * probes and the SceneGraphTest fixture from SceneGraphProbes.h. Component tests read the shared
 * scene log to see when components enter, exit, update and are destroyed. frame() runs one step of
 * the director's scheduler to show which updates ran. Camera tests reset the model-view stack to
 * the identity, so the matrix read back shows only what the camera and the node applied.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/CCCamera.h"
#include "engine/CCComponent.h"
#include "engine/CCScene.h"
#include "engine/base/kmGLMatrix.h"
#include "tests/engine/SceneGraphProbes.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class SceneTest : public SceneGraphTest {};

TEST_F(SceneTest, CreateSizesTheSceneToTheWindowAroundItsCentre) {
    // create takes its content size from the director's window size, so the window size is set
    // first.
    director->setWinSize(CCSize(640, 960));
    CCScene* scene = CCScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->getContentSize().width, 640);
    EXPECT_FLOAT_EQ(scene->getContentSize().height, 960);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().y, 0.5f);
    // Anchor in points is the anchor times the content size: 0.5 × 640 = 320 and 0.5 × 960 = 480.
    EXPECT_FLOAT_EQ(scene->getAnchorPointInPoints().x, 320);
    EXPECT_FLOAT_EQ(scene->getAnchorPointInPoints().y, 480);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    // With the anchor ignored for position and the position at zero, the node-to-parent transform
    // is the identity.
    EXPECT_TRUE(CCAffineTransformEqualToTransform(scene->nodeToParentTransform(), CCAffineTransformIdentity));
}

TEST_F(SceneTest, ABareSceneHasItsAnchorAtTheOriginUntilInit) {
    CCScene* scene = new CCScene();
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().x, 0.5f);
    // Constructed directly, the scene has no content size yet, so 0.5 of a zero width is 0.
    EXPECT_FLOAT_EQ(scene->getAnchorPointInPoints().x, 0);
    scene->release();
}

// Records its hooks under its name.
class ProbeComponent : public CCComponent {
public:
    static ProbeComponent* make(const char* name) {
        auto* c = new ProbeComponent();
        c->m_strName = name;
        c->autorelease();
        return c;
    }
    ~ProbeComponent() override { sceneLog().push_back(m_strName + ":destroyed"); }
    void update(float dt) override {
        sceneLog().push_back(m_strName + ":update");
        if (onUpdate)
            onUpdate();
    }
    void onEnter() override { sceneLog().push_back(m_strName + ":enter"); }
    void onExit() override { sceneLog().push_back(m_strName + ":exit"); }
    std::function<void()> onUpdate;
};

class ComponentTest : public SceneGraphTest {};

TEST_F(ComponentTest, AddingSchedulesTheOwnerWhichStepsComponentsInInsertionOrder) {
    ProbeNode* owner = ProbeNode::make("owner");
    // b is added before a so that insertion order differs from name order.
    ProbeComponent* b = ProbeComponent::make("b");
    ProbeComponent* a = ProbeComponent::make("a");
    sceneLog().clear();
    EXPECT_TRUE(owner->addComponent(b));
    EXPECT_TRUE(owner->addComponent(a));
    // Each component's onEnter runs as it is added, even though the owner itself is not running.
    EXPECT_EQ(sceneLog(), (Log{"b:enter", "a:enter"}));
    EXPECT_EQ(b->getOwner(), owner);

    EXPECT_EQ(frame(), Log{});  // the owner is not running: its update entry is paused
    owner->onEnter();
    EXPECT_EQ(frame(), (Log{"owner:update", "b:update", "a:update"}));
}

TEST_F(ComponentTest, ANameIsUsedOnce) {
    ProbeNode* owner = ProbeNode::make("owner");
    ProbeComponent* first = ProbeComponent::make("same");
    ProbeComponent* second = ProbeComponent::make("same");
    EXPECT_TRUE(owner->addComponent(first));
    EXPECT_FALSE(owner->addComponent(second));
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(first->getOwner(), owner);
    EXPECT_FALSE(owner->addComponent(nullptr));
}

TEST_F(ComponentTest, RemovingTheLastLeavesTheOwnerScheduledButQuiet) {
    ProbeNode* owner = ProbeNode::make("owner");
    owner->onEnter();
    ProbeComponent* only = ProbeComponent::make("only");
    owner->addComponent(only);
    EXPECT_FALSE(owner->removeComponent("missing"));
    EXPECT_FALSE(owner->removeComponent(nullptr));
    sceneLog().clear();
    EXPECT_TRUE(owner->removeComponent("only"));
    // Removal calls the component's onExit and clears its owner; a second removal of the same name
    // then finds nothing.
    EXPECT_EQ(sceneLog(), Log{"only:exit"});
    EXPECT_EQ(only->getOwner(), nullptr);
    EXPECT_FALSE(owner->removeComponent("only"));
    EXPECT_EQ(frame(), Log{"owner:update"});
}

// A node that never had a component has nothing to remove and updates alone.
TEST_F(ComponentTest, ANodeThatNeverHadOneRemovesNothing) {
    ProbeNode* owner = ProbeNode::make("owner");
    owner->onEnter();
    owner->scheduleUpdate();
    EXPECT_FALSE(owner->removeComponent("any"));
    // Has no effect when no component was ever added: the explicitly scheduled update still runs.
    owner->removeAllComponents();
    EXPECT_EQ(frame(), Log{"owner:update"});
}

TEST_F(ComponentTest, DestroyingTheOwnerRemovesEveryComponent) {
    ProbeNode* owner = ProbeNode::make("owner");
    owner->addComponent(ProbeComponent::make("x"));
    owner->addComponent(ProbeComponent::make("y"));
    owner->unscheduleUpdate();  // a scheduled owner is held by the scheduler
    sceneLog().clear();
    // A derived destructor body runs before the base destructor, so owner:destroyed is logged
    // before the base destructor removes x and then y, each exiting and then being destroyed.
    drain();  // the components are held by the container alone
    // The drain destroyed the owner, whose destructor removed every component.
    EXPECT_EQ(sceneLog(), (Log{"owner:destroyed", "x:exit", "x:destroyed", "y:exit", "y:destroyed"}));
}

TEST_F(ComponentTest, RemoveAllOnALiveOwnerStopsItsUpdates) {
    ProbeNode* owner = ProbeNode::make("owner");
    owner->onEnter();
    owner->addComponent(ProbeComponent::make("x"));
    owner->addComponent(ProbeComponent::make("y"));
    sceneLog().clear();
    owner->removeAllComponents();
    EXPECT_EQ(sceneLog(), (Log{"x:exit", "y:exit"}));
    // On a running owner, removeAllComponents also stops its update, so the next frame logs
    // nothing, unlike removing the last component by name.
    EXPECT_EQ(frame(), Log{});
}

TEST_F(ComponentTest, AComponentMayRemoveOthersDuringItsUpdate) {
    ProbeNode* owner = ProbeNode::make("owner");
    owner->onEnter();
    ProbeComponent* first = ProbeComponent::make("first");
    owner->addComponent(first);
    owner->addComponent(ProbeComponent::make("second"));
    owner->addComponent(ProbeComponent::make("third"));
    // Drained so the components are held only by the owner's container and are destroyed once
    // removed.
    drain();
    // An extra reference keeps the owner alive through the frame; it is released at the end.
    owner->retain();
    first->onUpdate = [&] {
        owner->removeComponent("second");
        owner->removeComponent("first");
    };
    // The two removed components are destroyed before third runs, and third, which was not
    // removed, still updates in the same frame.
    EXPECT_EQ(frame(), (Log{"owner:update", "first:update", "second:exit", "first:exit", "first:destroyed",
                            "second:destroyed", "third:update"}));
    owner->release();
}

class CameraTest : public SceneGraphTest {
protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
    }
    kmMat4 top() {
        kmMat4 m{};
        kmGLGetMatrix(KM_GL_MODELVIEW, &m);
        return m;
    }
};

TEST_F(CameraTest, AResetCameraChangesNothing) {
    CCCamera* camera = new CCCamera();
    float x, y, z;
    camera->getEyeXYZ(&x, &y, &z);
    EXPECT_FLOAT_EQ(z, CCCamera::getZEye());
    EXPECT_FLOAT_EQ(CCCamera::getZEye(), 1.1920929e-07f);
    camera->getUpXYZ(&x, &y, &z);
    EXPECT_FLOAT_EQ(y, 1);
    camera->locate();
    kmMat4 m = top();
    // Indices 0, 5, 10 and 15 are the diagonal of the 4×4 matrix, the only ones where i % 5 == 0,
    // so this checks for the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m.mat[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    EXPECT_STREQ(camera->description(), "<CCCamera | center = (0.00,0.00,0.00)>");
    camera->release();
}

TEST_F(CameraTest, SettersMarkDirtyAndLocateRebuildsOnce) {
    CCCamera* camera = new CCCamera();
    camera->setEyeXYZ(0, 0, 10);
    camera->setCenterXYZ(3, 0, 0);
    // Setters only mark the camera dirty; locate builds the look-at matrix and clears the flag.
    EXPECT_TRUE(camera->isDirty());
    camera->locate();
    EXPECT_FALSE(camera->isDirty());
    kmMat4 once = top();
    // A look-at from (0,0,10) towards (3,0,0) is not the identity.
    EXPECT_NE(once.mat[0], 1.0f);
    // Locating again from a fresh identity must apply the same matrix, even though the camera is
    // no longer dirty.
    kmGLLoadIdentity();
    camera->locate();
    kmMat4 again = top();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(once.mat[i], again.mat[i]);
    EXPECT_STREQ(camera->description(), "<CCCamera | center = (3.00,0.00,0.00)>");
    camera->restore();
    EXPECT_FALSE(camera->isDirty());
    camera->release();
}

TEST_F(CameraTest, ANodeAppliesItsCameraAroundItsAnchor) {
    ProbeNode* node = ProbeNode::make("node");
    // Content 20×20 with anchor 0.5 puts the anchor at (10,10) in node space; with the position
    // also at (10,10), the node adds no translation of its own.
    node->setContentSize(CCSize(20, 20));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    node->setPosition(10, 10);
    node->getCamera()->setEyeXYZ(0, 0, 1);
    node->getCamera()->setCenterXYZ(0, 0, 0);
    node->getCamera()->setUpXYZ(-1, 0, 0);  // turns the view a quarter
    kmMat4 seen{};
    // Captures the model-view matrix that is current while the node draws, after the camera has
    // been applied.
    node->onDraw = [&] { kmGLGetMatrix(KM_GL_MODELVIEW, &seen); };
    node->visit();
    // The anchor (10,10) in node space stays where it is: the camera turns around it.
    kmVec3 anchor{10, 10, 0}, out{};
    kmVec3TransformCoord(&out, &anchor, &seen);
    EXPECT_NEAR(out.x, 10, 1e-4);
    EXPECT_NEAR(out.y, 10, 1e-4);
    kmVec3 corner{0, 0, 0};
    kmVec3TransformCoord(&out, &corner, &seen);
    EXPECT_FALSE(std::fabs(out.x - 0) < 1e-3 && std::fabs(out.y - 0) < 1e-3);
}

}  // namespace
