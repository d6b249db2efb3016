/*
 * Builds one switch row per entry of the push model's table and ties each to saving its field. A
 * selection carries the new state from the row to the model's save; an error turns the row back
 * and still travels on to whoever ran the selection.
 */
#include "SonbrixKit/account/SBUserSettingsPushViewModel.h"

#include "SonbrixKit/account/SBUserPushSettingsModel.h"
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

using platform::reactive::Signal;

SBUserSettingsPushViewModel::SBUserSettingsPushViewModel(std::shared_ptr<SBUserPushSettingsModel> model,
                                                         std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, viewManager),
      header_(std::make_shared<SBUserSettingsItemViewModel>(
          SBCoreKitConstants::localizedString(QStringLiteral("Notify me when:")))) {
  const std::weak_ptr<SBUserPushSettingsModel> weakModel = model;
  for (const auto& setting : SBUserPushSettingsModel::settings()) {
    auto row = std::make_shared<SBUserSettingsItemViewModel>(
        SBCoreKitConstants::localizedString(QString::fromUtf8(setting.title)), viewManager);
    row->selected().setValue(model->enabled(setting.field));
    // The row owns this closure, so a shared pointer to the row would make it own itself.
    const std::weak_ptr<SBUserSettingsItemViewModel> weakRow = row;
    row->setDidSelectSignal([weakModel, weakRow, field = setting.field](bool selected) {
      const auto pushModel = weakModel.lock();
      if (!pushModel) return Signal::empty();
      return pushModel->save(field, selected).doError([weakRow, selected](const platform::foundation::Error&) {
        // `selected` is the value that failed to save, so its opposite is the one before: a failed
        // switch to on sets false again.
        if (const auto row = weakRow.lock()) row->selected().setValue(!selected);
      });
    });
    pushSettings_.push_back(std::move(row));
  }
}
