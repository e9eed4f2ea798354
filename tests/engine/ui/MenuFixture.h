#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/base/CCPointExtension.h"
#include "engine/CCScene.h"
#include "engine/CCScriptSupport.h"
#include "engine/ui/CCMenu.h"
#include "engine/ui/CCMenuItem.h"
#include "tests/support/GLViewTestContext.h"
#include "tests/support/TouchDriver.h"

namespace tessera::test {

// What the probe items were asked, in order ("A+" selected, "A-" unselected, "A!" activated).
inline std::vector<std::string>& itemLog() {
    static std::vector<std::string> log;
    return log;
}

// A plain item of a given size that records its selection and activation.
class ProbeItem : public CCMenuItem {
public:
    static ProbeItem* make(const std::string& name, float width, float height) {
        ProbeItem* item = new ProbeItem();
        item->initWithTarget(nullptr, nullptr);
        item->name = name;
        item->setContentSize(CCSize(width, height));
        item->autorelease();
        return item;
    }
    void selected() override {
        itemLog().push_back(name + "+");
        CCMenuItem::selected();
    }
    void unselected() override {
        itemLog().push_back(name + "-");
        CCMenuItem::unselected();
    }
    void activate() override {
        if (isEnabled())
            itemLog().push_back(name + "!");
        CCMenuItem::activate();
    }
    std::string name;
};

// A 320 x 480 headless GL view showing a 320 x 480 design area (one frame pixel per point), the 2D
// projection and a running scene. Touches are played in design points, origin bottom left.
class MenuTest : public GLViewTest {
protected:
    MenuTest() {
        m_frameWidth = 320;
        m_frameHeight = 480;
    }
    void SetUp() override {
        GLViewTest::SetUp();
        m_view->setDesignResolutionSize(320, 480, kResolutionShowAll);
        m_director->setProjection(kCCDirectorProjection2D);
        itemLog().clear();
        scene = CCScene::create();
        m_director->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        GLViewTest::TearDown();
        itemLog().clear();
        CCScriptEngineManager::purgeSharedManager();
    }

    TouchDriver driver() { return TouchDriver(*m_view); }
    // A finger in design points (origin bottom left) as frame pixels (origin top left).
    TouchDriver::Finger at(int id, float x, float y) { return {id, x, 480.0f - y}; }
    void tap(float x, float y) {
        driver().begin({at(1, x, y)});
        driver().end({at(1, x, y)});
    }

    CCScene* scene = nullptr;
};

}  // namespace tessera::test
