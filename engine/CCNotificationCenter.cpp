#include "engine/CCNotificationCenter.h"

#include <cstring>

#include "engine/base/CCArray.h"
#include "engine/CCScriptSupport.h"

namespace tessera {

namespace {
CCNotificationCenter* s_sharedNotifCenter = nullptr;

bool sameName(const char* a, const char* b) { return std::strcmp(a, b ? b : "") == 0; }
}  // namespace

CCNotificationObserver::CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name,
                                               CCObject* object)
    : m_target(target), m_selector(selector), m_name(name ? name : ""), m_object(object),
      m_bHadTarget(target != nullptr), m_bHadObject(object != nullptr) {}

namespace {
// A script observer owns its handler: the function stays referenced in the script engine until released.
void releaseScriptHandler(int handler) {
    if (handler == 0)
        return;
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeScriptHandler(handler);
}
}  // namespace

CCNotificationObserver::~CCNotificationObserver() { releaseScriptHandler(m_nHandler); }

CCNotificationCenter::CCNotificationCenter() : m_observers(CCArray::createWithCapacity(3)) {}

CCNotificationCenter::~CCNotificationCenter() = default;

CCNotificationCenter* CCNotificationCenter::sharedNotificationCenter() {
    if (!s_sharedNotifCenter)
        s_sharedNotifCenter = new CCNotificationCenter();
    return s_sharedNotifCenter;
}

void CCNotificationCenter::purgeNotificationCenter() { CC_SAFE_RELEASE_NULL(s_sharedNotifCenter); }

CCNotificationObserver* CCNotificationCenter::findObserver(CCObject* target, const char* name) const {
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_observers, obj) {
        auto* observer = static_cast<CCNotificationObserver*>(obj);
        if (!observer->isTargetGone() && observer->getTarget() == target &&
            sameName(observer->getName(), name))
            return observer;
    }
    return nullptr;
}

bool CCNotificationCenter::observerExisted(CCObject* target, const char* name) const {
    return findObserver(target, name) != nullptr;
}

void CCNotificationCenter::removeObserversOfGoneTargets() {
    for (unsigned int i = m_observers->count(); i-- > 0;) {
        if (static_cast<CCNotificationObserver*>(m_observers->objectAtIndex(i))->isTargetGone())
            m_observers->removeObjectAtIndex(i);
    }
}

void CCNotificationCenter::addObserver(CCObject* target, SEL_CallFuncO selector, const char* name,
                                       CCObject* object) {
    if (observerExisted(target, name))
        return;
    auto* observer = new CCNotificationObserver(target, selector, name, object);
    observer->autorelease();
    m_observers->addObject(observer);
}

void CCNotificationCenter::registerScriptObserver(CCObject* target, int handler, const char* name) {
    if (observerExisted(target, name)) {
        releaseScriptHandler(handler);  // the pair keeps its first handler; this one would never run
        return;
    }
    auto* observer = new CCNotificationObserver(target, nullptr, name, nullptr);
    observer->setHandler(handler);
    observer->autorelease();
    m_observers->addObject(observer);
}

void CCNotificationCenter::unregisterScriptObserver(CCObject* target, const char* name) {
    if (CCNotificationObserver* observer = findObserver(target, name))
        m_observers->removeObject(observer);
}

int CCNotificationCenter::removeAllObservers(CCObject* target) {
    CCArray* toRemove = CCArray::create();
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_observers, obj) {
        auto* observer = static_cast<CCNotificationObserver*>(obj);
        if (!observer->isTargetGone() && observer->getTarget() == target)
            toRemove->addObject(obj);
    }
    m_observers->removeObjectsInArray(toRemove);
    return static_cast<int>(toRemove->count());
}

void CCNotificationCenter::postNotification(const char* name, CCObject* object) {
    if (!name)
        return;
    // Rule for changes made by observers during the post: walk a snapshot (retained, so a removed observer
    // stays alive until the walk ends), skip snapshot entries that are no longer registered, and leave
    // observers added meanwhile to the next post.
    // An observer may purge the shared centre: it lives until the walk is over.
    CCRefPtr<CCNotificationCenter> keepAlive(this);
    // Observers whose target is gone are dropped, before the walk and when a target goes during it.
    removeObserversOfGoneTargets();
    CCArray* snapshot = CCArray::createWithCapacity(m_observers->capacity());
    snapshot->addObjectsFromArray(m_observers);
    const CCWeakPtr<CCNotificationObserver> outer = m_current;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(snapshot, obj) {
        auto* observer = static_cast<CCNotificationObserver*>(obj);
        if (!sameName(observer->getName(), name))
            continue;
        if (!m_observers->containsObject(observer))
            continue;
        if (observer->isTargetGone()) {
            m_observers->removeObject(observer);
            continue;
        }
        if (observer->isObjectGone())
            continue;
        if (!(observer->getObject() == object || observer->getObject() == nullptr || object == nullptr))
            continue;
        if (observer->getHandler() != 0) {
            CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
            if (!engine)
                continue;
            // The engine asks getObserverHandlerByName for the handler; pointing it at this observer makes
            // every observer of the name run its own handler rather than the first one's.
            struct Restore {
                CCWeakPtr<CCNotificationObserver>& slot;
                const CCWeakPtr<CCNotificationObserver>& saved;
                ~Restore() { slot = saved; }
            } restore{m_current, outer};
            m_current = observer;
            engine->executeNotificationEvent(this, name);
        } else if (observer->getTarget() && observer->getSelector()) {
            (observer->getTarget()->*observer->getSelector())(object ? object : observer->getObject());
        }
    }
}

void CCNotificationCenter::postNotification(const char* name) { postNotification(name, nullptr); }

int CCNotificationCenter::getObserverHandlerByName(const char* name) {
    if (!name || !*name)
        return -1;
    if (m_current && sameName(m_current->getName(), name))
        return m_current->getHandler();
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_observers, obj) {
        auto* observer = static_cast<CCNotificationObserver*>(obj);
        if (!observer->isTargetGone() && sameName(observer->getName(), name))
            return observer->getHandler();
    }
    return -1;
}

}  // namespace tessera
