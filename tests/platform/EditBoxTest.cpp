#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/base/CCPointExtension.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/ui/CCEditBox.h"
#include "engine/ui/CCScale9Sprite.h"
#include "platform/CCEditBoxImplIOS.h"
#include "platform/EAGLView.h"
#include "platform/EditBoxImplIOS.h"
#include "platform/host/headless/HeadlessEventSource.h"
#include "tests/support/Ink.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/support/ShellFixture.h"

using namespace tessera;
using namespace tessera::extension;

namespace {

using Log = std::vector<std::string>;

// Records the box's delegate calls, and what the labels show when editing ends.
class RecordingEditBoxDelegate : public CCEditBoxDelegate {
public:
    void editBoxEditingDidBegin(CCEditBox*) override { log.push_back("did begin"); }
    void editBoxEditingDidEnd(CCEditBox*) override { log.push_back("did end"); }
    void editBoxTextChanged(CCEditBox*, const std::string& text) override {
        log.push_back("changed " + text);
    }
    void editBoxReturn(CCEditBox* box) override {
        auto* impl = static_cast<CCEditBoxImplIOS*>(box->getImpl());
        log.push_back(std::string("return, label ") + impl->textLabel()->getString() +
                      (impl->textLabel()->isVisible() ? " shown" : " hidden"));
    }
    Log log;
};

// A launched headless device (320 x 480 points at scale 2; the design resolution is the 640 x 960 frame) with
// a running scene and a 300 x 40 edit box centred at design (320, 800), view points (160, 80).
class EditBoxTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(launch());
        view = m_controller->glView();
        events = hostPlatform().headlessEvents();
        script = test::RecordingScriptEngine::install();
        scene = CCScene::create();
        CCDirector::sharedDirector()->runWithScene(scene);
        box = CCEditBox::create(CCSize(300, 40), CCScale9Sprite::create());
        ASSERT_NE(box, nullptr);
        box->setPosition(ccp(320, 800));
        scene->addChild(box);
        impl = dynamic_cast<CCEditBoxImplIOS*>(box->getImpl());
        ASSERT_NE(impl, nullptr) << "the platform installs its edit box at start";
        field = &impl->systemControl()->textField().field();
        turns(1);
    }
    void TearDown() override {
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
        ShellTest::TearDown();
    }
    void typed(const std::string& text) {
        events->push([text](host::EventSink& s) { s.insertText(text); });
        turns(1);
    }
    void tapBox() {
        events->pushTap(160, 80);
        turns(1);
    }
    Log scriptEvents() {
        Log out;
        for (const auto& c : script->calls) {
            if (c.method == "executeEditBoxEvent")
                out.push_back("code " + std::to_string(c.code));
            if (c.method == "executeEvent")
                out.push_back(std::to_string(c.handler) + " " + c.text);
        }
        return out;
    }

    EAGLView* view = nullptr;
    host::HeadlessEventSource* events = nullptr;
    test::RecordingScriptEngine* script = nullptr;
    CCScene* scene = nullptr;
    CCEditBox* box = nullptr;
    CCEditBoxImplIOS* impl = nullptr;
    host::NativeTextField* field = nullptr;
};

TEST_F(EditBoxTest, TapTypeReturnSendsBothScriptPathsInOrder) {
    EXPECT_EQ(box->getScriptType(), kScriptTypeNone);
    box->registerScriptEditHandler(77);
    box->registerScriptEditBoxHandler(88);
    box->setPlaceHolder("Name");
    EXPECT_TRUE(impl->placeholderLabel()->isVisible());
    EXPECT_FALSE(field->isInView());

    tapBox();
    EXPECT_TRUE(impl->isEditing());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isInView());
    EXPECT_FALSE(field->isHidden());
    EXPECT_FALSE(impl->placeholderLabel()->isVisible()) << "the labels hide while the native field shows";
    EXPECT_TRUE(view->isKeyboardShown());
    typed("a");
    typed("\n");
    EXPECT_EQ(scriptEvents(),
              (Log{"code 1", "88 began", "code 0", "88 changed", "88 ended", "88 return", "code 2"}));
    EXPECT_STREQ(box->getText(), "a");
    EXPECT_FALSE(impl->isEditing());
    EXPECT_TRUE(field->isHidden());
    EXPECT_TRUE(impl->textLabel()->isVisible());
    EXPECT_STREQ(impl->textLabel()->getString(), "a");
    EXPECT_FALSE(impl->placeholderLabel()->isVisible());
    turns(1);
    EXPECT_FALSE(view->isKeyboardShown());

    // A second edit handler releases the first; unregistering the named handler hands its id back.
    box->registerScriptEditHandler(78);
    box->unregisterScriptEditBoxHandler();
    EXPECT_EQ(box->getScriptEditBoxHandler(), 0);
    EXPECT_EQ(script->removedHandlers, (std::vector<int>{77, 88}));
}

