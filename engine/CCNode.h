#pragma once

#include <memory>
#include <vector>

#include "engine/base/CCAffineTransform.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"
#include "engine/CCScriptSupport.h"

namespace tessera {

class CCArray;
class CCCamera;
class CCGridBase;
class CCGLProgram;
class CCScheduler;
class CCActionManager;
class CCAction;
class CCComponent;
class CCComponentContainer;
class CCTouch;

enum { kCCNodeTagInvalid = -1 };
// Sent to the script engine when a node's own visibility changes; the Lua engine ignores it.
enum { kCCNodeOnVisibilityChanged = 5 };

// The scene-graph node. Owns its children (retained) and is drawn by visit() in z-order. Positions and
// sizes are in points, angles in degrees. Main thread only.
//
// Children may be added or removed from inside any event the node passes down (enter, exit, cleanup,
// visit): every walk over the children keeps the child it is calling alive and carries on after it.
// Nodes come from their block arena, so that those made one after the other lie together whatever is
// made between them.
class CCNode : public CCObject {
public:
    TESSERA_ALLOCATED_FROM(CCBlockArena::nodes)

    CCNode();
    ~CCNode() override;

    // Autoreleased; null when init() fails.
    static CCNode* create();
    virtual bool init();
    // "<CCNode | Tag = %d>", the characters of an autoreleased string.
    const char* description();

    virtual void setZOrder(int zOrder);
    // Stores the z-order without telling the parent.
    virtual void storeZOrder(int z);
    virtual int getZOrder();
    // The GL z of the node, applied when drawing.
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ();

    virtual void setScaleX(float scaleX);
    virtual float getScaleX();
    virtual void setScaleY(float scaleY);
    virtual float getScaleY();
    virtual void setScale(float scale);
    // The x scale.
    virtual float getScale();

    // In the parent's space. Every setter ends in setPosition(const CCPoint&), which calls onPositionChanged.
    virtual void setPosition(const CCPoint& position);
    virtual const CCPoint& getPosition();
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX();
    virtual void setPositionY(float y);
    virtual float getPositionY();
    // Told to the whole subtree with the moved node's new position.
    virtual void onPositionChanged(const CCPoint& position);

    virtual void setSkewX(float skewX);
    virtual float getSkewX();
    virtual void setSkewY(float skewY);
    virtual float getSkewY();

    // Normalised (0..1 across the content size).
    virtual void setAnchorPoint(const CCPoint& anchorPoint);
    virtual const CCPoint& getAnchorPoint();
    virtual const CCPoint& getAnchorPointInPoints();
    virtual void setContentSize(const CCSize& contentSize);
    virtual const CCSize& getContentSize();

    // isVisible also asks every ancestor; isSelfVisible is the node's own flag, which visit() tests.
    virtual void setVisible(bool visible);
    virtual bool isVisible();
    virtual bool isSelfVisible();

    // A positive rotation turns the node clockwise.
    virtual void setRotation(float rotation);
    virtual float getRotation();
    virtual void setRotationX(float rotationX);
    virtual float getRotationX();
    virtual void setRotationY(float rotationY);
    virtual float getRotationY();

    virtual void setOrderOfArrival(unsigned int orderOfArrival);
    virtual unsigned int getOrderOfArrival();
    virtual void setGLServerState(unsigned int glServerState);
    virtual unsigned int getGLServerState();
    // When set, the position places the node's origin rather than its anchor point.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition();

