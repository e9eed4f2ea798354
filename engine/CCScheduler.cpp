/*
 * Keeps two uthash tables keyed by target address. One holds update records, whose entries are
 * also linked into a negative, zero or positive priority list; the other holds timer records, each
 * with an array of CCTimer. update() walks the three lists in that order, then each timer record,
 * then the script entries, and at the end frees the update entries marked during the walk. While
 * it runs, update removals only mark, and the timer record being stepped is flagged as salvaged
 * rather than freed. Each record holds its target until it is freed.
 */
#include "engine/CCScheduler.h"

#include <uthash.h>
#include <utlist.h>

#include <memory>
#include <utility>

#include "engine/base/CCArray.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCTimer.h"

namespace tessera {

// One per-frame update entry, linked into the negative, zero or positive list.
struct _listEntry {
    _listEntry* prev = nullptr;
    _listEntry* next = nullptr;
    // Held by the entry's hash record.
    CCObject* target = nullptr;
    // Sort key of the negative and positive lists; entries of the zero list keep 0, since appendIn
    // never sets it.
    int priority = 0;
    bool paused = false;
    // Set during update(); the entry is freed at the end of that step unless
    // scheduleUpdateForTarget clears it first.
    bool markedForDeletion = false;
};

// The hash records own their list entry and hold the target; `key` is the target's address, the hash key.
struct _hashUpdateEntry {
    _listEntry** list = nullptr;
    std::unique_ptr<_listEntry> entry;
    const CCObject* key = nullptr;
    CCRefPtr<CCObject> target;
    UT_hash_handle hh{};
};

// A target's timer record; the stepping fields below let callbacks remove timers, or the whole
// record, while update() is walking them.
struct _hashSelectorEntry {
    // Created by the first scheduleSelector call and freed only with the record, so every record
    // in the table has one.
    ccArray* timers = nullptr;
    const CCObject* key = nullptr;
    CCRefPtr<CCObject> target;
    unsigned int timerIndex = 0;
    // The timer being stepped; it is held by `salvagedTimer` once unscheduled during its own step.
    CCTimer* currentTimer = nullptr;
    CCRefPtr<CCTimer> salvagedTimer;
    // Taken from the first scheduleSelector call or set by pauseTarget; a paused record's timers
    // are not stepped, so their elapsed time stands still.
    bool paused = false;
    UT_hash_handle hh{};
};

CCScheduler::CCScheduler()
    : m_fTimeScale(1.0f), m_pUpdatesNegList(nullptr), m_pUpdates0List(nullptr), m_pUpdatesPosList(nullptr),
      m_pHashForUpdates(nullptr), m_pHashForTimers(nullptr), m_pCurrentTarget(nullptr),
      m_bCurrentTargetSalvaged(false), m_bUpdateHashLocked(false) {}

CCScheduler::~CCScheduler() { unscheduleAll(); }

void CCScheduler::removeHashElement(_hashSelectorEntry* element) {
    ccArrayFree(element->timers);
    // Unlinked before anything is freed, so no later lookup, including one from the target's
    // destructor, finds the record.
    HASH_DEL(m_pHashForTimers, element);
    std::unique_ptr<_hashSelectorEntry> owned(element);
    // Released last: the target's destructor may call back into the scheduler.
    CCRefPtr<CCObject> target = std::move(owned->target);
    owned.reset();
}

// Example: scheduling selector S twice, with intervals 1 and then 0.5, leaves one timer with
// interval 0.5; the second call's repeat and delay are ignored.
void CCScheduler::scheduleSelector(SEL_SCHEDULE selector, CCObject* target, float interval,
                                   unsigned int repeat, float delay, bool paused) {
    if (!selector || !target)
        return;

    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (!element) {
        element = new _hashSelectorEntry();
        element->key = target;
        element->target = target;
        element->paused = paused;
        HASH_ADD_PTR(m_pHashForTimers, key, element);
    }

    if (!element->timers) {
        element->timers = ccArrayNew(10);
    } else {
        for (unsigned int i = 0; i < element->timers->count; ++i) {
            CCTimer* timer = static_cast<CCTimer*>(element->timers->items[i]);
            if (timer->getSelector() == selector) {
                timer->setInterval(interval);
                return;
            }
        }
        ccArrayEnsureExtraCapacity(element->timers, 1);
    }

    CCRefPtr<CCTimer> timer;
    timer.adopt(new CCTimer());
    timer->initWithTarget(target, selector, interval, repeat, delay);
    // A timer that ends its repeats then removes itself from this scheduler rather than from the
    // director's.
    timer->setScheduler(this);
    ccArrayAppendObject(element->timers, timer);
}

// Removes only the first timer with this selector, then the record once it has no timers left.
void CCScheduler::unscheduleSelector(SEL_SCHEDULE selector, CCObject* target) {
    if (!selector || !target)
        return;

    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (!element || !element->timers)
        return;

    for (unsigned int i = 0; i < element->timers->count; ++i) {
        CCTimer* timer = static_cast<CCTimer*>(element->timers->items[i]);
        if (timer->getSelector() != selector)
            continue;

        // The timer being stepped stays alive until its update returns.
        if (timer == element->currentTimer && !element->salvagedTimer)
            element->salvagedTimer = timer;
        // The true flag releases the array's reference. Example: stepping index 2 and removing
        // index 1 sets timerIndex to 1, and the loop's increment moves it to 2, the timer that was
        // at 3; removing index 0 while at 0 wraps the unsigned index to its maximum, and the
        // increment wraps it back to 0.
        ccArrayRemoveObjectAtIndex(element->timers, i, true);
        // Keep the stepping loop on the timer that moved into the freed place.
        if (element->timerIndex >= i)
            element->timerIndex--;

        // A record being stepped is only flagged; update() frees it after its turn, so the loop
        // never continues on freed memory.
        if (element->timers->count == 0) {
            if (m_pCurrentTarget == element)
                m_bCurrentTargetSalvaged = true;
            else
                removeHashElement(element);
        }
        return;
    }
}

// Inserts before the first entry with a strictly higher priority, so equal priorities keep their
// scheduling order. Example: in 1, 3, 3 a new 3 goes last and a new 2 goes before the first 3.
void CCScheduler::priorityIn(_listEntry** list, CCObject* target, int priority, bool paused) {
    auto entry = std::make_unique<_listEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;

    _listEntry* before = nullptr;
    for (_listEntry* e = *list; e; e = e->next) {
        if (priority < e->priority) {
            before = e;
            break;
        }
    }
    if (before)
        DL_PREPEND_ELEM(*list, before, entry.get());
    else
        DL_APPEND(*list, entry.get());
    addUpdateToHash(list, std::move(entry));
}

void CCScheduler::appendIn(_listEntry** list, CCObject* target, bool paused) {
    auto entry = std::make_unique<_listEntry>();
    entry->target = target;
    entry->paused = paused;
    DL_APPEND(*list, entry.get());
    addUpdateToHash(list, std::move(entry));
}

void CCScheduler::addUpdateToHash(_listEntry** list, std::unique_ptr<_listEntry> entry) {
    auto* hashElement = new _hashUpdateEntry();
    hashElement->key = entry->target;
    hashElement->target = entry->target;
    hashElement->list = list;
    hashElement->entry = std::move(entry);
    HASH_ADD_PTR(m_pHashForUpdates, key, hashElement);
}

void CCScheduler::scheduleUpdateForTarget(CCObject* target, int priority, bool paused) {
    if (!target)
        return;

    _hashUpdateEntry* hashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, hashElement);
    if (hashElement) {
        // Revives an entry removed earlier in this frame, with its old priority and paused flag.
        hashElement->entry->markedForDeletion = false;
        return;
    }

