/*
 * Exercises the button control in the menu fixture's running 320 x 480 scene: defaults, layout
 * around the title, per-state titles, colours and backgrounds, the press zoom, the events a touch
 * sends, script handlers, removal during an event, refused input and the drawn pixels. ProbeLabel
 * gives a title of an exact size, so sizes and positions can be compared exactly. EventLog turns
 * each event into a short name in the fixture's log. framedTexture and background build a
 * nine-slice backdrop whose frame and middle have distinct colours. Each test builds a button with
 * button(), may register the log with listen() before adding it to the scene, drives touches
 * through the fixture's driver and runs frames so queued zoom actions finish before scales are
 * read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CCAction.h"
#include "engine/base/CCString.h"
#include "engine/CCNodeRGBA.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCTouchHandler.h"
#include "engine/render/CCLabelProtocol.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTexture2D.h"
#include "engine/ui/CCControlButton.h"
#include "engine/ui/CCScale9Sprite.h"
#include "tests/engine/ui/MenuFixture.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace tessera;
using namespace tessera::extension;
using tessera::test::MenuTest;
using tessera::test::RecordingScriptEngine;

namespace {

using Log = std::vector<std::string>;

// A label of a fixed size that draws nothing: layouts can be checked to the point.
class ProbeLabel : public CCNodeRGBA, public CCLabelProtocol {
public:
    // Runs init, then sets the text and an exact content size before autoreleasing, so the caller
    // holds no reference and the button's layout sees exactly the given width and height.
    static ProbeLabel* make(const char* text, float width, float height) {
        auto* label = new ProbeLabel();
        label->init();
        label->setString(text);
        label->setContentSize(CCSize(width, height));
        label->autorelease();
        return label;
    }
    // A null text is stored as empty, so getString never returns a null pointer.
    void setString(const char* text) override { m_text = text ? text : ""; }
    const char* getString() override { return m_text.c_str(); }

private:
    std::string m_text;
};

// Records the events a button sends, by name.
class EventLog : public CCObject {
public:
    // The log is borrowed, not owned; it must outlive every button that can still send to this
    // object.
    explicit EventLog(Log* log) : m_log(log) {}
    void onEvent(CCObject*, CCControlEvent event) { m_log->push_back(name(event)); }
    // Maps one event value to the name the tests compare. A value with several bits set, or an
    // unlisted one, falls to the default and reads "other " followed by its decimal value.
    static std::string name(CCControlEvent event) {
        switch (event) {
        case CCControlEventTouchDown:
            return "down";
        case CCControlEventTouchDragInside:
            return "drag-inside";
        case CCControlEventTouchDragOutside:
            return "drag-outside";
        case CCControlEventTouchDragEnter:
            return "drag-enter";
        case CCControlEventTouchDragExit:
            return "drag-exit";
        case CCControlEventTouchUpInside:
            return "up-inside";
        case CCControlEventTouchUpOutside:
            return "up-outside";
        case CCControlEventTouchCancel:
            return "cancel";
        default:
            return "other " + std::to_string(event);
        }
    }

private:
    Log* m_log;
};

// The eight low bits, 0xff, which here include UpInside (32), UpOutside (64) and Cancel (128) but
// not ValueChanged (256).
const CCControlEvent kAllTouchEvents = (1 << 8) - 1;

// A 30 x 30 texture: a 10-texel white frame around a grey middle.
CCTexture2D* framedTexture() {
    // RGBA bytes row by row; the texel (x, y) starts at byte (y * 30 + x) * 4.
    std::vector<unsigned char> rgba(30 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Texels with x or y in 0..9 or 20..29 form the frame, (255, 255, 255). Only the 10 x
            // 10 block at 10..19 gets (0, 128, 0). The draw test tells the two apart by their red
            // and green bytes.
            const bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
            unsigned char* p = &rgba[(y * 30 + x) * 4];
            p[0] = border ? 255 : 0;
            p[1] = border ? 255 : 128;
            p[2] = border ? 255 : 0;
            p[3] = 255;
        }
    auto* texture = new CCTexture2D();
    texture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, 30, 30, CCSize(30, 30));
    // Nearest-texel sampling keeps the frame edges hard, so the draw test's probes one pixel
    // either side of a boundary read exact values rather than blends.
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

CCScale9Sprite* background(CCTexture2D* texture) {
    auto* sprite = new CCScale9Sprite();
    // The sprite is built on a batch node over the whole texture, with a zero rect and zero
    // insets. The layout and draw tests then expect it to stretch to the button's size while the
    // 10-texel frame keeps its width.
    sprite->initWithBatchNode(CCSpriteBatchNode::createWithTexture(texture, 9), CCRectZero, CCRectZero);
    sprite->autorelease();
    return sprite;
}

// Buttons in the running 320 x 480 scene; the button under test sits at the centre, (160, 240).
class ControlButtonTest : public MenuTest {
protected:
    // The default title is 40 x 20 points, so the button's box is also 40 x 20 before margins. The
    // button is not added to the scene; tests that want touches or drawing add it themselves.
    CCControlButton* button(float labelWidth = 40, float labelHeight = 20) {
        CCControlButton* made = CCControlButton::create(ProbeLabel::make("Play", labelWidth, labelHeight),
                                                        background(framedTexture()));
        made->setPosition(ccp(160, 240));
        return made;
    }
    // Native targets for every touch event, then the script handlers (when a script engine records).
    void listen(CCControlButton* target) {
        // One registration for all eight low bits, so the log shows every touch event in the order
        // the button sends it.
        target->addTargetWithActionForControlEvents(&events, cccontrol_selector(EventLog::onEvent),
                                                    kAllTouchEvents);
    }
    // 50 frames of 1/60 s, about 0.83 s, which is enough in these tests for a zoom action to end
    // so the final scale can be read.
    void settle() {
        for (int i = 0; i < 50; ++i)
            frame(1.0 / 60);
    }
    Log log;
    // Points at log, so it must be declared after log, because members are initialised in
    // declaration order.
    EventLog events{&log};
};

// A button made with no title or background still gets a TTF label with the Normal state's font
// and size and an empty current title. The later checks show that the two other factories set
// different fonts.
TEST_F(ControlButtonTest, NewButtonDefaults) {
    CCControlButton* made = CCControlButton::create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getButtonMode(), CCControlButtonModeNormal);
    EXPECT_EQ(made->getVerticalMargin(), 0);
    EXPECT_EQ(made->getHorizontalOrigin(), 0);
    EXPECT_TRUE(made->getZoomOnTouchDown());
    EXPECT_TRUE(made->doesAdjustBackgroundImage());
    EXPECT_TRUE(made->getLabelAnchorPoint().equals(ccp(0.5f, 0.5f)));
    EXPECT_TRUE(made->getAnchorPoint().equals(ccp(0.5f, 0.5f)));
    EXPECT_TRUE(made->isTouchEnabled());
    EXPECT_FALSE(made->isPushed());
    EXPECT_EQ(made->getState(), CCControlStateNormal);
    EXPECT_EQ(made->getOpacity(), 255);
    EXPECT_TRUE(made->isOpacityModifyRGB());
    auto* label = dynamic_cast<CCLabelTTF*>(made->getTitleLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(made->getTitleTTFForState(CCControlStateNormal), "Helvetica");
    EXPECT_EQ(made->getTitleTTFSizeForState(CCControlStateNormal), 12);
    EXPECT_STREQ(made->getTitleBMFontForState(CCControlStateNormal), "");
    ASSERT_NE(made->getCurrentTitle(), nullptr);
    EXPECT_STREQ(made->getCurrentTitle()->getCString(), "");

    // Nothing but its maker holds a button that is not on screen (no queued zoom holds it).
    auto* bare = new CCControlButton();
    // Not in any scene, so the highlight sets the scale to 0.9 directly instead of through an
    // action, and the retain count stays at one.
    ASSERT_TRUE(bare->init());
    bare->setHighlighted(true);
    EXPECT_EQ(bare->retainCount(), 1u);
    EXPECT_FLOAT_EQ(bare->getScale(), 0.9f);
    bare->release();

    // The font passed here is stored for the Highlighted state as well as Normal.
    CCControlButton* titled = CCControlButton::create("Go", "DejaVu Sans", 20);
    EXPECT_STREQ(titled->getTitleForState(CCControlStateNormal)->getCString(), "Go");
    EXPECT_STREQ(titled->getTitleTTFForState(CCControlStateHighlighted), "DejaVu Sans");
    // A background-only button takes Arial at 30 as its title font, unlike the 12-point Helvetica
    // of the bare factory.
    CCControlButton* plain = CCControlButton::create(background(framedTexture()));
    EXPECT_STREQ(plain->getTitleTTFForState(CCControlStateNormal), "Arial");
    EXPECT_EQ(plain->getTitleTTFSizeForState(CCControlStateNormal), 30);
}

// With a 40 x 20 title, the background and the button both size to 40 x 20, and title and
// background sit at the centre (20, 10), with the title above by z order. Margins add twice their
// values, so 5 and 3 give 50 x 26. A preferred size turns off background adjusting and wins over
// the title. Setting it back to zero turns adjusting on again, and the margin-based 50 x 26
// returns.
TEST_F(ControlButtonTest, LaysOutAroundTheTitleWithMarginsOrAtThePreferredSize) {
    CCControlButton* made = button();
    CCScale9Sprite* shown = made->getBackgroundSprite();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->getContentSize().equals(CCSize(40, 20)));
    EXPECT_TRUE(made->getContentSize().equals(CCSize(40, 20)));
    EXPECT_TRUE(made->getTitleLabel()->getPosition().equals(ccp(20, 10)));
    EXPECT_TRUE(shown->getPosition().equals(ccp(20, 10)));
    EXPECT_TRUE(shown->isVisible() && made->getTitleLabel()->isVisible());
    EXPECT_EQ(made->getTitleLabel()->getZOrder(), 1);
    EXPECT_EQ(shown->getZOrder(), 0);

    made->setMargins(5, 3);
    EXPECT_TRUE(shown->getContentSize().equals(CCSize(50, 26)));
    EXPECT_TRUE(made->getContentSize().equals(CCSize(50, 26)));

    made->setPreferredSize(CCSize(100, 40));
    EXPECT_FALSE(made->doesAdjustBackgroundImage());
    EXPECT_TRUE(shown->getPreferredSize().equals(CCSize(100, 40)));
    EXPECT_TRUE(made->getContentSize().equals(CCSize(100, 40)));
    // A background set later for the current state takes the preferred size too.
    CCScale9Sprite* other = background(framedTexture());
    made->setBackgroundSpriteForState(other, CCControlStateNormal);
    // Replacing the shown background detaches the old sprite from the button.
    EXPECT_EQ(shown->getParent(), nullptr);
    EXPECT_EQ(made->getBackgroundSprite(), other);
    EXPECT_TRUE(other->getPreferredSize().equals(CCSize(100, 40)));
    EXPECT_TRUE(other->getContentSize().equals(CCSize(100, 40)));

    made->setPreferredSize(CCSize(0, 0));
    EXPECT_TRUE(made->doesAdjustBackgroundImage());
    EXPECT_TRUE(made->getContentSize().equals(CCSize(50, 26)));
}

// Highlighted gets its own title, title colour and background. States without their own entries
// fall back to Normal, so Disabled reads "Play" with green 255 and Selected returns the normal
// background.
TEST_F(ControlButtonTest, EachStateShowsItsOwnEntriesOrTheNormalOnes) {
    CCControlButton* made = button();
    CCScale9Sprite* normalBackground = made->getBackgroundSprite();
    CCScale9Sprite* pressedBackground = background(framedTexture());
    made->setTitleForState(CCString::create("Pressed"), CCControlStateHighlighted);
    made->setTitleColorForState(ccColor3B{255, 0, 0}, CCControlStateHighlighted);
    made->setBackgroundSpriteForState(pressedBackground, CCControlStateHighlighted);
    // A background set for a state that is not current is added hidden.
    EXPECT_FALSE(pressedBackground->isVisible());

    EXPECT_STREQ(made->getTitleForState(CCControlStateDisabled)->getCString(), "Play");
    EXPECT_EQ(made->getTitleColorForState(CCControlStateDisabled).g, 255);
    EXPECT_EQ(made->getBackgroundSpriteForState(CCControlStateSelected), normalBackground);

    made->setHighlighted(true);
    EXPECT_EQ(made->getState(), CCControlStateHighlighted);
    auto* label = dynamic_cast<ProbeLabel*>(made->getTitleLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "Pressed");
    // The label takes the Highlighted title colour (255, 0, 0), so its green drops to 0.
    EXPECT_EQ(label->getColor().g, 0);
    EXPECT_EQ(made->getCurrentTitleColor().r, 255);
    EXPECT_EQ(made->getBackgroundSprite(), pressedBackground);
    EXPECT_TRUE(pressedBackground->isVisible());
    EXPECT_FALSE(normalBackground->isVisible());

    made->setHighlighted(false);
    EXPECT_STREQ(label->getString(), "Play");
    EXPECT_EQ(made->getBackgroundSprite(), normalBackground);

    // Disabled: the state reads Disabled and the Normal entries show.
    made->setEnabled(false);
    EXPECT_EQ(made->getState(), CCControlStateDisabled);
    EXPECT_STREQ(made->getCurrentTitle()->getCString(), "Play");

    // A null title removes the state's own entry.
    made->setTitleForState(nullptr, CCControlStateHighlighted);
    EXPECT_STREQ(made->getTitleForState(CCControlStateHighlighted)->getCString(), "Play");

    // Colour and opacity reach every state's background.
    made->setColor(ccColor3B{1, 2, 3});
    made->setOpacity(99);
    EXPECT_EQ(made->getColor().b, 3);
    EXPECT_EQ(pressedBackground->getColor().b, 3);
    EXPECT_EQ(normalBackground->getOpacity(), 99);
}

// Highlighting queues an action under kZoomActionTag even with the zoom flag off. The scale is
// sampled over 0.1 s plus 40 frames: its minimum must dip below 0.9, while the final value lands
// within 0.001 of 0.9 and the action is gone. Unhighlighting eases back to 1.
TEST_F(ControlButtonTest, PressZoomsToNinetyPercentWithAnElasticSettleWhateverTheZoomFlag) {
    CCControlButton* made = button();
    scene->addChild(made);
    made->setZoomOnTouchDown(false);
    made->setHighlighted(true);
    CCAction* zoom = made->getActionByTag(kZoomActionTag);
    ASSERT_NE(zoom, nullptr);
    frame(0.1);
    // The elastic ease overshoots the target on its way.
    float lowest = made->getScale();
    for (int i = 0; i < 40; ++i) {
        frame(1.0 / 60);
        lowest = std::min(lowest, made->getScale());
    }
    EXPECT_LT(lowest, 0.9f);
    EXPECT_NEAR(made->getScale(), 0.9f, 1e-3);
    EXPECT_EQ(made->getActionByTag(kZoomActionTag), nullptr);

    made->setHighlighted(false);
    settle();
    EXPECT_NEAR(made->getScale(), 1.0f, 1e-3);
    // A selected or disabled button does not shrink.
    made->setSelected(true);
    made->setHighlighted(true);
    settle();
    EXPECT_NEAR(made->getScale(), 1.0f, 1e-3);
}

// A touch at the centre claims, pushes and highlights the button. The end, 5 points away, still
// lies inside, so the log reads down then up-inside, and the scale settles back to 1.
TEST_F(ControlButtonTest, TapThroughTheDispatcherSendsDownThenUpInside) {
    CCControlButton* made = button();
    listen(made);
    scene->addChild(made);
    driver().begin({at(1, 160, 240)});
    EXPECT_TRUE(made->isPushed());
    EXPECT_TRUE(made->isHighlighted());
    EXPECT_EQ(made->getState(), CCControlStateHighlighted);
    driver().end({at(1, 165, 245)});
    EXPECT_EQ(log, (Log{"down", "up-inside"}));
    EXPECT_FALSE(made->isPushed());
    EXPECT_FALSE(made->isHighlighted());
    settle();
    EXPECT_NEAR(made->getScale(), 1.0f, 1e-3);

    // The hit box is at least 80 x 80 points about the centre.
    log.clear();
    // The driver takes y from the top, so 480 - (240 - 39) is design y 201, 39 below centre. The
    // 40 x 20 button widens to an 80 x 80 box spanning x 120..200 and y 200..280. This tap at
    // (199, 201) lands inside; the next, at x 201, lands just outside and sends nothing.
    driver().tap(1, 160 + 39, 480 - (240 - 39));
    driver().tap(1, 160 + 41, 480 - 240);
    EXPECT_EQ(log, (Log{"down", "up-inside"}));
}

// The box reaches 40 points above and below the centre row 240. Moves at 60 and 70 points away
// give drag-exit then drag-outside. Back at 10 gives drag-enter, and a one-point move there gives
// drag-inside. Leaving to 90 gives drag-exit again, and ending there sends up-outside and clears
// the highlight.
TEST_F(ControlButtonTest, DraggingOutAndBackSendsExitOutsideEnterInside) {
    CCControlButton* made = button();
    listen(made);
    scene->addChild(made);
    driver().begin({at(1, 160, 240)});
    driver().move({at(1, 160, 300)});
    driver().move({at(1, 160, 310)});
    driver().move({at(1, 160, 250)});
    driver().move({at(1, 161, 250)});
    driver().move({at(1, 160, 330)});
    driver().end({at(1, 160, 330)});
    EXPECT_EQ(log, (Log{"down", "drag-exit", "drag-outside", "drag-enter", "drag-inside", "drag-exit",
                        "up-outside"}));
    EXPECT_FALSE(made->isHighlighted());

    log.clear();
    driver().begin({at(1, 160, 240)});
    // A cancel after the down sends only the cancel event, with no up event, and releases the
    // push.
    driver().cancel({at(1, 160, 240)});
    EXPECT_EQ(log, (Log{"down", "cancel"}));
    EXPECT_FALSE(made->isPushed());
}

// In select mode a tap sends the same two events, but the highlight and the 0.9 zoom stay after
// the finger lifts, while the state reads Normal. Only an explicit unhighlight lets the scale
// settle back to 1.
TEST_F(ControlButtonTest, SelectModeKeepsTheHighlightAndZoomAfterTheTap) {
    CCControlButton* made = button();
    listen(made);
    made->setButtonMode(CCControlButtonModeSelect);
    scene->addChild(made);
    driver().tap(1, 160, 240);
    EXPECT_EQ(log, (Log{"down", "up-inside"}));
    EXPECT_TRUE(made->isHighlighted());
    EXPECT_EQ(made->getState(), CCControlStateNormal);
    settle();
    EXPECT_NEAR(made->getScale(), 0.9f, 1e-3);
    made->setHighlighted(false);
    settle();
    EXPECT_NEAR(made->getScale(), 1.0f, 1e-3);
}

// Disabling the button, hiding it or hiding its scene each makes a tap send nothing. Each setting
// is restored before the next tap, so each check covers a single cause.
TEST_F(ControlButtonTest, DisabledInvisibleAndSelectedButtonsTakeNoPart) {
    CCControlButton* made = button();
    listen(made);
    scene->addChild(made);
    made->setEnabled(false);
    driver().tap(1, 160, 240);
    made->setEnabled(true);
    made->setVisible(false);
    driver().tap(1, 160, 240);
    made->setVisible(true);
    scene->setVisible(false);
    driver().tap(1, 160, 240);
    scene->setVisible(true);
    EXPECT_TRUE(log.empty());

    // Selected: the press is claimed, but moves only clear the highlight.
    made->setSelected(true);
    // The down still goes out while selected. Moving 160 points away clears the highlight, and the
    // end reports up-outside with no drag events between.
    driver().begin({at(1, 160, 240)});
    driver().move({at(1, 160, 400)});
    EXPECT_FALSE(made->isHighlighted());
    driver().end({at(1, 160, 400)});
    EXPECT_EQ(log, (Log{"down", "up-outside"}));
}

// A button made after the recording engine is installed passes the touch began to the engine's
// layer touch entry, and the engine's answer decides whether the button goes on to handle the
// touch.
TEST_F(ControlButtonTest, ScriptedButtonsClaimOnlyWhatTheirTouchHandlerAccepts) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    CCControlButton* made = button();
    listen(made);
    made->addHandleOfControlEvent(41, CCControlEventTouchDown);
    made->addHandleOfControlEvent(42, CCControlEventTouchUpInside);
    engine->onCall = [this](const RecordingScriptEngine::Call& call) {
        if (call.method == "executeEvent")
            log.push_back("script " + std::to_string(call.handler));
        if (call.method == "executeLayerTouchEvent")
            log.push_back("touch " + std::to_string(call.code));
    };
    scene->addChild(made);

    // No script touch handler: the layer answers no, so nothing is claimed, yet the state reads pressed.
    driver().tap(1, 160, 240);
    // The engine answers 0 to executeLayerTouchEvent until told otherwise. Only the began call is
    // logged, with code 0, and neither the native targets nor handlers 41 and 42 run.
    EXPECT_EQ(log, (Log{"touch 0"}));
    EXPECT_TRUE(made->isPushed());
    EXPECT_EQ(made->getState(), CCControlStateHighlighted);
    EXPECT_FALSE(made->isHighlighted());

    // With a handler that accepts "began": native targets first, then the script handler, for each event.
    log.clear();
    // With the answer 1, the layer codes read 0 for began, 1 for moved and 2 for ended. The moved
    // code is logged after drag-inside, but the ended code before up-inside. Handler 41 follows
    // down and 42 follows up-inside, each registered for exactly that one event.
    engine->answers["executeLayerTouchEvent"] = 1;
    driver().begin({at(1, 160, 240)});
    driver().move({at(1, 161, 241)});
    driver().end({at(1, 161, 241)});
    EXPECT_EQ(log, (Log{"touch 0", "down", "script 41", "drag-inside", "touch 1", "touch 2", "up-inside",
                        "script 42"}));
}

// The remover is registered before the log, so it runs first and takes the button out of the scene
// inside the TouchDown send. The log's target, registered later, still records down. The later
// move and end add no events, and one more frame runs before the checks.
TEST_F(ControlButtonTest, AHandlerMayRemoveTheButtonDuringItsEvent) {
    struct Remover : CCObject {
        void onDown(CCObject* sender, CCControlEvent) {
            static_cast<CCNode*>(sender)->removeFromParentAndCleanup(true);
        }
    } remover;
    auto* made = new CCControlButton();
    made->initWithLabelAndBackgroundSprite(ProbeLabel::make("X", 40, 20), background(framedTexture()));
    made->setPosition(ccp(160, 240));
    made->addTargetWithActionForControlEvents(&remover, cccontrol_selector(Remover::onDown),
                                              CCControlEventTouchDown);
    listen(made);
    scene->addChild(made);
    made->release();  // the scene holds the last reference
    driver().begin({at(1, 160, 240)});
    driver().move({at(1, 160, 250)});
    driver().end({at(1, 160, 250)});
    frame();
    EXPECT_EQ(log, (Log{"down"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Each bad input is turned down with a line on standard output and leaves a button that can still
// be used. No background gives a button without a title label, a plain node as title gives one
// without a background, and a null font gives no label. On a good button, nulls and an unreadable
// font file leave the Highlighted entries falling back to the current label and background.
TEST_F(ControlButtonTest, BadLabelsSpritesAndFontsAreRefusedWithALogLine) {
    testing::internal::CaptureStdout();
    CCControlButton* noBackground = CCControlButton::create(ProbeLabel::make("A", 1, 1), nullptr);
    ASSERT_NE(noBackground, nullptr);
    // needsLayout, setHighlighted and setTitleForState must cope with a button that has no label
    // to work on.
    noBackground->needsLayout();
    noBackground->setHighlighted(true);
    noBackground->setTitleForState(CCString::create("x"), CCControlStateNormal);
    EXPECT_EQ(noBackground->getTitleLabel(), nullptr);
    CCControlButton* notALabel = CCControlButton::create(CCNode::create(), background(framedTexture()));
    EXPECT_EQ(notALabel->getBackgroundSprite(), nullptr);
    CCControlButton* noFont = CCControlButton::create("T", nullptr, 12);
    EXPECT_EQ(noFont->getTitleLabel(), nullptr);

    CCControlButton* made = button();
    made->setTitleLabelForState(nullptr, CCControlStateHighlighted);
    made->setBackgroundSpriteForState(nullptr, CCControlStateHighlighted);
    made->setBackgroundSpriteFrameForState(nullptr, CCControlStateHighlighted);
    made->setTitleTTFForState(nullptr, CCControlStateHighlighted);
    made->setTitleBMFontForState(nullptr, CCControlStateHighlighted);
    made->setTitleBMFontForState("missing.fnt", CCControlStateHighlighted);
    EXPECT_EQ(made->getTitleLabelForState(CCControlStateHighlighted), made->getTitleLabel());
    EXPECT_EQ(made->getBackgroundSpriteForState(CCControlStateHighlighted), made->getBackgroundSprite());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CCControlButton: needs a label with a colour and a background sprite"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("setBackgroundSpriteForState: refused a null sprite"), std::string::npos);
    EXPECT_NE(out.find("could not make a label from \"missing.fnt\""), std::string::npos);
}

// The pixel checks rely on one framebuffer pixel per point and on the 10-texel frame keeping that
// width after stretching to 100 x 40.
TEST_F(ControlButtonTest, DrawsItsStretchedBackgroundWithSharpCorners) {
    CCControlButton* made = button();
    made->setPreferredSize(CCSize(100, 40));
    scene->addChild(made);
    frame();
    saveFrame("control_button");
    // The frame is 320 x 480 pixels, one per point; the button spans x 110..210 and y 220..260 from the
    // bottom, that is rows 220..260 from the top.
    struct Probe {
        int x, y;
        bool border;
    };
    // (119, 229) is still inside the 10-pixel corner. (130, 229) is in the strip along rows
    // 220..229. (120, 240) and (199, 249) are the first and last middle pixels. (200, 240) and
    // (160, 250) hit the right strip and the strip along rows 250..259.
    const Probe probes[] = {
        {110, 220, true},  {119, 229, true},  {120, 240, false}, {130, 230, false}, {130, 229, true},
        {160, 240, false}, {199, 249, false}, {200, 240, true},  {209, 259, true},  {160, 250, true},
    };
    for (const Probe& p : probes) {
        std::vector<uint8_t> seen = pixelAt(p.x, p.y);
        // Frame pixels read red 255 and green 255; middle pixels read red 0 and green 128.
        EXPECT_EQ(seen[0], p.border ? 255 : 0) << p.x << ", " << p.y;
        EXPECT_EQ(seen[1], p.border ? 255 : 128) << p.x << ", " << p.y;
    }
    // One pixel past the left, top and bottom-right edges, green reads 0, matching neither frame
    // nor middle, so the background covers exactly x 110..209 and rows 220..259.
    EXPECT_EQ(pixelAt(109, 240)[1], 0);
    EXPECT_EQ(pixelAt(160, 219)[1], 0);
    EXPECT_EQ(pixelAt(210, 260)[1], 0);
}

}  // namespace
