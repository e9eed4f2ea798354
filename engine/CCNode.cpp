/*
 * Scene-graph node. Its position, scale, rotation, skew and anchor are folded into a cached
 * parent-relative affine transform that is rebuilt only when marked dirty. Children live in a
 * retained array sorted lazily by z-order, then arrival number. A visit pushes the matrix, applies
 * the transform, and visits negative-z children, then draws itself, then visits the rest. onEnter
 * and onExit recurse through the tree, flipping the running flag that decides whether new actions
 * and schedules start paused. addChild guards against cycles through the parent chain and through
 * nodes reported by appendKeptNodes. A child is put in the array before its parent pointer is set,
 * because setParent checks the array.
 */
#include "engine/CCNode.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCKeepAlive.h"
#include "engine/CCCamera.h"
#include "engine/CCComponentContainer.h"
#include "engine/CCDirector.h"
#include "engine/base/CCLog.h"
#include "engine/CCScheduler.h"
#include "engine/base/CCString.h"
#include "engine/CCTimer.h"
#include "engine/input/CCTouch.h"
#include "engine/actions/CCAction.h"
#include "engine/actions/CCActionManager.h"
#include "engine/grids/CCGridBase.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/CCGLProgram.h"

namespace tessera {

namespace {
// Numbers children in the order they are added or reordered; the tie-break among equal z-orders.
unsigned int s_globalOrderOfArrival = 1;

// pi / 180 in single precision.
const float kDegreesToRadians = 0.0174532924f;

// Read once per node at construction, so a node created before a script engine is installed keeps
// kScriptTypeNone and never sends node events.
ccScriptType installedScriptType() {
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    return engine ? engine->getScriptType() : kScriptTypeNone;
}
}  // namespace

CCNode::CCNode()
    : m_fRotationX(0.0f), m_fRotationY(0.0f), m_fScaleX(1.0f), m_fScaleY(1.0f), m_fVertexZ(0.0f),
      m_fSkewX(0.0f), m_fSkewY(0.0f), m_nZOrder(0), m_pParent(nullptr), m_nTag(kCCNodeTagInvalid),
      m_pUserData(nullptr), m_eGLServerState(0), m_uOrderOfArrival(0), m_bRunning(false),
      m_bTransformDirty(true), m_bInverseDirty(true), m_bVisible(true),
      m_bIgnoreAnchorPointForPosition(false), m_bReorderChildDirty(false), m_nScriptHandler(0),
      m_nUpdateScriptHandler(0),
      m_eScriptType(installedScriptType()), m_fShaderParam{0.0f, 0.0f, 0.0f, 0.0f} {
    // Every node starts on the director's shared action manager and scheduler; setActionManager
    // and setScheduler move it.
    CCDirector* director = CCDirector::sharedDirector();
    m_pActionManager = director->getActionManager();
    m_pScheduler = director->getScheduler();
}

CCNode::~CCNode() {
    // The engine's entry for the node handler is removed, as is the one for the update handler
    // just below.
    unregisterScriptHandler();
    if (m_nUpdateScriptHandler) {
        CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine)
            engine->removeScriptHandler(m_nUpdateScriptHandler);
    }
    // Cleared as well: the component container's removeAll below asks the node to unschedule its update.
    m_pActionManager = nullptr;
    m_pScheduler = nullptr;

    if (m_pChildren) {
        // The children get no exit or cleanup calls: they may outlive their parent only detached.
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            static_cast<CCNode*>(m_pChildren->array->items[i])->setParent(nullptr);
    }
    // Dropping the array drops its references to the now detached children.
    m_pChildren = nullptr;

    if (m_pComponentContainer)
        m_pComponentContainer->removeAll();
    // Cleared after removeAll, so the components are removed while the node's fields are still
    // valid.
    m_pComponentContainer.reset();
}

CCNode* CCNode::create() {
    return ccCreate<CCNode>([&](CCNode* node) { return node->init(); });
}

bool CCNode::init() { return true; }

// The returned text belongs to the created CCString object.
const char* CCNode::description() {
    return CCString::createWithFormat("<CCNode | Tag = %d>", m_nTag)->getCString();
}

// Returns the index to continue from after visiting child at i. For example, with children [A, B,
// C] and B's visit removing A, B now sits at 0: the function returns 0 and the loop's increment
// goes on with C at 1.
unsigned int CCNode::walkPositionAfter(CCNode* child, unsigned int i) const {
    if (i < m_pChildren->count() && m_pChildren->array->items[i] == child)
        return i;
    // The children changed during the call: go on after the child just handled, wherever it now sits;
    // when it left, from the place it held (from 0 this wraps, and the loop's increment brings it back).
    unsigned int now = ccArrayGetIndexOfObject(m_pChildren->array, child);
    return now != CC_INVALID_INDEX ? now : i - 1;
}

