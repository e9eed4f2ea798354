/*
 * A touch layer of menu items that claims a single touch when an enabled, visible item lies under
 * it. It tracks which item is under the finger as it moves and activates that item on release. The
 * state goes from waiting to tracking in ccTouchBegan and returns to waiting on end, cancel or
 * exit. The align functions place children in a line, or in rows or columns sized by an array of
 * counts. Each layout measures the children in one pass and positions them in a second.
 */
#include "engine/ui/CCMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/CCDirector.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCPointExtension.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/ui/CCMenuItem.h"

namespace tessera {

namespace {

const float kDefaultPadding = 5;

// The larger of a running size and a child's size, as an unsigned integer; a size that is not a number
// leaves the running value, one past the range gives the largest.
unsigned int maximum(unsigned int running, float size) {
    // A negative size never wins, because the running value is unsigned and starts at 0.
    if (std::isnan(size))
        return running;
    float larger = std::max(static_cast<float>(running), size);
    return ccSaturatingCast<unsigned int>(larger);
}

// The counts of a CCArray of CCInteger; anything else counts 0.
std::vector<unsigned int> countsOf(CCArray* array) {
    std::vector<unsigned int> counts;
    // A null array gives no counts, so the grid layouts place no child.
    if (!array)
        return counts;
    for (unsigned int i = 0; i < array->count(); ++i) {
        CCInteger* count = dynamic_cast<CCInteger*>(array->objectAtIndex(i));
        // A count of 0 makes the occupied check pass after one child, so that row or column holds
        // a single child.
        counts.push_back(count ? static_cast<unsigned int>(count->getValue()) : 0u);
    }
    return counts;
}

}  // namespace

// Disabled until initWithArray succeeds.
CCMenu::CCMenu() : m_bEnabled(false), m_eState(kCCMenuStateWaiting) {}

CCMenu* CCMenu::create() { return createWithArray(nullptr); }

CCMenu* CCMenu::create(CCMenuItem* item, ...) {
    if (!item)
        return createWithArray(nullptr);
    CCArray* items = CCArray::create();
    items->addObject(item);
    va_list args;
    va_start(args, item);
    // The argument list must end with a null item; a null first item gives an empty menu.
    while (CCMenuItem* next = va_arg(args, CCMenuItem*))
        items->addObject(next);
    va_end(args);
    return createWithArray(items);
}

CCMenu* CCMenu::createWithArray(CCArray* items) {
    return ccCreate<CCMenu>([&](CCMenu* menu) { return menu->initWithArray(items); });
}

// Passes the null terminator that the variadic create needs.
CCMenu* CCMenu::createWithItem(CCMenuItem* item) { return create(item, nullptr); }

bool CCMenu::init() { return initWithArray(nullptr); }

bool CCMenu::initWithArray(CCArray* items) {
    if (!CCLayer::init())
        return false;
    setTouchPriority(kCCMenuHandlerPriority);
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    CCSize size = CCDirector::sharedDirector()->getWinSize();
    // The menu fills the window and sits at its centre with the anchor ignored, so a child at (0,
    // 0) appears at the window's centre and layouts work in centre-relative points.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(ccp(0.5f, 0.5f));
    setContentSize(size);
    setPosition(ccp(size.width / 2, size.height / 2));

    if (items) {
        for (unsigned int i = 0; i < items->count(); ++i) {
            CCNode* item = dynamic_cast<CCNode*>(items->objectAtIndex(i));
            // Entries that are not nodes are skipped, and each child's z order is its index in the
            // array.
            if (item)
                addChild(item, static_cast<int>(i));
        }
    }
    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenu::addChild(CCNode* child) { CCLayer::addChild(child); }
void CCMenu::addChild(CCNode* child, int zOrder) { CCLayer::addChild(child, zOrder); }
void CCMenu::addChild(CCNode* child, int zOrder, int tag) { CCLayer::addChild(child, zOrder, tag); }

void CCMenu::removeChild(CCNode* child, bool cleanup) {
    // Clearing the selection here stops a removed item from being unselected or activated later.
    if (child && child == m_pSelectedItem)
        m_pSelectedItem = nullptr;
    CCLayer::removeChild(child, cleanup);
}

void CCMenu::onExit() {
    // Leaving during a touch unselects the item, so it is not left highlighted when the menu
    // returns.
    if (m_eState == kCCMenuStateTrackingTouch) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kCCMenuStateWaiting;
    }
    CCLayer::onExit();
}

void CCMenu::registerWithTouchDispatcher() {
    // Registered as swallowing: a touch the menu claims is not passed to lower-priority delegates.
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher())
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
}

