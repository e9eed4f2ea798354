/*
 * Keeps a stack of autorelease pools, each a CCArray holding one entry per autorelease and
 * dropping them all on clear. CCPoolManager is a lazily made singleton: addObject pushes a first
 * pool when none exists, and pop clears the current pool and discards it unless it is the bottom
 * one. The destructor clears every pool before freeing the stack. An object's m_uAutoReleaseCount
 * counts its pool entries, so removeObject can take out that many.
 */
#include "engine/base/CCAutoreleasePool.h"

#include "engine/base/CCArray.h"

namespace tessera {

namespace {
CCPoolManager* s_pPoolManager = nullptr;
}

CCAutoreleasePool::CCAutoreleasePool() : m_pManagedObjectArray(new CCArray()) {
    m_pManagedObjectArray->init();
}

CCAutoreleasePool::~CCAutoreleasePool() { CC_SAFE_DELETE(m_pManagedObjectArray); }

void CCAutoreleasePool::addObject(CCObject* object) {
    m_pManagedObjectArray->addObject(object);
    ++object->m_uAutoReleaseCount;
    // The array's retain and this release leave the count as it was, now held by the pool.
    object->release();  // the array's retain stands in for the caller's reference
}

void CCAutoreleasePool::removeObject(CCObject* object) {
    // Removes one entry per counted autorelease, with releaseObj false so the object's count is
    // left unchanged.
    for (unsigned int i = 0; i < object->m_uAutoReleaseCount; ++i)
        m_pManagedObjectArray->removeObject(object, false);
}

void CCAutoreleasePool::clear() {
    ccArray* arr = m_pManagedObjectArray->array;
    if (arr->count == 0)
        return;
    // Counts go back to 0 before any release, so a destructor that runs now does not look for itself here.
    for (unsigned int i = arr->count; i-- > 0;) {
        CCObject* obj = arr->items[i];
        if (!obj)
            break;
        --obj->m_uAutoReleaseCount;
    }
    // removeAllObjects then releases every entry.
    m_pManagedObjectArray->removeAllObjects();
}

CCPoolManager* CCPoolManager::sharedPoolManager() {
    if (!s_pPoolManager)
        s_pPoolManager = new CCPoolManager();
    return s_pPoolManager;
}

void CCPoolManager::purgePoolManager() { CC_SAFE_DELETE(s_pPoolManager); }

CCPoolManager::CCPoolManager() : m_pReleasePoolStack(new CCArray()), m_pCurReleasePool(nullptr) {
    m_pReleasePoolStack->init();
}

CCPoolManager::~CCPoolManager() {
    finalize();
    m_pCurReleasePool = nullptr;
    if (m_pReleasePoolStack->count() > 0)
        m_pReleasePoolStack->removeObjectAtIndex(0);
    CC_SAFE_DELETE(m_pReleasePoolStack);
}

void CCPoolManager::finalize() {
    ccArray* arr = m_pReleasePoolStack->array;
    for (unsigned int i = 0; i < arr->count; ++i)
        static_cast<CCAutoreleasePool*>(arr->items[i])->clear();
}

void CCPoolManager::push() {
    CCAutoreleasePool* pool = new CCAutoreleasePool();
    m_pCurReleasePool = pool;
    m_pReleasePoolStack->addObject(pool);
    // The stack's retain keeps the pool alive.
    pool->release();  // the stack holds the only reference
}

void CCPoolManager::pop() {
    if (!m_pCurReleasePool)
        return;
    unsigned int count = m_pReleasePoolStack->count();
    m_pCurReleasePool->clear();
    // The bottom pool is only cleared; it stays on the stack and stays current.
    if (count > 1) {
        m_pReleasePoolStack->removeObjectAtIndex(count - 1);
        // After index count - 1 is removed, count - 2 is the new top.
        m_pCurReleasePool = static_cast<CCAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(count - 2));
    }
}

void CCPoolManager::removeObject(CCObject* object) {
    if (m_pCurReleasePool)
        m_pCurReleasePool->removeObject(object);
}

void CCPoolManager::addObject(CCObject* object) {
    if (!m_pCurReleasePool)
        push();
    m_pCurReleasePool->addObject(object);
}

unsigned int CCPoolManager::poolCount() const { return m_pReleasePoolStack->count(); }

}  // namespace tessera
