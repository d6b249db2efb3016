#pragma once

#include "SonbrixKit/activity/SBActivityRowViewModel.h"

// A new follower: "<name> started following you", the age, and a follow button that
// follows back and turns with the person's follow state wherever it changes. Main
// thread.
class SBActivityFollowViewModel : public SBActivityRowViewModel {
 public:
  SBActivityFollowViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                            std::shared_ptr<SBViewManager> viewManager);

  // The follower's follow state: a value now and at every change.
  platform::reactive::Signal isFollowingSignal() const;
  // One user opens their profile, several the list of them, untitled.
  void activityMessageSelected() override;
};
