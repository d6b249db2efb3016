#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

#include <optional>

class SBFeedPostModel;

// Switches a post between public (featured, found by search) and private (seen
// through a link only). Main thread.
class SBPostPrivacyViewModel : public SBNavigateableBaseViewModel {
 public:
  SBPostPrivacyViewModel(std::shared_ptr<SBFeedPostModel> model, std::shared_ptr<SBViewManager> viewManager);

  // The post as it stands now: not featured.
  bool isPrivatePost() const;
  // Made on first use; one execution at a time. Each execution flips the post and
  // sends the service's answer, or fails with its error and leaves the post as it was.
  platform::reactive::Command changePrivacy();

 private:
  std::optional<platform::reactive::Command> changePrivacy_;
};