    // The zero list takes entries in call order without a scan; priorityIn keeps the other two
    // sorted.
    if (priority == 0)
        appendIn(&m_pUpdates0List, target, paused);
    else if (priority < 0)
        priorityIn(&m_pUpdatesNegList, target, priority, paused);
    else
        priorityIn(&m_pUpdatesPosList, target, priority, paused);
}

// Finds the record by the entry's target and unlinks the entry from the saved list head; freeing
// the record also frees the entry, so the caller's pointer dangles afterwards.
void CCScheduler::removeUpdateFromHash(_listEntry* entry) {
    _hashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &entry->target, element);
    if (!element)
        return;

    DL_DELETE(*element->list, element->entry.get());
    HASH_DEL(m_pHashForUpdates, element);
    std::unique_ptr<_hashUpdateEntry> owned(element);
    // Released last, as for timers.
    CCRefPtr<CCObject> target = std::move(owned->target);
    owned.reset();
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* target) {
    if (!target)
        return;

    _hashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, element);
    if (!element)
        return;

    // During update() the lists are being walked, so the entry is only marked and freed at the end
    // of that step.
    if (m_bUpdateHashLocked)
        element->entry->markedForDeletion = true;
    else
        removeUpdateFromHash(element->entry.get());
}

void CCScheduler::unscheduleAllForTarget(CCObject* target) {
    if (!target)
        return;

    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element) {
        // Only a timer still in the array is salvaged, and only when none is salvaged yet, as in
        // unscheduleSelector.
        if (element->timers && ccArrayContainsObject(element->timers, element->currentTimer) &&
            !element->salvagedTimer)
            element->salvagedTimer = element->currentTimer;
        if (element->timers)
            ccArrayRemoveAllObjects(element->timers);

        // An emptied record that is being stepped stays for update() to free after its turn.
        if (m_pCurrentTarget == element)
            m_bCurrentTargetSalvaged = true;
        else
            removeHashElement(element);
    }

    unscheduleUpdateForTarget(target);
}

