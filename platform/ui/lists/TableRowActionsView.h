#pragma once

#include "platform/ui/lists/TableViewRowAction.h"
#include "platform/ui/views/View.h"

#include <functional>
#include <vector>

namespace platform::ui {

// The buttons a swiped table row uncovers at its right edge, side by side in the
// order given; each is as wide as its title plus a margin and painted with the
// action's brush (a colour, or a picture repeated from its top-left corner).
class TableRowActionsView : public View {
 public:
  using Chosen = std::function<void(const TableViewRowAction& action)>;

  TableRowActionsView(std::vector<TableViewRowAction> actions, Chosen chosen);

  // What the row moves aside to show them all.
  double totalWidth() const;

  void layoutSubviews() override;

 private:
  std::vector<TableViewRowAction> actions_;
};

}  // namespace platform::ui