void CCMenu::setHandlerPriority(int newPriority) {
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher())
        dispatcher->setPriority(newPriority, this);
}

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch) {
    if (!touch || !m_pChildren || m_pChildren->count() == 0)
        return nullptr;
    CCPoint location = touch->getLocation();
    // Children are tried in order and the first hit wins; the rectangle's origin is zeroed because
    // the point is already in the item's own space.
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        CCMenuItem* item = dynamic_cast<CCMenuItem*>(m_pChildren->objectAtIndex(i));
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        CCPoint local = item->convertToNodeSpace(location);
        CCRect box = item->rect();
        box.origin = CCPointZero;
        if (box.containsPoint(local))
            return item;
    }
    return nullptr;
}

bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    if (m_eState != kCCMenuStateWaiting || !m_bVisible || !m_bEnabled)
        return false;
    // A hidden ancestor hides the menu even when its own flag is set.
    for (CCNode* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible())
            return false;
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem)
        return false;
    m_eState = kCCMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    CCMenuItem* current = itemForTouch(touch);
    if (current == m_pSelectedItem)
        return;
    if (m_pSelectedItem)
        m_pSelectedItem->unselected();
    // Moving off every item leaves the selection null, so releasing there activates nothing.
    m_pSelectedItem = current;
    if (m_pSelectedItem)
        m_pSelectedItem->selected();
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    // The item may remove the menu or itself from its handler: keep both alive until the tap is done.
    CCMenuItem* item = m_pSelectedItem;
    // The state returns to waiting before the early return, so a release with nothing selected
    // still ends tracking.
    m_eState = kCCMenuStateWaiting;
    if (!item)
        return;
    CCRefPtr<CCMenu> keepAlive(this);
    CCRefPtr<CCMenuItem> keepItem(item);
    item->unselected();
    item->activate();
}

CCMenuItem* CCMenu::getSelectedItem() const { return m_pSelectedItem; }

