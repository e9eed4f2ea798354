#pragma once

#include "engine/CCLayerRGBA.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCArray;
class CCMenuItem;

enum {
    kCCMenuHandlerPriority = -128,
};

enum tCCMenuState {
    kCCMenuStateWaiting = 0,
    kCCMenuStateTrackingTouch = 1,
};

// A layer that turns touches into taps on its menu items: a targeted, swallowing touch handler that tracks
// the item under one finger and activates it when the finger lifts over it. Its origin is the centre of the
// window; items are placed relative to it, by hand or by the alignment calls.
class CCMenu : public CCLayerRGBA {
public:
    CCMenu();

    // Autoreleased; null when the layer cannot be initialised (no director).
    static CCMenu* create();
    // Items up to a terminating null.
    static CCMenu* create(CCMenuItem* item, ...);
    static CCMenu* createWithArray(CCArray* items);
    static CCMenu* createWithItem(CCMenuItem* item);

    bool init() override;
    bool initWithArray(CCArray* items);

    // Changes only the priority of the registered handler, not the layer's own touch priority.
    void setHandlerPriority(int newPriority);

    // Padding 5 points.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Counts (CCInteger) of items per row, top row first; children past the counts are left where they are.
    void alignItemsInColumnsWithArray(CCArray* rows);
    // Counts (CCInteger) of items per column, left column first; children past the counts are left alone.
    void alignItemsInRowsWithArray(CCArray* columns);

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void onExit() override;

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void registerWithTouchDispatcher() override;

    void setOpacityModifyRGB(bool value) override {}
    bool isOpacityModifyRGB() override { return false; }

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool value) { m_bEnabled = value; }

    // The enabled, visible item under the touch, or null; earlier children win.
    CCMenuItem* itemForTouch(CCTouch* touch);
    int getState() const { return m_eState; }
    CCMenuItem* getSelectedItem() const;

protected:
    bool m_bEnabled;
    tCCMenuState m_eState;
    // Not retained: it is one of the menu's children, and reads null once it is gone.
    CCWeakPtr<CCMenuItem> m_pSelectedItem;
};

}  // namespace tessera
