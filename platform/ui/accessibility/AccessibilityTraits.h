#pragma once

namespace platform::ui {

// What a screen reader announces an accessible object as; combined as bits.
enum AccessibilityTrait : unsigned {
  AccessibilityTraitNone = 0,
  AccessibilityTraitButton = 1 << 0,
  AccessibilityTraitStaticText = 1 << 1,
  // Swiping up or down steps its value (increment, decrement).
  AccessibilityTraitAdjustable = 1 << 2,
  // The reader polls its label and value instead of waiting for a change notice.
  AccessibilityTraitUpdatesFrequently = 1 << 3,
  // Activating it starts sound or video, so the reader keeps quiet afterwards.
  AccessibilityTraitStartsMediaSession = 1 << 4,
  // The chosen one of a set of options.
  AccessibilityTraitSelected = 1 << 5,
  // Touches go straight to it (a colour wheel, a drawing surface) while the reader runs.
  AccessibilityTraitAllowsDirectInteraction = 1 << 6,
};

// The way a screen reader's three-finger swipe goes; "right" asks for what lies to the left.
enum class AccessibilityScrollDirection { Right = 1, Left = 2, Up = 3, Down = 4, Next = 5, Previous = 6 };

}  // namespace platform::ui
