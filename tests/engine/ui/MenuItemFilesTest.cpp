/*
 * Tests image menu items whose images are loaded from files written into a temporary folder. SetUp
 * first runs the menu fixture, which sets up the view, projection and running scene, then writes a
 * 6 x 4 image whose stored path `button` holds. TearDown runs the fixture's teardown and then
 * purges the shared texture cache, so textures loaded from the temporary file do not carry into
 * later tests. The single test checks which roles receive images, how size follows a sprite frame,
 * and that a touch selects the item inside a menu.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCTextureCache.h"
#include "engine/ui/CCMenuItemImage.h"
#include "tests/engine/ui/MenuFixture.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// Items whose images come from files: a 6 x 4 image ("button.png").
class MenuItemFilesTest : public test::MenuTest {
protected:
    void SetUp() override {
        test::MenuTest::SetUp();
        button = writeImage("button.png", 6, 4);
    }
    void TearDown() override {
        test::MenuTest::TearDown();
        CCTextureCache::purgeSharedTextureCache();
    }
    std::string writeImage(const std::string& name, int w, int h) {
        // Every byte is 255, so each pixel is opaque white; the size is multiplied as size_t, so 6
        // x 4 gives 96 bytes.
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
        // The plain PNG is written first; the scrambled copy made from it is the file the items
        // load.
        EXPECT_TRUE(test::writeRGBAPng(folder.at("plain-" + name), w, h, rgba));
        // Image files are stored scrambled, as the engine's descrambling read expects.
        return folder.writeScrambled(name, folder.read("plain-" + name));
    }
    test::TempFolder folder;
    std::string button;
};

TEST_F(MenuItemFilesTest, ImageItemsLoadTheirFilesAndLeaveMissingRolesEmpty) {
    CCMenuItemImage* item = CCMenuItemImage::create(button.c_str(), button.c_str(), "missing.png");
    ASSERT_NE(item->getNormalImage(), nullptr);
    ASSERT_NE(item->getSelectedImage(), nullptr);
    EXPECT_NE(item->getNormalImage(), item->getSelectedImage());
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    // The width comes from the normal image, which is 6 points wide.
    EXPECT_EQ(item->getContentSize().width, 6);
    item->setEnabled(false);
    EXPECT_TRUE(item->getNormalImage()->isVisible()) << "no disabled image: the normal one shows";

    CCMenuItemImage* empty = CCMenuItemImage::create();
    EXPECT_EQ(empty->getNormalImage(), nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    // The frame takes a 3 x 2 region of the 6 x 4 texture, so the item's width follows the frame's
    // 3, not the texture's 6.
    CCSpriteFrame* frame = CCSpriteFrame::create(button.c_str(), CCRect(0, 0, 3, 2));
    empty->setNormalSpriteFrame(frame);
    empty->setSelectedSpriteFrame(frame);
    empty->setDisabledSpriteFrame(nullptr);
    EXPECT_EQ(empty->getContentSize().width, 3);
    // One child each for the normal and selected frames; the null disabled frame adds none.
    EXPECT_EQ(empty->getChildrenCount(), 2u);

    // Tapped in a menu like any item.
    CCMenu* menu = CCMenu::createWithItem(CCMenuItemImage::create(button.c_str(), nullptr));
    scene->addChild(menu);
    auto* image = static_cast<CCMenuItemImage*>(menu->getChildren()->objectAtIndex(0));
    // At scale 10 the 6 x 4 item covers 60 x 40 points around the menu's position, so the touch at
    // the window centre lands inside it.
    image->setScale(10);
    driver().begin({at(1, 160, 240)});
    EXPECT_TRUE(image->isSelected());
    driver().end({at(1, 160, 240)});
    EXPECT_FALSE(image->isSelected());
}

}  // namespace
