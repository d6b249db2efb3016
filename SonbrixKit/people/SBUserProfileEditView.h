#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class Label;
class TableView;
}  // namespace platform::ui
class SBBirthdayPicker;

// The profile editing screen's root view: the table of rows, the birthday picker
// panel that slides up from the bottom, and an information label with a spinner
// that the screen keeps hidden. Main thread.
class SBUserProfileEditView : public platform::ui::View {
 public:
  SBUserProfileEditView();

  platform::ui::TableView& editUserTableView() const { return *table_; }
  platform::ui::Label& infoLoadingLabel() const { return *infoLabel_; }
  platform::ui::ActivityIndicatorView& infoLoadingActivityView() const { return *infoSpinner_; }
  SBBirthdayPicker& datePickerView() const { return *datePicker_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> infoSpinner_;
  std::shared_ptr<SBBirthdayPicker> datePicker_;
};
