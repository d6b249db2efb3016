#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class TableView;
}

// The earlier profile editor's root view: its table, clear over the login
// container's background. The rows fit a phone's window; a shorter window scrolls
// them. Main thread.
class SBUserEditProfileView : public platform::ui::View {
 public:
  SBUserEditProfileView();

  platform::ui::TableView& editUserTableView() const { return *table_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TableView> table_;
};
