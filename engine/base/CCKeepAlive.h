#pragma once

#include "engine/base/CCObject.h"

namespace tessera {

// Holds an object for the rest of a method that can drop the object's own last reference (stopping its
// actions, unscheduling it, leaving a dispatcher, calling a handler or a target) and goes on using it
// afterwards. An object already being destroyed (count 0: the method was reached from its destructor) is not
// held: a reference taken then would destroy it a second time.
class CCKeepAlive {
public:
    explicit CCKeepAlive(CCObject* object)
        : m_pObject(object && object->retainCount() > 0 ? object : nullptr) {
        if (m_pObject)
            m_pObject->retain();
    }
    ~CCKeepAlive() {
        if (m_pObject)
            m_pObject->release();
    }
    CCKeepAlive(const CCKeepAlive&) = delete;
    CCKeepAlive& operator=(const CCKeepAlive&) = delete;

private:
    CCObject* m_pObject;
};

}  // namespace tessera
