#pragma once

#include <climits>
#include <memory>

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCArray;
class CCTimer;
struct _listEntry;
struct _hashUpdateEntry;
struct _hashSelectorEntry;

// Priority of the director's action manager: it steps before every other update entry.
const int kCCPrioritySystem = INT_MIN;
const int kCCPriorityNonSystemMin = kCCPrioritySystem + 1;

// Timers and per-frame updates, stepped once a frame by the director. Main thread only.
//
// A target is retained from its first timer or update entry until its last one is removed. Entries may be
// added and removed from inside any callback the scheduler makes; removals made during update() are
// deferred (update entries, script entries) or guarded by an extra reference (the timer being stepped).
class CCScheduler : public CCObject {
public:
    CCScheduler();
    ~CCScheduler() override;

    // Multiplies every delta time; 1.0 at construction.
    float getTimeScale() const { return m_fTimeScale; }
    void setTimeScale(float timeScale) { m_fTimeScale = timeScale; }

    // The frame step, dt in seconds: update entries by ascending priority, then timers target by
    // target, then script entries.
    void update(float dt) override;

    // Adds a timer, or only changes the interval of the target's timer for that selector.
    // `repeat` is the number of extra firings after the first (kCCRepeatForever: no end);
    // `paused` applies only when the target has no timers yet.
    void scheduleSelector(SEL_SCHEDULE selector, CCObject* target, float interval, unsigned int repeat,
                          float delay, bool paused);
    // Calls target->update(dt) every frame. A second call for the same target keeps the first entry
    // (reviving it when it was being removed).
    void scheduleUpdateForTarget(CCObject* target, int priority, bool paused);
    // Returns the entry id that unscheduleScriptEntry() takes.
    int scheduleScriptFunc(int handler, float interval, bool paused);

    void unscheduleSelector(SEL_SCHEDULE selector, CCObject* target);
    void unscheduleUpdateForTarget(const CCObject* target);
    void unscheduleAllForTarget(CCObject* target);
    // Every timer and script entry, and the update entries with priority >= minPriority.
    void unscheduleAllWithMinPriority(int minPriority);
    void unscheduleAll();
    void unscheduleScriptEntry(int scheduleScriptEntryID);

    void pauseTarget(CCObject* target);
    void resumeTarget(CCObject* target);

private:
    void removeHashElement(_hashSelectorEntry* element);
    void removeUpdateFromHash(_listEntry* entry);
    void priorityIn(_listEntry** list, CCObject* target, int priority, bool paused);
    void appendIn(_listEntry** list, CCObject* target, bool paused);
    void addUpdateToHash(_listEntry** list, std::unique_ptr<_listEntry> entry);

    float m_fTimeScale;
    _listEntry* m_pUpdatesNegList;
    _listEntry* m_pUpdates0List;
    _listEntry* m_pUpdatesPosList;
    _hashUpdateEntry* m_pHashForUpdates;
    _hashSelectorEntry* m_pHashForTimers;
    _hashSelectorEntry* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateHashLocked;
    CCRefPtr<CCArray> m_pScriptHandlerEntries;
};

}  // namespace tessera
