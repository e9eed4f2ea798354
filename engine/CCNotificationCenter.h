#pragma once

#include <string>

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCArray;

// One registration with the notification centre: a name plus either a script handler or a target and
// selector. Neither the target nor the object is retained: once the target is gone the centre drops the
// observer, and once the object is gone the observer hears nothing.
class CCNotificationObserver : public CCObject {
public:
    // Copies the name; a null name is kept as the empty name.
    CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* object);
    ~CCNotificationObserver() override;

    virtual CCObject* getTarget() { return m_target.get(); }
    virtual SEL_CallFuncO getSelector() { return m_selector; }
    virtual const char* getName() { return m_name.c_str(); }
    // The object this observer listens to; null listens to any.
    virtual CCObject* getObject() { return m_object.get(); }
    // Script handler id; 0 when the observer calls its target instead.
    virtual int getHandler() { return m_nHandler; }
    virtual void setHandler(int handler) { m_nHandler = handler; }

    // Registered with a target, or an object, that has been destroyed since.
    bool isTargetGone() const { return m_bHadTarget && !m_target.get(); }
    bool isObjectGone() const { return m_bHadObject && !m_object.get(); }

private:
    CCWeakPtr<CCObject> m_target;
    SEL_CallFuncO m_selector;
    std::string m_name;
    CCWeakPtr<CCObject> m_object;
    int m_nHandler = 0;
    bool m_bHadTarget;
    bool m_bHadObject;
};

// Named events and their observers. Process-wide: created on first use, released by the director's shutdown.
// Main thread only.
class CCNotificationCenter : public CCObject {
public:
    CCNotificationCenter();
    ~CCNotificationCenter() override;

    static CCNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    // Adds an observer that calls target->*selector with the posted object (or its own); an existing
    // (target, name) pair stays as it was.
    void addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* object);
    // Adds an observer for (target, name) with the script handler; an existing pair keeps its first handler.
    void registerScriptObserver(CCObject* target, int handler, const char* name);
    void unregisterScriptObserver(CCObject* target, const char* name);
    // Removes every observer of the target; returns how many there were.
    int removeAllObservers(CCObject* target);

    // Calls every observer of the name whose object matches (either side null matches anything). Observers
    // added during the post are first called by the next post; observers removed during it are not called.
    void postNotification(const char* name, CCObject* object);
    void postNotification(const char* name);

    // The handler a script engine should run for a notification of this name: while an observer of the name
    // is being called, that observer's own handler; otherwise the first registered observer's. -1 for a null
    // or empty name or when no observer has the name.
    int getObserverHandlerByName(const char* name);
    int getScriptHandler() const { return m_scriptHandler; }

protected:
    // The observer of the target under the name, among those whose target lives; null when there is none.
    CCNotificationObserver* findObserver(CCObject* target, const char* name) const;
    bool observerExisted(CCObject* target, const char* name) const;

    // CCNotificationObservers in registration order.
    CCRefPtr<CCArray> m_observers;

private:
    void removeObserversOfGoneTargets();

    int m_scriptHandler = 0;
    // The observer whose handler runs right now (innermost post), or null.
    CCWeakPtr<CCNotificationObserver> m_current;
};

}  // namespace tessera
