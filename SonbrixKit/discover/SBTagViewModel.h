#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/ui/views/AttributedString.h"

#include <QUrl>

class SBTagModel;

// One trending hashtag as its chip shows it; selecting it opens the feed of the tag's
// posts. Main thread.
class SBTagViewModel : public SBNavigateableBaseViewModel {
 public:
  SBTagViewModel(std::shared_ptr<SBTagModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBTagModel>& tagModel() const { return tag_; }
  // "#tag" in the regular share font at 14.
  const platform::ui::AttributedString& tagName() const { return tagName_; }
  const QUrl& tagImage() const;

  // Pushes the tag's grid feed (its post count unknown) and reports the tap.
  std::optional<platform::reactive::Signal> selectSignal() override;

 private:
  std::shared_ptr<SBTagModel> tag_;
  platform::ui::AttributedString tagName_;
};
