#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/actions/CCActionManager.h"
#include "engine/render/CCLabelProtocol.h"
#include "engine/ui/CCMenuItemLabel.h"
#include "engine/ui/CCMenuItemSprite.h"
#include "engine/ui/CCMenuItemToggle.h"
#include "tests/engine/ui/MenuFixture.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace tessera;
using tessera::test::itemLog;
using tessera::test::MenuTest;
using tessera::test::ProbeItem;

namespace {

using Log = std::vector<std::string>;

// A label as the engine's labels are: text and colours; 10 x 20 points per character.
class FakeLabel : public CCNodeRGBA, public CCLabelProtocol {
public:
    static FakeLabel* make(const char* text) {
        FakeLabel* label = new FakeLabel();
        label->init();
        label->setString(text);
        label->autorelease();
        return label;
    }
    void setString(const char* text) override {
        m_text = text ? text : "";
        setContentSize(CCSize(10.0f * m_text.size(), 20));
    }
    const char* getString() override { return m_text.c_str(); }

private:
    std::string m_text;
};

class Listener : public CCObject {
public:
    void onTap(CCObject* sender) {
        senders.push_back(sender);
        if (onTapHook)
            onTapHook(sender);
    }
    std::vector<CCObject*> senders;
    std::function<void(CCObject*)> onTapHook;
};

CCNode* image(float w, float h) {
    CCNode* node = CCNode::create();
    node->setContentSize(CCSize(w, h));
    return node;
}

// The items run in the scene so that their actions step with the frames.
class MenuItemTest : public MenuTest {
protected:
    void TearDown() override {
        MenuTest::TearDown();
        for (Listener* listener : listeners)
            listener->release();
    }
    // Items do not retain their listener: the test keeps it past the frames' pool drains.
    Listener* newListener() {
        listeners.push_back(new Listener());
        return listeners.back();
    }
    std::vector<Listener*> listeners;
};

TEST_F(MenuItemTest, ItemRectAndActivationOrder) {
    auto* engine = test::RecordingScriptEngine::install();  // before the item: it takes the script type
    Listener* listener = newListener();
    CCMenuItem* item = CCMenuItem::create(listener, menu_selector(Listener::onTap));
    item->setContentSize(CCSize(40, 20));
    item->setPosition(ccp(100, 50));
    CCRect r = item->rect();
    EXPECT_EQ(r.origin.x, 80);
    EXPECT_EQ(r.origin.y, 40);
    EXPECT_EQ(r.size.width, 40);
    EXPECT_EQ(r.size.height, 20);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isSelected());

    // The native selector runs first, then the script handler.
    std::vector<std::string> order;
    listener->onTapHook = [&](CCObject*) { order.push_back("native"); };
    engine->onCall = [&](const test::RecordingScriptEngine::Call& call) {
        if (call.method == "executeMenuItemEvent")
            order.push_back("script");
    };
    item->registerScriptTapHandler(11);
    item->activate();
    EXPECT_EQ(order, (std::vector<std::string>{"native", "script"}));
    ASSERT_EQ(engine->countOf("executeMenuItemEvent"), 1);
    EXPECT_EQ(engine->callsTo("executeMenuItemEvent")[0].object, item);

    // Disabled: neither runs.
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(order.size(), 2u);

    // A new handler releases the old one; unregistering releases it and clears the id.
    item->registerScriptTapHandler(12);
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{11}));
    item->unregisterScriptTapHandler();
    EXPECT_EQ(item->getScriptTapHandler(), 0);
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{11, 12}));
    item->unregisterScriptTapHandler();
    EXPECT_EQ(engine->removedHandlers.size(), 2u);
}

TEST_F(MenuItemTest, DestroyingAnItemReleasesItsTapHandler) {
    auto* engine = test::RecordingScriptEngine::install();
    CCMenuItem* item = new CCMenuItem();
    item->initWithTarget(nullptr, nullptr);
    item->registerScriptTapHandler(5);
    item->release();
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{5}));
}

TEST_F(MenuItemTest, ItemsMadeWithoutAScriptEngineCallNoScript) {
    CCMenuItem* item = CCMenuItem::create();
    auto* engine = test::RecordingScriptEngine::install();
    item->registerScriptTapHandler(3);
    item->activate();
    EXPECT_EQ(engine->countOf("executeMenuItemEvent"), 0);
}

