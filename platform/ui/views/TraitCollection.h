#pragma once

#include <QMarginsF>

namespace platform::ui {

enum class UserInterfaceIdiom { Phone, Pad };
enum class SizeClass { Compact, Regular };

// What kind of screen a view is shown on.
struct TraitCollection {
  UserInterfaceIdiom userInterfaceIdiom = UserInterfaceIdiom::Phone;
  SizeClass horizontalSizeClass = SizeClass::Compact;
  SizeClass verticalSizeClass = SizeClass::Regular;
  double displayScale = 2;

  static TraitCollection phone() { return {}; }
  static TraitCollection pad() { return {UserInterfaceIdiom::Pad, SizeClass::Regular, SizeClass::Regular, 2}; }
};

}  // namespace platform::ui
