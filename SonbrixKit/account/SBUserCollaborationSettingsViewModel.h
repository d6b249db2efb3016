#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Disposable.h"

#include <vector>

class SBAccountUserModel;
class SBUserSettingsItemViewModel;

// The collaboration setting as a single choice of three; the checked option
// follows the session user's setting, so a choice is checked at once and a failed
// save moves the check back.
class SBUserCollaborationSettingsViewModel : public SBNavigateableBaseViewModel {
 public:
  using Section = std::vector<std::shared_ptr<SBUserSettingsItemViewModel>>;

  SBUserCollaborationSettingsViewModel(std::shared_ptr<SBAccountUserModel> model,
                                       std::shared_ptr<SBViewManager> viewManager);
  ~SBUserCollaborationSettingsViewModel() override;

  const Section& headers() const { return headers_; }
  const std::vector<Section>& selectionOptions() const { return selectionOptions_; }

 private:
  Section headers_;
  std::vector<Section> selectionOptions_;
  platform::reactive::Disposable binding_;
};
