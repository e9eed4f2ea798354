#pragma once

#include <set>

#include "engine/base/CCObject.h"

namespace tessera {

typedef std::set<CCObject*>::iterator CCSetIterator;

// Set of distinct objects in address order. The set holds one reference to each object it contains:
// it retains an object when it inserts it and releases only objects it held. Null is never stored.
class CCSet : public CCObject {
public:
    CCSet();
    // The same objects, each retained once more.
    CCSet(const CCSet& other);
    ~CCSet() override;

    // New sets holding the same objects; the caller owns them.
    CCSet* copy();
    CCSet* mutableCopy();

    int count() const;
    // Retains and inserts; an object already present (or null) leaves the set and the object untouched.
    void addObject(CCObject* object);
    // Erases and releases the object when present; otherwise nothing.
    void removeObject(CCObject* object);
    void removeAllObjects();
    bool containsObject(CCObject* object) const;
    // The object with the lowest address; null when empty.
    CCObject* anyObject();

    CCSetIterator begin();
    CCSetIterator end();

    void acceptVisitor(CCDataVisitor& visitor) override;

    std::set<CCObject*> set;
};

}  // namespace tessera
