#include "engine/actions/CCActionManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/base/CCLog.h"
#include "engine/CCNode.h"
#include "engine/base/CCSet.h"
#include "engine/actions/CCAction.h"

namespace tessera {

namespace {

// Most targets run one or two actions at a time: those live in the record itself, so a frame's step reads
// no separate list.
constexpr unsigned int kInlineActions = 2;

// The target and the first action of the record this many places ahead are fetched from memory while the
// current one steps: after a frame's drawing has pushed them out of the caches, waiting for each in turn cost
// more than the steps themselves.
constexpr unsigned int kFetchAhead = 6;

// Address arithmetic rather than pointer arithmetic: the lines fetched may lie outside the object.
inline void fetchLine(const void* object, long offset) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(object) + offset));
}

void fetchAhead(const CCObject* target, const CCAction* action) {
    // The node's transform and flags and, for a sprite, its batch flags: the first six lines.
    for (long line = 0; line < 6; ++line)
        fetchLine(target, line * 64);
    if (!action)
        return;
    // A composite's parts are made before it, its creator's arguments, and actions come from the block
    // arena: the parts lie just below it whatever else was made between them. Fetching needs no valid
    // address.
    for (long line = -8; line < 2; ++line)
        fetchLine(action, line * 64);
}

// Marks the manager busy for the length of a public operation: slots are reclaimed only when no operation
// (an outer one whose callbacks reached this one) holds a record index.
class BusyScope {
public:
    explicit BusyScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~BusyScope() { --m_depth; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& m_depth;
};

}  // namespace

// Records move when the list grows or closes its gaps; they hold their target and actions.
struct CCActionManager::Record {
    // Null in an emptied slot.
    CCRefPtr<CCObject> target;
    // The actions once there are more than the inline ones; null before.
    std::unique_ptr<CCRefPtr<CCAction>[]> spilled;
    unsigned int count = 0;
    unsigned int capacity = kInlineActions;
    unsigned int actionIndex = 0;
    bool paused = false;
    // The action being stepped; while it is removed during its own step, the manager's salvaged action
    // holds it.
    CCAction* currentAction = nullptr;
    CCRefPtr<CCAction> inlineActions[kInlineActions];

    CCRefPtr<CCAction>* actions() { return spilled ? spilled.get() : inlineActions; }

    unsigned int indexOf(const CCAction* action) {
        CCRefPtr<CCAction>* items = actions();
        for (unsigned int i = 0; i < count; ++i)
            if (items[i].get() == action)
                return i;
        return kNoRecord;
    }

    void append(CCAction* action) {
        if (count == capacity) {
            const unsigned int grown = capacity * 2;
            std::unique_ptr<CCRefPtr<CCAction>[]> items(new CCRefPtr<CCAction>[grown]);
            std::move(actions(), actions() + count, items.get());
            spilled = std::move(items);
            capacity = grown;
        }
        actions()[count++] = action;
    }

    // The last action, out of the list; its reference goes to the caller.
    CCRefPtr<CCAction> popLast() { return std::move(actions()[--count]); }
};

CCActionManager::CCActionManager()
    : m_uEmptySlots(0), m_uCurrentRecord(kNoRecord), m_bCurrentTargetSalvaged(false), m_nBusyDepth(0) {}

CCActionManager::~CCActionManager() { removeAllActions(); }

unsigned int CCActionManager::findRecord(const CCObject* target) const {
    auto it = m_recordOf.find(target);
    return it == m_recordOf.end() ? kNoRecord : it->second;
}

void CCActionManager::deleteRecord(unsigned int record) {
    m_recordOf.erase(m_records[record].target.get());
    // Any actions still listed are released last first, each out of the list before its release.
    while (m_records[record].count > 0)
        m_records[record].popLast();
    // Last: the target's destructor may call back into the manager.
    CCRefPtr<CCObject> target = std::move(m_records[record].target);
    m_records[record] = Record{};
    ++m_uEmptySlots;
}