// ---- Properties

void CCNode::setZOrder(int zOrder) {
    // Stores the value, then lets the parent renumber this node's arrival and mark its children
    // for re-sorting.
    storeZOrder(zOrder);
    if (m_pParent)
        m_pParent->reorderChild(this, zOrder);
}

// Plain store with no parent call: insertChild and reorderChild use it, since calling setZOrder
// from reorderChild would call reorderChild again without end.
void CCNode::storeZOrder(int z) { m_nZOrder = z; }
int CCNode::getZOrder() { return m_nZOrder; }
void CCNode::setVertexZ(float vertexZ) { m_fVertexZ = vertexZ; }
float CCNode::getVertexZ() { return m_fVertexZ; }

// Only the flag is set here; the matrix is rebuilt on the next nodeToParentTransform.
void CCNode::setScaleX(float scaleX) {
    m_fScaleX = scaleX;
    markTransformDirty();
}
float CCNode::getScaleX() { return m_fScaleX; }
void CCNode::setScaleY(float scaleY) {
    m_fScaleY = scaleY;
    markTransformDirty();
}
float CCNode::getScaleY() { return m_fScaleY; }
void CCNode::setScale(float scale) {
    m_fScaleX = m_fScaleY = scale;
    markTransformDirty();
}
// Reports only the x scale, so after different x and y scales it does not describe y.
float CCNode::getScale() { return m_fScaleX; }

void CCNode::setPosition(const CCPoint& position) {
    m_obPosition = position;
    markTransformDirty();
    // The node's new position is passed unchanged to every descendant; each one receives the
    // position of the node that moved, not its own.
    onPositionChanged(position);
}
const CCPoint& CCNode::getPosition() { return m_obPosition; }
void CCNode::setPosition(float x, float y) { setPosition(CCPoint(x, y)); }
void CCNode::getPosition(float* x, float* y) {
    if (x)
        *x = m_obPosition.x;
    if (y)
        *y = m_obPosition.y;
}
void CCNode::setPositionX(float x) { setPosition(CCPoint(x, m_obPosition.y)); }
float CCNode::getPositionX() { return m_obPosition.x; }
void CCNode::setPositionY(float y) { setPosition(CCPoint(m_obPosition.x, y)); }
float CCNode::getPositionY() { return m_obPosition.y; }

void CCNode::onPositionChanged(const CCPoint& position) {
    forEachChild([&](CCNode* child) { child->onPositionChanged(position); });
}

void CCNode::setSkewX(float skewX) {
    m_fSkewX = skewX;
    markTransformDirty();
}
float CCNode::getSkewX() { return m_fSkewX; }
void CCNode::setSkewY(float skewY) {
    m_fSkewY = skewY;
    markTransformDirty();
}
float CCNode::getSkewY() { return m_fSkewY; }

// The anchor in points is the size times the anchor; for example size 100x50 with anchor (0.5,
// 0.5) gives (50, 25).
void CCNode::setAnchorPoint(const CCPoint& anchorPoint) {
    if (anchorPoint.equals(m_obAnchorPoint))
        return;
    m_obAnchorPoint = anchorPoint;
    m_obAnchorPointInPoints =
        CCPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
    markTransformDirty();
}
const CCPoint& CCNode::getAnchorPoint() { return m_obAnchorPoint; }
const CCPoint& CCNode::getAnchorPointInPoints() { return m_obAnchorPointInPoints; }

// An equal size returns early without marking the transform dirty; otherwise the anchor in points
// is recomputed from the stored normalised anchor.
void CCNode::setContentSize(const CCSize& contentSize) {
    if (contentSize.equals(m_obContentSize))
        return;
    m_obContentSize = contentSize;
    m_obAnchorPointInPoints =
        CCPoint(m_obContentSize.width * m_obAnchorPoint.x, m_obContentSize.height * m_obAnchorPoint.y);
    markTransformDirty();
}
const CCSize& CCNode::getContentSize() { return m_obContentSize; }

