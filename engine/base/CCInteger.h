#pragma once

#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCObject.h"

namespace tessera {

// Boxed signed 32-bit integer for the containers. The value never changes after construction.
class CCInteger : public CCObject {
public:
    explicit CCInteger(int v) : value(v) {}

    static CCInteger* create(int v) {
        CCInteger* box = new CCInteger(v);
        box->autorelease();
        return box;
    }

    int getValue() const { return value; }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

    const int value;
};

}  // namespace tessera
