#pragma once

#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCObject.h"

namespace tessera {

// Boxed 64-bit float for the containers. The value never changes after construction.
class CCDouble : public CCObject {
public:
    explicit CCDouble(double v) : value(v) {}

    static CCDouble* create(double v) {
        CCDouble* box = new CCDouble(v);
        box->autorelease();
        return box;
    }

    double getValue() const { return value; }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

    const double value;
};

}  // namespace tessera