    // A null child, a child that already has a parent, the node itself, one of its ancestors or a node that
    // draws or keeps this one (drawsOrKeepsNode) is refused with a log line.
    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    virtual void addChild(CCNode* child, int zOrder, int tag);
    // True when `node` is this node or is reached from it through children and through whatever else a node
    // draws or keeps (appendKeptNodes). Adding or pointing a node at one that reaches it back would make
    // every frame's walk endless, or leave an object holding its own last reference.
    bool drawsOrKeepsNode(CCNode* node);
    // For the setters that keep a node (a title label, a control's sprite, a container, a layer): true, with
    // a log line naming the setter (and what was refused), when `part` is this node or draws or keeps it; the
    // setter then keeps its old value. False for null.
    bool refusesPart(CCNode* part, const char* setter,
                     const char* what = "the node itself or a node that draws or keeps it");
    // Nodes this node draws or keeps besides its children (a render texture's sprite, a transition's scenes,
    // a control's labels and sprites); duplicates of children are harmless.
    virtual void appendKeptNodes(std::vector<CCNode*>& kept) { (void)kept; }
    // Null before the first child.
    virtual CCArray* getChildren();
    unsigned int getChildrenCount() const;
    // The first child in array order with that tag.
    CCNode* getChildByTag(int tag);
    virtual void setParent(CCNode* parent);
    virtual CCNode* getParent();
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Removing a node that is not a child does nothing.
    virtual void removeChild(CCNode* child);
    virtual void removeChild(CCNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(CCNode* child, int zOrder);
    // Sorts by z-order, then order of arrival, when the order changed since the last sort.
    virtual void sortAllChildren();

    // Retained; set by grid effects.
    virtual CCGridBase* getGrid();
    virtual void setGrid(CCGridBase* grid);
    virtual int getTag();
    virtual void setTag(int tag);
    // Not owned.
    virtual void* getUserData();
    virtual void setUserData(void* userData);
    // Retained.
    virtual CCObject* getUserObject();
    virtual void setUserObject(CCObject* userObject);
    // Told to the whole subtree, then to the script engine.
    virtual void onVisibilityChanged(bool visible);
    // Retained; drawing nodes set it.
    virtual CCGLProgram* getShaderProgram();
    virtual void setShaderProgram(CCGLProgram* shaderProgram);
    // Made on first use; owned by the node.
    virtual CCCamera* getCamera();
    virtual bool isRunning();

    // Node events (enter, exit, cleanup) go to this script handler id through the script engine.
    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();
    int getScriptHandler() const { return m_nScriptHandler; }
    int getUpdateScriptHandler() const { return m_nUpdateScriptHandler; }
    ccScriptType getScriptType() const { return m_eScriptType; }

    // Children are entered before the node and left after it.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops every action and schedule of the node and its subtree.
    virtual void cleanup();

    // Draws the node itself; nothing in the base.
    virtual void draw();
    // Draws the subtree: children with negative z, this node, then the rest.
    virtual void visit();

    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCActionManager* getActionManager();
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCScheduler* getScheduler();

    virtual void updateTransform();
    virtual CCAffineTransform nodeToParentTransform();
    virtual CCAffineTransform parentToNodeTransform();
    virtual CCAffineTransform nodeToWorldTransform();
    virtual CCAffineTransform worldToNodeTransform();

    virtual bool addComponent(CCComponent* component);
    virtual bool removeComponent(const char* name);
    virtual void removeAllComponents();

    // The per-node parameter that drawing nodes send to their program's "u_param".
    virtual void setShaderParam(float x, float y, float z, float w);
    virtual const float* getShaderParam();

    // Steps the update script handler and the components.
    void update(float dt) override;

    // Multiplies this node's transform onto the current matrix; transformAncestors applies the ancestors'
    // first, root first.
    void transform();
    void transformAncestors();

    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
    CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);
    // The touch's location in GL coordinates, in this node's space; (0, 0) and a log line for a null touch.
    CCPoint convertTouchToNodeSpace(CCTouch* touch);
    CCPoint convertTouchToNodeSpaceAR(CCTouch* touch);
    // The untransformed content box in the parent's space.
    CCRect boundingBox();

