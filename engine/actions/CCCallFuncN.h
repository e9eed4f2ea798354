#pragma once

#include <cstdint>

#include "engine/actions/CCCallFunc.h"

namespace tessera {

// A call-func whose selector and script function receive the node the action runs on.
class CCCallFuncN : public CCCallFunc {
public:
    CCCallFuncN() : m_pCallFuncN(nullptr) {}

    // The script form: takes over the handler id. Autoreleased.
    static CCCallFuncN* create(int handler);
    // The engine form: the target is retained. Autoreleased.
    static CCCallFuncN* create(CCObject* selectorTarget, SEL_CallFuncN selector);

    CCObject* copyWithZone(CCZone* zone) override;
    // The selector with the node, then the script handler with the node.
    void execute() override;

    // The type key of CCCallFunc's name (shared by both classes).
    virtual uint32_t getClassTypeInfo();
    virtual bool initWithTarget(CCObject* selectorTarget, SEL_CallFuncN selector);

protected:
    SEL_CallFuncN m_pCallFuncN;
};

}  // namespace tessera
