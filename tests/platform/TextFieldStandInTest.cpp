/*
 * Exercises the headless native text field, wrapped in CustomUITextField and added as a subview of
 * the GL view of a launched headless device. Input arrives as events queued on HeadlessEventSource
 * and delivered when turns runs. FieldDelegate logs each question and notice from the field and
 * answers from its flags. ViewText attaches to the GL view's own IME path to show that it hears
 * nothing while the field holds the keyboard. The view's keyboard state follows the field's
 * first-responder changes only after a turn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/CCIMEDelegate.h"
#include "platform/CustomUITextField.h"
#include "platform/EAGLView.h"
#include "platform/host/headless/HeadlessEventSource.h"
#include "platform/host/headless/HeadlessTextField.h"
#include "tests/support/ShellFixture.h"

using namespace tessera;

namespace {

using Log = std::vector<std::string>;

// Records what the field asks and tells, answering as told.
class FieldDelegate : public host::NativeTextFieldDelegate {
public:
    explicit FieldDelegate(host::NativeTextField* field = nullptr) : m_field(field) {}
    // The comma operator records the question before answering with the flag.
    bool textFieldShouldBeginEditing() override { return log.push_back("begin?"), allowBegin; }
    bool textFieldShouldEndEditing() override { return log.push_back("end?"), allowEnd; }
    // Always answers false. When resignOnReturn is set, it ends editing from inside the callback,
    // which the return-key test relies on.
    bool textFieldShouldReturn() override {
        log.push_back("return");
        if (resignOnReturn && m_field)
            m_field->resignFirstResponder();
        return false;
    }
    bool shouldChangeCharacters(int location, int length, const std::string& replacement) override {
        log.push_back("change " + std::to_string(location) + "+" + std::to_string(length) + " '" +
                      replacement + "'");
        return allowChange;
    }
    // Logs the field's text as it stands after the change; with no field the logged text is empty.
    void textChanged() override { log.push_back("changed " + (m_field ? m_field->text() : std::string())); }
    Log log;
    bool allowBegin = true, allowEnd = true, allowChange = true, resignOnReturn = false;

private:
    // May be null, in which case return never resigns.
    host::NativeTextField* m_field;
};

// A text receiver of the GL view's own text path: it must hear nothing while the field has the keyboard.
class ViewText : public CCIMEDelegate {
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // Keeps each insertion so a test can show this receiver got none.
    void insertText(const char* text, int length) override {
        inserted.emplace_back(text, static_cast<size_t>(length));
    }
    Log inserted;
};

// The headless native field on a launched headless device, as the edit box uses it: a subview of the GL view
// that takes what the person types while it is first responder.
class TextFieldStandInTest : public test::ShellTest {
protected:
    // Launch must succeed first because the view comes from the launched controller. The field
    // gets its delegate before it is added to the GL view.
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(launch());
        view = m_controller->glView();
        events = hostPlatform().headlessEvents();
        subview = std::make_unique<CustomUITextField>(hostPlatform().makeTextField());
        field = &subview->field();
        delegate = std::make_unique<FieldDelegate>(field);
        field->setDelegate(delegate.get());
        subview->addToView();
    }
    void TearDown() override {
        // The subview is released before the shell is torn down.
        subview.reset();
        ShellTest::TearDown();
    }
    void typed(const std::string& text) {
        // Only queues the insertion; it reaches the field during the next turns call.
        events->push([text](host::EventSink& s) { s.insertText(text); });
    }

    EAGLView* view = nullptr;
    host::HeadlessEventSource* events = nullptr;
    std::unique_ptr<CustomUITextField> subview;
    host::NativeTextField* field = nullptr;
    std::unique_ptr<FieldDelegate> delegate;
};

TEST_F(TextFieldStandInTest, TakingTheKeyboardShowsItAndTypedTextGoesToTheField) {
    ViewText viewText;
    ASSERT_TRUE(viewText.attachWithIME());
    EXPECT_TRUE(dynamic_cast<host::HeadlessTextField*>(field)) << "the headless set makes headless fields";
    EXPECT_EQ(field->fontName(), host::NativeTextField::kSystemFontName);

    // A refused begin returns false, leaves the keyboard hidden after a turn, and still adds one
    // begin? to the log.
    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    turns(1);
    EXPECT_FALSE(view->isKeyboardShown());
    delegate->allowBegin = true;
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(events->textInputActive());
    turns(1);
    EXPECT_TRUE(view->isKeyboardShown());

    typed("h\xC3\xA9");
    events->push([](host::EventSink& s) { s.deleteBackward(); });
    typed("\xF0\x9F\x98\x80!");
    turns(1);
    // The backspace removes the second character at UTF-16 position 1 (change 1+1), and the emoji
    // with ! then goes in at position 1 with nothing replaced.
    EXPECT_EQ(field->text(), "h\xF0\x9F\x98\x80!");
    EXPECT_TRUE(viewText.inserted.empty()) << "the GL view's own receiver hears nothing";
    // Positions and lengths are UTF-16 units: the emoji counts two.
    EXPECT_EQ(delegate->log,
              (Log{"begin?", "begin?", "change 0+0 'h\xC3\xA9'", "changed h\xC3\xA9", "change 1+1 ''",
                   "changed h", "change 1+0 '\xF0\x9F\x98\x80!'", "changed h\xF0\x9F\x98\x80!"}));
    delegate->log.clear();

    // A refused change leaves the text as it was and tells nothing.
    delegate->allowChange = false;
    typed("x");
    events->push([](host::EventSink& s) { s.deleteBackward(); });
    turns(1);
    EXPECT_EQ(field->text(), "h\xF0\x9F\x98\x80!");
    // With h, the two-unit emoji and ! the text is 4 units long, so the insertion is asked at 4+0
    // and the backspace at 3+1, and no changed entries follow the refusals.
    EXPECT_EQ(delegate->log, (Log{"change 4+0 'x'", "change 3+1 ''"}));
    // Detaching before the local receiver goes out of scope keeps the IME attachment from
    // outliving it.
    viewText.detachWithIME();
}

TEST_F(TextFieldStandInTest, ALineBreakIsTheReturnKeyAndTheRestOfTheTextFollowsOnlyWhileEditing) {
    ASSERT_TRUE(field->becomeFirstResponder());
    // The line break is taken as the return key and not inserted; since the delegate does not
    // resign, cd still goes in after it.
    typed("ab\ncd");
    turns(1);
    EXPECT_EQ(field->text(), "abcd") << "the field stays first responder when return does not end editing";
    delegate->resignOnReturn = true;
    delegate->log.clear();
    // Now return resigns: e goes in, the delegate hears return and then end?, and f is dropped
    // because editing ended partway through the string.
    typed("e\nf");
    turns(1);
    EXPECT_EQ(field->text(), "abcde");
    EXPECT_EQ(delegate->log, (Log{"change 4+0 'e'", "changed abcde", "return", "end?"}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(events->textInputActive());
    turns(1);
    EXPECT_FALSE(view->isKeyboardShown());
    // Not first responder: typing goes elsewhere.
    field->insertText("zz");
    EXPECT_EQ(field->text(), "abcde");
}

TEST_F(TextFieldStandInTest, CompositionIsHeldUntilCommittedOrReplaced) {
    ASSERT_TRUE(field->becomeFirstResponder());
    // Marked text is kept apart from the committed text until it is committed.
    events->push([](host::EventSink& s) { s.setMarkedText("ni"); });
    turns(1);
    EXPECT_EQ(field->markedText(), "ni");
    EXPECT_EQ(field->text(), "");
    // The input method commits other text: the composition is replaced, not appended.
    typed("\xE4\xBD\xA0");
    turns(1);
    EXPECT_EQ(field->markedText(), "");
    EXPECT_EQ(field->text(), "\xE4\xBD\xA0");
    events->push([](host::EventSink& s) { s.setMarkedText("ha"); });
    // The composition ha loses its last letter to the backspace, and unmarkText commits the
    // remaining h.
    events->push([](host::EventSink& s) { s.deleteBackward(); });
    events->push([](host::EventSink& s) { s.unmarkText(); });
    turns(1);
    EXPECT_EQ(field->text(), "\xE4\xBD\xA0h") << "a backspace takes from the composition first";
    // Ending the editing commits what is being composed.
    events->push([](host::EventSink& s) { s.setMarkedText("o"); });
    turns(1);
    // Resigning commits the pending composition o into the text.
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(field->text(), "\xE4\xBD\xA0ho");
}

TEST_F(TextFieldStandInTest, TextThatIsNotUTF8IsRefusedWithALogLine) {
    ASSERT_TRUE(field->becomeFirstResponder());
    typed("ok");
    turns(1);
    // Each bad string goes through both insertText and setMarkedText. The captured output of the
    // pair must contain not UTF-8, and the checks after the loop show neither call changed the
    // field.
    for (const std::string bad : {"\xC3", "\xFF", "a\xED\xA0\x80"}) {
        testing::internal::CaptureStdout();
        field->insertText(bad);
        field->setMarkedText(bad);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("not UTF-8"), std::string::npos) << out;
    }
    EXPECT_EQ(field->text(), "ok");
    EXPECT_EQ(field->markedText(), "");
    // utf16Length counts UTF-16 units: one each for the one-, two- and three-byte UTF-8 characters
    // and two for the four-byte one, 5 in all. Bytes that are not UTF-8 give -1.
    EXPECT_EQ(host::utf16Length("a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80"), 5);
    EXPECT_EQ(host::utf16Length("\xC0\x80"), -1);
}

TEST_F(TextFieldStandInTest, ATouchWhileTheKeyboardShowsEndsTheEditingUnlessRefused) {
    ASSERT_TRUE(field->becomeFirstResponder());
    turns(1);
    ASSERT_TRUE(view->isKeyboardShown());
    // A tap on the view while editing asks end?, and refusing it keeps the field first responder.
    delegate->allowEnd = false;
    events->pushTap(10, 10);
    turns(1);
    EXPECT_TRUE(field->isFirstResponder()) << "the delegate kept it editing";
    delegate->allowEnd = true;
    events->pushTap(10, 10);
    // Two turns are run after the accepted tap before checking that the field resigned and the
    // keyboard is hidden.
    turns(2);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(view->isKeyboardShown());
    // Off the view, the field takes no more typing through it.
    subview->removeFromSuperview();
    EXPECT_FALSE(field->isInView());
}

TEST_F(TextFieldStandInTest, TheTextIsInsetByFiveDesignPoints) {
    // 320 x 480 points at scale 2, design resolution equal to the frame: 5 x 1 / 2 points.
    host::HostRect r = subview->textRectForBounds({0, 0, 300, 40});
    // The 2.5-point inset applies on each side: x = 2.5, w = 300 - 2 x 2.5 = 295, h = 40 - 2 x 2.5
    // = 35.
    EXPECT_FLOAT_EQ(r.x, 2.5f);
    EXPECT_FLOAT_EQ(r.w, 295.0f);
    EXPECT_FLOAT_EQ(r.h, 35.0f);
}

}  // namespace
