/*
 * Builds one row per collaboration option from a local table and keeps the check marks in step
 * with the model's setting. A row is given a save signal and does not check itself here; the marks
 * are written by the subscription, which compares the setting with each option's value.
 */
#include "SonbrixKit/account/SBUserCollaborationSettingsViewModel.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBAccountUserModel.h"
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"

#include <QLocale>

using platform::reactive::Signal;

namespace {

// The value is held by reference, so it must outlive the table; the entries refer to static
// members of SBAccountUserModel.
struct Option {
  const char* title;
  const char* subTitle;
  const char* image;
  const QString& value;
  Signal (SBAccountUserModel::*save)() const;
};
}  // namespace

SBUserCollaborationSettingsViewModel::SBUserCollaborationSettingsViewModel(std::shared_ptr<SBAccountUserModel> model,
                                                                           std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, viewManager) {
  headers_.push_back(
      std::make_shared<SBUserSettingsItemViewModel>(QLocale().toUpper(sbAccountText("Collaboration Settings"))));
  const Option options[] = {
      {"Not Now", "I do not feel like collaborating", "CollabSettingsNever.png",
       SBAccountUserModel::collaborationOffValue, &SBAccountUserModel::collaborationOff},
      {"Always", "Anyone can collaborate with your public posts", "CollabSettingsAlways.png",
       SBAccountUserModel::collaborationAlwaysValue, &SBAccountUserModel::collaborationAlways},
      {"Approval Required", "You must approve collab requests sent to you", "CollabSettingsRequest.png",
       SBAccountUserModel::collaborationRequestValue, &SBAccountUserModel::collaborationRequest},
  };
  Section rows;
  for (const Option& option : options) {
    auto row = std::make_shared<SBUserSettingsItemViewModel>(sbAccountText(option.title), viewManager);
    row->setSubTitle(sbAccountText(option.subTitle));
    row->setImage(QString::fromUtf8(option.image));
    // Calls the option's save method through its member pointer now, while the rows are built, and
    // gives the row the signal it returns.
    row->setSelectSignal((*model.*option.save)());
    rows.push_back(std::move(row));
  }
  // Copied out in row order, because the option table ends with the constructor while the
  // subscription lives on.
  QStringList values;
  for (const Option& option : options) values << option.value;
  binding_ = model->collaborationSettingsSignal().subscribeNext([rows, values](const QVariant& setting) {
    // Writes every row, so the old mark is cleared along with setting the new one. A setting equal
    // to values[1] gives false, true, false; one that matches no value leaves all three unchecked.
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->selected().setValue(setting.toString() == values[int(i)]);
  });
  selectionOptions_.push_back(std::move(rows));
}

// Ends the subscription, whose block holds its own references to the rows.
SBUserCollaborationSettingsViewModel::~SBUserCollaborationSettingsViewModel() { binding_.dispose(); }
