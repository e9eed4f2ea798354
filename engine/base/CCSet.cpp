#include "engine/base/CCSet.h"

#include <utility>

#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCLog.h"

namespace tessera {

CCSet::CCSet() = default;

CCSet::CCSet(const CCSet& other) : CCObject(), set(other.set) {
    for (CCObject* o : set)
        o->retain();
}

CCSet::~CCSet() { removeAllObjects(); }

CCSet* CCSet::copy() { return new CCSet(*this); }

CCSet* CCSet::mutableCopy() { return copy(); }

int CCSet::count() const { return static_cast<int>(set.size()); }

void CCSet::addObject(CCObject* object) {
    if (!object) {
        CCLog("CCSet::addObject: null object ignored");
        return;
    }
    // Retaining only on a real insertion keeps one reference per member, so removal can balance it.
    if (set.insert(object).second)
        object->retain();
}

void CCSet::removeObject(CCObject* object) {
    if (set.erase(object) > 0)
        object->release();
}

void CCSet::removeAllObjects() {
    // Empty the set before releasing: a destructor reached from a release may look at this set.
    std::set<CCObject*> held;
    held.swap(set);
    for (CCObject* o : held)
        o->release();
}

bool CCSet::containsObject(CCObject* object) const { return set.count(object) > 0; }

CCObject* CCSet::anyObject() { return set.empty() ? nullptr : *set.begin(); }

CCSetIterator CCSet::begin() { return set.begin(); }

CCSetIterator CCSet::end() { return set.end(); }

void CCSet::acceptVisitor(CCDataVisitor& visitor) { visitor.visit(this); }

}  // namespace tessera
