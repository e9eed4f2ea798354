/*
 * Exercises CCNode through the SceneGraphTest fixture and its probe nodes. It covers the
 * node-to-parent transform built from anchor, position, rotation, skew and scale, and conversions
 * between node and world space. It checks the draw order set by z-order and order of arrival,
 * visibility, and the node events sent to the script engine (read as name:code lines). It also
 * checks the rules for adding and removing children, including changes made from inside callbacks,
 * and how schedules and script handlers are run and released.
 */
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/CCNode.h"
#include "engine/CCTimer.h"
#include "engine/base/kmGLMatrix.h"
#include "tests/engine/SceneGraphProbes.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class NodeTest : public SceneGraphTest {};

struct TransformCase {
    const char* name;
    // Applied to a fresh node before its transform is read.
    std::function<void(CCNode*)> setup;
    CCAffineTransform expected;
};

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

class NodeTransform : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransform, NodeToParentFollowsTheRule) {
    CCNode* node = CCNode::create();
    GetParam().setup(node);
    CCAffineTransform t = node->nodeToParentTransform();
    const CCAffineTransform& e = GetParam().expected;
    EXPECT_NEAR(t.a, e.a, 1e-5);
    EXPECT_NEAR(t.b, e.b, 1e-5);
    EXPECT_NEAR(t.c, e.c, 1e-5);
    EXPECT_NEAR(t.d, e.d, 1e-5);
    EXPECT_NEAR(t.tx, e.tx, 1e-4);
    EXPECT_NEAR(t.ty, e.ty, 1e-4);
    // The inverse takes the transform back to the identity.
    CCAffineTransform back = CCAffineTransformConcat(t, node->parentToNodeTransform());
    EXPECT_NEAR(back.a, 1, 1e-5);
    EXPECT_NEAR(back.d, 1, 1e-5);
    EXPECT_NEAR(back.tx, 0, 1e-3);
    EXPECT_NEAR(back.ty, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        TransformCase{"AnchoredAtCentre",
                      [](CCNode* n) {
                          n->setAnchorPoint(CCPoint(0.5f, 0.5f));
                          n->setContentSize(CCSize(100, 50));
                          // The anchor in points is (50,25), and the position places the anchor,
                          // so the origin sits at (200-50, 100-25) = (150,75).
                          n->setPosition(CCPoint(200, 100));
                      },
                      {1, 0, 0, 1, 150, 75}},
        TransformCase{"AnchorIgnoredForPosition",
                      [](CCNode* n) {
                          n->setAnchorPoint(CCPoint(0.5f, 0.5f));
                          n->setContentSize(CCSize(100, 50));
                          n->setPosition(CCPoint(200, 100));
                          // With the anchor ignored for position, the origin sits at the position
                          // itself, (200,100).
                          n->ignoreAnchorPointForPosition(true);
                      },
                      {1, 0, 0, 1, 200, 100}},
        TransformCase{"Rotation90TurnsClockwise", [](CCNode* n) { n->setRotation(90); }, {0, -1, 1, 0, 0, 0}},
        TransformCase{"SkewX45", [](CCNode* n) { n->setSkewX(45); }, {1, 0, 1, 1, 0, 0}},
        TransformCase{"SkewWithAnchorTranslatesBack",
                      [](CCNode* n) {
                          n->setContentSize(CCSize(10, 10));
                          n->setAnchorPoint(CCPoint(0.5f, 0.5f));
                          // Under skew the anchor offset (5,5) goes through the skewed matrix: tx
                          // = -(1*5 + 0*5) = -5 and ty = -(1*5 + 1*5) = -10.
                          n->setSkewY(45);
                      },
                      {1, 1, 0, 1, -5, -10}},
        TransformCase{"ScaleAboutTheAnchor",
                      [](CCNode* n) {
                          n->setContentSize(CCSize(10, 10));
                          n->setAnchorPoint(CCPoint(0.5f, 0.5f));
                          n->setScaleX(2);
                          // The node scales about its anchor (5,5): tx = -2*5 = -10 and ty = -3*5
                          // = -15.
                          n->setScaleY(3);
                      },
                      {2, 0, 0, 3, -10, -15}},
        TransformCase{"UnequalRotationsShear",
                      [](CCNode* n) {
                          // Only rotation X is 90, so the two axes turn by different angles and
                          // the result is the shear a = 1, b = 0, c = 1, d = 0, with the position
                          // as the translation.
                          n->setRotationX(90);
                          n->setPosition(5, 6);
                      },
                      {1, 0, 1, 0, 5, 6}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

TEST_F(NodeTest, SettersMarkTheCachedTransformDirty) {
    CCNode* node = CCNode::create();
    // The first read fills the cached transform; each later read must reflect the setter just
    // before it.
    EXPECT_FLOAT_EQ(node->nodeToParentTransform().tx, 0);
    node->setPositionX(7);
    EXPECT_FLOAT_EQ(node->nodeToParentTransform().tx, 7);
    EXPECT_FLOAT_EQ(node->parentToNodeTransform().tx, -7);
    node->setScale(2);
    EXPECT_FLOAT_EQ(node->parentToNodeTransform().a, 0.5f);
    // Anchor in points follows both the anchor and the size.
    node->setAnchorPoint(CCPoint(0.25f, 1));
    node->setContentSize(CCSize(40, 10));
    // Anchor (0.25,1) times size (40,10) gives (10,10).
    EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().x, 10);
    EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().y, 10);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    node->setRotation(30);
    // setRotation sets both rotation X and rotation Y, and setScale likewise set both axes, which
    // is why getScale reads 2 above.
    EXPECT_FLOAT_EQ(node->getRotationY(), 30);
}

TEST_F(NodeTest, ConvertsBetweenNodeAndWorldSpace) {
    CCNode* parent = CCNode::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    CCNode* child = CCNode::create();
    child->setPosition(10, 10);
    child->setContentSize(CCSize(20, 10));
    child->setAnchorPoint(CCPoint(0.5f, 0.5f));
    parent->addChild(child);

    // child anchor at (10,10) in the parent; its origin is (0,5) there, (100,60) in the world.
    CCPoint world = child->convertToWorldSpace(CCPoint(0, 0));
    EXPECT_FLOAT_EQ(world.x, 100);
    EXPECT_FLOAT_EQ(world.y, 60);
    // The AR variants measure from the anchor, (10,5) in the child. That point sits at (10,10) in
    // the parent, and at (100+2*10, 50+2*10) = (120,70) in the world.
    CCPoint worldAR = child->convertToWorldSpaceAR(CCPoint(0, 0));
    EXPECT_FLOAT_EQ(worldAR.x, 120);
    EXPECT_FLOAT_EQ(worldAR.y, 70);
    // (120,70) is the child's anchor: (10,5) in node space, and (0,0) when measured from the
    // anchor.
    CCPoint back = child->convertToNodeSpace(CCPoint(120, 70));
    EXPECT_FLOAT_EQ(back.x, 10);
    EXPECT_FLOAT_EQ(back.y, 5);
    CCPoint backAR = child->convertToNodeSpaceAR(CCPoint(120, 70));
    EXPECT_NEAR(backAR.x, 0, 1e-5);
    EXPECT_NEAR(backAR.y, 0, 1e-5);

    // The bounding box is in the parent's space, so the parent's scale of 2 does not enlarge it:
    // origin (0,5), size 20 by 10.
    CCRect box = child->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 0);
    EXPECT_FLOAT_EQ(box.origin.y, 5);
    EXPECT_FLOAT_EQ(box.size.width, 20);
    EXPECT_FLOAT_EQ(box.size.height, 10);
}

