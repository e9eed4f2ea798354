#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/CCScrollView.h"
#include "engine/ui/CCTextFieldTTF.h"
#include "tests/engine/ui/MenuFixture.h"

namespace tessera::test {

using extension::CCScrollView;
using extension::CCScrollViewDelegate;

namespace {

using Log = std::vector<std::string>;

Log& listenerLog() {
    static Log log;
    return log;
}

// A listener of every widget kind that is also an engine object, so it can be freed while a widget still
// points at it. It records each call it gets; freed, it must get none.
class Listener : public CCObject, public CCScrollViewDelegate, public CCTextFieldDelegate {
public:
    ~Listener() override { listenerLog().push_back("freed"); }
    void scrollViewDidScroll(CCScrollView*) override { listenerLog().push_back("scrolled"); }
    void scrollViewDidZoom(CCScrollView*) override { listenerLog().push_back("zoomed"); }
    bool onTextFieldInsertText(CCTextFieldTTF*, const char*, int) override {
        listenerLog().push_back("insert");
        return true;
    }
};

class WidgetDelegateLifetimeTest;

// A widget is given a listener (or tracks an item), that object goes, then the widget has an event.
struct Case {
    const char* name;
    // Returns what the widget shows afterwards.
    std::function<std::string(WidgetDelegateLifetimeTest&)> run;
    // The listener's log, then what the widget shows.
    Log expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WidgetDelegateLifetimeTest : public MenuTest, public ::testing::WithParamInterface<Case> {
public:
    using MenuTest::at;
    using MenuTest::driver;
    using MenuTest::frame;
    using MenuTest::scene;

protected:
    void SetUp() override {
        MenuTest::SetUp();
        listenerLog().clear();
    }
};

TEST_P(WidgetDelegateLifetimeTest, WhatIsGoneIsSkipped) {
    std::string shown = GetParam().run(*this);
    Log seen = listenerLog();
    seen.push_back(shown);
    EXPECT_EQ(seen, GetParam().expected);
}

const Case kCases[] = {
    {"ScrollViewDelegate",
     [](WidgetDelegateLifetimeTest&) {
         CCScrollView* view = CCScrollView::create(CCSize(200, 200), nullptr);
         view->setContentSize(CCSize(200, 2000));
         auto* listener = new Listener();
         view->setDelegate(listener);
         listener->release();
         view->setContentOffset(CCPoint(0, -50));
         return std::to_string(static_cast<int>(view->getContentOffset().y)) +
                (view->getDelegate() ? " listener" : " none");
     },
     {"freed", "-50 none"}},
    {"TextFieldDelegate",
     [](WidgetDelegateLifetimeTest&) {
         CCTextFieldTTF* field = CCTextFieldTTF::textFieldWithPlaceHolder("Name", "DejaVu Sans", 24);
         auto* listener = new Listener();
         field->setDelegate(listener);
         listener->release();
         // The listener would have vetoed the text.
         field->insertText("ab", 2);
         return std::string(field->getString());
     },
     {"freed", "ab"}},
    {"MenuTrackedItem",
     [](WidgetDelegateLifetimeTest& t) {
         ProbeItem* item = ProbeItem::make("A", 100, 40);
         CCMenu* menu = CCMenu::create(item, nullptr);
         t.scene->addChild(menu);
         t.driver().begin({t.at(1, 160, 240)});
         // Emptied without going through removeChild; the frame's pool drain frees the item.
         menu->removeAllChildren();
         t.frame();
         t.driver().end({t.at(1, 160, 240)});
         std::string shown = std::to_string(menu->getState()) + (menu->getSelectedItem() ? " item" : " none");
         for (const std::string& entry : itemLog())
             shown += " " + entry;
         return shown;
     },
     {"0 none A+"}},
};

INSTANTIATE_TEST_SUITE_P(Widgets, WidgetDelegateLifetimeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace

}  // namespace tessera::test
