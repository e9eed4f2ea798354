/*
 * Tests how the launched shell's EAGLView passes input on: touches, typed and composed text, and
 * keyboard notifications. Tests queue these on a headless event source, and turns() delivers them
 * in the order pushed. GLViewInputTest launches the shell, keeps the GL view and installs a
 * TouchRecorder as the engine GL view's touch delegate. By default the view is 320 × 480 points at
 * scale 2, a 640 × 960 frame, with the design resolution equal to the frame. Subviews and IME
 * receivers show which input the view keeps from the engine and how keyboard frames are converted
 * to design coordinates.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/input/CCIMEDelegate.h"
#include "engine/input/CCIMEDispatcher.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/EGLTouchDelegate.h"
#include "platform/EAGLView.h"
#include "platform/CCEGLView.h"
#include "platform/host/headless/HeadlessEventSource.h"
#include "platform/host/simulated/SimulatedKeyboard.h"
#include "tests/support/ShellFixture.h"

using namespace tessera;

namespace {

// Receives the touch sets the engine GL view hands on.
class TouchRecorder : public EGLTouchDelegate {
public:
    void touchesBegan(CCSet* t, CCEvent*) override { add("began", t); }
    void touchesMoved(CCSet* t, CCEvent*) override { add("moved", t); }
    void touchesEnded(CCSet* t, CCEvent*) override { add("ended", t); }
    void touchesCancelled(CCSet* t, CCEvent*) override { add("cancelled", t); }
    std::vector<std::string> phases;
    std::vector<size_t> counts;
    std::vector<CCPoint> firstInView;

private:
    // Records the phase, the set's size and where one of its touches lies in the view; (-1, -1)
    // marks an empty set.
    void add(const char* phase, CCSet* touches) {
        phases.push_back(phase);
        counts.push_back(static_cast<size_t>(touches->count()));
        CCTouch* any = static_cast<CCTouch*>(touches->anyObject());
        firstInView.push_back(any ? any->getLocationInView() : CCPoint(-1, -1));
    }
};

// A text receiver that attaches to the input method and records what reaches it.
class TextRecorder : public CCIMEDelegate {
public:
    // Both always agree, so attachWithIME succeeds and the receiver can become the text target.
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int length) override {
        // Builds the string from pointer and length, so the text need not be null-terminated.
        inserted.emplace_back(text, static_cast<size_t>(length));
    }
    void deleteBackward() override { ++deletes; }
    // Copies the info so its frames can be checked after the notification has passed.
    void keyboardWillShow(CCIMEKeyboardNotificationInfo& i) override {
        notes.push_back("will show");
        infos.push_back(i);
    }
    void keyboardDidShow(CCIMEKeyboardNotificationInfo& i) override {
        notes.push_back("did show");
        infos.push_back(i);
    }
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& i) override {
        notes.push_back("will hide");
        infos.push_back(i);
    }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo& i) override {
        notes.push_back("did hide");
        infos.push_back(i);
    }
    std::vector<std::string> inserted;
    int deletes = 0;
    std::vector<std::string> notes;
    std::vector<CCIMEKeyboardNotificationInfo> infos;
};

// Its class name lets the view tell the edit box's field from other subviews; it starts as first
// responder and counts each resign.
class FakeTextField : public EAGLSubview {
public:
    explicit FakeTextField(const char* name) : m_name(name) {}
    const char* className() const override { return m_name; }
    bool isFirstResponder() const override { return firstResponder; }
    void resignFirstResponder() override {
        firstResponder = false;
        ++resigns;
    }
    bool firstResponder = true;
    int resigns = 0;

private:
    const char* m_name;
};

class GLViewInputTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // An ASSERT in SetUp stops the test, so no test body runs without a launched shell.
        ASSERT_TRUE(launch());
        view = m_controller->glView();
        CCEGLView::sharedOpenGLView().setTouchDelegate(&touches);
        events = hostPlatform().headlessEvents();
    }
    void TearDown() override {
        // Cleared before teardown because the recorder is a member that is destroyed with the
        // fixture.
        CCEGLView::sharedOpenGLView().setTouchDelegate(nullptr);
        ShellTest::TearDown();
    }
    EAGLView* view = nullptr;
    host::HeadlessEventSource* events = nullptr;
    TouchRecorder touches;
};

}  // namespace

// Expected counts are 5 for the began set, and 1 for the ended set: only id 100 of the first ten
// entries is known, and id 101 in the eleventh entry is never processed.
TEST_F(GLViewInputTest, OfElevenTouchesInOneEventOnlyTheFirstTenReachTheEngine) {
    // The engine tracks five fingers at once; the first five began touches fill its table.
    std::vector<host::HostTouch> down;
    for (int i = 0; i < 5; ++i)
        down.push_back({100 + i, 10.0f + i, 20.0f});
    // An end event of eleven touches: nine unknown ids, then two tracked ones. Only the tenth entry (id 100)
    // may reach the engine; the eleventh (id 101) is beyond the batch.
    std::vector<host::HostTouch> up;
    for (int i = 0; i < 9; ++i)
        up.push_back({200 + i, 0.0f, 0.0f});
    up.push_back({100, 10.0f, 20.0f});
    up.push_back({101, 11.0f, 20.0f});
    events->push([down](host::EventSink& s) { s.touches(TouchPhase::Began, down); });
    events->push([up](host::EventSink& s) { s.touches(TouchPhase::Ended, up); });
    turns(1);
    ASSERT_EQ(touches.phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(touches.counts, (std::vector<size_t>{5, 1}));
    // Id 101 is still down: ending it now reaches the engine.
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Ended, {{101, 11.0f, 20.0f}}); });
    turns(1);
    EXPECT_EQ(touches.counts.back(), 1u);
}

// The tap is in points: (100, 50) × 2 gives (200, 100) pixels, which equal design units here; two
// entries come from the tap's began and ended phases.
TEST_F(GLViewInputTest, ATouchIsMappedFromPointsToPixelsAndThroughTheDesignResolution) {
    // 320 x 480 points at scale 2: a 640 x 960 frame; design resolution equal to the frame.
    events->pushTap(100, 50);
    turns(1);
    ASSERT_EQ(touches.firstInView.size(), 2u);
    EXPECT_FLOAT_EQ(touches.firstInView[0].x, 200.0f);
    EXPECT_FLOAT_EQ(touches.firstInView[0].y, 100.0f);
}

// These coordinates are already pixels and pass through unchanged in all four phases.
TEST_F(GLViewInputTest, HostTouchesComeInSurfacePixelsAndReachTheEngineUnscaledInEveryPhase) {
    // Content scale 2, design resolution equal to the 640 x 960 frame: a pixel is a design unit.
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Began, {{1, 200.0f, 100.0f}}); });
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Moved, {{1, 210.0f, 120.0f}}); });
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Ended, {{1, 211.0f, 121.0f}}); });
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Began, {{2, 5.0f, 7.0f}}); });
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Cancelled, {{2, 6.0f, 8.0f}}); });
    turns(1);
    ASSERT_EQ(touches.phases, (std::vector<std::string>{"began", "moved", "ended", "began", "cancelled"}));
    const std::vector<CCPoint> expected = {{200, 100}, {210, 120}, {211, 121}, {5, 7}, {6, 8}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(touches.firstInView[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(touches.firstInView[i].y, expected[i].y) << i;
    }
}

TEST_F(GLViewInputTest, WhileTheKeyboardShowsATouchOnlyClosesTheEditBoxsField) {
    FakeTextField other("UILabel");
    FakeTextField field("CustomUITextField");
    view->addSubview(&other);
    view->addSubview(&field);
    // Becoming first responder asks for the keyboard; its notifications arrive on the next turn.
    ASSERT_TRUE(view->becomeFirstResponder());
    turns(1);  // the keyboard's notifications arrive
    ASSERT_TRUE(view->isKeyboardShown());
    // With the keyboard shown the tap never reaches the engine; it only resigns the field named
    // "CustomUITextField", and the other subview keeps its state.
    events->pushTap(10, 10);
    turns(1);
    EXPECT_TRUE(touches.phases.empty());
    EXPECT_EQ(field.resigns, 1);
    EXPECT_EQ(other.resigns, 0);
}

TEST_F(GLViewInputTest, TypedAndComposedTextReachTheAttachedReceiver) {
    TextRecorder receiver;
    ASSERT_TRUE(receiver.attachWithIME());
    // Text goes to the engine only while the view takes it.
    events->push([](host::EventSink& s) { s.insertText("lost"); });
    turns(1);
    EXPECT_TRUE(receiver.inserted.empty());
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(events->textInputActive());
    events->push([](host::EventSink& s) {
        // Expected below: the empty insert is dropped; "ni" is committed by unmarkText; "xy" is
        // replaced by the next insert; the second unmarkText has nothing left to commit.
        s.insertText("");
        s.insertText("hi");
        s.setMarkedText("ni");
        s.unmarkText();
        s.setMarkedText("xy");
        s.insertText("\xE4\xBD\xA0");
        s.unmarkText();
        s.deleteBackward();
    });
    turns(1);
    EXPECT_EQ(receiver.inserted, (std::vector<std::string>{"hi", "ni", "\xE4\xBD\xA0"}));
    EXPECT_EQ(receiver.deletes, 1);
    // No composition is left once the inserted text replaced it.
    EXPECT_FALSE(view->markedText());
    ASSERT_TRUE(view->resignFirstResponder());
    EXPECT_FALSE(events->textInputActive());
    EXPECT_TRUE(view->isUseUITextField());
    receiver.detachWithIME();
}

// While first responder the view answers true and clears the marked text; after resigning it
// answers false.
TEST_F(GLViewInputTest, CanBecomeFirstResponderDropsTheCompositionAndDependsOnTheTextFieldFlag) {
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setMarkedText("ab");
    EXPECT_TRUE(view->canBecomeFirstResponder());
    EXPECT_FALSE(view->markedText());
    view->resignFirstResponder();
    EXPECT_FALSE(view->canBecomeFirstResponder());
}

TEST_F(GLViewInputTest, KeyboardFramesReachEveryReceiverInDesignCoordinatesWithTheCaretBelow) {
    TextRecorder a, b;  // b stays unattached: notifications go to every receiver
    ASSERT_TRUE(a.attachWithIME());
    // Both scales are set to 1 so frames in points equal design units.
    CCEGLView::sharedOpenGLView().setContentScaleFactor(1.0f);
    view->setContentScaleFactor(1.0f);
    host::KeyboardHost& keyboard = hostPlatform().keyboard();
    // Frames are x, y, width, height in points; the end frame (0, 264, 320, 216) flips in the
    // 480-high view to y = 480 - 264 - 216 = 0.
    keyboard.post({host::KeyboardNotification::Name::DidShow, {0, 480, 320, 216}, {0, 264, 320, 216}, 0.25});
    turns(1);
    ASSERT_EQ(a.notes, (std::vector<std::string>{"did show"}));
    ASSERT_EQ(b.notes, (std::vector<std::string>{"did show"}));
    const CCRect& end = a.infos[0].end;
    EXPECT_FLOAT_EQ(end.origin.x, 0.0f);
    EXPECT_FLOAT_EQ(end.origin.y, 0.0f);
    EXPECT_FLOAT_EQ(end.size.width, 320.0f);
    EXPECT_FLOAT_EQ(end.size.height, 216.0f);
    EXPECT_FLOAT_EQ(a.infos[0].duration, 0.25f);
    CCRect caret = view->caretRectForPosition();
    // The caret sits above the keyboard's top edge by one small system font size.
    EXPECT_FLOAT_EQ(caret.origin.y, 480.0f - (0.0f + 216.0f + view->smallSystemFontSize));
    EXPECT_FLOAT_EQ(caret.size.height, 0.0f);
    EXPECT_TRUE(view->isKeyboardShown());
    // An unknown notification in between reaches neither receiver.
    keyboard.post({host::KeyboardNotification::Name::Other, {}, {}, 0});
    keyboard.post({host::KeyboardNotification::Name::DidHide, {0, 264, 320, 216}, {0, 480, 320, 216}, 0.25});
    turns(1);
    EXPECT_EQ(a.notes.back(), "did hide");
    EXPECT_EQ(a.notes.size(), 2u) << "an unknown notification reaches nobody";
    EXPECT_FALSE(view->isKeyboardShown());
    // Once the keyboard hides, the caret returns to y = 0.
    EXPECT_FLOAT_EQ(view->caretRectForPosition().origin.y, 0.0f);
    a.detachWithIME();
}

// Frames double to pixels, flip, then halve: the begin frame (0, 480) becomes (0, 960) with height
// 432, flips to 960 - 960 - 432 = -432, and halves to -216.
TEST_F(GLViewInputTest, AtContentScaleTwoTheFramesDoubleThenDivideByTheDesignScale) {
    TextRecorder a;
    // Design resolution 320 x 480 on the 640 x 960 frame: scale 2 on both axes.
    CCEGLView::sharedOpenGLView().setDesignResolutionSize(320, 480, kResolutionShowAll);
    hostPlatform().keyboard().post(
        {host::KeyboardNotification::Name::WillShow, {0, 480, 320, 216}, {0, 264, 320, 216}, 0.3});
    turns(1);
    ASSERT_EQ(a.infos.size(), 1u);
    EXPECT_FLOAT_EQ(a.infos[0].end.size.height, 216.0f);
    EXPECT_FLOAT_EQ(a.infos[0].begin.origin.y, -216.0f);
    // The will-show notification is remembered, and that is what
    // AnotherEditBoxRepostsTheRememberedWillShowOnly relies on.
    EXPECT_TRUE(view->keyboardShowNotification());
}

TEST_F(GLViewInputTest, TheViewShiftsOutOfTheKeyboardsWayAndBack) {
    CCRect original = view->originalRect();
    view->doAnimationWhenKeyboardMoveWithDuration(0.3f, 100.0f);
    // sy 1 (design = frame), content scale 2: 100 design units are 50 points.
    EXPECT_FLOAT_EQ(view->frame().origin.y, original.origin.y - 50.0f);
    EXPECT_FLOAT_EQ(view->lastShiftDuration(), 0.3f);
    // A negative distance puts the view back at its original rectangle.
    view->doAnimationWhenKeyboardMoveWithDuration(0.3f, -5.0f);
    EXPECT_FLOAT_EQ(view->frame().origin.y, original.origin.y);
}

TEST_F(GLViewInputTest, AnotherEditBoxRepostsTheRememberedWillShowOnly) {
    TextRecorder a;
    // Nothing is remembered yet, so nothing is reposted.
    view->doAnimationWhenAnotherEditBeClicked();
    turns(1);
    EXPECT_TRUE(a.notes.empty()) << "no keyboard has shown yet";
    ASSERT_TRUE(view->becomeFirstResponder());
    turns(1);
    EXPECT_EQ(a.notes, (std::vector<std::string>{"will show", "did show"}));
    // Only the remembered will-show is sent again, not the did-show.
    view->doAnimationWhenAnotherEditBeClicked();
    turns(1);
    EXPECT_EQ(a.notes.back(), "will show");
    EXPECT_EQ(a.notes.size(), 3u);
}

namespace {
// The offsets the view's frame should move by when asked to shift 40 units for this orientation.
struct ShiftCase {
    int orientation;
    float dx, dy;
};
std::ostream& operator<<(std::ostream& os, const ShiftCase& c) {
    return os << "orientation " << c.orientation;
}
class ViewShiftTest : public test::ShellTest, public ::testing::WithParamInterface<ShiftCase> {
protected:
    void SetUp() override {
        m_profile.statusBarOrientation = GetParam().orientation;
        // Scale 1 makes 40 design units 40 points, so the offsets equal the distance.
        m_profile.scale = 1.0f;
        ShellTest::SetUp();
    }
};
}  // namespace

TEST_P(ViewShiftTest, MovesByOrientation) {
    ASSERT_TRUE(launch());
    EAGLView* view = m_controller->glView();
    CCRect o = view->originalRect();
    view->doAnimationWhenKeyboardMoveWithDuration(0.2f, 40.0f);
    EXPECT_FLOAT_EQ(view->frame().origin.x, o.origin.x + GetParam().dx);
    EXPECT_FLOAT_EQ(view->frame().origin.y, o.origin.y + GetParam().dy);
}

// Orientation 1 moves the frame up, 2 down, 3 toward +x and 4 toward -x.
INSTANTIATE_TEST_SUITE_P(Orientations, ViewShiftTest,
                         ::testing::Values(ShiftCase{1, 0, -40}, ShiftCase{2, 0, 40}, ShiftCase{3, 40, 0},
                                           ShiftCase{4, -40, 0}));

namespace {

// A subview over the left half of a 320-point-wide view that records the touches it takes, and can remove
// and destroy itself when a touch ends on it (as a page's done button does).
class HalfPanel : public EAGLSubview {
public:
    explicit HalfPanel(EAGLView* view) : m_view(view) {}
    const char* className() const override { return "UIView"; }
    bool isFirstResponder() const override { return false; }
    void resignFirstResponder() override {}
    // x is compared with half of the 320-point width.
    bool takesTouchAt(float x, float) const override { return x < 160; }
    void touchBegan(const host::HostTouch& t) override { log->push_back("began " + std::to_string(t.id)); }
    void touchMoved(const host::HostTouch& t) override { log->push_back("moved " + std::to_string(t.id)); }
    // Logs before deleting itself; after the delete nothing may touch this object.
    void touchEnded(const host::HostTouch& t) override {
        log->push_back("ended " + std::to_string(t.id));
        if (closeOnEnd) {
            m_view->removeSubview(this);
            delete this;
        }
    }
    void touchCancelled(const host::HostTouch& t) override {
        log->push_back("cancelled " + std::to_string(t.id));
    }
    std::vector<std::string>* log = nullptr;
    bool closeOnEnd = false;

private:
    EAGLView* m_view;
};

}  // namespace

TEST_F(GLViewInputTest, ASubviewTakesTheTouchesThatBeginOnItUntilTheyEndAndTheEngineGetsTheRest) {
    std::vector<std::string> log;
    HalfPanel panel(view);
    panel.log = &log;
    view->addSubview(&panel);
    // One event (in drawable pixels, two per point): finger 1 on the panel, finger 2 beside it. Each keeps
    // its owner wherever it moves.
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Began, {{1, 100, 100}, {2, 500, 100}}); });
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Moved, {{1, 600, 120}, {2, 40, 120}}); });
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Ended, {{1, 600, 120}, {2, 40, 120}}); });
    turns(1);
    EXPECT_EQ(log, (std::vector<std::string>{"began 1", "moved 1", "ended 1"}));
    EXPECT_EQ(touches.phases, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(touches.counts, (std::vector<size_t>{1, 1, 1}));
    // The engine receives finger 2 at 500 in pixels, not points.
    EXPECT_FLOAT_EQ(touches.firstInView[0].x, 500.0f) << "finger 2, in pixels";

    // A subview removed while it holds a touch: the rest of that touch goes nowhere.
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Began, {{3, 20, 20}}); });
    turns(1);
    view->removeSubview(&panel);
    // Touch 3's owner was removed, so its end reaches neither the panel nor the engine.
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Ended, {{3, 20, 20}}); });
    turns(1);
    EXPECT_EQ(log.back(), "began 3");
    EXPECT_EQ(touches.phases.size(), 3u);

    // A subview that destroys itself while handling a touch, with a second touch for it in the same event.
    auto* closing = new HalfPanel(view);
    closing->log = &log;
    closing->closeOnEnd = true;
    view->addSubview(closing);
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Began, {{4, 20, 20}, {5, 40, 40}}); });
    // Touch 4's end makes the panel delete itself; touch 5 in the same event must not reach the
    // freed panel, and it does not go to the engine either.
    events->push([](host::EventSink& s) { s.touches(TouchPhase::Ended, {{4, 20, 20}, {5, 40, 40}}); });
    turns(1);
    EXPECT_EQ(log.back(), "ended 4");
    // Id 6 begins and ends on the spot the panel used to cover, adding two phases to the engine's
    // three.
    events->pushTap(20, 20, 6);
    turns(1);
    EXPECT_EQ(touches.phases.size(), 5u) << "with the subview gone the engine gets the touches again";
}
