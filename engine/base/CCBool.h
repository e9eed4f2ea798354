#pragma once

#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCObject.h"

namespace tessera {

// Boxed boolean for the containers. The value never changes after construction.
class CCBool : public CCObject {
public:
    explicit CCBool(bool v) : value(v) {}

    static CCBool* create(bool v) {
        CCBool* box = new CCBool(v);
        box->autorelease();
        return box;
    }

    bool getValue() const { return value; }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

    const bool value;
};

}  // namespace tessera