// The children and scripts are told even when the value does not change.
void CCNode::setVisible(bool visible) {
    m_bVisible = visible;
    onVisibilityChanged(visible);
}
// Walks every ancestor, so a node under a hidden parent reports false while its own flag may be
// true.
bool CCNode::isVisible() {
    if (m_pParent && !m_pParent->isVisible())
        return false;
    return m_bVisible;
}
bool CCNode::isSelfVisible() { return m_bVisible; }

// Children are notified before this node's own script event.
void CCNode::onVisibilityChanged(bool visible) {
    forEachChild([&](CCNode* child) { child->onVisibilityChanged(visible); });
    sendNodeEvent(kCCNodeOnVisibilityChanged);
}

// Sets both axes; getRotation returns only the x angle.
void CCNode::setRotation(float rotation) {
    m_fRotationX = m_fRotationY = rotation;
    markTransformDirty();
}
float CCNode::getRotation() { return m_fRotationX; }
void CCNode::setRotationX(float rotationX) {
    m_fRotationX = rotationX;
    markTransformDirty();
}
float CCNode::getRotationX() { return m_fRotationX; }
void CCNode::setRotationY(float rotationY) {
    m_fRotationY = rotationY;
    markTransformDirty();
}
float CCNode::getRotationY() { return m_fRotationY; }

void CCNode::setOrderOfArrival(unsigned int orderOfArrival) { m_uOrderOfArrival = orderOfArrival; }
unsigned int CCNode::getOrderOfArrival() { return m_uOrderOfArrival; }
void CCNode::setGLServerState(unsigned int glServerState) { m_eGLServerState = glServerState; }
unsigned int CCNode::getGLServerState() { return m_eGLServerState; }

void CCNode::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == m_bIgnoreAnchorPointForPosition)
        return;
    m_bIgnoreAnchorPointForPosition = ignore;
    markTransformDirty();
}
bool CCNode::isIgnoreAnchorPointForPosition() { return m_bIgnoreAnchorPointForPosition; }

CCGridBase* CCNode::getGrid() { return m_pGrid; }
void CCNode::setGrid(CCGridBase* grid) { m_pGrid = grid; }
int CCNode::getTag() { return m_nTag; }
void CCNode::setTag(int tag) { m_nTag = tag; }
void* CCNode::getUserData() { return m_pUserData; }
void CCNode::setUserData(void* userData) { m_pUserData = userData; }
CCObject* CCNode::getUserObject() { return m_pUserObject; }
void CCNode::setUserObject(CCObject* userObject) { m_pUserObject = userObject; }
CCGLProgram* CCNode::getShaderProgram() { return m_pShaderProgram; }
void CCNode::setShaderProgram(CCGLProgram* shaderProgram) { m_pShaderProgram = shaderProgram; }

// Created on first request. transform applies a camera only once one exists, so asking for it
// switches camera handling on for this node.
CCCamera* CCNode::getCamera() {
    if (!m_pCamera)
        m_pCamera.adopt(new CCCamera());
    return m_pCamera;
}

bool CCNode::isRunning() { return m_bRunning; }

void CCNode::setShaderParam(float x, float y, float z, float w) {
    m_fShaderParam[0] = x;
    m_fShaderParam[1] = y;
    m_fShaderParam[2] = z;
    m_fShaderParam[3] = w;
}
const float* CCNode::getShaderParam() { return m_fShaderParam; }

// ---- Children