    // Actions on this node through its action manager. runAction starts the action paused when the
    // node is not running, and returns it.
    CCAction* runAction(CCAction* action);
    void stopAllActions();
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    // Schedules on this node's scheduler; everything made here starts paused when the node is not running.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

protected:
    // Removes a child known to be in the array.
    void detachChild(CCNode* child, bool doCleanup);
    void insertChild(CCNode* child, int z);
    // The one place a node's children array is made, with room for capacity children: it is the engine's
    // own bookkeeping (subclasses cast what they find in it), which scripts may read but never change.
    void makeChildrenArray(unsigned int capacity);
    void sendNodeEvent(int event);
    void markTransformDirty() { m_bTransformDirty = m_bInverseDirty = true; }
    // Calls fn on every child in array order while fn may change the children (see the class comment).
    template <typename Fn>
    void forEachChild(Fn fn);
    // After a call on the child at index i, the index the walk continues from (before its increment).
    unsigned int walkPositionAfter(CCNode* child, unsigned int i) const;

    // Where a node with an active grid lands in the grid's texture (the grid starts from the identity): at
    // its place in its parent (the plain node and the nine-slice sprite), or at its place on the screen, the
    // ancestors' transforms applied first (batch nodes, scroll views and render textures, which usually sit
    // deep in a tree).
    enum class GridPlacement { kInParent, kOnScreen };
    // The frame of every visit: for a visible node, push the matrix, hold an active grid and start drawing
    // into it, apply the node's transform, run `drawing`, hand the grid the result, pop the matrix.
    template <typename Drawing>
    void visitFrame(GridPlacement placement, Drawing&& drawing);
    // The z-ordered walk: children below 0, draw(), the others. With skipOutsideFixedArea, the others whose
    // own box misses the fixed area are skipped (the plain node's walk).
    void visitChildrenAroundDraw(bool skipOutsideFixedArea);

private:
    // The two halves of visitFrame; the grid returned is held until endVisitFrame.
    CCRefPtr<CCGridBase> beginVisitFrame(GridPlacement placement);
    void endVisitFrame(CCRefPtr<CCGridBase> grid);

protected:
    float m_fRotationX;
    float m_fRotationY;
    float m_fScaleX;
    float m_fScaleY;
    float m_fVertexZ;
    CCPoint m_obPosition;
    float m_fSkewX;
    float m_fSkewY;
    CCPoint m_obAnchorPointInPoints;
    CCPoint m_obAnchorPoint;
    CCSize m_obContentSize;
    CCAffineTransform m_sTransform;
    CCAffineTransform m_sInverse;
    CCRefPtr<CCCamera> m_pCamera;
    CCRefPtr<CCGridBase> m_pGrid;
    int m_nZOrder;
    CCRefPtr<CCArray> m_pChildren;
    CCNode* m_pParent;
    int m_nTag;
    void* m_pUserData;
    CCRefPtr<CCObject> m_pUserObject;
    CCRefPtr<CCGLProgram> m_pShaderProgram;
    unsigned int m_eGLServerState;
    unsigned int m_uOrderOfArrival;
    CCRefPtr<CCScheduler> m_pScheduler;
    CCRefPtr<CCActionManager> m_pActionManager;
    bool m_bRunning;
    bool m_bTransformDirty;
    bool m_bInverseDirty;
    bool m_bVisible;
    bool m_bIgnoreAnchorPointForPosition;
    bool m_bReorderChildDirty;
    int m_nScriptHandler;
    int m_nUpdateScriptHandler;
    ccScriptType m_eScriptType;
    // Null until the first component is added.
    std::unique_ptr<CCComponentContainer> m_pComponentContainer;
    float m_fShaderParam[4];
};

template <typename Drawing>
void CCNode::visitFrame(GridPlacement placement, Drawing&& drawing) {
    if (!m_bVisible)
        return;
    CCRefPtr<CCGridBase> grid = beginVisitFrame(placement);
    drawing();
    endVisitFrame(std::move(grid));
}

template <typename Fn>
void CCNode::forEachChild(Fn fn) {
    if (!m_pChildren)
        return;
    // The count is re-read each time, so children added meanwhile are reached.
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        CCNode* child = static_cast<CCNode*>(m_pChildren->array->items[i]);
        CCRefPtr<CCNode> keepAlive(child);
        fn(child);
        i = walkPositionAfter(child, i);
    }
}

}  // namespace tessera