void CCActionManager::compact() {
    if (m_nBusyDepth != 0 || m_uEmptySlots == 0)
        return;
    unsigned int kept = 0;
    for (unsigned int r = 0; r < m_records.size(); ++r) {
        if (!m_records[r].target)
            continue;
        if (kept != r) {
            m_records[kept] = std::move(m_records[r]);
            m_recordOf[m_records[kept].target] = kept;
        }
        ++kept;
    }
    m_records.resize(kept);
    m_uEmptySlots = 0;
}

void CCActionManager::salvageIfStepping(const Record& record, CCRefPtr<CCAction>& action) {
    if (action.get() == record.currentAction && m_pSalvagedAction != action.get())
        m_pSalvagedAction = std::move(action);
}

void CCActionManager::removeActionAtIndex(unsigned int index, unsigned int record) {
    Record& element = m_records[record];
    CCRefPtr<CCAction>* items = element.actions();
    CCRefPtr<CCAction> action = std::move(items[index]);
    std::move(items + index + 1, items + element.count, items + index);
    --element.count;
    salvageIfStepping(element, action);

    // Keeps update()'s loop on the action that moved into the freed place; from 0 it wraps and the loop's
    // increment brings it back.
    if (element.actionIndex >= index)
        element.actionIndex--;

    // Out of the list before its release: the action's destructor may call back into the manager.
    action = nullptr;

    // The callbacks may have refilled the record, or emptied and deleted it.
    const Record& after = m_records[record];
    if (!after.target || after.count != 0)
        return;
    if (m_uCurrentRecord == record)
        m_bCurrentTargetSalvaged = true;
    else
        deleteRecord(record);
}

void CCActionManager::pauseTarget(CCObject* target) {
    if (!target)
        return;
    unsigned int record = findRecord(target);
    if (record != kNoRecord)
        m_records[record].paused = true;
}

void CCActionManager::resumeTarget(CCObject* target) {
    if (!target)
        return;
    unsigned int record = findRecord(target);
    if (record != kNoRecord)
        m_records[record].paused = false;
}

CCSet* CCActionManager::pauseAllRunningActions() {
    CCSet* paused = new CCSet();
    paused->autorelease();
    for (Record& element : m_records) {
        if (element.target && !element.paused) {
            element.paused = true;
            paused->addObject(element.target);
        }
    }
    return paused;
}

void CCActionManager::resumeTargets(CCSet* targetsToResume) {
    if (!targetsToResume)
        return;
    for (CCSetIterator it = targetsToResume->begin(); it != targetsToResume->end(); ++it)
        resumeTarget(*it);
}

void CCActionManager::addAction(CCAction* action, CCNode* target, bool paused) {
    if (!action || !target) {
        CCLog("CCActionManager::addAction: refused an action without %s", action ? "a target" : "an action");
        return;
    }
    // Stepping one action object twice a frame, or under two targets, would corrupt both.
    CCObject* previous = static_cast<CCObject*>(action->getOriginalTarget());
    if (previous) {
        unsigned int held = findRecord(previous);
        if (held != kNoRecord && m_records[held].indexOf(action) != kNoRecord) {
            CCLog("CCActionManager::addAction: refused an action that is already running");
            return;
        }
    }

    CCObject* key = static_cast<CCObject*>(target);
    unsigned int record = findRecord(key);
    if (record == kNoRecord) {
        // Emptied slots are reclaimed by the next frame's step; a manager that is not stepped reclaims them
        // here once they outnumber the records in use.
        if (m_uEmptySlots > 16 && m_uEmptySlots * 2 > m_records.size())
            compact();
        Record fresh;
        fresh.target = key;
        fresh.paused = paused;
        record = static_cast<unsigned int>(m_records.size());
        m_records.push_back(std::move(fresh));
        m_recordOf[key] = record;
    }

    m_records[record].append(action);
    action->startWithTarget(target);
}

void CCActionManager::removeAllActions() {
    {
        BusyScope busy(m_nBusyDepth);
        // The size is re-read: records added by the callbacks are removed as well.
        for (unsigned int r = 0; r < m_records.size(); ++r)
            if (m_records[r].target)
                removeAllActionsFromTarget(m_records[r].target);
    }
    compact();
}