void CCNode::addChild(CCNode* child) {
    if (!child) {
        CCLog("CCNode::addChild: refused a null child");
        return;
    }
    // Keeps the child's current z-order and tag.
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder) {
    if (!child) {
        CCLog("CCNode::addChild: refused a null child");
        return;
    }
    addChild(child, zOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child, int zOrder, int tag) {
    if (!child) {
        CCLog("CCNode::addChild: refused a null child");
        return;
    }
    // A node is refused while it still has a parent; it must be removed from that parent first.
    if (child->m_pParent) {
        CCLog("CCNode::addChild: refused a child that already has a parent (tag %d)", child->m_nTag);
        return;
    }
    // A node under itself would make every walk of the tree endless.
    for (CCNode* ancestor = this; ancestor; ancestor = ancestor->m_pParent) {
        if (ancestor == child) {
            CCLog("CCNode::addChild: refused a node as a child of itself or of its own subtree (tag %d)",
                  child->m_nTag);
            return;
        }
    }
    // So would a subtree that draws or keeps this node another way (a transition whose scene holds this node,
    // a render texture showing it, a button whose title label it is).
    if (child->drawsOrKeepsNode(this)) {
        CCLog("CCNode::addChild: refused a transition or other child that draws its new parent or keeps it "
              "(tag %d)",
              child->m_nTag);
        return;
    }

    if (!m_pChildren)
        makeChildrenArray(4);
    // Inserted before setParent, which refuses a parent whose array does not hold the node.
    insertChild(child, zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    // A rising number: among equal z-orders, the later child sorts after the earlier one.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // A running parent brings the child in at once, with both enter calls in order.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void CCNode::makeChildrenArray(unsigned int capacity) {
    m_pChildren.adopt(new CCArray(capacity));
    m_pChildren->setKeptByEngine(true);
}

// Appends without sorting; the dirty flag defers the sort to the next visit.
void CCNode::insertChild(CCNode* child, int z) {
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->storeZOrder(z);
}

// Depth-first search over the children and over the nodes each node reports through
// appendKeptNodes. The seen set stops loops and repeated visits, and null entries are skipped. It
// is true when node can be reached, or when node is this node itself.
bool CCNode::drawsOrKeepsNode(CCNode* node) {
    if (!node)
        return false;
    if (node == this)
        return true;
    std::vector<CCNode*> pending{this};
    std::unordered_set<CCNode*> seen{this};
    std::vector<CCNode*> others;
    while (!pending.empty()) {
        CCNode* at = pending.back();
        pending.pop_back();
        others.clear();
        // The kept nodes are listed first, then the children; both are queued the same way.
        at->appendKeptNodes(others);
        if (at->m_pChildren)
            for (unsigned int i = 0; i < at->m_pChildren->count(); ++i)
                others.push_back(static_cast<CCNode*>(at->m_pChildren->array->items[i]));
        for (CCNode* next : others) {
            if (next == node)
                return true;
            if (next && seen.insert(next).second)
                pending.push_back(next);
        }
    }
    return false;
}

// A null part is never refused. The log names the setter and what was refused.
bool CCNode::refusesPart(CCNode* part, const char* setter, const char* what) {
    if (!part || !part->drawsOrKeepsNode(this))
        return false;
    CCLog("%s: refused %s", setter, what);
    return true;
}

CCArray* CCNode::getChildren() { return m_pChildren; }
unsigned int CCNode::getChildrenCount() const { return m_pChildren ? m_pChildren->count() : 0; }

// Linear scan in array order (the z-order after the last sort): with duplicate tags the first
// match wins.
CCNode* CCNode::getChildByTag(int tag) {
    if (!m_pChildren)
        return nullptr;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        CCNode* child = static_cast<CCNode*>(m_pChildren->array->items[i]);
        if (child->m_nTag == tag)
            return child;
    }
    return nullptr;
}

void CCNode::setParent(CCNode* parent) {
    // A parent below this node would make every walk up the parents endless.
    for (CCNode* ancestor = parent; ancestor; ancestor = ancestor->m_pParent) {
        if (ancestor == this) {
            CCLog("CCNode::setParent: refused a parent that is the node itself or one of its descendants "
                  "(tag %d)",
                  m_nTag);
            return;
        }
    }
    // A parent learns of its children through its own list: one that does not hold the node would leave
    // the pointer behind when it is freed. Looked for from the end, where addChild has just put it.
    if (parent) {
        const ccArray* held = parent->m_pChildren ? parent->m_pChildren->array : nullptr;
        unsigned int i = held ? held->count : 0;
        while (i > 0 && held->items[i - 1] != this)
            --i;
        if (i == 0) {
            CCLog(
                "CCNode::setParent: refused a parent that does not hold the node among its children (tag %d)",
                m_nTag);
            return;
        }
    }
    m_pParent = parent;
}
CCNode* CCNode::getParent() { return m_pParent; }

void CCNode::removeFromParent() { removeFromParentAndCleanup(true); }

// A node without a parent is left as it is.
void CCNode::removeFromParentAndCleanup(bool cleanup) {
    if (m_pParent)
        m_pParent->removeChild(this, cleanup);
}

void CCNode::removeChild(CCNode* child) { removeChild(child, true); }

void CCNode::removeChild(CCNode* child, bool cleanup) {
    if (!m_pChildren || !child)
        return;
    // A node that is not among the children is ignored.
    if (m_pChildren->containsObject(child))
        detachChild(child, cleanup);
}

void CCNode::removeChildByTag(int tag) { removeChildByTag(tag, true); }

void CCNode::removeChildByTag(int tag, bool cleanup) {
    CCNode* child = getChildByTag(tag);
    if (child)
        removeChild(child, cleanup);
}

void CCNode::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Each child leaves the running tree, is cleaned up if asked, and loses its parent pointer while
// still in the array. The array is emptied last, in one step.
void CCNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (!m_pChildren || m_pChildren->count() == 0)
        return;
    // A child may hold the last reference to this node (its user object can be what owns it): the node and
    // its children array stay alive until the array is emptied.
    CCRefPtr<CCNode> keepAlive(this);
    forEachChild([&](CCNode* child) {
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        // A null parent is always accepted, so this clears the pointer before the array lets go of
        // the child.
        child->setParent(nullptr);
    });
    m_pChildren->removeAllObjects();
}

