#pragma once

#include "engine/base/ccTypes.h"

namespace tessera {

// Nodes whose drawing blends with what is below, reached without knowing their class.
class CCBlendProtocol {
public:
    virtual ~CCBlendProtocol() = default;
    virtual void setBlendFunc(ccBlendFunc blendFunc) = 0;
    virtual ccBlendFunc getBlendFunc() = 0;
};

}  // namespace tessera