void CCScheduler::unscheduleAllWithMinPriority(int minPriority) {
    _hashSelectorEntry* next = nullptr;
    for (_hashSelectorEntry* element = m_pHashForTimers; element; element = next) {
        // The successor is read first, since unscheduleAllForTarget may free this record.
        next = static_cast<_hashSelectorEntry*>(element->hh.next);
        unscheduleAllForTarget(element->target);
    }

    _listEntry* entry = nullptr;
    _listEntry* tmp = nullptr;
    // Timers go whatever minPriority is; only update entries are filtered. Example: minPriority 0
    // keeps every negative entry and removes the zero and positive ones; minPriority 5 also keeps
    // positive priorities below 5.
    if (minPriority < 0) {
        DL_FOREACH_SAFE(m_pUpdatesNegList, entry, tmp) {
            if (entry->priority >= minPriority)
                unscheduleUpdateForTarget(entry->target);
        }
    }
    if (minPriority <= 0) {
        DL_FOREACH_SAFE(m_pUpdates0List, entry, tmp) { unscheduleUpdateForTarget(entry->target); }
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, entry, tmp) {
        if (entry->priority >= minPriority)
            unscheduleUpdateForTarget(entry->target);
    }

    if (m_pScriptHandlerEntries) {
        if (m_bUpdateHashLocked) {
            // The frame step may be walking these entries (a script handler asked for this): mark them and
            // let the walk drop them, instead of freeing the entry whose timer is running.
            for (unsigned int i = 0; i < m_pScriptHandlerEntries->count(); ++i)
                static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i))
                    ->markedForDeletion();
        } else {
            m_pScriptHandlerEntries->removeAllObjects();
        }
    }
}

// kCCPrioritySystem is the lowest int, so the filter keeps no update entry.
void CCScheduler::unscheduleAll() { unscheduleAllWithMinPriority(kCCPrioritySystem); }

// Created on first use; ids come from a counter shared by every script entry kind, so they do not
// collide.
int CCScheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
    CCSchedulerScriptHandlerEntry* entry = CCSchedulerScriptHandlerEntry::create(handler, interval, paused);
    if (!m_pScriptHandlerEntries)
        m_pScriptHandlerEntries = CCArray::createWithCapacity(20);
    m_pScriptHandlerEntries->addObject(entry);
    return entry->getEntryId();
}

// Only marks the entry; update() removes it from the array on a later walk. An unknown id does
// nothing.
void CCScheduler::unscheduleScriptEntry(int scheduleScriptEntryID) {
    if (!m_pScriptHandlerEntries)
        return;
    for (int i = static_cast<int>(m_pScriptHandlerEntries->count()) - 1; i >= 0; --i) {
        auto* entry = static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
        if (entry->getEntryId() == scheduleScriptEntryID) {
            entry->markedForDeletion();
            return;
        }
    }
}

// Pauses the target's timer record and update entry but not script entries; a target with neither
// is ignored, so a later schedule call uses its own paused argument.
void CCScheduler::pauseTarget(CCObject* target) {
    if (!target)
        return;
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element)
        element->paused = true;

    _hashUpdateEntry* update = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, update);
    if (update)
        update->entry->paused = true;
}

void CCScheduler::resumeTarget(CCObject* target) {
    if (!target)
        return;
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element)
        element->paused = false;

    _hashUpdateEntry* update = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, update);
    if (update)
        update->entry->paused = false;
}

