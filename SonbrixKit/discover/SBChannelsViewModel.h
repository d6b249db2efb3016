#pragma once

#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/ObservableProperty.h"

class SBChannelsModel;

// The channels list, titled "CHANNELS" in the user's language and reporting as
// "Channels" until its opener says otherwise: one page of channel rows, loaded once.
// `expanded` is the spare expand row's state. Main thread.
class SBChannelsViewModel : public SBNavigateableBaseViewModel, public SBAsyncModel {
 public:
  SBChannelsViewModel(std::shared_ptr<SBChannelsModel> model, std::shared_ptr<SBViewManager> viewManager);

  // One QVariantList of std::shared_ptr<SBBaseViewModel> (SBChannelViewModel each).
  platform::reactive::Signal next() override;

  bool expanded() const { return expanded_.get<bool>(); }
  void setExpanded(bool expanded) { expanded_.setValue(expanded); }
  // The current state, then every assignment.
  platform::reactive::Signal expandedSignal() const { return expanded_.signal(); }

 private:
  std::shared_ptr<SBChannelsModel> channels_;
  platform::reactive::ObservableProperty expanded_{false};
};
