/*
 * Exercises the menu's defaults, touch tracking, hit testing and line and grid layouts.
 * MenuTouchTest puts a two-item menu in the running scene, and tests drive touches through the
 * fixture's tap and driver. Item reactions are read back from itemLog. Going by the expected logs,
 * "X+" marks selection, "X-" unselection and "X!" activation. Layout tests build menus with
 * menuOf, call an align method, then compare child positions in child order with checkLayout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCInteger.h"
#include "engine/CCLayer.h"
#include "engine/input/CCTouchDelegate.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCTouchHandler.h"
#include "tests/engine/ui/MenuFixture.h"

using namespace tessera;
using tessera::test::itemLog;
using tessera::test::MenuTest;
using tessera::test::ProbeItem;

namespace {

using Log = std::vector<std::string>;

// A targeted handler behind the menu that records the phases it is offered.
class Witness : public CCObject, public CCTouchDelegate {
public:
    // Records the phase and then yields true, so the witness claims every touch it is offered;
    // that is why it also sees the ended phase of a touch the menu left alone.
    bool ccTouchBegan(CCTouch*, CCEvent*) override { return phases.push_back("began"), true; }
    void ccTouchMoved(CCTouch*, CCEvent*) override { phases.push_back("moved"); }
    void ccTouchEnded(CCTouch*, CCEvent*) override { phases.push_back("ended"); }
    void ccTouchCancelled(CCTouch*, CCEvent*) override { phases.push_back("cancelled"); }
    Log phases;
};

// A native listener of item activations.
class Listener : public CCObject {
public:
    void onTap(CCObject* sender) { senders.push_back(sender); }
    std::vector<CCObject*> senders;
};

// A menu in the running scene with items A (100 x 40 at (0, 50)) and B (100 x 40 at (0, -50)), menu
// coordinates; the menu's origin is the centre of the window, (160, 240).
class MenuTouchTest : public MenuTest {
protected:
    // Positions are menu coordinates. With the menu's origin at window (160, 240), A's centre is
    // window (160, 290) and B's is (160, 190); these are the points later tests tap.
    void SetUp() override {
        MenuTest::SetUp();
        a = ProbeItem::make("A", 100, 40);
        b = ProbeItem::make("B", 100, 40);
        a->setPosition(ccp(0, 50));
        b->setPosition(ccp(0, -50));
        menu = CCMenu::create(a, b, nullptr);
        ASSERT_NE(menu, nullptr);
        scene->addChild(menu);
    }
    CCMenu* menu = nullptr;
    ProbeItem* a = nullptr;
    ProbeItem* b = nullptr;
};

TEST_F(MenuTest, NewMenuSitsInTheCentreAndListensAtMenuPriority) {
    CCMenu* menu = CCMenu::create();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    EXPECT_EQ(menu->getTouchPriority(), kCCMenuHandlerPriority);
    EXPECT_EQ(menu->getTouchMode(), kCCTouchesOneByOne);
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(menu->getPosition().x, 160);
    EXPECT_EQ(menu->getPosition().y, 240);
    EXPECT_EQ(menu->getContentSize().width, 320);
    EXPECT_TRUE(menu->isCascadeColorEnabled());
    EXPECT_TRUE(menu->isCascadeOpacityEnabled());

    // The handler is looked up only after the menu joins the scene, where the test expects to find
    // it registered.
    scene->addChild(menu);
    CCTouchDispatcher* dispatcher = m_director->getTouchDispatcher();
    auto* handler = dynamic_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(menu));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -128);
    EXPECT_TRUE(handler->isSwallowsTouches());

    // The new priority reaches the registered handler only; the layer's own priority is kept.
    menu->setHandlerPriority(7);
    EXPECT_EQ(handler->getPriority(), 7);
    EXPECT_EQ(menu->getTouchPriority(), kCCMenuHandlerPriority);
    // Removing with cleanup must also unregister the handler, as the next check shows.
    menu->removeFromParentAndCleanup(true);
    EXPECT_EQ(dispatcher->findHandler(menu), nullptr);
}

TEST_F(MenuTest, ItemsAreAddedInArrayOrderWithTheirIndexAsZOrder) {
    CCArray* items = CCArray::create(ProbeItem::make("A", 1, 1), ProbeItem::make("B", 1, 1), nullptr);
    CCMenu* menu = CCMenu::createWithArray(items);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(static_cast<CCNode*>(menu->getChildren()->objectAtIndex(0))->getZOrder(), 0);
    EXPECT_EQ(static_cast<CCNode*>(menu->getChildren()->objectAtIndex(1))->getZOrder(), 1);
    EXPECT_EQ(CCMenu::createWithItem(ProbeItem::make("C", 1, 1))->getChildrenCount(), 1u);
    // A null-terminated list holding no items yields an empty menu rather than failing.
    EXPECT_EQ(CCMenu::create(nullptr)->getChildrenCount(), 0u);
}

TEST_F(MenuTouchTest, TapOnAnItemIsClaimedSwallowedAndActivatesIt) {
    Listener* listener = new Listener();
    listener->autorelease();
    a->setTarget(listener, menu_selector(Listener::onTap));
    Witness* witness = new Witness();
    witness->autorelease();
    // Registered at priority 0 and without swallowing, so it runs after the menu's -128 handler
    // and sees only what the menu lets through.
    m_director->getTouchDispatcher()->addTargetedDelegate(witness, 0, false);

    tap(160, 290);
    EXPECT_EQ(itemLog(), (Log{"A+", "A-", "A!"}));
    ASSERT_EQ(listener->senders.size(), 1u);
    EXPECT_EQ(listener->senders[0], a);
    EXPECT_TRUE(witness->phases.empty()) << "a claimed touch is swallowed";
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);

    // Outside every item: the menu does not claim it, the handler after it gets every phase.
    itemLog().clear();
    // The point (20, 20) lies outside both A (x 110..210) and B, so the menu claims nothing.
    tap(20, 20);
    EXPECT_TRUE(itemLog().empty());
    EXPECT_EQ(witness->phases, (Log{"began", "ended"}));
}

TEST_F(MenuTouchTest, SlidingFollowsTheItemUnderTheFinger) {
    struct Case {
        const char* name;
        std::vector<CCPoint> path;  // began, moves..., the last point is also where it ends
        Log expected;
    };
    const std::vector<Case> cases = {
        {"A to B, lifted on B", {{160, 290}, {160, 190}}, {"A+", "A-", "B+", "B-", "B!"}},
        {"A to nothing, lifted there", {{160, 290}, {300, 400}}, {"A+", "A-"}},
        {"A off and back onto A", {{160, 290}, {300, 400}, {200, 280}}, {"A+", "A-", "A+", "A-", "A!"}},
        {"moves within A select once", {{160, 290}, {120, 300}, {200, 280}}, {"A+", "A-", "A!"}},
    };
    // Each path's last point is used twice, once as the final move and once as the end. So a
    // selection change happens on the move, and the end only decides on activation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        itemLog().clear();
        driver().begin({at(1, c.path[0].x, c.path[0].y)});
        for (size_t i = 1; i < c.path.size(); ++i)
            driver().move({at(1, c.path[i].x, c.path[i].y)});
        driver().end({at(1, c.path.back().x, c.path.back().y)});
        EXPECT_EQ(itemLog(), c.expected);
        EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    }
}

// The plain node covers the whole window: window (0, 0) is menu (-160, -240). It shows that a
// child which is not an item is never hit, even under the finger.
TEST_F(MenuTouchTest, WhatIsNeverHit) {
    CCNode* plain = CCNode::create();  // a child that is no item, under the finger
    plain->setContentSize(CCSize(320, 480));
    plain->setPosition(ccp(-160, -240));
    menu->addChild(plain);

    struct Case {
        const char* name;
        void (*change)(CCMenu*, ProbeItem*);
        bool claimed;
    };
    const std::vector<Case> cases = {
        {"as made", [](CCMenu*, ProbeItem*) {}, true},
        {"item disabled", [](CCMenu*, ProbeItem* a) { a->setEnabled(false); }, false},
        {"item hidden", [](CCMenu*, ProbeItem* a) { a->setVisible(false); }, false},
        {"menu hidden", [](CCMenu* m, ProbeItem*) { m->setVisible(false); }, false},
        {"menu disabled", [](CCMenu* m, ProbeItem*) { m->setEnabled(false); }, false},
        {"ancestor hidden", [](CCMenu* m, ProbeItem*) { m->getParent()->setVisible(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        itemLog().clear();
        // Every case changes shared state, so all five flags are restored first; otherwise, say, a
        // disabled A would leak into every later case.
        a->setEnabled(true);
        a->setVisible(true);
        menu->setVisible(true);
        menu->setEnabled(true);
        scene->setVisible(true);
        c.change(menu, a);
        tap(160, 290);
        // A case counts as claimed when any item reacted at all.
        EXPECT_EQ(!itemLog().empty(), c.claimed);
    }
}

// Worked sizes: at scale 2, A is 200 wide, so 60 past the centre is within the half-width of 100.
// At scale 0.5 the half-width is 25, so 30 is out. Turned 90 degrees, the box is 40 wide and 100
// high: 40 above is inside, 40 to the right is not.
TEST_F(MenuTouchTest, TheHitBoxIsTheContentRectangleInTheItemsOwnSpace) {
    // A spans x 110..210 and y 270..310 in the window. Edges count as inside.
    struct Case {
        const char* name;
        float scale;
        float rotation;
        CCPoint point;
        bool hit;
    };
    const std::vector<Case> cases = {
        {"left edge", 1, 0, {110, 290}, true},
        {"top edge", 1, 0, {160, 310}, true},
        {"just outside", 1, 0, {109.5f, 290}, false},
        {"scaled twice: 60 past the centre", 2, 0, {220, 290}, true},
        {"scaled half: 30 past the centre", 0.5f, 0, {190, 290}, false},
        {"turned a quarter: 40 above", 1, 90, {160, 330}, true},
        {"turned a quarter: 40 right", 1, 90, {200, 290}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        itemLog().clear();
        a->setScale(c.scale);
        a->setRotation(c.rotation);
        // A null touch must give no item instead of faulting.
        EXPECT_EQ(menu->itemForTouch(nullptr), nullptr);
        tap(c.point.x, c.point.y);
        // Only a first entry of "A+" counts as a hit on A.
        EXPECT_EQ(!itemLog().empty() && itemLog()[0] == "A+", c.hit);
    }
}

// With B moved onto A, both contain the tap; A comes first among the children and is the one
// selected.
TEST_F(MenuTouchTest, OverlappingItemsTheEarlierChildWins) {
    b->setPosition(ccp(0, 50));
    tap(160, 290);
    EXPECT_EQ(itemLog(), (Log{"A+", "A-", "A!"}));
}

TEST_F(MenuTouchTest, RemovingTheTrackedItemActivatesNothing) {
    driver().begin({at(1, 160, 290)});
    EXPECT_EQ(menu->getSelectedItem(), a);
    // The extra retain keeps A alive after the menu drops it, so the log and pointers stay valid;
    // the release at the end balances it.
    a->retain();
    menu->removeChild(a, true);
    // Removing the selected item clears the selection without logging "A-", so the later end has
    // nothing to activate.
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    driver().end({at(1, 160, 290)});
    EXPECT_EQ(itemLog(), (Log{"A+"}));
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    a->release();
}

TEST_F(MenuTouchTest, LeavingTheSceneWhileTrackingUnselectsWithoutActivating) {
    driver().begin({at(1, 160, 290)});
    // The retain keeps the menu alive past its removal, so its state can still be read and the
    // later end delivered. The release at the end balances it.
    menu->retain();
    menu->removeFromParentAndCleanup(true);
    // Leaving the scene unselects at once, before any end arrives.
    EXPECT_EQ(itemLog(), (Log{"A+", "A-"}));
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    // This end reaches no menu handler, so the log gains nothing.
    driver().end({at(1, 160, 290)});
    EXPECT_EQ(itemLog(), (Log{"A+", "A-"}));
    menu->release();
}

TEST_F(MenuTouchTest, CancelUnselectsAndASecondFingerIsRefusedWhileTracking) {
    driver().begin({at(1, 160, 290)});
    // While finger 1 is tracked, finger 2 on B is refused, so B never logs. Cancelling finger 1
    // unselects A without activating it.
    driver().begin({at(2, 160, 190)});  // the menu handles one touch at a time
    driver().cancel({at(1, 160, 290)});
    driver().end({at(2, 160, 190)});
    EXPECT_EQ(itemLog(), (Log{"A+", "A-"}));
}

TEST_F(MenuTouchTest, DisablingTheMenuMidTouchLetsTheTrackedTouchFinish) {
    driver().begin({at(1, 160, 290)});
    // Disabling only stops new touches: the touch already tracked still ends in activation.
    menu->setEnabled(false);
    driver().end({at(1, 160, 290)});
    EXPECT_EQ(itemLog(), (Log{"A+", "A-", "A!"}));
}

TEST_F(MenuTouchTest, AnItemMayRemoveTheMenuFromItsActivation) {
    struct Remover : CCObject {
        CCMenu* menu;
        // Removes the menu from inside its own item's activation. The tap must still finish its
        // log, and the scene must end up empty.
        void onTap(CCObject*) { menu->removeFromParentAndCleanup(true); }
    };
    Remover* remover = new Remover();
    remover->autorelease();
    remover->menu = menu;
    a->setTarget(remover, menu_selector(Remover::onTap));
    tap(160, 290);
    EXPECT_EQ(itemLog(), (Log{"A+", "A-", "A!"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Layouts. Positions are relative to the menu's origin.
struct Placed {
    // Width, height and scale feed menuOf; x and y are the position expected after layout.
    float width, height, scale;
    float x, y;
};

// Only positions are compared, each to within 0.01. The count check comes first, so indexing want
// stays in range.
void checkLayout(CCMenu* menu, const std::vector<Placed>& want) {
    ASSERT_EQ(menu->getChildrenCount(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        CCNode* child = static_cast<CCNode*>(menu->getChildren()->objectAtIndex(i));
        EXPECT_NEAR(child->getPosition().x, want[i].x, 0.01);
        EXPECT_NEAR(child->getPosition().y, want[i].y, 0.01);
    }
}

CCMenu* menuOf(const std::vector<Placed>& items) {
    CCMenu* menu = CCMenu::create();
    for (const Placed& p : items) {
        ProbeItem* item = ProbeItem::make("I", p.width, p.height);
        item->setScale(p.scale);
        // The 999 position marks a child that a layout never placed, which lets tests spot surplus
        // children.
        item->setPosition(ccp(999, 999));
        menu->addChild(item);
    }
    return menu;
}

// Wraps each int in a CCInteger, the element type the grid layouts read.
CCArray* counts(std::initializer_list<int> values) {
    CCArray* array = CCArray::create();
    for (int v : values)
        array->addObject(CCInteger::create(v));
    return array;
}

TEST_F(MenuTest, LineLayouts) {
    struct Case {
        const char* name;
        void (*align)(CCMenu*);
        std::vector<Placed> items;
    };
    // The vertical cases imply a default padding of 5. Heights 20 and 40 plus one gap give 65, so
    // the top is 32.5. The first centre is 32.5 - 10 = 22.5, and the second is 32.5 - 20 - 5 - 20
    // = -12.5. In the padding-10 case, the first item scaled twice is 40 high.
    const std::vector<Case> cases = {
        {"one child vertically", [](CCMenu* m) { m->alignItemsVertically(); }, {{10, 10, 1, 0, 0}}},
        {"two children vertically",
         [](CCMenu* m) { m->alignItemsVertically(); },
         {{10, 20, 1, 0, 22.5f}, {10, 40, 1, 0, -12.5f}}},
        {"scaled children vertically, padding 10",
         [](CCMenu* m) { m->alignItemsVerticallyWithPadding(10); },
         // heights 40 and 20: total 70
         {{10, 20, 2, 0, 15}, {10, 20, 1, 0, -25}}},
        {"three children horizontally",
         [](CCMenu* m) { m->alignItemsHorizontally(); },
         // widths 10, 20, 30 and two gaps of 5: total 70
         {{10, 5, 1, -30, 0}, {20, 5, 1, -10, 0}, {30, 5, 1, 20, 0}}},
        {"scaled children horizontally, padding 0",
         [](CCMenu* m) { m->alignItemsHorizontallyWithPadding(0); },
         {{10, 5, 3, -10, 0}, {20, 5, 1, 15, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCMenu* menu = menuOf(c.items);
        c.align(menu);
        checkLayout(menu, c.items);
    }
}

TEST_F(MenuTest, GridLayouts) {
    const float third = 320.0f / 3;  // window 320 wide: a row of two has steps of 320 / 3
    struct Case {
        const char* name;
        bool byRows;  // alignItemsInColumnsWithArray when true, alignItemsInRowsWithArray otherwise
        std::vector<int> counts;
        std::vector<Placed> items;
    };
    // In the rows-of-one-and-two case, the second row's top is 17 - 20 - 5 = -8. Each item hangs
    // half its own height below its row's top: -8 - 5 = -13 and -8 - 2 = -10.
    const std::vector<Case> cases = {
        {"one row of two, 30 high",
         true,
         {2},
         {{10, 30, 1, third - 160, 0}, {10, 30, 1, 2 * third - 160, 0}}},
        // Height -5 + 31 + 5 = 31, halved as an integer: 15, not 15.5.
        {"one row 31 high starts at 15", true, {1}, {{10, 31, 1, 0, 15 - 15.5f}}},
        // Rows of 1 and 2, heights 20 and 10: total 35, y starts at 17; row steps 25.
        {"rows of one and two",
         true,
         {1, 2},
         {{10, 20, 1, 0, 7}, {10, 10, 1, third - 160, -13}, {10, 4, 1, 2 * third - 160, -10}}},
        // A zero count: its item is a row of its own, spread over the whole width.
        {"zero count", true, {0}, {{10, 10, 1, 160, 0}}},
        // Columns of 2 and 1: widths 30 and 10, width = -10 + 40 + 20 = 50, x starts at -25;
        // heights -5 + (25 + 15) = 35 and -5 + 25 = 20; y in the column counts down from that less 240.
        {"columns of two and one",
         false,
         {2, 1},
         {{30, 20, 1, -25 + 15, 35 - 240},
          {20, 10, 1, -25 + 15, 35 - 30 - 240},
          {10, 20, 1, -25 + 35 + 5, 20 - 240}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCMenu* menu = menuOf(c.items);
        // A fresh count array is built for each case from its list of ints.
        CCArray* array = CCArray::create();
        for (int v : c.counts)
            array->addObject(CCInteger::create(v));
        if (c.byRows)
            menu->alignItemsInColumnsWithArray(array);
        else
            menu->alignItemsInRowsWithArray(array);
        checkLayout(menu, c.items);
    }
}

TEST_F(MenuTest, GridLayoutsNeverReadPastTheCounts) {
    // Three children but counts for two: the surplus child stays where it was.
    const float third = 320.0f / 3;
    std::vector<Placed> items = {
        {10, 30, 1, third - 160, 0}, {10, 30, 1, 2 * third - 160, 0}, {5, 5, 1, 999, 999}};
    CCMenu* menu = menuOf(items);
    // One count of 2 covers only the first two children, so the third must keep its 999 sentinel.
    menu->alignItemsInColumnsWithArray(counts({2}));
    checkLayout(menu, items);

    CCMenu* columns = menuOf({{10, 10, 1, 0, 0}, {10, 10, 1, 0, 0}, {10, 10, 1, 0, 0}});
    // Row counts work the same way: a single count of 1 leaves the third child untouched.
    columns->alignItemsInRowsWithArray(counts({1}));
    CCNode* last = static_cast<CCNode*>(columns->getChildren()->objectAtIndex(2));
    EXPECT_EQ(last->getPosition().x, 999);
    // A null count array must leave every position as it was rather than fault, for both grid
    // layouts.
    columns->alignItemsInRowsWithArray(nullptr);
    columns->alignItemsInColumnsWithArray(nullptr);
    EXPECT_EQ(last->getPosition().x, 999);
}

}  // namespace