TEST_F(NodeTest, VisitDrawsNegativeChildrenThenItselfThenTheRest) {
    ProbeNode* root = ProbeNode::make("root");
    root->addChild(ProbeNode::make("z1"), 1);
    root->addChild(ProbeNode::make("z-1"), -1);
    root->addChild(ProbeNode::make("z0"), 0);
    sceneLog().clear();
    // Children with negative z draw before the node's own draw and the rest after it, each group
    // in z order.
    root->visit();
    EXPECT_EQ(sceneLog(), (Log{"z-1:draw", "root:draw", "z0:draw", "z1:draw"}));
    // The root was never added as a child, and it reports an order of arrival of 0.
    EXPECT_EQ(root->getOrderOfArrival(), 0u);
}

TEST_F(NodeTest, EqualZOrdersKeepOrderOfArrivalAndReorderMovesBehind) {
    ProbeNode* root = ProbeNode::make("root");
    ProbeNode* a = ProbeNode::make("a");
    ProbeNode* b = ProbeNode::make("b");
    root->addChild(a, 2);
    root->addChild(b, 2);
    sceneLog().clear();
    root->visit();
    EXPECT_EQ(sceneLog(), (Log{"root:draw", "a:draw", "b:draw"}));
    // Reordering a to the same z gives it a newer arrival, so among equal z it now draws after b.
    root->reorderChild(a, 2);
    sceneLog().clear();
    root->visit();
    EXPECT_EQ(sceneLog(), (Log{"root:draw", "b:draw", "a:draw"}));
    // setZOrder through the child tells the parent.
    b->setZOrder(-3);
    sceneLog().clear();
    root->visit();
    // At -3, b now draws before the root.
    EXPECT_EQ(sceneLog(), (Log{"b:draw", "root:draw", "a:draw"}));
}