void CCScheduler::update(float dt) {
    m_bUpdateHashLocked = true;

    // Example: time scale 0.5 and dt 0.016 step every update entry, timer and script timer with
    // 0.008.
    if (m_fTimeScale != 1.0f)
        dt *= m_fTimeScale;

    // Update entries: removals while locked only mark, so every entry and its successor outlive the walk.
    _listEntry* entry = nullptr;
    _listEntry* tmp = nullptr;
    DL_FOREACH_SAFE(m_pUpdatesNegList, entry, tmp) {
        if (!entry->paused && !entry->markedForDeletion)
            entry->target->update(dt);
    }
    DL_FOREACH_SAFE(m_pUpdates0List, entry, tmp) {
        if (!entry->paused && !entry->markedForDeletion)
            entry->target->update(dt);
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, entry, tmp) {
        if (!entry->paused && !entry->markedForDeletion)
            entry->target->update(dt);
    }

    // Timers: the current record is never freed during its turn (salvaged instead), and its successor is
    // read only after the turn, so records removed by the callbacks are already unlinked.
    for (_hashSelectorEntry* element = m_pHashForTimers; element;) {
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;

        if (!element->paused) {
            // The count is read on each pass, so timers that a callback adds or removes are seen
            // in this walk.
            for (element->timerIndex = 0; element->timerIndex < element->timers->count;
                 ++element->timerIndex) {
                element->currentTimer = static_cast<CCTimer*>(element->timers->items[element->timerIndex]);
                element->currentTimer->update(dt);
                element->currentTimer = nullptr;
                // Dropping the salvaged reference may destroy the timer, now that its update has
                // returned.
                if (element->salvagedTimer)
                    element->salvagedTimer = nullptr;
            }
        }

        _hashSelectorEntry* next = static_cast<_hashSelectorEntry*>(element->hh.next);
        // A record emptied during its turn is freed now; one that got timers again stays.
        if (m_bCurrentTargetSalvaged && element->timers->count == 0)
            removeHashElement(element);
        element = next;
    }
    m_pCurrentTarget = nullptr;

    // Script entries, last first; removals requested meanwhile only mark.
    if (m_pScriptHandlerEntries) {
        // Last to first, so removing entry i leaves the indices still to visit unchanged.
        for (int i = static_cast<int>(m_pScriptHandlerEntries->count()) - 1; i >= 0; --i) {
            if (i >= static_cast<int>(m_pScriptHandlerEntries->count()))
                continue;
            auto* scriptEntry =
                static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
            if (scriptEntry->isMarkedForDeletion()) {
                // A marked entry is dropped without firing: in this walk if it is visited after
                // being marked, otherwise at the next step.
                m_pScriptHandlerEntries->removeObjectAtIndex(i);
            } else if (!scriptEntry->isPaused()) {
                // Keeps the entry and its timer alive through the whole handler call.
                CCRefPtr<CCSchedulerScriptHandlerEntry> keepAlive(scriptEntry);
                scriptEntry->getTimer()->update(dt);
            }
        }
    }

    // Frees the update entries marked during this step; a mark cleared by a new
    // scheduleUpdateForTarget keeps its entry.
    DL_FOREACH_SAFE(m_pUpdatesNegList, entry, tmp) {
        if (entry->markedForDeletion)
            removeUpdateFromHash(entry);
    }
    DL_FOREACH_SAFE(m_pUpdates0List, entry, tmp) {
        if (entry->markedForDeletion)
            removeUpdateFromHash(entry);
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, entry, tmp) {
        if (entry->markedForDeletion)
            removeUpdateFromHash(entry);
    }

    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

// ---- Script entries: a timer that calls a script handler, owned by the scheduler's script entries.

CCSchedulerScriptHandlerEntry::CCSchedulerScriptHandlerEntry(int handler) : CCScriptHandlerEntry(handler) {}

CCSchedulerScriptHandlerEntry* CCSchedulerScriptHandlerEntry::create(int handler, float interval,
                                                                     bool paused) {
    CCSchedulerScriptHandlerEntry* entry = new CCSchedulerScriptHandlerEntry(handler);
    entry->init(interval, paused);
    entry->autorelease();
    return entry;
}

bool CCSchedulerScriptHandlerEntry::init(float interval, bool paused) {
    // The timer uses the entry's handler id; the entry, not the timer, removes the handler when it
    // is destroyed.
    m_pTimer.adopt(new CCTimer());
    m_pTimer->initWithScriptHandler(m_nHandler, interval);
    m_bPaused = paused;
    return true;
}

CCSchedulerScriptHandlerEntry::~CCSchedulerScriptHandlerEntry() = default;

}  // namespace tessera
