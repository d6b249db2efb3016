#pragma once

namespace platform::ui {

class View;

// Solves the constraints installed on a view and moves the views they place.
// Views that translate their autoresizing masks stay where their frames put
// them; the others also lean weakly towards their intrinsic size and current frame.
namespace LayoutEngine {
void solve(View& host);
}  // namespace LayoutEngine

}  // namespace platform::ui
