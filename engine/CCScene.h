#pragma once

#include "engine/CCNode.h"

namespace tessera {

// The root node of a screen: sized to the director's window, anchored at its centre, positioned by its
// origin.
class CCScene : public CCNode {
public:
    CCScene();
    ~CCScene() override;

    // Autoreleased; null when init fails.
    static CCScene* create();
    bool init() override;
};

}  // namespace tessera
