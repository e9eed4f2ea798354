/*
 * Implements two growable pointer arrays and the CCArray object built on them. ccArray holds
 * retained object pointers and doubles its capacity as it grows. ccCArray holds plain pointers it
 * never retains, and it keeps one slot free after each append or insert. CCArray wraps a ccArray:
 * it checks indexes and nulls, logs what it refuses, and then calls the matching ccArray function,
 * which assumes valid input. A typed array's kind is shared by the owners adoptFor counts and is
 * cleared by releaseKind once the last owner lets go; CCTypedArrayRef pairs these calls for each
 * owner.
 */
#include "engine/base/CCArray.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

namespace {

// Moves the first count slots into a new buffer of capacity slots, which is not zero-filled: slots past
// count are written before they are read.
template <class Array, class T>
void moveToCapacity(Array* arr, std::unique_ptr<T[]>& storage, unsigned int capacity) {
    // With nothrow, a failed allocation gives null rather than throwing, so the check below is
    // what catches it.
    std::unique_ptr<T[]> grown(new (std::nothrow) T[capacity]);
    if (!grown)
        std::abort();  // growth is assumed to succeed everywhere
    // A byte copy is enough because the slots are raw pointers; only the first count are live.
    if (arr->count > 0)
        std::memcpy(grown.get(), storage.get(), arr->count * sizeof(T));
    // This assignment frees the old buffer, so items must be repointed right after or it would
    // dangle.
    storage = std::move(grown);
    arr->items = storage.get();
    arr->capacity = capacity;
}

}  // namespace

// ---- ccArray ----

ccArray* ccArrayNew(unsigned int capacity) {
    // Zero becomes 1 so that doubling always grows: 0 * 2 would stay 0.
    if (capacity == 0)
        capacity = 1;
    auto* arr = new ccArray();
    arr->capacity = capacity;
    // The trailing () sets every slot to null, unlike the growth path.
    arr->storage.reset(new CCObject*[capacity]());
    arr->items = arr->storage.get();
    return arr;
}

// Takes the pointer by reference and nulls it, so a later free of the same field returns early;
// initWithCapacity relies on this.
void ccArrayFree(ccArray*& arr) {
    if (!arr)
        return;
    ccArrayRemoveAllObjects(arr);
    delete arr;
    arr = nullptr;
}

void ccArrayRemoveAllObjects(ccArray* arr) {
    // Count drops before each release, from the last slot down, so code run by a release sees only
    // the items not yet released.
    while (arr->count > 0)
        arr->items[--arr->count]->release();
}

// Capacity is at least 1 here, since ccArrayNew and ccArrayShrink never leave it at 0; 4 becomes
// 8.
void ccArrayDoubleCapacity(ccArray* arr) { moveToCapacity(arr, arr->storage, arr->capacity * 2); }

void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra) {
    // Doubles until the room fits: capacity 2, count 2 and extra 5 need 7, so capacity goes to 4
    // and then 8.
    while (arr->capacity < arr->count + extra)
        ccArrayDoubleCapacity(arr);
}

void ccArrayShrink(ccArray* arr) {
    // Shrinks capacity to count, or to 1 when empty. An empty array already at 1 is skipped; count
    // 3 with capacity 8 moves to capacity 3.
    if (arr->capacity > arr->count && !(arr->count == 0 && arr->capacity == 1))
        moveToCapacity(arr, arr->storage, arr->count ? arr->count : 1);
}

// Compares pointer identity, not isEqual, and returns the first match, so with duplicates the
// lowest index wins.
unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object) {
    for (unsigned int i = 0; i < arr->count; ++i)
        if (arr->items[i] == object)
            return i;
    return CC_INVALID_INDEX;
}

bool ccArrayContainsObject(ccArray* arr, CCObject* object) {
    return ccArrayGetIndexOfObject(arr, object) != CC_INVALID_INDEX;
}

// No room check: the caller must already have a free slot, as the WithResize variants make sure.
void ccArrayAppendObject(ccArray* arr, CCObject* object) {
    object->retain();
    arr->items[arr->count++] = object;
}

void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object) {
    ccArrayEnsureExtraCapacity(arr, 1);
    ccArrayAppendObject(arr, object);
}

