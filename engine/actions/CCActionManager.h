#pragma once

#include <unordered_map>
#include <vector>

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCAction;
class CCNode;
class CCSet;

// Runs the actions of all nodes: one record per target that has actions, stepped once a frame from the
// scheduler (the director schedules it first of all update entries). Main thread only.
//
// Actions may call back into the manager from their step (add, remove, pause, even remove themselves):
// the action being stepped is kept alive by an extra reference until its step returns, and the record
// being stepped is deleted only at the end of its turn.
class CCActionManager : public CCObject {
public:
    CCActionManager();
    ~CCActionManager() override;

    // Files the action under the target (retaining both) and starts it. `paused` applies only when the
    // target has no record yet. A null action or target, or an action that is already running here, is
    // refused with a log line.
    void addAction(CCAction* action, CCNode* target, bool paused);

    // Removal on request releases actions without stopping them.
    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* target);
    // Looked up under the action's original target.
    void removeAction(CCAction* action);
    // The first action of the target with that tag whose original target is the target.
    void removeActionByTag(unsigned int tag, CCObject* target);

    CCAction* getActionByTag(unsigned int tag, CCObject* target);
    // Paused actions included.
    unsigned int numberOfRunningActionsInTarget(CCObject* target);

    void pauseTarget(CCObject* target);
    void resumeTarget(CCObject* target);
    // Pauses every target that is not paused; returns those targets (autoreleased set).
    CCSet* pauseAllRunningActions();
    void resumeTargets(CCSet* targetsToResume);

    // One frame; dt in seconds, already scaled by the scheduler.
    void update(float dt) override;

private:
    // One target's actions; defined with the manager's code.
    struct Record;
    static constexpr unsigned int kNoRecord = 0xFFFFFFFFu;

    unsigned int findRecord(const CCObject* target) const;
    void removeActionAtIndex(unsigned int index, unsigned int record);
    // Takes over an action just taken out of the record when it is the one being stepped: it lives until its
    // step returns.
    void salvageIfStepping(const Record& record, CCRefPtr<CCAction>& action);
    // Empties the slot and releases the target; the slot is reclaimed by compact().
    void deleteRecord(unsigned int record);
    // Closes the emptied slots, keeping the order; does nothing while an operation is under way.
    void compact();

    // The records in the order of their targets' first actions, side by side so that a frame's step walks
    // memory in order. Deleted records leave empty slots until the next compaction.
    std::vector<Record> m_records;
    std::unordered_map<const CCObject*, unsigned int> m_recordOf;
    unsigned int m_uEmptySlots;
    unsigned int m_uCurrentRecord;
    bool m_bCurrentTargetSalvaged;
    // The action being stepped, once removed during its own step: it lives until the step returns.
    CCRefPtr<CCAction> m_pSalvagedAction;
    // Public operations under way (callbacks nest them); slots are reclaimed only at depth 0.
    int m_nBusyDepth;
};

}  // namespace tessera
