#pragma once

// What the editor asks of the filter picker once it has appeared: show the filter
// at `index` of the filter display names as the selected item (its accessibility
// element moves to it), scrolled to the top when `scrollToTop`, else centred
// horizontally. Main thread.
class SBFilterPickerSelection {
 public:
  virtual ~SBFilterPickerSelection() = default;
  virtual void selectFilterAtIndex(int index, bool scrollToTop) = 0;
};
