#pragma once

namespace platform::ui::gesture {

// Distances (points) and times (seconds) that tell gestures apart.
inline constexpr double tapSlop = 10;
inline constexpr double panThreshold = 10;
inline constexpr double swipeMinimumDistance = 50;
inline constexpr double longPressDuration = 0.5;
// Taps closer in time and place than these count as one multiple tap.
inline constexpr double multipleTapInterval = 0.35;
inline constexpr double multipleTapDistance = 20;

}  // namespace platform::ui::gesture
