/*
 * Tests the text field's input path. Typed bytes go to the shared IME dispatcher, which hands them
 * only to the field that is attached, and an optional delegate is asked before each attach,
 * detach, insert, delete and draw. The fixture puts one field in the running scene, types through
 * the dispatcher, and checks attachment by typing a probe character. The cases cover newline
 * handling, UTF-8 checks and character counts, deleting whole characters, secure-entry masking,
 * placeholder colour read back from rendered pixels, and a released field leaving the dispatcher.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/CCIMEDispatcher.h"
#include "engine/ui/CCTextFieldTTF.h"
#include "tests/engine/ui/MenuFixture.h"

using namespace tessera;
using tessera::test::MenuTest;

namespace {

using Log = std::vector<std::string>;

// Records every question the field asks and answers as told.
class RecordingTextFieldDelegate : public CCTextFieldDelegate {
public:
    // Each hook logs its question before it answers. A true answer refuses the action: with
    // refuseAttach set, attachWithIME returns false.
    bool onTextFieldAttachWithIME(CCTextFieldTTF*) override { return log.push_back("attach?"), refuseAttach; }
    bool onTextFieldDetachWithIME(CCTextFieldTTF*) override { return log.push_back("detach?"), refuseDetach; }
    // The newline gets its own answer because the field sends it as a separate insert after the
    // text before it. With "ab\ncd" the delegate is asked "insert ab" and then "insert \n".
    bool onTextFieldInsertText(CCTextFieldTTF*, const char* text, int len) override {
        log.push_back("insert " + std::string(text, static_cast<size_t>(len)));
        return std::string(text) == "\n" ? refuseNewline : refuseText;
    }
    // The length goes into the log so a test can tell how many bytes the field offers to remove. A
    // two-byte character logs "… 2".
    bool onTextFieldDeleteBackward(CCTextFieldTTF*, const char* text, int len) override {
        log.push_back("delete " + std::string(text, static_cast<size_t>(len)) + " " + std::to_string(len));
        return refuseDelete;
    }
    // True claims the drawing for the delegate, and the field then draws nothing: the ink test
    // counts zero pixels of either colour.
    bool onDraw(CCTextFieldTTF*) override { return drawsItself; }
    Log log;
    bool refuseAttach = false, refuseDetach = false, refuseText = false, refuseNewline = false;
    bool refuseDelete = false, drawsItself = false;
};

// Each test gets a fresh field with placeholder "Name" at the scene centre (160, 240), inside the
// pixel window that inkOf reads.
class TextFieldTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        field = CCTextFieldTTF::textFieldWithPlaceHolder("Name", "DejaVu Sans", 24);
        ASSERT_NE(field, nullptr);
        field->setPosition(ccp(160, 240));
        scene->addChild(field);
    }
    // What the label shows, as opposed to the input text.
    std::string shown() { return field->CCLabelTTF::getString(); }
    void type(const std::string& text) {
        // The length is passed explicitly so embedded newlines and bytes that are not UTF-8 reach
        // the dispatcher unchanged.
        CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
    }
    bool attached() {
        // Only the attached delegate receives text: probe with a character and take it back.
        std::string before = field->getString();
        type("#");
        bool got = std::string(field->getString()) != before;
        if (got)
            field->setString(before.c_str());
        return got;
    }

    CCTextFieldTTF* field = nullptr;
};

TEST_F(TextFieldTest, CreatorsStartEmptyWithThePlaceholderShownInGrey) {
    EXPECT_STREQ(field->getString(), "");
    EXPECT_STREQ(field->getPlaceHolder(), "Name");
    EXPECT_EQ(shown(), "Name");
    EXPECT_EQ(field->getCharCount(), 0);
    // The placeholder is drawn in its own colour, and the default red channel is 127.
    EXPECT_EQ(field->getColorSpaceHolder().r, 127);
    EXPECT_FALSE(field->isSecureTextEntry());
    EXPECT_EQ(field->getDelegate(), nullptr);

    // A null placeholder is stored as an empty string. The dimensions and alignment come from this
    // creator's extra arguments.
    CCTextFieldTTF* sized = CCTextFieldTTF::textFieldWithPlaceHolder(
        nullptr, CCSize(200, 40), kCCTextAlignmentRight, "DejaVu Sans", 20);
    ASSERT_NE(sized, nullptr);
    EXPECT_STREQ(sized->getPlaceHolder(), "");
    EXPECT_EQ(sized->getDimensions().width, 200);
    EXPECT_EQ(sized->getHorizontalAlignment(), kCCTextAlignmentRight);
    EXPECT_EQ(sized->getFontSize(), 20);
}

TEST_F(TextFieldTest, AttachOpensTheKeyboardAndOnlyTheAttachedFieldGetsText) {
    RecordingTextFieldDelegate d;
    field->setDelegate(&d);
    d.refuseAttach = true;
    // A refused attach keeps the keyboard closed. The delegate is still asked, which is why
    // "attach?" appears twice in the log.
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(m_view->isIMEKeyboardOpen());
    d.refuseAttach = false;
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(m_view->isIMEKeyboardOpen());
    type("hi");
    EXPECT_STREQ(field->getString(), "hi");

    d.refuseDetach = true;
    // A refused detach leaves the field attached and the keyboard open.
    EXPECT_FALSE(field->detachWithIME());
    EXPECT_TRUE(m_view->isIMEKeyboardOpen());
    d.refuseDetach = false;
    EXPECT_TRUE(field->detachWithIME());
    EXPECT_FALSE(m_view->isIMEKeyboardOpen());
    type("!");
    EXPECT_STREQ(field->getString(), "hi") << "a detached field takes no text";
    // The "!" typed after detaching is not in the log, because no field receives it and so no
    // insert question is asked.
    EXPECT_EQ(d.log, (Log{"attach?", "attach?", "insert hi", "detach?", "detach?"}));
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, InsertionsAndTheNewline) {
    struct Case {
        const char* name;
        std::string typed;
        bool withDelegate, refuseText, refuseNewline;
        const char* text;
        bool stillAttached;
        Log asked;
    };
    // Each case gives the bytes typed, whether a delegate is set and what it refuses, then the
    // expected text, whether the field stays attached, and the delegate's questions. Without a
    // delegate, "ab\ncd" inserts "ab", detaches at the newline and drops "cd". A delegate refusing
    // the newline keeps the field attached.
    const Case cases[] = {
        {"newline ends the input, the rest is dropped",
         std::string("ab\ncd"),
         false,
         false,
         false,
         "ab",
         false,
         {}},
        {"newline alone appends nothing", "\n", false, false, false, "", false, {}},
        {"delegate keeps the field open",
         "ab\ncd",
         true,
         false,
         true,
         "ab",
         true,
         {"insert ab", "insert \n"}},
        {"refused text skips the newline too", "ab\n", true, true, false, "", true, {"insert ab"}},
        {"multi-byte text is counted by character",
         "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         false,
         false,
         false,
         "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTextFieldDelegate d;
        d.refuseText = c.refuseText;
        d.refuseNewline = c.refuseNewline;
        field->setString("");
        field->setDelegate(c.withDelegate ? &d : nullptr);
        ASSERT_TRUE(field->attachWithIME());
        // The log is cleared after attaching so it holds only the insert questions.
        d.log.clear();
        type(c.typed);
        EXPECT_STREQ(field->getString(), c.text);
        EXPECT_EQ(d.log, c.asked);
        EXPECT_EQ(m_view->isIMEKeyboardOpen(), c.stillAttached);
        field->setDelegate(nullptr);
        // The delegate is removed first so the probe goes in unrefused. Dispatcher attachment must
        // then match the keyboard state checked above.
        EXPECT_EQ(attached(), c.stillAttached);
        field->detachWithIME();
    }
    // Characters are counted, not bytes: three characters here, four once a four-byte one is
    // added.
    field->setString("a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(field->getCharCount(), 3);
    field->setString("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(field->getCharCount(), 4);
}

TEST_F(TextFieldTest, TextThatIsNotUTF8IsRefusedWithALogLine) {
    ASSERT_TRUE(field->attachWithIME());
    type("ok");
    const std::string bad[] = {"\xC3", "a\x80", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80",
                               "\xFF"};
    // Each sequence is refused as a whole with a "not UTF-8" line. Text accepted earlier stays as
    // it was.
    for (const std::string& b : bad) {
        testing::internal::CaptureStdout();
        type(b);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("not UTF-8"), std::string::npos) << out;
    }
    EXPECT_STREQ(field->getString(), "ok") << "accepted text is kept";
    EXPECT_EQ(field->getCharCount(), 2);
    field->detachWithIME();
}

TEST_F(TextFieldTest, DeleteBackwardRemovesWholeCharacters) {
    RecordingTextFieldDelegate d;
    field->setDelegate(&d);
    // Empty: nothing happens, the delegate is not asked.
    field->deleteBackward();
    EXPECT_TRUE(d.log.empty());

    field->setString("a\xC3\xA9");
    // The refused and the accepted attempt both offer the whole last character (two bytes), so it
    // is never split.
    d.refuseDelete = true;
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "a\xC3\xA9");
    d.refuseDelete = false;
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "a");
    EXPECT_EQ(field->getCharCount(), 1);
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    // Once the text is empty, the label shows the placeholder again.
    EXPECT_EQ(shown(), "Name");
    EXPECT_EQ(d.log, (Log{"delete \xC3\xA9 2", "delete \xC3\xA9 2", "delete a 1"}));

    // A text that starts with a stray continuation byte still loses one byte at a time at its start.
    field->setString("\x80\x80");
    // Each call removes one stray byte, so two calls empty the two-byte text.
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "");
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, SecureEntryShowsOneBulletPerByte) {
    field->setString("\xC3\xA9");
    EXPECT_EQ(shown(), "\xC3\xA9");
    field->setSecureTextEntry(true);
    // Masking shows one bullet per input byte, so the two-byte character shows two bullets while
    // getString keeps the real bytes.
    EXPECT_EQ(shown(), "\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_STREQ(field->getString(), "\xC3\xA9");
    field->setSecureTextEntry(false);
    EXPECT_EQ(shown(), "\xC3\xA9");

    // The placeholder shows unmasked, and a new placeholder only while the text is empty.
    field->setSecureTextEntry(true);
    // While text is present, a new placeholder does not change the label.
    field->setPlaceHolder("Password");
    EXPECT_EQ(shown(), "\xE2\x80\xA2\xE2\x80\xA2");
    // Setting a null string empties the text, so the new placeholder appears unmasked.
    field->setString(nullptr);
    EXPECT_EQ(shown(), "Password");
    field->setPlaceHolder(nullptr);
    EXPECT_STREQ(field->getPlaceHolder(), "");
}

TEST_F(TextFieldTest, ThePlaceholderDrawsInItsOwnColourAndTheTextInTheLabelColour) {
    field->setColor(ccc3(0, 255, 0));
    field->setColorSpaceHolder(ccc3(255, 0, 0));
    // inkOf renders one frame and reads back the 320-wide RGBA surface. It counts strongly red and
    // strongly green pixels in x 60..259 and y 200..279, around the field at (160, 240).
    auto inkOf = [&](const char* picture) {
        frame();
        saveFrame(picture);
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(m_view->getSurface()->readPixels(rgba));
        int red = 0, green = 0;
        // If readPixels fails, rgba is empty and the loops are skipped, so both counts stay zero.
        for (int y = 200; y < 280 && !rgba.empty(); ++y)
            for (int x = 60; x < 260; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * 320 + x) * 4];
                if (p[0] > 128 && p[1] < 64)
                    ++red;
                if (p[1] > 128 && p[0] < 64)
                    ++green;
            }
        return std::make_pair(red, green);
    };
    auto placeholder = inkOf("text_field_placeholder");
    EXPECT_GT(placeholder.first, 20);
    EXPECT_EQ(placeholder.second, 0);
    // The placeholder colour is used only for drawing, and the label colour is green again
    // afterwards.
    EXPECT_EQ(field->getColor().g, 255) << "the label's colour is restored after drawing";

    field->setString("Typed");
    auto typed = inkOf("text_field_text");
    EXPECT_EQ(typed.first, 0);
    EXPECT_GT(typed.second, 20);

    RecordingTextFieldDelegate d;
    d.drawsItself = true;
    field->setDelegate(&d);
    auto none = inkOf("text_field_delegate_draws");
    // With a delegate that draws itself, neither colour reaches the frame.
    EXPECT_EQ(none.first + none.second, 0);
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, AFieldThatIsDestroyedLeavesTheDispatcher) {
    // The retain and release around attach bracket the field's use. Typing afterwards must reach
    // no field, so the dispatcher cannot keep the released field as its target.
    CCTextFieldTTF* other = CCTextFieldTTF::textFieldWithPlaceHolder("x", "DejaVu Sans", 12);
    other->retain();
    ASSERT_TRUE(other->attachWithIME());
    other->release();
    type("lost");  // nobody is attached: must not reach the freed field
    EXPECT_TRUE(field->attachWithIME());
    type("kept");
    EXPECT_STREQ(field->getString(), "kept");
}

}  // namespace