// Exit calls run only for a running parent, and cleanup stops actions and schedules whether
// running or not.
void CCNode::detachChild(CCNode* child, bool doCleanup) {
    // Kept alive through its exit calls, which may run scripts that drop other references to it.
    CCRefPtr<CCNode> keepAlive(child);
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup)
        child->cleanup();
    // The exit calls may have moved it already; only a child still here is detached by this call.
    if (child->m_pParent == this && m_pChildren->containsObject(child)) {
        child->setParent(nullptr);
        m_pChildren->removeObject(child);
    }
}

// Does not check that the node is a child. The new arrival number puts it last among equal
// z-orders: for siblings at z 0 with arrivals 5, 6, 7, reordering the first to z 0 gives it 8 and
// it sorts last.
void CCNode::reorderChild(CCNode* child, int zOrder) {
    if (!child)
        return;
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->storeZOrder(zOrder);
}

// Stable insertion sort in place on the raw storage, by z-order and then arrival. It is cheap when
// few children moved since the last sort. For example, z [1, -1, 0] becomes [-1, 0, 1].
void CCNode::sortAllChildren() {
    if (!m_bReorderChildDirty)
        return;
    if (m_pChildren && m_pChildren->count() > 1) {
        CCObject** items = m_pChildren->array->items;
        unsigned int count = m_pChildren->count();
        for (unsigned int i = 1; i < count; ++i) {
            CCNode* moving = static_cast<CCNode*>(items[i]);
            unsigned int j = i;
            while (j > 0) {
                CCNode* before = static_cast<CCNode*>(items[j - 1]);
                // Strict comparisons: a node with equal z-order and arrival never passes another.
                bool after = before->m_nZOrder > moving->m_nZOrder ||
                             (before->m_nZOrder == moving->m_nZOrder &&
                              before->m_uOrderOfArrival > moving->m_uOrderOfArrival);
                if (!after)
                    break;
                items[j] = before;
                --j;
            }
            items[j] = moving;
        }
    }
    m_bReorderChildDirty = false;
}

// ---- Drawing

void CCNode::draw() {}

void CCNode::visit() {
    visitFrame(GridPlacement::kInParent, [this] {
        visitChildrenAroundDraw(true);
        m_uOrderOfArrival = 0;
    });
}

// Pushes a matrix that endVisitFrame pops. An active grid captures the drawing between its
// beforeDraw and afterDraw calls.
CCRefPtr<CCGridBase> CCNode::beginVisitFrame(GridPlacement placement) {
    kmGLPushMatrix();
    // Held for the visit: a child's draw may give this node another grid.
    CCRefPtr<CCGridBase> grid;
    if (m_pGrid && m_pGrid->isActive()) {
        grid = m_pGrid;
        grid->beforeDraw();
        if (placement == GridPlacement::kOnScreen)
            transformAncestors();
    }
    transform();
    // The grid that was active at the start is returned, so afterDraw goes to that same grid even
    // if m_pGrid changes during the visit.
    return grid;
}

void CCNode::endVisitFrame(CCRefPtr<CCGridBase> grid) {
    if (grid)
        grid->afterDraw(this);
    kmGLPopMatrix();
}

