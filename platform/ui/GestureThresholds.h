#pragma once

namespace platform::ui::gesture {

// Distances (points) and times (seconds) that tell gestures apart.
inline constexpr double tapSlop = 10;
inline constexpr double panThreshold = 10;
inline constexpr double swipeMinimumDistance = 50;
inline constexpr double longPressDuration = 0.5;

}  // namespace platform::ui::gesture
