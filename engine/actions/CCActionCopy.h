#pragma once

#include "engine/base/CCObject.h"

namespace tessera {

// The object a copyWithZone writes into: the zone's object when a subclass passed one, else a new T.
template <typename T>
T* ccCopyTarget(CCZone* zone) {
    if (zone && zone->m_pCopyObject)
        return static_cast<T*>(zone->m_pCopyObject);
    return new T();
}

// copyWithZone of a class that adds no state to Base: the zone's object (or a new T) filled in by Base.
template <typename T, typename Base>
CCObject* ccCopyAs(T* self, CCZone* zone) {
    T* copy = ccCopyTarget<T>(zone);
    CCZone own(copy);
    self->Base::copyWithZone(&own);
    return copy;
}

// An autoreleased copy of an action, for re-initialising a copy with copies of its parts.
template <typename T>
T* ccAutoreleasedCopy(T* action) {
    return static_cast<T*>(action->copy()->autorelease());
}

}  // namespace tessera