TEST_F(MenuItemTest, LabelItemZoomsWhilePressed) {
    CCMenuItemLabel* item = CCMenuItemLabel::create(FakeLabel::make("Play"));
    scene->addChild(item);
    EXPECT_EQ(item->getContentSize().width, 40);
    EXPECT_EQ(item->getLabel()->getAnchorPoint().x, 0);

    item->selected();
    frame(0.05);
    frame(0.2);
    EXPECT_NEAR(item->getScale(), 1.2f, 1e-5);
    CCAction* zoom = item->getActionByTag(kCCZoomActionTag);
    EXPECT_EQ(zoom, nullptr) << "the zoom ended";

    // Released outside: back to the rest scale in 0.1 s.
    item->unselected();
    frame(0.05);
    frame(0.05);  // half way back
    float reached = item->getScale();
    EXPECT_GT(reached, 1.0f);
    EXPECT_LT(reached, 1.2f);
    // Pressed again during the zoom-out: the new zoom starts from the scale reached and aims at 1.2 x rest.
    item->selected();
    frame(0.0);
    EXPECT_NEAR(item->getScale(), reached, 0.02);
    frame(0.2);
    frame(0.2);
    EXPECT_NEAR(item->getScale(), 1.2f, 1e-5);
}

TEST_F(MenuItemTest, LabelItemTapStopsItsActionsAndSnapsBackBeforeTheSelector) {
    Listener* listener = newListener();
    CCMenuItemLabel* item =
        CCMenuItemLabel::create(FakeLabel::make("Go"), listener, menu_selector(Listener::onTap));
    scene->addChild(item);
    item->runAction(CCActionInterval::create(5));
    item->selected();
    frame(0.05);
    frame(0.05);
    float scaleSeen = 0;
    listener->onTapHook = [&](CCObject* sender) { scaleSeen = static_cast<CCNode*>(sender)->getScale(); };
    item->activate();
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    EXPECT_EQ(scaleSeen, 1.0f);
    EXPECT_EQ(listener->senders.size(), 1u);
}

TEST_F(MenuItemTest, LabelItemGreysOutWhileDisabled) {
    FakeLabel* label = FakeLabel::make("Quit");
    label->setColor(ccc3(255, 0, 0));
    CCMenuItemLabel* item = CCMenuItemLabel::create(label);
    EXPECT_EQ(item->getDisabledColor().r, 126);
    EXPECT_TRUE(item->isCascadeColorEnabled());

    item->setEnabled(false);
    EXPECT_EQ(label->getColor().r, 126);
    EXPECT_EQ(label->getColor().g, 126);
    item->setEnabled(false);  // twice: red stays the backup
    item->setEnabled(true);
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(label->getColor().g, 0);

    // A disabled label item ignores presses.
    item->setEnabled(false);
    item->selected();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getActionByTag(kCCZoomActionTag), nullptr);
}

TEST_F(MenuItemTest, LabelItemTextAndLabelReplacement) {
    FakeLabel* first = FakeLabel::make("Hi");
    CCMenuItemLabel* item = CCMenuItemLabel::create(first);
    item->setString("Hello");
    EXPECT_STREQ(first->getString(), "Hello");
    EXPECT_EQ(item->getContentSize().width, 50);

    FakeLabel* second = FakeLabel::make("Bye");
    item->setLabel(second);
    EXPECT_EQ(item->getLabel(), second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), item);
    EXPECT_EQ(item->getContentSize().width, 30);
    item->setLabel(second);  // the same label again changes nothing
    EXPECT_EQ(item->getChildrenCount(), 1u);

    // A label node without text or colours: the item still works and sizes itself.
    CCMenuItemLabel* plain = CCMenuItemLabel::create(image(33, 12));
    plain->setString("ignored");
    plain->setEnabled(false);
    EXPECT_EQ(plain->getContentSize().width, 33);
    EXPECT_FALSE(plain->isEnabled());
}

