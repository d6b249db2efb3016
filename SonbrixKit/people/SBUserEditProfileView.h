#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class TableView;
}

// The earlier profile editor's root view: its table, clear over the login
// container's background. The table scrolls, so that a window shorter than the rows
// (a desktop window may be any height) still reaches the last of them. Main thread.
class SBUserEditProfileView : public platform::ui::View {
 public:
  SBUserEditProfileView();

  platform::ui::TableView& editUserTableView() const { return *table_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TableView> table_;
};
