#pragma once

#include "SonbrixKit/discover/SBSearchResultViewModel.h"
#include "platform/ui/views/AttributedString.h"

class SBTagSearchResultModel;

// A hashtag row: "#" and the tag; opening it shows the tag's feed with its post count.
class SBTagSearchResultViewModel : public SBSearchResultViewModel {
 public:
  SBTagSearchResultViewModel(std::shared_ptr<SBTagSearchResultModel> model, std::shared_ptr<SBViewManager> viewManager);

  // The "#" in the light text colour, the tag in the very dark one, medium 14.
  const platform::ui::AttributedString& resultString() const { return resultString_; }

 protected:
  std::shared_ptr<SBBaseViewModel> target() override;

 private:
  std::shared_ptr<SBTagSearchResultModel> tag_;
  platform::ui::AttributedString resultString_;
};