// Which of the three images show, as "NSD" with '-' for hidden, '.' for missing.
std::string shown(CCMenuItemSprite* item) {
    std::string s;
    for (CCNode* n : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
        s += !n ? '.' : n->isVisible() ? 'x' : '-';
    return s;
}

TEST_F(MenuItemTest, SpriteItemShowsTheImageOfItsState) {
    struct Case {
        const char* name;
        bool withSelected, withDisabled;
        std::string normal, pressed, disabled;
    };
    const std::vector<Case> cases = {
        {"all three images", true, true, "x--", "-x-", "--x"},
        {"no selected image", false, true, "x.-", "x.-", "-.x"},
        {"no disabled image", true, false, "x-.", "-x.", "x-."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCNode* n = image(60, 30);
        CCNode* s = c.withSelected ? image(60, 30) : nullptr;
        CCNode* d = c.withDisabled ? image(60, 30) : nullptr;
        CCMenuItemSprite* item = CCMenuItemSprite::create(n, s, d);
        EXPECT_EQ(item->getContentSize().width, 60);
        EXPECT_EQ(n->getTag(), kCCNormalTag);
        if (s) {
            EXPECT_EQ(s->getTag(), kCCSelectedTag);
        }
        if (d) {
            EXPECT_EQ(d->getTag(), kCCDisabledTag);
        }
        EXPECT_EQ(shown(item), c.normal);
        item->selected();
        EXPECT_EQ(shown(item), c.pressed);
        item->unselected();
        EXPECT_EQ(shown(item), c.normal);
        item->setEnabled(false);
        EXPECT_EQ(shown(item), c.disabled);
        item->setEnabled(true);
        EXPECT_EQ(shown(item), c.normal);
    }
}

TEST_F(MenuItemTest, SpriteItemImageSetters) {
    CCNode* n = image(60, 30);
    CCNode* s = image(10, 10);
    CCMenuItemSprite* item = CCMenuItemSprite::create(n, s);
    EXPECT_EQ(item->getChildrenCount(), 2u);

    // The same selected image again changes nothing (it stays a child, once).
    item->setSelectedImage(s);
    EXPECT_EQ(item->getChildrenCount(), 2u);
    EXPECT_EQ(s->getParent(), item);

    // A node that already serves in another role is refused.
    item->setDisabledImage(n);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(item->getChildrenCount(), 2u);

    // A new normal image replaces the old one and sets the size; the selected one leaves the size alone.
    CCNode* bigger = image(80, 40);
    item->setNormalImage(bigger);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(item->getContentSize().width, 80);
    item->setSelectedImage(image(5, 5));
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_EQ(item->getContentSize().width, 80);
    item->setSelectedImage(nullptr);
    EXPECT_EQ(item->getChildrenCount(), 1u);
}

ProbeItem* sub(const char* name, float w) { return ProbeItem::make(name, w, 10); }

TEST_F(MenuItemTest, ToggleCyclesAndTheSelectorSeesTheNewIndex) {
    Listener* listener = newListener();
    CCArray* items = CCArray::create(sub("A", 10), sub("B", 20), sub("C", 30), nullptr);
    CCMenuItemToggle* toggle =
        CCMenuItemToggle::createWithTarget(listener, menu_selector(Listener::onTap), items);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getContentSize().width, 10);
    EXPECT_EQ(toggle->getChildByTag(kCCCurrentItemTag), items->objectAtIndex(0));

    toggle->setSelectedIndex(2);
    CCNode* c = toggle->getChildByTag(kCCCurrentItemTag);
    EXPECT_EQ(c, items->objectAtIndex(2));
    EXPECT_EQ(c->getPosition().x, 15);
    EXPECT_EQ(toggle->getChildrenCount(), 1u);

    unsigned int indexSeen = 99;
    listener->onTapHook = [&](CCObject* sender) {
        indexSeen = static_cast<CCMenuItemToggle*>(sender)->getSelectedIndex();
    };
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(indexSeen, 0u);
    EXPECT_EQ(toggle->selectedItem(), items->objectAtIndex(0));

    // Pressing passes to the shown sub-item.
    itemLog().clear();
    toggle->selected();
    toggle->unselected();
    EXPECT_EQ(itemLog(), (Log{"A+", "A-"}));

    // Disabled: no advance, and every sub-item is disabled with it.
    toggle->setEnabled(false);
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(listener->senders.size(), 1u);
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_FALSE(static_cast<CCMenuItem*>(items->objectAtIndex(i))->isEnabled());
}

TEST_F(MenuItemTest, ToggleWithoutItemsShowsNothingUntilActivated) {
    CCMenuItemToggle* toggle = CCMenuItemToggle::create();
    EXPECT_EQ(toggle->getChildrenCount(), 0u);
    EXPECT_EQ(toggle->selectedItem(), nullptr);
    toggle->selected();  // no sub-item to pass it to
    toggle->unselected();
    toggle->addSubItem(sub("A", 10));
    toggle->addSubItem(sub("B", 20));
    EXPECT_EQ(toggle->getChildrenCount(), 0u);
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getChildByTag(kCCCurrentItemTag), toggle->getSubItems()->objectAtIndex(0));

    // A shorter sub-item array leaves the index naming nothing: nothing is read outside it.
    toggle->setSelectedIndex(1);
    toggle->setSubItems(CCArray::create(sub("C", 5), nullptr));
    EXPECT_EQ(toggle->selectedItem(), nullptr);
    toggle->selected();
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

TEST_F(MenuItemTest, ToggleKeepsTheActionsOfTheSubItemItHides) {
    CCMenuItemToggle* toggle = CCMenuItemToggle::create(sub("A", 10));
    toggle->addSubItem(sub("B", 10));
    scene->addChild(toggle);
    CCMenuItem* a = toggle->selectedItem();
    a->runAction(CCActionInterval::create(5));
    toggle->setSelectedIndex(1);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(m_director->getActionManager()->numberOfRunningActionsInTarget(a), 1u);
    a->stopAllActions();  // the action manager would keep the hidden item alive past the director
}

}  // namespace

