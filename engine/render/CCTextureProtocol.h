#pragma once

#include "engine/CCBlendProtocol.h"

namespace tessera {

class CCTexture2D;

// Nodes that draw one texture, reached without knowing their class.
class CCTextureProtocol : public CCBlendProtocol {
public:
    virtual CCTexture2D* getTexture() = 0;
    virtual void setTexture(CCTexture2D* texture) = 0;
};

}  // namespace tessera
