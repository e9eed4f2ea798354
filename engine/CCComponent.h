#pragma once

#include <string>

#include "engine/base/CCObject.h"

namespace tessera {

class CCNode;

// An object a node steps in its own update; kept by the node's component container under its name.
// The engine makes none itself: subclasses set the name and override the hooks.
class CCComponent : public CCObject {
public:
    CCComponent();
    ~CCComponent() override;

    // dt in seconds; nothing in the base.
    void update(float dt) override;
    virtual bool init();
    // Called when the component is added to a container and when it leaves it.
    virtual void onEnter();
    virtual void onExit();

    const char* getName() const { return m_strName.c_str(); }
    // Not retained; null when not attached.
    CCNode* getOwner() const { return m_pOwner; }
    void setOwner(CCNode* owner) { m_pOwner = owner; }

protected:
    CCNode* m_pOwner;
    std::string m_strName;
};

}  // namespace tessera
