/*
 * Drives the shared CCIMEDispatcher through Recorder delegates and checks, by the order of logged
 * callbacks, how input focus moves between delegates and where text and keyboard notifications go.
 * Every Recorder writes to the global g_log, which each test clears just before the step it
 * checks. The tests expect a delegate to be registered with the dispatcher from construction until
 * destruction. Delegates made on the stack therefore leave the shared dispatcher empty again at
 * the end of each test or loop iteration. attachedOf finds the current receiver by sending a
 * one-character probe.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/CCIMEDispatcher.h"

using namespace tessera;

namespace {

// One vector is shared by all Recorders, so it shows the order of calls across delegates.
std::vector<std::string> g_log;

// Logs every dispatcher call as "<name>:<operation>[:<text>]" and answers as the test says.
class Recorder : public CCIMEDelegate {
public:
    explicit Recorder(std::string name, bool canAttach = true, bool canDetach = true)
        : name(std::move(name)), canAttach(canAttach), canDetach(canDetach) {}

    // The comma operator logs the question first and then returns the answer the test chose.
    bool canAttachWithIME() override { return log("canAttach"), canAttach; }
    void didAttachWithIME() override { log("didAttach"); }
    bool canDetachWithIME() override { return log("canDetach"), canDetach; }
    void didDetachWithIME() override { log("didDetach"); }
    void insertText(const char* text, int length) override { log("insert:" + std::string(text, length)); }
    void deleteBackward() override { log("delete"); }
    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override { kb("willShow", info); }
    void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) override { kb("didShow", info); }
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) override { kb("willHide", info); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) override { kb("didHide", info); }

    std::string name;
    bool canAttach, canDetach;
    std::function<void()> onKeyboard;

private:
    void log(const std::string& what) { g_log.push_back(name + ":" + what); }
    void kb(const char* what, CCIMEKeyboardNotificationInfo& info) {
        // Logs the y of the keyboard's end rect, truncated to int, so tests can see the info
        // arrived unchanged. It then runs the optional onKeyboard hook, which lets a test act from
        // inside a notification.
        log(std::string(what) + ":" + std::to_string(static_cast<int>(info.end.origin.y)));
        if (onKeyboard)
            onKeyboard();
    }
};

// Which of the given delegates receives typed text now ("" when none).
std::string attachedOf() {
    // Clears the log as a side effect, so callers must read g_log before calling it.
    g_log.clear();
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText("?", 1);
    if (g_log.empty())
        return "";
    // The first entry names the receiver: for example, "B:insert:?" yields "B". An empty log means
    // nobody is attached.
    return g_log[0].substr(0, g_log[0].find(':'));
}

}  // namespace

TEST(IMEDispatcher, AttachNeedsBothSidesToAgree) {
    struct Case {
        const char* label;
        bool aAttachedFirst;
        bool aCanDetach;
        bool bCanAttach;
        bool result;
        std::string attached;
        std::vector<std::string> log;
    };
    // Callbacks run in a fixed order. The attached delegate is asked to detach, then the newcomer
    // is asked to attach, and only when both agree are didDetach and didAttach sent. A refusal at
    // either question ends the attempt with nothing changed.
    const Case cases[] = {
        {"nobody attached, B agrees", false, true, true, true, "B", {"B:canAttach", "B:didAttach"}},
        {"nobody attached, B refuses", false, true, false, false, "", {"B:canAttach"}},
        {"A attached and leaves",
         true,
         true,
         true,
         true,
         "B",
         {"A:canDetach", "B:canAttach", "A:didDetach", "B:didAttach"}},
        {"A refuses to leave: B not asked", true, false, true, false, "A", {"A:canDetach"}},
        {"A would leave, B refuses", true, true, false, false, "A", {"A:canDetach", "B:canAttach"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // Fresh delegates are made each iteration. The previous pair is destroyed at the end of
        // its iteration, which is why rows that attach nobody first find the dispatcher empty.
        Recorder a("A", true, k.aCanDetach), b("B", k.bCanAttach, true);
        if (k.aAttachedFirst) {
            ASSERT_TRUE(a.attachWithIME());
        }
        g_log.clear();
        EXPECT_EQ(b.attachWithIME(), k.result);
        EXPECT_EQ(g_log, k.log);
        EXPECT_EQ(attachedOf(), k.attached);
    }
}

TEST(IMEDispatcher, ReattachingTheAttachedDelegateAsksItTwice) {
    Recorder a("A");
    ASSERT_TRUE(a.attachWithIME());
    g_log.clear();
    EXPECT_TRUE(a.attachWithIME());
    // The attached delegate gets no shortcut: it is asked to detach and to attach again, as if it
    // were two delegates.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:canDetach", "A:canAttach", "A:didDetach", "A:didAttach"}));
}

TEST(IMEDispatcher, UnregisteredDelegateCannotAttach) {
    Recorder a("A");
    CCIMEDispatcher::sharedDispatcher()->removeDelegate(&a);
    g_log.clear();
    EXPECT_FALSE(a.attachWithIME());
    // A delegate the dispatcher does not know is refused before any callback runs, and a null
    // delegate is refused as well.
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(CCIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(nullptr));
    EXPECT_EQ(attachedOf(), "");
}

TEST(IMEDispatcher, Detach) {
    Recorder a("A", true, false), b("B");
    EXPECT_FALSE(b.detachWithIME());  // nobody attached
    ASSERT_TRUE(a.attachWithIME());
    EXPECT_FALSE(b.detachWithIME());  // not the attached one
    g_log.clear();
    EXPECT_FALSE(a.detachWithIME());  // refuses
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:canDetach"}));
    EXPECT_EQ(attachedOf(), "A");
    a.canDetach = true;
    g_log.clear();
    EXPECT_TRUE(a.detachWithIME());
    // Detaching asks only the attached delegate and sends didDetach on agreement. No other
    // delegate is asked to attach in its place.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:canDetach", "A:didDetach"}));
    EXPECT_EQ(attachedOf(), "");
    EXPECT_FALSE(CCIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(nullptr));
}

TEST(IMEDispatcher, TextReachesOnlyTheAttachedDelegate) {
    Recorder a("A"), b("B");
    CCIMEDispatcher* d = CCIMEDispatcher::sharedDispatcher();
    d->dispatchInsertText("lost", 4);
    d->dispatchDeleteBackward();
    ASSERT_TRUE(b.attachWithIME());
    g_log.clear();
    // The length counts bytes: h, the two escaped bytes, l, l and o make 6, so "!" is not passed
    // on.
    d->dispatchInsertText("h\xC3\xA9llo!", 6);  // length cuts the text
    // Empty, zero-length and null text reach no delegate, so the expected log holds a single
    // insert.
    d->dispatchInsertText("", 0);
    d->dispatchInsertText("x", 0);
    d->dispatchInsertText(nullptr, 3);
    d->dispatchDeleteBackward();
    EXPECT_EQ(g_log, (std::vector<std::string>{"B:insert:h\xC3\xA9llo", "B:delete"}));
}

TEST(IMEDispatcher, DestroyingTheAttachedDelegateDropsLaterText) {
    Recorder a("A");
    auto b = std::make_unique<Recorder>("B");
    ASSERT_TRUE(b->attachWithIME());
    g_log.clear();
    b.reset();
    EXPECT_TRUE(g_log.empty());  // no detach callbacks for a dying delegate
    // The dispatcher forgets the dying attached delegate, so text sent afterwards goes nowhere.
    EXPECT_EQ(attachedOf(), "");
    CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(a.attachWithIME());  // A can take over with nobody to ask
}

TEST(IMEDispatcher, KeyboardNotificationsReachEveryDelegateNewestFirst) {
    Recorder a("A"), b("B"), c("C");
    ASSERT_TRUE(a.attachWithIME());
    CCIMEDispatcher* d = CCIMEDispatcher::sharedDispatcher();
    CCIMEKeyboardNotificationInfo info;
    info.end = CCRectMake(0, 700, 640, 260);
    info.duration = 0.25f;
    const std::pair<void (CCIMEDispatcher::*)(CCIMEKeyboardNotificationInfo&), std::string> ops[] = {
        {&CCIMEDispatcher::dispatchKeyboardWillShow, "willShow"},
        {&CCIMEDispatcher::dispatchKeyboardDidShow, "didShow"},
        {&CCIMEDispatcher::dispatchKeyboardWillHide, "willHide"},
        {&CCIMEDispatcher::dispatchKeyboardDidHide, "didHide"},
    };
    for (const auto& [op, name] : ops) {
        g_log.clear();
        (d->*op)(info);
        // Every registered delegate hears each notification, attached or not, newest registration
        // first: C was made last and is told first.
        EXPECT_EQ(g_log, (std::vector<std::string>{"C:" + name + ":700", "B:" + name + ":700",
                                                   "A:" + name + ":700"}));
    }
    // Adding a delegate already registered changes nothing.
    d->addDelegate(&a);
    d->addDelegate(nullptr);
    g_log.clear();
    d->dispatchKeyboardDidHide(info);
    // Three entries again show that the null add was ignored as well.
    EXPECT_EQ(g_log.size(), 3u);
}

TEST(IMEDispatcher, DelegatesDestroyedOrMadeDuringANotification) {
    auto a = std::make_unique<Recorder>("A");
    Recorder b("B");
    std::unique_ptr<Recorder> late;
    Recorder c("C");
    // C (newest, told first) destroys A and makes a new delegate D.
    c.onKeyboard = [&] {
        a.reset();
        if (!late)
            late = std::make_unique<Recorder>("D");
    };
    CCIMEKeyboardNotificationInfo info;
    g_log.clear();
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
    // A, destroyed by C's hook before its turn, is skipped. D, made during the walk, is not
    // reached in that same walk.
    EXPECT_EQ(g_log, (std::vector<std::string>{"C:willShow:0", "B:willShow:0"}));
    g_log.clear();
    CCIMEDispatcher::sharedDispatcher()->dispatchKeyboardDidShow(info);
    // On the next notification D, now the newest, comes first. The hook runs again, but a is
    // already null and late is already set, so nothing changes.
    EXPECT_EQ(g_log, (std::vector<std::string>{"D:didShow:0", "C:didShow:0", "B:didShow:0"}));
}
