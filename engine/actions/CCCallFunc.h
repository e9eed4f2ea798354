#pragma once

#include "engine/actions/CCActionInstant.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

// Calls a member function of an engine object and/or a script function when it runs. The script handler
// id belongs to the action: copies get their own id and destruction releases it through the script engine.
class CCCallFunc : public CCActionInstant {
public:
    CCCallFunc() : m_nScriptHandler(0), m_pCallFunc(nullptr) {}
    ~CCCallFunc() override;

    // The script form: takes over the handler id (0 = none). Autoreleased.
    static CCCallFunc* create(int handler);
    // The engine form: the target is retained. Autoreleased.
    static CCCallFunc* create(CCObject* selectorTarget, SEL_CallFunc selector);

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

    // Retains the new target, releases the old one; true.
    virtual bool setTargetCallback(CCObject* selectorTarget);
    // The selector first, then the script handler (with no argument).
    virtual void execute();

    int getScriptHandler() const { return m_nScriptHandler; }
    CCObject* getTargetCallback() const { return m_pSelectorTarget; }

protected:
    // Hands the copy its own id for the same script function.
    void copyScriptHandlerTo(CCCallFunc* copy) const;
    void callScriptHandler(CCObject* argument);

    CCRefPtr<CCObject> m_pSelectorTarget;
    int m_nScriptHandler;
    SEL_CallFunc m_pCallFunc;
};

}  // namespace tessera
