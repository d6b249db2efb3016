#pragma once

#include "platform/ui/controllers/ContextMenu.h"

#include <memory>
#include <vector>

class SBBaseViewModel;

// A screen that shows one view model and tells which: a preview's "View" choice runs
// that view model's select command, and the choices the screen adds follow it.
class SBView {
 public:
  virtual ~SBView() = default;
  virtual std::shared_ptr<SBBaseViewModel> shownViewModel() const = 0;
  virtual std::vector<platform::ui::MenuAction> previewActionItems() const { return {}; }
};
