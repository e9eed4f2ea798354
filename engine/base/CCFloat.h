#pragma once

#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCObject.h"

namespace tessera {

// Boxed 32-bit float for the containers. The value never changes after construction.
class CCFloat : public CCObject {
public:
    explicit CCFloat(float v) : value(v) {}

    static CCFloat* create(float v) {
        CCFloat* box = new CCFloat(v);
        box->autorelease();
        return box;
    }

    float getValue() const { return value; }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

    const float value;
};

}  // namespace tessera