void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event) {
    if (m_pSelectedItem)
        m_pSelectedItem->unselected();
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void CCMenu::alignItemsVerticallyWithPadding(float padding) {
    if (!m_pChildren)
        return;
    // Starting at -padding gives n children n - 1 gaps. Heights 20 and 30 with padding 5 sum to
    // 55, so y starts at 27.5, the first centre sits at 17.5 and the second at -12.5, and the
    // stack spans 27.5 to -27.5.
    float height = -padding;
    forEachChild(
        [&](CCNode* child) { height += child->getContentSize().height * child->getScaleY() + padding; });
    float y = height / 2.0f;
    forEachChild([&](CCNode* child) {
        float childHeight = child->getContentSize().height * child->getScaleY();
        child->setPosition(ccp(0, y - childHeight / 2.0f));
        y -= childHeight + padding;
    });
}

void CCMenu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void CCMenu::alignItemsHorizontallyWithPadding(float padding) {
    if (!m_pChildren)
        return;
    float width = -padding;
    forEachChild(
        [&](CCNode* child) { width += child->getContentSize().width * child->getScaleX() + padding; });
    // Same as the vertical case, laid out left to right from minus half the total width.
    float x = -width / 2.0f;
    forEachChild([&](CCNode* child) {
        float childWidth = child->getContentSize().width * child->getScaleX();
        child->setPosition(ccp(x + childWidth / 2.0f, 0));
        x += childWidth + padding;
    });
}

void CCMenu::alignItemsInColumnsWithArray(CCArray* rowsArray) {
    std::vector<unsigned int> rows = countsOf(rowsArray);
    if (!m_pChildren)
        return;

    // Starts at -5, and each finished row adds its tallest child plus 5; a last row that never
    // fills is not counted, and children past the named rows are ignored.
    int height = -5;
    unsigned int row = 0, rowHeight = 0, columnsOccupied = 0, rowColumns = 0;
    forEachChild([&](CCNode* child) {
        if (row >= rows.size())
            return;  // more children than the counts name
        rowColumns = rows[row];
        rowHeight = maximum(rowHeight, child->getContentSize().height);
        ++columnsOccupied;
        if (columnsOccupied >= rowColumns) {
            // Summed in long long and held at the int range: a script may size a child past it.
            height = ccSaturatingCast<int>(static_cast<long long>(height) + rowHeight + 5);
            columnsOccupied = 0;
            rowHeight = 0;
            ++row;
        }
    });

    CCSize window = CCDirector::sharedDirector()->getWinSize();
    row = 0;
    rowHeight = 0;
    rowColumns = 0;
    float w = 0.0f, x = 0.0f;
    // Integer halving: a total of 55 gives a start of 27.
    float y = static_cast<float>(height / 2);
    forEachChild([&](CCNode* child) {
        if (rowColumns == 0) {
            if (row >= rows.size())
                return;
            rowColumns = rows[row];
            // Each row spreads its children evenly over the window width. For example, a window
            // 480 wide with 3 columns gives w = 120 and centres 120, 240 and 360, or -120, 0 and
            // 120 once the half window is subtracted.
            w = window.width / (static_cast<float>(rowColumns) + 1.0f);
            x = w;
        }
        const CCSize& size = child->getContentSize();
        rowHeight = maximum(rowHeight, size.height);
        child->setPosition(ccp(x - window.width / 2, y - size.height / 2));
        x += w;
        ++columnsOccupied;
        if (columnsOccupied >= rowColumns) {
            // Each finished row moves the next one down by its tallest child plus 5. Children of
            // an unfilled last row are still placed, even though their height was left out of the
            // total.
            y -= static_cast<float>(static_cast<long long>(rowHeight) + 5);
            columnsOccupied = 0;
            rowColumns = 0;
            rowHeight = 0;
            ++row;
        }
    });
}

void CCMenu::alignItemsInRowsWithArray(CCArray* columnsArray) {
    std::vector<unsigned int> columns = countsOf(columnsArray);
    if (!m_pChildren)
        return;

    std::vector<unsigned int> columnWidths;
    std::vector<int> columnHeights;
    // Width starts at -10, and each finished column adds its widest child plus 10; each column's
    // height starts at -5 and adds every child's height plus 5.
    int width = -10, columnHeight = -5;
    unsigned int column = 0, columnWidth = 0, rowsOccupied = 0, columnRows = 0;
    forEachChild([&](CCNode* child) {
        if (column >= columns.size())
            return;  // more children than the counts name
        columnRows = columns[column];
        const CCSize& size = child->getContentSize();
        columnWidth = maximum(columnWidth, size.width);
        // Summed in long long and held at the int range: a script may size a child past it.
        columnHeight = ccSaturatingCast<int>(static_cast<long long>(columnHeight) +
                                             ccSaturatingCast<int>(size.height + 5));
        ++rowsOccupied;
        if (rowsOccupied >= columnRows) {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width = ccSaturatingCast<int>(static_cast<long long>(width) + columnWidth + 10);
            rowsOccupied = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    });

    CCSize window = CCDirector::sharedDirector()->getWinSize();
    column = 0;
    columnWidth = 0;
    columnRows = 0;
    // Integer halving of the total width, so the first column starts left of centre.
    float x = static_cast<float>(-(width / 2));
    float y = 0.0f;
    forEachChild([&](CCNode* child) {
        if (columnRows == 0) {
            // Only whole columns were measured; the children of an unfinished last one stay where they are.
            if (column >= columnWidths.size())
                return;
            columnRows = columns[column];
            // Each column starts at its own measured height and steps down by each child's height
            // plus 10; the half window is subtracted to get centre-relative points.
            y = static_cast<float>(columnHeights[column]);
        }
        const CCSize& size = child->getContentSize();
        columnWidth = maximum(columnWidth, size.width);
        // Each child is centred on half its column's widest child, using integer halving.
        child->setPosition(ccp(x + static_cast<float>(columnWidths[column] / 2), y - window.height / 2));
        y -= size.height + 10;
        ++rowsOccupied;
        if (rowsOccupied >= columnRows) {
            x += static_cast<float>(static_cast<long long>(columnWidth) + 5);
            rowsOccupied = 0;
            columnRows = 0;
            columnWidth = 0;
            ++column;
        }
    });
}

}  // namespace tessera
