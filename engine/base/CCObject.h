#pragma once

#include <cstdint>

#include "engine/base/CCBlockArena.h"

namespace tessera {

class CCObject;
class CCDataVisitor;

// Shared by an object and the weak pointers to it (CCRefPtr.h): target goes null when the object is
// destroyed; count is the object's own share plus one per weak pointer.
// From the block arena: an action's step reads its target through one.
struct CCWeakBlock {
    TESSERA_ARENA_ALLOCATED
    CCObject* target;
    unsigned int count;
};

// The object a copy is written into, or null to make a new one.
class CCZone {
public:
    explicit CCZone(CCObject* copyObject = nullptr) : m_pCopyObject(copyObject) {}
    CCObject* m_pCopyObject;
};

class CCCopying {
public:
    virtual ~CCCopying() = default;
    // Base form returns null; value objects and actions override it.
    virtual CCObject* copyWithZone(CCZone* zone);
};

// Base of every engine object: reference counted, handed to the current autorelease pool by autorelease().
// Main thread only: counts are plain integers.
class CCObject : public CCCopying {
public:
    CCObject();
    ~CCObject() override;

    CCObject(const CCObject&) = delete;
    CCObject& operator=(const CCObject&) = delete;

    // Inline: every binding call holds its receiver and object arguments for the call.
    void retain() { ++m_uReference; }
    // Destroys the object when the count goes from 1 to 0. Out of line, so that the loops that hold what they
    // walk stay small enough to inline.
    void release();
    // Defers one release to the next drain of the current pool; returns this.
    CCObject* autorelease();
    CCObject* copy();

    bool isSingleReference() const { return m_uReference == 1; }
    unsigned int retainCount() const { return m_uReference; }

    // Identity: true only for this very object.
    virtual bool isEqual(const CCObject* object);
    virtual void acceptVisitor(CCDataVisitor& visitor);
    virtual void update(float dt) {}

    // Made on first use by a weak pointer; outlives the object while weak pointers remain.
    CCWeakBlock* weakBlock();

    // Process-wide unique id, first object gets 1; never reused.
    unsigned int m_uID;
    // 0 until the object is first handed to scripts; then the id the script side knows it by.
    int m_nLuaID;

protected:
    unsigned int m_uReference;
    unsigned int m_uAutoReleaseCount;
    CCWeakBlock* m_pWeakBlock = nullptr;

    friend class CCAutoreleasePool;
};

// Selector types through which engine objects call each other back.
typedef void (CCObject::*SEL_SCHEDULE)(float);
typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(class CCNode*);
typedef void (CCObject::*SEL_CallFuncND)(class CCNode*, void*);
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);
typedef int (CCObject::*SEL_Compare)(CCObject*);

#define schedule_selector(_SELECTOR) (::tessera::SEL_SCHEDULE)(&_SELECTOR)
#define callfunc_selector(_SELECTOR) (::tessera::SEL_CallFunc)(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) (::tessera::SEL_CallFuncN)(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) (::tessera::SEL_CallFuncND)(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) (::tessera::SEL_CallFuncO)(&_SELECTOR)
#define menu_selector(_SELECTOR) (::tessera::SEL_MenuHandler)(&_SELECTOR)
#define compare_selector(_SELECTOR) (::tessera::SEL_Compare)(&_SELECTOR)

#define CC_SAFE_DELETE(p)                                                                                    \
    do {                                                                                                     \
        delete (p);                                                                                          \
        (p) = nullptr;                                                                                       \
    } while (0)
#define CC_SAFE_DELETE_ARRAY(p)                                                                              \
    do {                                                                                                     \
        delete[](p);                                                                                         \
        (p) = nullptr;                                                                                       \
    } while (0)
// Plain pointers only: a holder (CCRefPtr.h) does its own counting, so these refuse to compile on one.
template <class T>
inline void ccSafeRelease(T* object) {
    if (object)
        object->release();
}
template <class T>
inline void ccSafeRetain(T* object) {
    if (object)
        object->retain();
}
#define CC_SAFE_RELEASE(p) ::tessera::ccSafeRelease(p)
#define CC_SAFE_RELEASE_NULL(p)                                                                              \
    do {                                                                                                     \
        ::tessera::ccSafeRelease(p);                                                                         \
        (p) = nullptr;                                                                                       \
    } while (0)
#define CC_SAFE_RETAIN(p) ::tessera::ccSafeRetain(p)

}  // namespace tessera