TEST_F(NodeTest, VisibilityOfAncestorsAndTheOwnFlag) {
    ProbeNode* parent = ProbeNode::make("parent");
    ProbeNode* child = ProbeNode::make("child");
    parent->addChild(child);
    parent->setVisible(false);
    // isVisible also reflects ancestors: the child's own flag is still true, but its hidden parent
    // makes it report false.
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(child->isSelfVisible());
    sceneLog().clear();
    parent->visit();
    // A hidden node skips its whole subtree, its own draw included.
    EXPECT_EQ(sceneLog(), Log{});
    parent->setVisible(true);
    child->setVisible(false);
    sceneLog().clear();
    parent->visit();
    EXPECT_EQ(sceneLog(), Log{"parent:draw"});
    // Each change is told to the subtree and to the script engine as event 5.
    auto events = nodeEvents();
    // Hiding the parent sends child then parent, showing it sends child then parent again, and
    // hiding the child sends only the child; descendants are told before the node itself.
    EXPECT_EQ(events, (Log{"child:5", "parent:5", "child:5", "parent:5", "child:5"}));
}

TEST_F(NodeTest, ChildWithNegativeContentWidthIsSkippedUnlessDrawnBeforeTheParent) {
    ProbeNode* root = ProbeNode::make("root");
    ProbeNode* front = ProbeNode::make("front");
    ProbeNode* back = ProbeNode::make("back");
    front->setContentSize(CCSize(-1, 10));
    back->setContentSize(CCSize(-1, 10));
    root->addChild(front, 0);
    root->addChild(back, -1);
    sceneLog().clear();
    root->visit();
    // front, at z 0 and drawn after the root, is skipped for its negative width, while back, at z
    // -1, still draws.
    EXPECT_EQ(sceneLog(), (Log{"back:draw", "root:draw"}));
}