TEST_F(EditBoxTest, TheDelegateHearsEndBeforeTheLabelsChangeAndReturnAfter) {
    RecordingEditBoxDelegate delegate;
    box->setDelegate(&delegate);
    box->registerScriptEditBoxHandler(5);
    script->onCall = [&](const test::RecordingScriptEngine::Call& c) {
        if (c.method == "executeEvent")
            delegate.log.push_back("script " + c.text);
    };
    tapBox();
    typed("hi");
    typed("\n");
    EXPECT_EQ(delegate.log, (Log{"did begin", "script began", "changed hi", "script changed", "did end",
                                 "script ended", "script return", "return, label hi shown"}));
    // Any other end of editing (a touch while the keyboard shows) sends no return.
    delegate.log.clear();
    tapBox();
    turns(1);
    events->pushTap(10, 900);
    turns(2);
    EXPECT_EQ(delegate.log, (Log{"did begin", "script began", "did end", "script ended", "script return"}));
    box->setDelegate(box);
}

TEST_F(EditBoxTest, MaximumLengthCountsUTF16Units) {
    box->setMaxLength(3);
    EXPECT_EQ(box->getMaxLength(), 3);
    tapBox();
    typed("ab");
    testing::internal::CaptureStdout();
    typed("\xF0\x9F\x98\x80");  // two units: one too many
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("maximum length of 3"), std::string::npos) << out;
    typed("\xE4\xB8\xAD");  // one unit
    typed("x");
    EXPECT_EQ(field->text(), "ab\xE4\xB8\xAD");
    // A backspace always fits; the emoji fits once two units are free.
    events->push([](host::EventSink& s) { s.deleteBackward(); });
    events->push([](host::EventSink& s) { s.deleteBackward(); });
    turns(1);
    typed("\xF0\x9F\x98\x80");
    EXPECT_EQ(field->text(), "a\xF0\x9F\x98\x80");

    // Max length 0 refuses every insertion; a new box's field takes any length until it is set.
    box->setMaxLength(0);
    typed("z");
    EXPECT_EQ(field->text(), "a\xF0\x9F\x98\x80");
    CCEditBox* fresh = CCEditBox::create(CCSize(100, 40), CCScale9Sprite::create());
    EXPECT_EQ(fresh->getMaxLength(), 0);
    EXPECT_EQ(fresh->getImpl()->getMaxLength(), -1);
}

TEST_F(EditBoxTest, InputModesFlagsAndReturnTypesReachTheNativeField) {
    const int keyboards[][2] = {{0, 0}, {1, 7}, {2, 2}, {3, 5}, {4, 3}, {5, 8}, {6, 0}, {42, 0}};
    for (const auto& k : keyboards) {
        box->setInputMode(k[0]);
        EXPECT_EQ(field->keyboardType(), k[1]) << "mode " << k[0];
    }
    const int returns[][2] = {{1, 9}, {2, 7}, {3, 6}, {4, 1}, {0, 0}, {-3, 0}};
    for (const auto& r : returns) {
        box->setReturnType(r[0]);
        EXPECT_EQ(field->returnKeyType(), r[1]) << "return type " << r[0];
    }
    box->setInputFlag(kEditBoxInputFlagSensitive);
    EXPECT_EQ(field->autocorrectionType(), 1);
    const int caps[][2] = {{2, 1}, {3, 2}, {4, 3}};
    for (const auto& c : caps) {
        box->setInputFlag(c[0]);
        EXPECT_EQ(field->autocapitalizationType(), c[1]) << "flag " << c[0];
    }
    EXPECT_FALSE(field->isSecureTextEntry());
    // Secure: one bullet per byte while not editing.
    box->setInputFlag(kEditBoxInputFlagPassword);
    EXPECT_TRUE(field->isSecureTextEntry());
    box->setText("ab\xE4\xB8\xAD");
    EXPECT_STREQ(impl->textLabel()->getString(),
                 "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");
    EXPECT_STREQ(box->getText(), "ab\xE4\xB8\xAD");

    // Fonts: the name and size reach the field in view points (design x scale 1 / retina 2).
    box->setFontName("DejaVu Serif");
    EXPECT_EQ(field->fontName(), host::NativeTextField::kSystemFontName) << "no size yet: nothing passed on";
    box->setFontSize(20);
    EXPECT_EQ(field->fontName(), "DejaVu Serif");
    EXPECT_FLOAT_EQ(field->fontSize(), 10.0f);
    EXPECT_EQ(impl->textLabel()->getFontSize(), 20.0f);
    testing::internal::CaptureStdout();
    box->setFont(nullptr, 12);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("without a font name"), std::string::npos);
    EXPECT_EQ(field->fontName(), "DejaVu Serif");
    box->setText(nullptr);
    box->setPlaceHolder(nullptr);
    EXPECT_STREQ(box->getText(), "ab\xE4\xB8\xAD");
}