void CCNode::visitChildrenAroundDraw(bool skipOutsideFixedArea) {
    // Without children the node only draws, and no sort runs.
    if (!m_pChildren || m_pChildren->count() == 0) {
        draw();
        return;
    }
    // For z-orders [-2, -1, 0, 3], the order is: visit -2 and -1, draw this node, then visit 0 and
    // 3. The index carries over from the first loop to the second.
    sortAllChildren();
    // The array is re-read at every child: a draw may add or remove children. Each child is kept alive for
    // its own visit.
    unsigned int i = 0;
    for (; i < m_pChildren->count(); ++i) {
        CCNode* child = static_cast<CCNode*>(m_pChildren->array->items[i]);
        if (child->m_nZOrder >= 0)
            break;
        CCRefPtr<CCNode> visiting(child);
        child->visit();
        i = walkPositionAfter(child, i);
    }
    draw();
    // Children whose own box misses the fixed rectangle (only a negative content size can) are skipped.
    const CCRect fixedArea(0.0f, 0.0f, 740.0f, 1440.0f);
    for (; i < m_pChildren->count(); ++i) {
        CCNode* child = static_cast<CCNode*>(m_pChildren->array->items[i]);
        // Only the second loop skips: children with negative z-order are always visited.
        if (skipOutsideFixedArea) {
            const CCSize& size = child->m_obContentSize;
            if (!CCRect(0.0f, 0.0f, size.width, size.height).intersectsRect(fixedArea))
                continue;
        }
        CCRefPtr<CCNode> visiting(child);
        child->visit();
        i = walkPositionAfter(child, i);
    }
}

void CCNode::transform() {
    kmMat4 transform4x4;
    CCAffineTransform tmp = nodeToParentTransform();
    CGAffineToGL(&tmp, transform4x4.mat);
    // Element 14 is the z translation of the column-major 4x4 matrix, so vertexZ moves the node in
    // depth.
    transform4x4.mat[14] = m_fVertexZ;
    kmGLMultMatrix(&transform4x4);

    // Under an active grid the camera is applied to the mesh instead (the grid's afterDraw).
    if (m_pCamera && !(m_pGrid && m_pGrid->isActive())) {
        const CCPoint& anchor = m_obAnchorPointInPoints;
        // The camera pivots about the anchor; the translations are skipped when the anchor is the
        // origin.
        bool translate = anchor.x != 0.0f || anchor.y != 0.0f;
        if (translate)
            kmGLTranslatef(anchor.x, anchor.y, 0.0f);
        m_pCamera->locate();
        if (translate)
            kmGLTranslatef(-anchor.x, -anchor.y, 0.0f);
    }
}

// Applies the transforms from the root down to the parent, leaving this node's own transform to
// the caller.
void CCNode::transformAncestors() {
    if (m_pParent) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void CCNode::updateTransform() {
    forEachChild([](CCNode* child) { child->updateTransform(); });
}

CCAffineTransform CCNode::nodeToParentTransform() {
    if (m_bTransformDirty) {
        float x = m_obPosition.x;
        float y = m_obPosition.y;
        const float ax = m_obAnchorPointInPoints.x;
        const float ay = m_obAnchorPointInPoints.y;
        // Adding the anchor here cancels the anchor subtraction below when the scale is 1 and
        // there is no rotation, so the node's origin lands on the position.
        if (m_bIgnoreAnchorPointForPosition) {
            x += ax;
            y += ay;
        }

        float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
        if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
            // Angles are negated, so a positive rotation turns clockwise; 90 degrees gives cos 0
            // and sin -1.
            float rx = -m_fRotationX * kDegreesToRadians;
            float ry = -m_fRotationY * kDegreesToRadians;
            cx = cosf(rx);
            sx = sinf(rx);
            cy = cosf(ry);
            sy = sinf(ry);
        }

        bool needsSkewMatrix = m_fSkewX != 0.0f || m_fSkewY != 0.0f;
        bool hasAnchor = ax != 0.0f || ay != 0.0f;
        // Without skew, the anchor offset is folded into the translation. Example: position (100,
        // 50), anchor (10, 20) in points, scale 2 gives x = 80 and y = 10, and the anchor then
        // maps back onto the position. With skew, the offset is applied after the skew is
        // concatenated.
        if (!needsSkewMatrix && hasAnchor) {
            x += -cy * ax * m_fScaleX + sx * ay * m_fScaleY;
            y += -sy * ax * m_fScaleX - cx * ay * m_fScaleY;
        }

        m_sTransform =
            CCAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);

        if (needsSkewMatrix) {
            CCAffineTransform skew =
                CCAffineTransformMake(1.0f, tanf(m_fSkewY * kDegreesToRadians),
                                      tanf(m_fSkewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
            // The skew is concatenated first, so it acts in the node's own space before rotation
            // and scale.
            m_sTransform = CCAffineTransformConcat(skew, m_sTransform);
            if (hasAnchor)
                m_sTransform = CCAffineTransformTranslate(m_sTransform, -ax, -ay);
        }
        m_bTransformDirty = false;
    }
    return m_sTransform;
}

// The inverse is cached under its own dirty flag.
CCAffineTransform CCNode::parentToNodeTransform() {
    if (m_bInverseDirty) {
        m_sInverse = CCAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

// Walks to the root each call without caching, so the cost grows with the depth of the tree; each
// ancestor recomputes only if it is dirty.
CCAffineTransform CCNode::nodeToWorldTransform() {
    CCAffineTransform t = nodeToParentTransform();
    for (CCNode* p = m_pParent; p; p = p->getParent())
        t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    return t;
}

// Inverted afresh on every call.
CCAffineTransform CCNode::worldToNodeTransform() { return CCAffineTransformInvert(nodeToWorldTransform()); }

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint) {
    return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint) {
    return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint) {
    // Relative to the anchor point instead of the bottom-left corner.
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint) {
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

namespace {
// Part of what a touch knows: its location in GL coordinates (origin at the bottom left).
bool touchLocation(CCTouch* touch, CCPoint* location) {
    // A null touch logs a line and leaves the output untouched; both callers then return the zero
    // point.
    if (!touch) {
        CCLog("CCNode::convertTouchToNodeSpace: no touch given");
        return false;
    }
    *location = CCDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    return true;
}
}  // namespace

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch) {
    CCPoint location;
    return touchLocation(touch, &location) ? convertToNodeSpace(location) : CCPointZero;
}

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* touch) {
    CCPoint location;
    return touchLocation(touch, &location) ? convertToNodeSpaceAR(location) : CCPointZero;
}

// The axis-aligned box, in parent space, around the transformed content rectangle.
CCRect CCNode::boundingBox() {
    CCRect rect(0.0f, 0.0f, m_obContentSize.width, m_obContentSize.height);
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

// ---- Life cycle and script events

void CCNode::sendNodeEvent(int event) {
    // Nodes made without a script engine never send events.
    if (m_eScriptType == kScriptTypeNone)
        return;
    // The transition events reach only engines of the other kind; the Lua engine never gets them.
    if ((event == kCCNodeOnEnterTransitionDidFinish || event == kCCNodeOnExitTransitionDidStart) &&
        m_eScriptType != kScriptTypeOther)
        return;
    CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine)
        engine->executeNodeEvent(this, event);
}

void CCNode::registerScriptHandler(int handler) {
    // The engine's entry for the old handler is removed before the new id is stored.
    unregisterScriptHandler();
    m_nScriptHandler = handler;
}

void CCNode::unregisterScriptHandler() {
    if (m_nScriptHandler) {
        CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine)
            engine->removeScriptHandler(m_nScriptHandler);
        m_nScriptHandler = 0;
    }
}

