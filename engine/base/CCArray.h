#pragma once

#include <memory>

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

// Growable array of retained object pointers. Capacity is never below 1.
// Indexes are not checked here: callers keep them below count (CCArray's script-facing entry points check).
// `items` is the first slot of `storage`, kept as a plain pointer for the loops that walk it.
struct ccArray {
    unsigned int count = 0;
    unsigned int capacity = 0;
    CCObject** items = nullptr;
    std::unique_ptr<CCObject*[]> storage;
};

ccArray* ccArrayNew(unsigned int capacity);
void ccArrayFree(ccArray*& arr);
void ccArrayRemoveAllObjects(ccArray* arr);
void ccArrayDoubleCapacity(ccArray* arr);
void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra);
void ccArrayShrink(ccArray* arr);
unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object);
bool ccArrayContainsObject(ccArray* arr, CCObject* object);
void ccArrayAppendObject(ccArray* arr, CCObject* object);
void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object);
void ccArrayAppendArray(ccArray* arr, ccArray* plusArr);
void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr);
void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index);
void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2);
void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool releaseObj = true);
void ccArrayFastRemoveObjectAtIndex(ccArray* arr, unsigned int index);
void ccArrayFastRemoveObject(ccArray* arr, CCObject* object);
void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool releaseObj = true);
void ccArrayRemoveArray(ccArray* arr, ccArray* minusArr);

// The same growable array for plain values that are never retained; one slot always stays free.
struct ccCArray {
    unsigned int count = 0;
    unsigned int capacity = 0;
    void** items = nullptr;
    std::unique_ptr<void*[]> storage;
};

ccCArray* ccCArrayNew(unsigned int capacity);
void ccCArrayFree(ccCArray* arr);
void ccCArrayRemoveAllValues(ccCArray* arr);
bool ccCArrayContainsValue(ccCArray* arr, void* value);
void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index);
void ccCArrayAppendValue(ccCArray* arr, void* value);
void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index);
void ccCArrayRemoveValue(ccCArray* arr, void* value);

const unsigned int CC_INVALID_INDEX = 0xffffffff;

// The kind of object an engine owner keeps in an array whose elements it casts when it reads them.
struct CCArrayKind {
    const char* name;
    bool (*accepts)(CCObject* object);
};

// One kind per class, at one address wherever it is named: use CC_ARRAY_KIND(Class).
template <class T>
const CCArrayKind* ccArrayKindOf(const char* name) {
    static const CCArrayKind kind{name, [](CCObject* object) { return dynamic_cast<T*>(object) != nullptr; }};
    return &kind;
}
#define CC_ARRAY_KIND(T) ::tessera::ccArrayKindOf<T>(#T)

// Ordered array of retained objects; capacity doubles as it grows.
class CCArray : public CCObject {
public:
    CCArray();
    explicit CCArray(unsigned int capacity);
    ~CCArray() override;

    static CCArray* create();
    // Null-terminated list; a null first argument gives null.
    static CCArray* create(CCObject* object, ...);
    static CCArray* createWithObject(CCObject* object);
    static CCArray* createWithCapacity(unsigned int capacity);
    // A new array of copies of the other array's items.
    static CCArray* createWithArray(CCArray* otherArray);
    static CCArray* createWithContentsOfFile(const char* fileName);
    // Caller owns the result.
    static CCArray* createWithContentsOfFileThreadSafe(const char* fileName);

    bool init();
    bool initWithObject(CCObject* object);
    bool initWithObjects(CCObject* object, ...);
    bool initWithCapacity(unsigned int capacity);
    bool initWithArray(CCArray* otherArray);

    unsigned int count() const { return array->count; }
    unsigned int capacity() const { return array->capacity; }
    unsigned int indexOfObject(CCObject* object) const;
    CCObject* objectAtIndex(unsigned int index);
    CCObject* lastObject();
    CCObject* randomObject();
    bool containsObject(CCObject* object) const;
    bool isEqualToArray(CCArray* otherArray);

    void addObject(CCObject* object);
    void addObjectsFromArray(CCArray* otherArray);
    void insertObject(CCObject* object, unsigned int index);

    void removeLastObject(bool releaseObj = true);
    void removeObject(CCObject* object, bool releaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool releaseObj = true);
    void removeObjectsInArray(CCArray* otherArray);
    void removeAllObjects();
    void fastRemoveObject(CCObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);

    void exchangeObject(CCObject* object1, CCObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    void replaceObjectAtIndex(unsigned int index, CCObject* object, bool releaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint();

    CCObject* copyWithZone(CCZone* zone) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

    // An array the engine keeps its own bookkeeping in (a node's children, a batch node's sprites, a toggle's
    // items): scripts may read it but not change it.
    void setKeptByEngine(bool kept) { m_bKeptByEngine = kept; }
    bool isKeptByEngine() const { return m_bKeptByEngine; }

    // An array an owner types (an animation's frames, a toggle's items, a map's records) stays open to
    // scripts, but its mutators refuse an element of another kind with a log line. Ordinary arrays have none,
    // and pay one null test.
    const CCArrayKind* getElementKind() const { return m_pKind; }
    bool takes(CCObject* object) const { return !m_pKind || m_pKind->accepts(object); }
    // What an owner keeps of an array a setter is given: the array itself, shared, when it is untyped or
    // already of the kind (each owner keeping it counts); a private copy of its elements of the kind when it
    // is of another kind or the engine's own bookkeeping (a log line names what is left out). Null for null.
    static CCArray* adoptFor(CCArray* given, const CCArrayKind* kind, const char* setter);
    // An owner lets the array go: once the last one has, it is untyped for whoever still holds it.
    void releaseKind();

    ccArray* array;

private:
    bool refuses(CCObject* object, const char* method) const;

    bool m_bKeptByEngine = false;
    const CCArrayKind* m_pKind = nullptr;
    unsigned int m_uKindOwners = 0;
    // True while a copy of this array is being made: an array holding itself is copied once, not forever.
    bool m_bCopying = false;
};

// An owner's typed array: its setter keeps what CCArray::adoptFor gives, and the owner's kind goes with the
// array it lets go of, when replaced or when the owner is destroyed. Assigned only through keep().
class CCTypedArrayRef : public CCRefPtr<CCArray> {
public:
    CCTypedArrayRef() = default;
    ~CCTypedArrayRef();
    CCTypedArrayRef(const CCTypedArrayRef&) = delete;
    CCTypedArrayRef& operator=(const CCTypedArrayRef&) = delete;

    void keep(CCArray* given, const CCArrayKind* kind, const char* setter);
};

// Walks an array's items in order. The array must not change size during the walk.
#define CCARRAY_FOREACH(__array__, __object__)                                                               \
    if ((__array__) && (__array__)->array->count > 0)                                                        \
        for (::tessera::CCObject** __arr__ = (__array__)->array->items,                                      \
                                   ** __end__ = (__array__)->array->items + (__array__)->array->count - 1;   \
             __arr__ <= __end__ && (((__object__) = *__arr__) != nullptr); __arr__++)

#define CCARRAY_FOREACH_REVERSE(__array__, __object__)                                                       \
    if ((__array__) && (__array__)->array->count > 0)                                                        \
        for (::tessera::CCObject** __arr__ = (__array__)->array->items + (__array__)->array->count - 1,      \
                                   ** __end__ = (__array__)->array->items;                                   \
             __arr__ >= __end__ && (((__object__) = *__arr__) != nullptr); __arr__--)

}  // namespace tessera
