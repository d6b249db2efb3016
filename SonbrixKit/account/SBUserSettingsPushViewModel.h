#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

#include <vector>

class SBUserPushSettingsModel;
class SBUserSettingsItemViewModel;

// The push settings screen: a header and one switch row per kind of push. A row
// whose save fails switches back and fails its selection with the error, so the
// screen can say so.
class SBUserSettingsPushViewModel : public SBNavigateableBaseViewModel {
 public:
  SBUserSettingsPushViewModel(std::shared_ptr<SBUserPushSettingsModel> model,
                              std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBUserSettingsItemViewModel>& header() const { return header_; }
  const std::vector<std::shared_ptr<SBUserSettingsItemViewModel>>& pushSettings() const { return pushSettings_; }

 private:
  std::shared_ptr<SBUserSettingsItemViewModel> header_;
  std::vector<std::shared_ptr<SBUserSettingsItemViewModel>> pushSettings_;
};