TEST_F(NodeTest, VisitMultipliesTheTransformAndRestoresTheMatrix) {
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    ProbeNode* root = ProbeNode::make("root");
    root->setPosition(30, 40);
    ProbeNode* child = ProbeNode::make("child");
    child->setPosition(1, 2);
    // Vertex z ends up in entry 14 of the model-view matrix seen while drawing.
    child->setVertexZ(5);
    root->addChild(child);
    kmMat4 seen{};
    child->onDraw = [&] { kmGLGetMatrix(KM_GL_MODELVIEW, &seen); };
    root->visit();
    // 31 and 42 are the root's (30,40) plus the child's (1,2): each visit multiplies its transform
    // onto the current matrix.
    EXPECT_FLOAT_EQ(seen.mat[12], 31);
    EXPECT_FLOAT_EQ(seen.mat[13], 42);
    EXPECT_FLOAT_EQ(seen.mat[14], 5);
    kmMat4 after{};
    kmGLGetMatrix(KM_GL_MODELVIEW, &after);
    // After the visit the model-view is back to the identity loaded at the start.
    EXPECT_FLOAT_EQ(after.mat[12], 0);
    EXPECT_FLOAT_EQ(after.mat[0], 1);
}

TEST_F(NodeTest, EnterExitAndCleanupReachTheScriptEngineInTreeOrder) {
    ProbeNode* parent = ProbeNode::make("parent");
    ProbeNode* child = ProbeNode::make("child");
    parent->addChild(child);
    parent->onEnter();
    parent->onEnterTransitionDidFinish();  // not sent to a Lua engine
    EXPECT_TRUE(child->isRunning());
    parent->onExitTransitionDidStart();
    parent->onExit();
    parent->cleanup();
    EXPECT_FALSE(child->isRunning());
    // onEnter reaches children before the parent (code 0), while onExit (1) and cleanup (4) reach
    // the parent first. The transition calls add no lines here.
    EXPECT_EQ(nodeEvents(), (Log{"child:0", "parent:0", "parent:1", "child:1", "parent:4", "child:4"}));
}

TEST_F(NodeTest, TransitionEventsReachOnlyEnginesOfTheOtherKind) {
    // Installs a recording engine of the other script type, and the fixture's engine pointer is
    // switched to it.
    RecordingScriptEngine::install(kScriptTypeOther);
    engine = static_cast<RecordingScriptEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
    ProbeNode* parent = ProbeNode::make("parent");
    parent->addChild(ProbeNode::make("child"));
    parent->onEnterTransitionDidFinish();
    parent->onExitTransitionDidStart();
    // Both transition events reach children before the parent, with codes 2 and 3.
    EXPECT_EQ(nodeEvents(), (Log{"child:2", "parent:2", "child:3", "parent:3"}));
}

TEST_F(NodeTest, NodesMadeBeforeTheScriptEngineSendNothing) {
    CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
    ProbeNode* quiet = ProbeNode::make("quiet");
    // The node was made with no engine installed, so it has no script type and sends nothing, even
    // once an engine exists.
    engine = RecordingScriptEngine::install();
    quiet->onEnter();
    quiet->setVisible(false);
    quiet->onExit();
    quiet->cleanup();
    EXPECT_EQ(engine->countOf("executeNodeEvent"), 0);
    EXPECT_EQ(quiet->getScriptType(), kScriptTypeNone);
}

TEST_F(NodeTest, AddingToARunningNodeEntersAtOnceAndRemovingWithoutCleanupKeepsSchedulesPaused) {
    ProbeNode* parent = ProbeNode::make("parent");
    parent->onEnter();
    ProbeNode* child = ProbeNode::make("child");
    child->schedule(schedule_selector(ProbeNode::tick));
    child->scheduleUpdate();
    // Schedules made before the node runs are paused, so a frame runs nothing.
    EXPECT_EQ(frame(), Log{});  // not running yet: paused
    engine->clear();
    parent->addChild(child);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(nodeEvents(), Log{"child:0"});
    frame();  // the timer's first step only starts it
    // Within a frame, the update entry runs before the timer.
    EXPECT_EQ(frame(), (Log{"child:update", "child:tick"}));

    // The extra reference keeps the child alive through both removals, so its count can be read
    // and it can be released at the end.
    child->retain();
    engine->clear();
    // Removing without cleanup sends exit (1) but no cleanup, and keeps the schedules, paused
    // while the child is detached.
    parent->removeChild(child, false);
    EXPECT_EQ(nodeEvents(), Log{"child:1"});
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(frame(), Log{});  // kept, paused
    parent->addChild(child);
    // The timer had already taken its first step, so after re-adding it fires on the very next
    // frame.
    EXPECT_EQ(frame(), (Log{"child:update", "child:tick"}));
    unsigned int held = child->retainCount();
    parent->removeChild(child, true);
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(child->retainCount(), held - 3);  // the parent, the timer record and the update entry let go
    child->release();
}