namespace {

TEST_F(MenuItemTest, ToggleSkipsSubItemsThatAreNoMenuItemsOfItsOwn) {
    CCMenuItemToggle* toggle = CCMenuItemToggle::create(sub("A", 10));
    CCNode* plain = CCNode::create();
    // The array is the caller's: it may hold a plain node, or the toggle itself.
    toggle->setSubItems(CCArray::create(toggle->selectedItem(), plain, toggle, nullptr));
    testing::internal::CaptureStdout();
    toggle->setSelectedIndex(1);
    toggle->setSelectedIndex(2);
    toggle->activate();  // would go to the plain node
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("sub-item 1 is no menu item of its own"), std::string::npos) << log;
    EXPECT_NE(log.find("sub-item 2 is no menu item of its own"), std::string::npos) << log;
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(plain->getParent(), nullptr);
    itemLog().clear();
    toggle->setEnabled(false);  // passes to the menu items among them only
    toggle->setEnabled(true);
    toggle->selected();
    EXPECT_EQ(itemLog(), (Log{"A+"}));

    // The index left on an entry that is no menu item names no sub-item.
    toggle->setSubItems(CCArray::create(plain, nullptr));
    EXPECT_EQ(toggle->selectedItem(), nullptr);
    toggle->selected();
    toggle->unselected();
    toggle->setSubItems(CCArray::create(toggle, nullptr));
    EXPECT_EQ(toggle->selectedItem(), nullptr);
    toggle->selected();

    // Without an array a sub-item starts a new one.
    toggle->setSubItems(nullptr);
    toggle->addSubItem(sub("B", 20));
    ASSERT_NE(toggle->getSubItems(), nullptr);
    EXPECT_EQ(toggle->getSubItems()->count(), 1u);
}

TEST_F(MenuItemTest, ItemsKeepNoImageOrLabelTheTreeRefused) {
    CCNode* elsewhere = CCNode::create();
    CCNode* owned = image(30, 10);
    elsewhere->addChild(owned);
    CCNode* normal = image(10, 10);
    CCMenuItemSprite* item = CCMenuItemSprite::create(normal, nullptr);
    FakeLabel* label = FakeLabel::make("ab");
    CCMenuItemLabel* labelItem = CCMenuItemLabel::create(label);
    testing::internal::CaptureStdout();
    item->setNormalImage(owned);
    item->setSelectedImage(owned);
    item->setDisabledImage(item);  // the item itself: a node cannot be its own child
    labelItem->setLabel(owned);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("CCMenuItemSprite: the image could not become a child of the item"), std::string::npos)
        << log;
    EXPECT_NE(log.find("CCMenuItemLabel: the label could not become a child of the item"), std::string::npos)
        << log;
    EXPECT_EQ(item->getNormalImage(), normal);
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(item->getContentSize().width, 10);
    EXPECT_EQ(labelItem->getLabel(), label);
    EXPECT_EQ(labelItem->getContentSize().width, 20);
    EXPECT_EQ(owned->getParent(), elsewhere);
    // Freed with its parent at the end of the frame: nothing in the items points at it.
    item->retain();
    labelItem->retain();
    elsewhere->removeAllChildrenWithCleanup(true);
    frame();
    item->setEnabled(false);
    item->selected();
    labelItem->setEnabled(false);
    labelItem->setString("abc");
    EXPECT_EQ(labelItem->getContentSize().width, 30);
    item->release();
    labelItem->release();
}

}  // namespace
