#pragma once

#include <cstdint>

#include "engine/CCNode.h"
#include "engine/base/ccSaturatingCast.h"

namespace tessera {

// A colour or opacity value as the property actions store it: truncated toward zero (saturating at the
// 32-bit range, NaN as 0) and then the low 8 bits, so 300 becomes 44 and -10 becomes 246.
inline unsigned char ccActionByte(float value) {
    return static_cast<unsigned char>(static_cast<uint32_t>(ccSaturatingCast<int32_t>(value)) & 0xFFu);
}

// Moves the target to start + offset, first carrying along whatever moved it since the last update (other
// actions included), so several moving actions on one node add up.
inline void ccStackedMove(CCNode* target, CCPoint& start, CCPoint& previous, const CCPoint& offset) {
    const CCPoint& current = target->getPosition();
    start = start + (current - previous);
    CCPoint next = start + offset;
    target->setPosition(next);
    previous = next;
}

}  // namespace tessera