TEST_F(EditBoxTest, BackgroundLabelsAndTheFieldsPlace) {
    // 0.9 x height + 6 for the background; the native field is the box in view points.
    EXPECT_EQ(box->getPreferredSize().height, 42.0f);
    EXPECT_EQ(CCEditBox::create(CCSize(100, 60), CCScale9Sprite::create())->getPreferredSize().height, 60.0f);
    EXPECT_FLOAT_EQ(field->frame().w, 150.0f);
    EXPECT_FLOAT_EQ(field->frame().h, box->getContentSize().height / 2);
    EXPECT_FLOAT_EQ(impl->textLabel()->getPosition().x, 5.0f);
    EXPECT_EQ(impl->textLabel()->getZOrder(), 9999);
    // The top left corner of the box, in view points: (320 - 150, 960 - (800 + 21)) / 2.
    EXPECT_FLOAT_EQ(field->frame().x, 85.0f);
    EXPECT_FLOAT_EQ(field->frame().y, 69.5f);
    // Moving a parent places the field again.
    CCNode* holder = CCNode::create();
    box->retain();
    box->removeFromParent();
    holder->addChild(box);
    box->release();
    scene->addChild(holder);
    holder->setPosition(ccp(-100, -200));
    EXPECT_FLOAT_EQ(field->frame().x, 35.0f);
    EXPECT_FLOAT_EQ(field->frame().y, 169.5f);

    // Text wider than the box is clipped 10 points short of its width.
    box->setText("A text far too long for a box of three hundred points");
    EXPECT_FLOAT_EQ(impl->textLabel()->getTextureRect().size.width, box->getContentSize().width - 10);
    // The label draws the text inside the box.
    box->setText("Ink");
    box->setFontColor(ccc3(255, 0, 0));
    turns(1);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(view->surface()->readPixels(rgba));
    test::Ink ink;
    const int w = view->surface()->pixelWidth();
    for (int y = 0; y < view->surface()->pixelHeight(); ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            if (p[0] > 128 && p[1] < 64 && p[2] < 64)
                ink.add(x, y, p);
        }
    EXPECT_GT(ink.count, 20);
    // The box spans design x 70..370 and y 780..822 (rows 138..180 from the top), moved by (-100, -200).
    EXPECT_GE(ink.minX, 70 - 100);
    EXPECT_LE(ink.maxX, 370 - 100);
    EXPECT_GE(ink.minY, 138 + 200);
    EXPECT_LE(ink.maxY, 180 + 200);
}

TEST_F(EditBoxTest, OnlyACoveredBoxMovesTheViewForTheKeyboard) {
    // The keyboard covers 216 points, 432 design units, at the bottom. The box at the top is not covered.
    tapBox();
    EXPECT_FLOAT_EQ(view->frame().origin.y, 0.0f);
    typed("\n");
    turns(1);
    ASSERT_FALSE(view->isKeyboardShown());

    CCEditBox* low = CCEditBox::create(CCSize(300, 40), CCScale9Sprite::create());
    low->setPosition(ccp(320, 100));
    scene->addChild(low);
    low->touchDownAction(nullptr, 0);
    turns(1);
    ASSERT_TRUE(view->isKeyboardShown());
    // Lifted by 432 - (100 - 21 - 4) design units, in view points at scale 2.
    EXPECT_FLOAT_EQ(view->frame().origin.y, -(432.0f - 75.0f) / 2);
    // Tapping another box while the keyboard is up does not reach the engine; closing restores the view.
    low->getImpl()->closeKeyboard();
    turns(1);
    EXPECT_FLOAT_EQ(view->frame().origin.y, 0.0f);
}

TEST_F(EditBoxTest, ABoxRemovedOrDestroyedWhileEditingLeavesNoKeyboardOrCallsBehind) {
    box->registerScriptEditBoxHandler(9);
    tapBox();
    typed("kept");
    box->removeFromParentAndCleanup(true);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->isInView());
    EXPECT_STREQ(box->getText(), "kept") << "accepted text survives the end of editing";
    turns(2);  // the box goes with the frame's pool
    EXPECT_FALSE(view->isKeyboardShown());
    typed("after");  // no field takes it: nothing crashes

    // Destroyed while editing, not through leaving the scene: no event reaches it or its scripts.
    CCEditBox* loose = CCEditBox::create(CCSize(100, 40), CCScale9Sprite::create());
    loose->retain();
    loose->registerScriptEditBoxHandler(10);
    loose->touchDownAction(nullptr, 0);
    turns(1);
    ASSERT_TRUE(view->isKeyboardShown());
    script->clear();
    loose->release();
    turns(2);
    typed("x");
    EXPECT_FALSE(view->isKeyboardShown());
    for (const auto& c : script->calls)
        EXPECT_NE(c.method, "executeEvent") << c.text;
    EXPECT_EQ(script->removedHandlers, (std::vector<int>{10}));
}

}  // namespace