TEST_F(NodeTest, ScriptUpdateHandlerGetsTheNodeAndIsReleasedWhenUnscheduled) {
    ProbeNode* node = ProbeNode::make("node");
    // Handler 77 at priority 3 runs nothing until onEnter.
    node->scheduleUpdateWithPriorityLua(77, 3);
    node->onEnter();
    frame(0.25f);
    auto calls = engine->callsTo("executeSchedule");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].handler, 77);
    EXPECT_FLOAT_EQ(calls[0].dt, 0.25f);
    // The engine receives the scheduled node as the call's object.
    EXPECT_EQ(calls[0].object, node);
    node->scheduleUpdateWithPriorityLua(78, 3);  // replaces, releasing the first
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{77});
    node->unscheduleUpdate();
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{77, 78}));
    EXPECT_EQ(node->getUpdateScriptHandler(), 0);
}

TEST_F(NodeTest, ScriptHandlerIsReplacedAndReleased) {
    ProbeNode* node = ProbeNode::make("node");
    node->registerScriptHandler(5);
    node->registerScriptHandler(6);
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{5});
    EXPECT_EQ(node->getScriptHandler(), 6);
    node->retain();
    // After drain, the retain above is the only reference left, so the release that follows
    // destroys the node.
    drain();
    node->release();  // destroyed: the handler goes with it
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{5, 6}));
}

TEST_F(NodeTest, PositionChangesAreToldToEveryDescendant) {
    ProbeNode* a = ProbeNode::make("a");
    ProbeNode* b = ProbeNode::make("b");
    ProbeNode* c = ProbeNode::make("c");
    a->addChild(b);
    b->addChild(c);
    sceneLog().clear();
    a->setPosition(12, 34);
    // Every level of the chain, from a down to c, logs the new position 12,34.
    EXPECT_EQ(sceneLog(), (Log{"a:moved:12,34", "b:moved:12,34", "c:moved:12,34"}));
    float x = 0, y = 0;
    a->getPosition(&x, &y);
    EXPECT_FLOAT_EQ(x, 12);
    EXPECT_FLOAT_EQ(y, 34);
}

TEST_F(NodeTest, TagsFindTheFirstChildAndRemoveIt) {
    CCNode* root = CCNode::create();
    CCNode* first = CCNode::create();
    CCNode* second = CCNode::create();
    root->addChild(first, 0, 9);
    root->addChild(second, 0, 9);
    // Two children share tag 9, and the lookup returns the one added first.
    EXPECT_EQ(root->getChildByTag(9), first);
    EXPECT_EQ(root->getChildByTag(1), nullptr);
    root->removeChildByTag(9);
    // removeChildByTag removes only that first match, so the second becomes visible to the lookup.
    EXPECT_EQ(root->getChildByTag(9), second);
    root->removeChildByTag(1);  // no such tag: nothing
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_STREQ(second->description(), "<CCNode | Tag = 9>");
}

