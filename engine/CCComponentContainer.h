#pragma once

#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCComponent;
class CCDictionary;
class CCNode;

// A node's components, kept by name in a dictionary (retained) made on the first add. The owner node
// is not retained: it owns the container.
class CCComponentContainer {
public:
    explicit CCComponentContainer(CCNode* owner);
    virtual ~CCComponentContainer();

    // Null for a null or unknown name.
    virtual CCComponent* get(const char* name) const;
    // The first add schedules the owner's update, which steps the components. False (and the first one
    // kept) when the name is taken, or for a null component.
    virtual bool add(CCComponent* component);
    // False when no component has that name. The owner stays scheduled.
    virtual bool remove(const char* name);
    // Every component leaves, in insertion order; the owner's update is unscheduled.
    virtual void removeAll();
    // Each component's update(dt), in insertion order.
    virtual void visit(float dt);
    bool isEmpty() const;

private:
    CCRefPtr<CCDictionary> m_pComponents;
    CCNode* m_pOwner;
};

}  // namespace tessera