void ccArrayAppendArray(ccArray* arr, ccArray* plusArr) {
    // Read the count once so that appending an array to itself copies what it held when the call began.
    unsigned int n = plusArr->count;
    for (unsigned int i = 0; i < n; ++i)
        ccArrayAppendObject(arr, plusArr->items[i]);
}

void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr) {
    // All of plusArr's room is made up front, so the loop never regrows; when both arguments are
    // the same array, its items pointer stays valid through the copy.
    ccArrayEnsureExtraCapacity(arr, plusArr->count);
    ccArrayAppendArray(arr, plusArr);
}

void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index) {
    ccArrayEnsureExtraCapacity(arr, 1);
    // An index equal to count appends at the end with nothing moved. For count 3 and index 1,
    // slots 1 and 2 shift up to 2 and 3.
    unsigned int remaining = arr->count - index;
    if (remaining > 0)
        std::memmove(&arr->items[index + 1], &arr->items[index], sizeof(CCObject*) * remaining);
    object->retain();
    arr->items[index] = object;
    ++arr->count;
}

void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2) {
    CCObject* tmp = arr->items[index1];
    arr->items[index1] = arr->items[index2];
    arr->items[index2] = tmp;
}

void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool releaseObj) {
    // With releaseObj false, the caller takes over the array's reference, as the autorelease pool
    // does.
    if (releaseObj && arr->items[index])
        arr->items[index]->release();
    // Count drops first, so remaining is the number of slots after index: count 5 and index 1 give
    // count 4 and 3 slots moved down.
    --arr->count;
    unsigned int remaining = arr->count - index;
    if (remaining > 0)
        std::memmove(&arr->items[index], &arr->items[index + 1], remaining * sizeof(CCObject*));
}

// Order is not kept: the last item fills the hole in constant time, and the removed item is always
// released.
void ccArrayFastRemoveObjectAtIndex(ccArray* arr, unsigned int index) {
    if (arr->items[index])
        arr->items[index]->release();
    unsigned int last = --arr->count;
    arr->items[index] = arr->items[last];
}

void ccArrayFastRemoveObject(ccArray* arr, CCObject* object) {
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX)
        ccArrayFastRemoveObjectAtIndex(arr, index);
}

void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool releaseObj) {
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX)
        ccArrayRemoveObjectAtIndex(arr, index, releaseObj);
}

// Each object in minusArr removes its first occurrence in arr, with release; absent objects are
// skipped.
void ccArrayRemoveArray(ccArray* arr, ccArray* minusArr) {
    for (unsigned int i = 0; i < minusArr->count; ++i)
        ccArrayRemoveObject(arr, minusArr->items[i]);
}

// ---- ccCArray ----

ccCArray* ccCArrayNew(unsigned int capacity) {
    if (capacity == 0)
        capacity = 1;
    auto* arr = new ccCArray();
    arr->capacity = capacity;
    // Slots are left uninitialised; only the first count are ever read.
    arr->storage.reset(new void*[capacity]);
    arr->items = arr->storage.get();
    return arr;
}

// The values are not owned, so nothing is released.
void ccCArrayFree(ccCArray* arr) { delete arr; }

// Only count resets; the buffer keeps its capacity.
void ccCArrayRemoveAllValues(ccCArray* arr) { arr->count = 0; }

bool ccCArrayContainsValue(ccCArray* arr, void* value) {
    for (unsigned int i = 0; i < arr->count; ++i)
        if (arr->items[i] == value)
            return true;
    return false;
}

static void ccCArrayDoubleCapacity(ccCArray* arr) { moveToCapacity(arr, arr->storage, arr->capacity * 2); }

void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index) {
    // Keeps the one-free-slot rule: with capacity 4 and count 3, the insert would fill the last
    // slot, so capacity doubles to 8 first.
    if (arr->count + 1 == arr->capacity)
        ccCArrayDoubleCapacity(arr);
    unsigned int remaining = arr->count - index;
    if (remaining > 0)
        std::memmove(&arr->items[index + 1], &arr->items[index], sizeof(void*) * remaining);
    arr->items[index] = value;
    ++arr->count;
}

void ccCArrayAppendValue(ccCArray* arr, void* value) {
    // Writes into the free slot, then regrows if that filled the array: capacity 2 with count 1
    // reaches count 2 and doubles to 4.
    arr->items[arr->count++] = value;
    if (arr->count >= arr->capacity)
        ccCArrayDoubleCapacity(arr);
}