TEST_F(NodeTest, BadChildrenAreRefusedWithALogLine) {
    CCNode* root = CCNode::create();
    CCNode* child = CCNode::create();
    CCNode* grandChild = CCNode::create();
    CCNode* stranger = CCNode::create();
    root->addChild(child);
    child->addChild(grandChild);

    ::testing::internal::CaptureStdout();
    root->addChild(nullptr);
    root->addChild(nullptr, 1);
    root->addChild(nullptr, 1, 2);
    root->addChild(child);       // already a child
    stranger->addChild(child);   // already has a parent
    root->addChild(root);        // itself
    grandChild->addChild(root);  // its own ancestor
    std::string out = ::testing::internal::GetCapturedStdout();

    // None of the bad calls changed the tree: each node keeps its parent and its child count.
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(stranger->getChildrenCount(), 0u);
    EXPECT_EQ(grandChild->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_NE(out.find("Tessera: CCNode::addChild: refused a null child"), std::string::npos);
    EXPECT_NE(out.find("Tessera: CCNode::addChild: refused a child that already has a parent"),
              std::string::npos);
    EXPECT_NE(out.find("refused a node as a child of itself or of its own subtree"), std::string::npos);

    root->removeChild(stranger);  // not a child: nothing
    root->removeChild(nullptr);
    stranger->removeFromParent();  // no parent: nothing
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(NodeTest, AScriptHandlerMayRemoveChildrenDuringEnterAndExit) {
    ProbeNode* parent = ProbeNode::make("parent");
    ProbeNode* a = ProbeNode::make("a");
    ProbeNode* b = ProbeNode::make("b");
    ProbeNode* c = ProbeNode::make("c");
    parent->addChild(a);
    parent->addChild(b);
    parent->addChild(c);
    // a's enter handler removes its sibling b and itself.
    engine->onCall = [&](const RecordingScriptEngine::Call& call) {
        // The hook runs on every engine call and acts only on a's enter event.
        if (call.method == "executeNodeEvent" && call.object == a && call.code == kCCNodeOnEnter) {
            parent->removeChild(b);
            parent->removeChild(a);
        }
    };
    parent->onEnter();
    engine->onCall = nullptr;
    EXPECT_FALSE(b->isRunning());
    EXPECT_TRUE(c->isRunning());
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // a's enter runs before the parent's own, as children come first. b is removed before it
    // enters, so it gets only cleanup (4); a is then cleaned up after its enter, and the walk
    // carries on to c.
    EXPECT_EQ(nodeEvents(), (Log{"a:0", "b:4", "a:4", "c:0", "parent:0"}));  // removal cleans up

    // On exit, c's handler adds a new child and removes it again; the walk ends cleanly.
    ProbeNode* late = ProbeNode::make("late");
    engine->clear();
    engine->onCall = [&](const RecordingScriptEngine::Call& call) {
        if (call.method == "executeNodeEvent" && call.object == c && call.code == kCCNodeOnExit) {
            parent->addChild(late);
            parent->removeAllChildren();
        }
    };
    // During c's exit a child is added and every child removed, yet the walk must finish, leaving
    // parent empty and c no longer running.
    parent->onExit();
    engine->onCall = nullptr;
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_FALSE(c->isRunning());
}

TEST_F(NodeTest, ADrawMayRemoveItselfAndItsSiblings) {
    ProbeNode* root = ProbeNode::make("root");
    ProbeNode* a = ProbeNode::make("a");
    ProbeNode* b = ProbeNode::make("b");
    ProbeNode* c = ProbeNode::make("c");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    root->retain();
    drain();  // the root's children are now held by the root alone
    a->onDraw = [&] {
        root->removeChild(a);
        root->removeChild(b);
    };
    sceneLog().clear();
    root->visit();
    // a's draw removes a and b, and with no other owner both are destroyed at once, b first. The
    // walk still goes on to c without touching either.
    EXPECT_EQ(sceneLog(), (Log{"root:draw", "a:draw", "b:destroyed", "a:destroyed", "c:draw"}));
    root->release();
}

TEST_F(NodeTest, DestroyingAParentDetachesItsChildrenWithoutEvents) {
    ProbeNode* parent = ProbeNode::make("parent");
    ProbeNode* child = ProbeNode::make("child");
    parent->addChild(child);
    // The child is retained so it outlives the parent and its parent pointer can be read after the
    // parent is destroyed.
    child->retain();
    parent->retain();
    drain();
    engine->clear();
    parent->release();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(engine->countOf("executeNodeEvent"), 0);
    child->release();
}

// The last reference to a node may come back through its own child: here the child's user object owns the
// node's parent. Removing the children must not free the node while it still empties its children array.
TEST_F(NodeTest, RemovingAllChildrenSurvivesTheLastReferenceGoingWithAChild) {
    CCNode* owner = CCNode::create();
    CCNode* node = CCNode::create();
    CCNode* child = CCNode::create();
    owner->addChild(node);
    node->addChild(child);
    child->setUserObject(owner);
    drain();  // only the cycle holds them now
    node->removeAllChildrenWithCleanup(true);
}

TEST_F(NodeTest, PropertiesStoreAndShaderParamIsKept) {
    CCNode* node = CCNode::create();
    node->setShaderParam(1, 2, 3, 4);
    const float* p = node->getShaderParam();
    EXPECT_EQ(std::vector<float>(p, p + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(node->getShaderProgram(), nullptr);
    CCObject* user = new CCObject();
    node->setUserObject(user);
    // setUserObject retains: 1 from new plus 1 from the node.
    EXPECT_EQ(user->retainCount(), 2u);
    node->setUserObject(nullptr);
    EXPECT_EQ(user->retainCount(), 1u);
    user->release();
    EXPECT_EQ(node->getTag(), kCCNodeTagInvalid);
    // Unless replaced, a node uses the director's scheduler and action manager.
    EXPECT_EQ(node->getScheduler(), director->getScheduler());
    EXPECT_EQ(node->getActionManager(), director->getActionManager());
}

TEST_F(NodeTest, NodeTimersStartPausedAndRunFromEnter) {
    ProbeNode* node = ProbeNode::make("node");
    // Interval 0.5, one repeat, 0.25 delay. The first frame only starts the timer, the delay
    // elapses on frame 2 and the interval on frame 4, after which the timer stops, having fired
    // twice.
    node->schedule(schedule_selector(ProbeNode::tick), 0.5f, 1, 0.25f);  // fires twice
    node->scheduleUpdate();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame(0.25f), Log{});
    node->onEnter();
    Log all;
    for (int i = 0; i < 6; ++i)
        for (const std::string& line : frame(0.25f))
            all.push_back(line);
    EXPECT_EQ(all, (Log{"node:update", "node:update", "node:tick", "node:update", "node:update", "node:tick",
                        "node:update", "node:update"}));
    node->schedule(schedule_selector(ProbeNode::tick));
    node->unschedule(nullptr);  // nothing
    node->unschedule(schedule_selector(ProbeNode::tick));
    EXPECT_EQ(frame(), Log{"node:update"});
    node->schedule(schedule_selector(ProbeNode::tick));
    node->unscheduleAllSelectors();  // the update entry goes too
    EXPECT_EQ(frame(), Log{});
}

TEST_F(NodeTest, ReplacingTheSchedulerMovesNothingAcross) {
    ProbeNode* node = ProbeNode::make("node");
    node->onEnter();
    node->scheduleUpdate();
    CCScheduler* own = new CCScheduler();
    // Switching schedulers drops the node's update from the director's scheduler without moving it
    // to the new one.
    node->setScheduler(own);
    EXPECT_EQ(frame(), Log{});  // gone from the director's
    // Scheduling again puts the update on the new scheduler, which is stepped directly here.
    node->scheduleUpdate();
    sceneLog().clear();
    own->update(0.1f);
    EXPECT_EQ(sceneLog(), Log{"node:update"});
    // The node is pointed back at the director's scheduler before own is released.
    node->setScheduler(director->getScheduler());
    own->release();
}

}  // namespace
