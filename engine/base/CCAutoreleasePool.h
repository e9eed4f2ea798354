#pragma once

#include "engine/base/CCObject.h"

namespace tessera {

class CCArray;

// Holds one entry per autorelease() call and releases each entry once when cleared.
class CCAutoreleasePool : public CCObject {
public:
    CCAutoreleasePool();
    ~CCAutoreleasePool() override;

    // Enters the object once more; the net retain count is unchanged.
    void addObject(CCObject* object);
    // Takes every entry of the object out without releasing it.
    void removeObject(CCObject* object);
    // Releases every entry, last first.
    void clear();

private:
    CCArray* m_pManagedObjectArray;
};

// The stack of pools. In practice one pool, pushed by the director and drained (pop) after every frame.
class CCPoolManager {
public:
    static CCPoolManager* sharedPoolManager();
    static void purgePoolManager();

    CCPoolManager();
    ~CCPoolManager();

    void finalize();
    void push();
    // Clears the current pool; with two or more pools also drops it and makes the one below current.
    void pop();
    void removeObject(CCObject* object);
    void addObject(CCObject* object);

    CCAutoreleasePool* getCurReleasePool() const { return m_pCurReleasePool; }
    unsigned int poolCount() const;

private:
    CCArray* m_pReleasePoolStack;
    CCAutoreleasePool* m_pCurReleasePool;
};

}  // namespace tessera
