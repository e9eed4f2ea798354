#pragma once

#include <optional>

namespace tessera {

// The phase of a touch event, on its whole road: the platform's events, the GL view, the touch dispatcher and
// the script touch events. The numbers are those of the script events (CCTOUCHBEGAN to CCTOUCHCANCELLED).
enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

// The name a script's touch handler receives: "began", "moved", "ended" or "cancelled".
const char* touchPhaseName(TouchPhase phase);

// The phase of a script touch event number; none outside 0 to 3.
std::optional<TouchPhase> touchPhaseOf(int number);

// Ended and cancelled are a touch's last event.
inline bool isLastTouchPhase(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

}  // namespace tessera
