#pragma once

#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableViewCell.h"

#include <functional>

class SBUserSettingsItemViewModel;
namespace platform::foundation {
struct Error;
}
namespace platform::ui {
class Label;
class Switch;
}  // namespace platform::ui

// A switch row of the push settings: the switch follows the row's `selected`, is
// disabled while the row's save runs, and a change saves the setting. A failed save
// switches back (the row view model does that) and is handed to `onFailure`.
class SBUserSettingsSwitchTableViewCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBUserSettingsSwitchTableViewCell");
  // The wrapped title's height plus the row's margins.
  static double heightInFrame(const QRectF& frame, const SBUserSettingsItemViewModel& viewModel);
  explicit SBUserSettingsSwitchTableViewCell(const QString& reuseIdentifier);

  void setViewModel(std::shared_ptr<SBUserSettingsItemViewModel> viewModel);
  void setOnFailure(std::function<void(const platform::foundation::Error&)> onFailure) {
    onFailure_ = std::move(onFailure);
  }
  platform::ui::Switch& settingEnabledSwitch() const { return *switch_; }
  void settingsChanged();
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Switch> switch_;
  std::shared_ptr<SBUserSettingsItemViewModel> viewModel_;
  std::function<void(const platform::foundation::Error&)> onFailure_;
  platform::reactive::ScopedDisposable selected_;
  platform::reactive::ScopedDisposable executing_;
};