void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index) {
    // Last is the new count, so removing the final value moves nothing.
    for (unsigned int last = --arr->count; index < last; ++index)
        arr->items[index] = arr->items[index + 1];
}

void ccCArrayRemoveValue(ccCArray* arr, void* value) {
    // Only the first matching value is removed.
    for (unsigned int i = 0; i < arr->count; ++i) {
        if (arr->items[i] == value) {
            ccCArrayRemoveValueAtIndex(arr, i);
            return;
        }
    }
}

// ---- CCArray ----

CCArray::CCArray() : array(ccArrayNew(1)) {}

CCArray::CCArray(unsigned int capacity) : array(ccArrayNew(capacity)) {}

// ccArrayFree releases every held object before freeing the buffer.
CCArray::~CCArray() { ccArrayFree(array); }

CCArray* CCArray::create() {
    CCArray* a = new CCArray();
    // Autorelease hands the only reference to the current pool.
    a->autorelease();
    return a;
}

CCArray* CCArray::createWithObject(CCObject* object) {
    return ccCreate<CCArray>([&](CCArray* a) {
        a->initWithObject(object);
        return true;
    });
}

CCArray* CCArray::create(CCObject* object, ...) {
    // A null first argument returns before any array is made; the list otherwise ends at its first
    // null.
    if (!object)
        return nullptr;
    CCArray* a = create();
    a->addObject(object);
    va_list args;
    va_start(args, object);
    for (CCObject* i = va_arg(args, CCObject*); i; i = va_arg(args, CCObject*))
        a->addObject(i);
    va_end(args);
    return a;
}

CCArray* CCArray::createWithArray(CCArray* otherArray) {
    if (!otherArray)
        return nullptr;
    CCArray* a = static_cast<CCArray*>(otherArray->copy());
    a->autorelease();
    return a;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity) {
    CCArray* a = new CCArray(capacity);
    a->autorelease();
    return a;
}

// createWithContentsOfFile and createWithContentsOfFileThreadSafe live with the file utilities,
// which read the property list.

bool CCArray::init() { return initWithCapacity(1); }

// Releases everything held and starts over empty, so calling an init on a filled array empties it.
bool CCArray::initWithCapacity(unsigned int capacity) {
    ccArrayFree(array);
    array = ccArrayNew(capacity);
    return true;
}

bool CCArray::initWithObject(CCObject* object) {
    initWithCapacity(1);
    if (object)
        addObject(object);
    return true;
}

bool CCArray::initWithObjects(CCObject* object, ...) {
    initWithCapacity(1);
    // With a null first argument, the array is left empty and false is returned.
    if (!object)
        return false;
    addObject(object);
    va_list args;
    va_start(args, object);
    for (CCObject* i = va_arg(args, CCObject*); i; i = va_arg(args, CCObject*))
        addObject(i);
    va_end(args);
    return true;
}

bool CCArray::initWithArray(CCArray* otherArray) {
    // An empty other array gives capacity 0 here, which ccArrayNew raises to 1.
    initWithCapacity(otherArray ? otherArray->count() : 1);
    if (otherArray)
        addObjectsFromArray(otherArray);
    return true;
}

unsigned int CCArray::indexOfObject(CCObject* object) const { return ccArrayGetIndexOfObject(array, object); }

CCObject* CCArray::objectAtIndex(unsigned int index) {
    // Unlike ccArray's functions, the script-facing read logs a bad index and returns null.
    if (index >= array->count) {
        CCLog("CCArray::objectAtIndex: index %u out of range (count %u)", index, array->count);
        return nullptr;
    }
    return array->items[index];
}

CCObject* CCArray::lastObject() { return array->count > 0 ? array->items[array->count - 1] : nullptr; }

CCObject* CCArray::randomObject() {
    if (array->count == 0)
        return nullptr;
    // A rand() value near 2^31 can round to exactly 2^31 as a float, giving r of 1, which would
    // index one past the last item; it is folded to 0.
    float r = static_cast<float>(std::rand()) * 4.6566128730773926e-10f;  // 2^-31
    if (r == 1.0f)
        r = 0.0f;
    return array->items[static_cast<int>(static_cast<float>(array->count) * r)];
}

bool CCArray::containsObject(CCObject* object) const { return ccArrayContainsObject(array, object); }

