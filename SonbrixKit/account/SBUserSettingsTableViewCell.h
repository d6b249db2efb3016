#pragma once

#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableViewCell.h"

class SBUserSettingsItemViewModel;

// A settings row: title, optional subtitle and image, and a checkmark while its
// view model is selected.
class SBUserSettingsTableViewCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserSettingsTableViewCell");
  static double heightInFrame() { return 44; }
  explicit SBUserSettingsTableViewCell(const QString& reuseIdentifier);

  const std::shared_ptr<SBUserSettingsItemViewModel>& viewModel() const { return viewModel_; }
  void setViewModel(std::shared_ptr<SBUserSettingsItemViewModel> viewModel);

 private:
  std::shared_ptr<SBUserSettingsItemViewModel> viewModel_;
  platform::reactive::ScopedDisposable selection_;
};