// The node events below run script handlers (the node's own and its children's), which may drop the node's
// last reference; the node is held until its event is over.
void CCNode::onEnter() {
    // Children enter first; this node resumes its schedule and actions, becomes running, and only
    // then fires its own event. While the children enter, this node still reports not running.
    CCKeepAlive keepAlive(this);
    forEachChild([](CCNode* child) { child->onEnter(); });
    resumeSchedulerAndActions();
    m_bRunning = true;
    sendNodeEvent(kCCNodeOnEnter);
}

void CCNode::onEnterTransitionDidFinish() {
    CCKeepAlive keepAlive(this);
    forEachChild([](CCNode* child) { child->onEnterTransitionDidFinish(); });
    sendNodeEvent(kCCNodeOnEnterTransitionDidFinish);
}

void CCNode::onExitTransitionDidStart() {
    CCKeepAlive keepAlive(this);
    forEachChild([](CCNode* child) { child->onExitTransitionDidStart(); });
    sendNodeEvent(kCCNodeOnExitTransitionDidStart);
}

// The reverse of onEnter: this node pauses, stops running and fires its event before its children
// exit.
void CCNode::onExit() {
    CCKeepAlive keepAlive(this);
    pauseSchedulerAndActions();
    m_bRunning = false;
    sendNodeEvent(kCCNodeOnExit);
    forEachChild([](CCNode* child) { child->onExit(); });
}

// Stops actions and schedules, fires the cleanup event, then cleans the children.
void CCNode::cleanup() {
    // Its running actions or its schedule may hold its last reference.
    CCKeepAlive keepAlive(this);
    stopAllActions();
    unscheduleAllSelectors();
    sendNodeEvent(kCCNodeOnCleanup);
    forEachChild([](CCNode* child) { child->cleanup(); });
}

// ---- Actions

void CCNode::setActionManager(CCActionManager* actionManager) {
    // Actions are stopped on the old manager before the switch; they are not moved to the new one.
    if (actionManager == m_pActionManager)
        return;
    CCKeepAlive keepAlive(this);
    stopAllActions();
    m_pActionManager = actionManager;
}

