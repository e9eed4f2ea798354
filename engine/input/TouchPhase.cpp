/*
 * Maps a touch phase to its script name, and a script event number back to a phase, both bounded
 * by the size of the name table.
 */
#include "engine/input/TouchPhase.h"

namespace tessera {

namespace {
// Indexed by phase number.
constexpr const char* kTouchPhaseNames[] = {"began", "moved", "ended", "cancelled"};
// Four names, so the valid numbers are 0 to 3.
constexpr int kTouchPhaseCount = sizeof(kTouchPhaseNames) / sizeof(kTouchPhaseNames[0]);
}  // namespace

const char* touchPhaseName(TouchPhase phase) {
    const int number = static_cast<int>(phase);
    return number >= 0 && number < kTouchPhaseCount ? kTouchPhaseNames[number] : "";
}

std::optional<TouchPhase> touchPhaseOf(int number) {
    if (number < 0 || number >= kTouchPhaseCount)
        return std::nullopt;
    return static_cast<TouchPhase>(number);
}

}  // namespace tessera