void CCActionManager::removeAllActionsFromTarget(CCObject* target) {
    if (!target)
        return;
    unsigned int record = findRecord(target);
    if (record == kNoRecord)
        return;
    BusyScope busy(m_nBusyDepth);

    // Last first, each out of the list before its release; the action being stepped lives until its step
    // returns.
    while (m_records[record].count > 0) {
        Record& held = m_records[record];
        CCRefPtr<CCAction> action = held.popLast();
        salvageIfStepping(held, action);
    }
    // A callback may have deleted the record already.
    if (!m_records[record].target)
        return;
    if (m_uCurrentRecord == record)
        m_bCurrentTargetSalvaged = true;
    else
        deleteRecord(record);
}

void CCActionManager::removeAction(CCAction* action) {
    if (!action)
        return;
    CCObject* target = static_cast<CCObject*>(action->getOriginalTarget());
    if (!target)
        return;
    unsigned int record = findRecord(target);
    if (record == kNoRecord)
        return;
    unsigned int index = m_records[record].indexOf(action);
    if (index == kNoRecord)
        return;
    BusyScope busy(m_nBusyDepth);
    removeActionAtIndex(index, record);
}

void CCActionManager::removeActionByTag(unsigned int tag, CCObject* target) {
    if (!target)
        return;
    unsigned int record = findRecord(target);
    if (record == kNoRecord)
        return;

    Record& element = m_records[record];
    for (unsigned int i = 0; i < element.count; ++i) {
        CCAction* action = element.actions()[i];
        if (static_cast<unsigned int>(action->getTag()) == tag &&
            static_cast<CCObject*>(action->getOriginalTarget()) == target) {
            BusyScope busy(m_nBusyDepth);
            removeActionAtIndex(i, record);
            return;
        }
    }
}

CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* target) {
    if (!target)
        return nullptr;
    unsigned int record = findRecord(target);
    if (record == kNoRecord)
        return nullptr;
    Record& element = m_records[record];
    for (unsigned int i = 0; i < element.count; ++i) {
        CCAction* action = element.actions()[i];
        if (static_cast<unsigned int>(action->getTag()) == tag)
            return action;
    }
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* target) {
    if (!target)
        return 0;
    unsigned int record = findRecord(target);
    return record == kNoRecord ? 0 : m_records[record].count;
}

void CCActionManager::update(float dt) {
    compact();
    BusyScope busy(m_nBusyDepth);
    // Records are addressed by index throughout: a callback that adds a target may move them all. The
    // current record is never deleted during its turn (salvaged instead); records deleted by the callbacks
    // leave empty slots, and records added by them are reached in this same walk.
    for (unsigned int r = 0; r < m_records.size(); ++r) {
        if (r + kFetchAhead < m_records.size()) {
            Record& ahead = m_records[r + kFetchAhead];
            if (ahead.target)
                fetchAhead(ahead.target.get(), ahead.count ? ahead.actions()[0].get() : nullptr);
        }
        if (!m_records[r].target)
            continue;
        m_uCurrentRecord = r;
        m_bCurrentTargetSalvaged = false;

        if (!m_records[r].paused) {
            // The count is re-read on every pass: actions added during the turn run in it.
            for (m_records[r].actionIndex = 0; m_records[r].actionIndex < m_records[r].count;
                 ++m_records[r].actionIndex) {
                Record& element = m_records[r];
                CCAction* action = element.actions()[element.actionIndex];
                element.currentAction = action;
                action->step(dt);

                if (m_pSalvagedAction) {
                    // Removed during its own step: drop the last reference; it is neither tested nor
                    // stopped.
                    m_records[r].currentAction = nullptr;
                    m_pSalvagedAction = nullptr;
                } else if (action->isDone()) {
                    action->stop();
                    m_records[r].currentAction = nullptr;
                    removeAction(action);
                }
                m_records[r].currentAction = nullptr;
            }
        }

        if (m_bCurrentTargetSalvaged && m_records[r].target && m_records[r].count == 0) {
            m_uCurrentRecord = kNoRecord;
            deleteRecord(r);
        }
    }
    m_uCurrentRecord = kNoRecord;
}

}  // namespace tessera