CCActionManager* CCNode::getActionManager() { return m_pActionManager; }

// Without a manager the action is returned unstarted. On a node that is not running it starts
// paused until onEnter resumes it.
CCAction* CCNode::runAction(CCAction* action) {
    if (!m_pActionManager)
        return action;
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void CCNode::stopAllActions() {
    if (m_pActionManager)
        m_pActionManager->removeAllActionsFromTarget(this);
}

void CCNode::stopAction(CCAction* action) {
    if (m_pActionManager)
        m_pActionManager->removeAction(action);
}

void CCNode::stopActionByTag(int tag) {
    // A negative tag becomes a large unsigned value, converted the same way in the lookup below.
    if (m_pActionManager)
        m_pActionManager->removeActionByTag(static_cast<unsigned int>(tag), this);
}

CCAction* CCNode::getActionByTag(int tag) {
    return m_pActionManager ? m_pActionManager->getActionByTag(static_cast<unsigned int>(tag), this)
                            : nullptr;
}

unsigned int CCNode::numberOfRunningActions() {
    return m_pActionManager ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

// ---- Scheduling

void CCNode::setScheduler(CCScheduler* scheduler) {
    // Selectors scheduled on the old scheduler are removed, not carried over.
    if (scheduler == m_pScheduler)
        return;
    CCKeepAlive keepAlive(this);
    unscheduleAllSelectors();
    m_pScheduler = scheduler;
}

CCScheduler* CCNode::getScheduler() { return m_pScheduler; }

void CCNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

// The update starts paused on a node that is not running.
void CCNode::scheduleUpdateWithPriority(int priority) {
    if (m_pScheduler)
        m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

// The update scheduled here runs update, which calls the script handler.
void CCNode::scheduleUpdateWithPriorityLua(int handler, int priority) {
    // The update entry being replaced may hold the last reference.
    CCKeepAlive keepAlive(this);
    unscheduleUpdate();
    m_nUpdateScriptHandler = handler;
    if (m_pScheduler)
        m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void CCNode::unscheduleUpdate() {
    if (m_nUpdateScriptHandler) {
        CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine)
            engine->removeScriptHandler(m_nUpdateScriptHandler);
        m_nUpdateScriptHandler = 0;
    }
    // Last: the update entry may hold the last reference.
    if (m_pScheduler)
        m_pScheduler->unscheduleUpdateForTarget(this);
}

void CCNode::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, kCCRepeatForever, 0.0f); }

void CCNode::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kCCRepeatForever, 0.0f);
}

// A null selector or a missing scheduler does nothing. The selector starts paused on a node that
// is not running.
void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    if (!selector || !m_pScheduler)
        return;
    m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void CCNode::unschedule(SEL_SCHEDULE selector) {
    if (!selector || !m_pScheduler)
        return;
    m_pScheduler->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors() {
    if (m_pScheduler)
        m_pScheduler->unscheduleAllForTarget(this);
}

void CCNode::pauseSchedulerAndActions() {
    if (m_pScheduler)
        m_pScheduler->pauseTarget(this);
    if (m_pActionManager)
        m_pActionManager->pauseTarget(this);
}

void CCNode::resumeSchedulerAndActions() {
    if (m_pScheduler)
        m_pScheduler->resumeTarget(this);
    if (m_pActionManager)
        m_pActionManager->resumeTarget(this);
}

void CCNode::update(float dt) {
    // The script handler runs first, then the components, each frame that the update is scheduled.
    if (m_nUpdateScriptHandler) {
        CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine)
            engine->executeSchedule(m_nUpdateScriptHandler, dt, this);
    }
    if (m_pComponentContainer && !m_pComponentContainer->isEmpty())
        m_pComponentContainer->visit(dt);
}

// ---- Components

// The container is made with the first component: most nodes never have one, and a frame's update of every
// node would otherwise read a separate object for each.
bool CCNode::addComponent(CCComponent* component) {
    if (!m_pComponentContainer)
        m_pComponentContainer = std::make_unique<CCComponentContainer>(this);
    // Returns the container's answer for the component.
    return m_pComponentContainer->add(component);
}

bool CCNode::removeComponent(const char* name) {
    // False when no component was ever added.
    return m_pComponentContainer && m_pComponentContainer->remove(name);
}

void CCNode::removeAllComponents() {
    if (m_pComponentContainer)
        m_pComponentContainer->removeAll();
}

}  // namespace tessera
