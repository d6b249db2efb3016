#pragma once

#include <compare>

namespace platform::ui {

// A row (or item) of a section of a list.
struct IndexPath {
  int section = 0;
  int row = 0;
  auto operator<=>(const IndexPath&) const = default;
};

}  // namespace platform::ui