bool CCArray::isEqualToArray(CCArray* otherArray) {
    if (!otherArray)
        return false;
    // Compares item by item with isEqual, in this array's order.
    for (unsigned int i = 0; i < count(); ++i) {
        // A shorter other array cannot match: it has no item to compare with.
        if (i >= otherArray->count())
            return false;
        if (!array->items[i]->isEqual(otherArray->array->items[i]))
            return false;
    }
    return true;
}

// Out of line and cold: the adds pay for the kind only when there is one.
[[gnu::noinline, gnu::cold]] bool CCArray::refuses(CCObject* object, const char* method) const {
    // Returns false for an accepted object, so callers add only when it is false; the log reads
    // the kind's name only after takes has failed.
    if (takes(object))
        return false;
    CCLog("CCArray::%s: refused an object of another kind (the array keeps %s objects)", method,
          m_pKind->name);
    return true;
}

void CCArray::addObject(CCObject* object) {
    if (!object) {
        CCLog("CCArray::addObject: null object ignored");
        return;
    }
    // Only the typed path calls refuses, so an untyped array pays just this null test.
    if (m_pKind) {
        if (!refuses(object, "addObject"))
            ccArrayAppendObjectWithResize(array, object);
        return;
    }
    ccArrayAppendObjectWithResize(array, object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray) {
    if (!otherArray)
        return;
    // All or nothing: a refused element leaves the array as it was.
    if (m_pKind)
        for (unsigned int i = 0; i < otherArray->array->count; ++i)
            if (refuses(otherArray->array->items[i], "addObjectsFromArray"))
                return;
    // Every item of the other array is appended and retained in one pass.
    ccArrayAppendArrayWithResize(array, otherArray->array);
}

void CCArray::insertObject(CCObject* object, unsigned int index) {
    // An index equal to count appends; anything above it is refused.
    if (!object || index > array->count) {
        CCLog("CCArray::insertObject: %s (index %u, count %u)", object ? "index out of range" : "null object",
              index, array->count);
        return;
    }
    if (m_pKind && refuses(object, "insertObject"))
        return;
    ccArrayInsertObjectAtIndex(array, object, index);
}

void CCArray::removeLastObject(bool releaseObj) {
    // An empty array returns here, so count - 1 below cannot wrap.
    if (array->count == 0)
        return;
    ccArrayRemoveObjectAtIndex(array, array->count - 1, releaseObj);
}

void CCArray::removeObject(CCObject* object, bool releaseObj) {
    // Removes only the first occurrence; an absent object is ignored without a log.
    ccArrayRemoveObject(array, object, releaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool releaseObj) {
    if (index >= array->count) {
        CCLog("CCArray::removeObjectAtIndex: index %u out of range (count %u)", index, array->count);
        return;
    }
    ccArrayRemoveObjectAtIndex(array, index, releaseObj);
}

void CCArray::removeObjectsInArray(CCArray* otherArray) {
    if (otherArray)
        ccArrayRemoveArray(array, otherArray->array);
}

void CCArray::removeAllObjects() { ccArrayRemoveAllObjects(array); }

void CCArray::fastRemoveObjectAtIndex(unsigned int index) {
    if (index >= array->count) {
        CCLog("CCArray::fastRemoveObjectAtIndex: index %u out of range (count %u)", index, array->count);
        return;
    }
    ccArrayFastRemoveObjectAtIndex(array, index);
}

void CCArray::fastRemoveObject(CCObject* object) { ccArrayFastRemoveObject(array, object); }

void CCArray::exchangeObject(CCObject* object1, CCObject* object2) {
    // Each object is found by its first occurrence; if either is absent, nothing changes.
    unsigned int index1 = ccArrayGetIndexOfObject(array, object1);
    if (index1 == CC_INVALID_INDEX)
        return;
    unsigned int index2 = ccArrayGetIndexOfObject(array, object2);
    if (index2 == CC_INVALID_INDEX)
        return;
    ccArraySwapObjectsAtIndexes(array, index1, index2);
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2) {
    if (index1 >= array->count || index2 >= array->count) {
        CCLog("CCArray::exchangeObjectAtIndex: index out of range (%u, %u; count %u)", index1, index2,
              array->count);
        return;
    }
    ccArraySwapObjectsAtIndexes(array, index1, index2);
}

void CCArray::replaceObjectAtIndex(unsigned int index, CCObject* object, bool) {
    if (!object || index >= array->count) {
        CCLog("CCArray::replaceObjectAtIndex: %s (index %u, count %u)",
              object ? "index out of range" : "null object", index, array->count);
        return;
    }
    if (m_pKind && refuses(object, "replaceObjectAtIndex"))
        return;
    // Inserting first retains the new object before the old one, pushed to index + 1, is removed
    // and released, so replacing an object with itself cannot free it midway.
    ccArrayInsertObjectAtIndex(array, object, index);
    ccArrayRemoveObjectAtIndex(array, index + 1);
}

void CCArray::reverseObjects() {
    if (array->count > 1) {
        // Swaps mirrored pairs: with count 5, half is 2, so 0 swaps with 4 and 1 with 3, and 2
        // stays put.
        unsigned int half = array->count / 2;
        for (unsigned int i = 0; i < half; ++i)
            ccArraySwapObjectsAtIndexes(array, i, array->count - 1 - i);
    }
}

void CCArray::reduceMemoryFootprint() { ccArrayShrink(array); }

CCObject* CCArray::copyWithZone(CCZone*) {
    // An item that is this array itself reaches here again through its copy call and gets null.
    if (m_bCopying) {
        CCLog("CCArray::copy: the array holds itself; the inner copy is left out");
        return nullptr;
    }
    m_bCopying = true;
    // The new array is not autoreleased; createWithArray autoreleases it.
    CCArray* a = new CCArray(array->count ? array->count : 1);
    for (unsigned int i = 0; i < array->count; ++i) {
        CCObject* c = array->items[i]->copy();
        if (!c)
            continue;  // an item that cannot be copied is left out rather than stored as null
        a->addObject(c);
        // Leaves addObject's retain as the new array's own reference to the copy.
        c->release();
    }
    // Reset so a later copy of this array works.
    m_bCopying = false;
    return a;
}

void CCArray::acceptVisitor(CCDataVisitor& visitor) { visitor.visit(this); }

CCArray* CCArray::adoptFor(CCArray* given, const CCArrayKind* kind, const char* setter) {
    if (!given)
        return nullptr;
    // Shared when already of this kind, or when untyped and not engine-kept; each owner sharing it
    // adds one to m_uKindOwners.
    if (given->m_pKind == kind || (!given->m_pKind && !given->m_bKeptByEngine)) {
        // Shared with whoever made it (a script's array stays the script's to add to), within the kind.
        given->m_pKind = kind;
        ++given->m_uKindOwners;
        return given;
    }
    // Another owner's bookkeeping: sharing it would let one owner put its elements into the other's array.
    CCArray* copy = createWithCapacity(given->count());
    unsigned int leftOut = 0;
    for (unsigned int i = 0; i < given->array->count; ++i) {
        CCObject* object = given->array->items[i];
        if (kind->accepts(object))
            ccArrayAppendObjectWithResize(copy->array, object);
        else
            ++leftOut;
    }
    if (leftOut > 0)
        CCLog("%s: the array is another owner's; %u of its %u entries are not %s objects, left out of a copy",
              setter, leftOut, given->array->count, kind->name);
    copy->m_pKind = kind;
    copy->m_uKindOwners = 1;
    return copy;
}

void CCArray::releaseKind() {
    // The > 0 test keeps an untyped array's count from wrapping; the kind is cleared only when the
    // count reaches 0.
    if (m_uKindOwners > 0 && --m_uKindOwners == 0)
        m_pKind = nullptr;
}

CCTypedArrayRef::~CCTypedArrayRef() {
    // Runs before the CCRefPtr base destructor, so get() still returns the array whose kind count
    // this owner drops.
    if (get())
        get()->releaseKind();
}

void CCTypedArrayRef::keep(CCArray* given, const CCArrayKind* kind, const char* setter) {
    // Keeping the array already held returns before adoptFor could count this owner again or hand
    // back a copy.
    if (given && get() == given)
        return;
    // The new array is adopted before the old one's kind is released, and kept holds it until it
    // is stored below.
    CCRefPtr<CCArray> kept = CCArray::adoptFor(given, kind, setter);
    if (get())
        get()->releaseKind();
    // Assigns through the base operator, the only assignment this class allows.
    CCRefPtr<CCArray>::operator=(kept.get());
}

}  // namespace tessera
