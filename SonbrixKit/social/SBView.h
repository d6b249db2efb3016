#pragma once

#include <memory>

class SBBaseViewModel;

// A screen that shows one view model and tells which: a preview's "View" choice runs
// that view model's select command.
class SBView {
 public:
  virtual ~SBView() = default;
  virtual std::shared_ptr<SBBaseViewModel> shownViewModel() const = 0;
};
