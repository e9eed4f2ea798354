#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCNode;

enum { kCCActionTagInvalid = -1 };

// Root of every action: changes one node (its target) over time, stepped once a frame by the action manager.
// Neither target is retained: both read null once their node is destroyed (the action may outlive it, held
// by a script or another action). A started action keeps its original target after stop(); the action manager
// finds the action under that node.
// Actions come from the block arena: a composite and its parts, made one after the other, lie together.
class CCAction : public CCObject {
public:
    TESSERA_ARENA_ALLOCATED

    CCAction();

    // Copies are unstarted actions with the same tag; the caller owns the copy (one reference).
    CCObject* copyWithZone(CCZone* zone) override;

    // Applies the action at normalised time `time` (0 at the start, 1 at the end).
    virtual void update(float time) override;
    virtual bool isDone();
    virtual void startWithTarget(CCNode* target);
    virtual void stop();
    // dt: the frame time in seconds.
    virtual void step(float dt);

    CCNode* getTarget() const;
    void setTarget(CCNode* target);
    CCNode* getOriginalTarget() const;
    void setOriginalTarget(CCNode* originalTarget);
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }

    static CCAction* create();

protected:
    CCWeakPtr<CCNode> m_pOriginalTarget;
    CCWeakPtr<CCNode> m_pTarget;
    int m_nTag;
};

// An action with a duration (seconds) and, in the classes that have one, a reverse.
class CCFiniteTimeAction : public CCAction {
public:
    CCFiniteTimeAction() : m_fDuration(0.0f) {}

    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    // A new autoreleased action that plays this one backwards, or null when the class has none.
    virtual CCFiniteTimeAction* reverse();

protected:
    float m_fDuration;
};

}  // namespace tessera
