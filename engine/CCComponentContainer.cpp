/*
 * Keeps a node's components in a dictionary keyed by name. The dictionary is made on the first
 * add, which also schedules the owner's update, and removeAll unschedules it. add sets the owner
 * before onEnter. Removal runs onExit, then clears the owner, then drops the entry. visit steps
 * only components still owned by this node.
 */
#include "engine/CCComponentContainer.h"

#include <vector>

#include "engine/CCComponent.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/CCNode.h"

namespace tessera {

CCComponentContainer::CCComponentContainer(CCNode* owner) : m_pOwner(owner) {}

CCComponentContainer::~CCComponentContainer() = default;

CCComponent* CCComponentContainer::get(const char* name) const {
    // A null name or no dictionary yet gives null, and so does an entry that is not a component.
    if (!name || !m_pComponents)
        return nullptr;
    return dynamic_cast<CCComponent*>(m_pComponents->objectForKey(std::string(name)));
}

bool CCComponentContainer::add(CCComponent* component) {
    if (!component) {
        CCLog("CCComponentContainer::add: refused a null component");
        return false;
    }
    if (!m_pComponents) {
        m_pComponents = CCDictionary::create();
        m_pOwner->scheduleUpdate();
    }
    // A second component under a name already present is refused, without replacing the first and
    // without onEnter.
    if (m_pComponents->objectForKey(std::string(component->getName())))
        return false;
    component->setOwner(m_pOwner);
    m_pComponents->setObject(component, std::string(component->getName()));
    component->onEnter();
    return true;
}

bool CCComponentContainer::remove(const char* name) {
    if (!name || !m_pComponents || m_pComponents->count() == 0)
        return false;
    CCComponent* component = dynamic_cast<CCComponent*>(m_pComponents->objectForKey(std::string(name)));
    if (!component)
        return false;
    // The dictionary may hold the only reference, so this keeps the component alive until remove
    // returns.
    CCRefPtr<CCComponent> keepAlive(component);
    component->onExit();
    component->setOwner(nullptr);
    m_pComponents->removeObjectForKey(std::string(name));
    return true;
}

void CCComponentContainer::removeAll() {
    if (!m_pComponents)
        return;
    // Always the first remaining entry: a component's onExit may remove others.
    while (CCDictElement* element = CCDictionary::firstElementOf(m_pComponents)) {
        // The entry leaves the dictionary before onExit, so an onExit that removes others never
        // meets it again.
        CCRefPtr<CCObject> object(element->getObject());
        m_pComponents->removeObjectForElement(element);
        if (CCComponent* component = dynamic_cast<CCComponent*>(object.get())) {
            component->onExit();
            component->setOwner(nullptr);
        }
    }
    m_pOwner->unscheduleUpdate();
}

void CCComponentContainer::visit(float dt) {
    if (isEmpty())
        return;
    // A component's update may add or remove components: step those present at the start that are still
    // attached, each kept alive for its own update.
    std::vector<CCRefPtr<CCComponent>> current;
    current.reserve(m_pComponents->count());
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pComponents, element) {
        if (CCComponent* component = dynamic_cast<CCComponent*>(element->getObject()))
            current.emplace_back(component);
    }
    for (CCRefPtr<CCComponent>& component : current) {
        if (component->getOwner() == m_pOwner)
            component->update(dt);
        // Each reference is released right after its own update rather than at the end of visit.
        component = nullptr;
    }
}

bool CCComponentContainer::isEmpty() const { return !m_pComponents || m_pComponents->count() == 0; }

}  // namespace tessera
