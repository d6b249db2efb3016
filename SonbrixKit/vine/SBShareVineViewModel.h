#pragma once

#include "SonbrixKit/share/SBShareSonbrixBaseViewModel.h"
#include "platform/reactive/Disposable.h"

#include <memory>

class SBShareVineModel;
class SBVineVideoRenderer;

// The view model of the Vine post screen: a caption of at most 140 characters, the
// channel row and the account row. Sharing renders the video square for Vine and
// posts it there, then, when chosen, posts it on the service credited to the Vine
// account. Progress runs over the render and the Vine uploads up to one half (one
// quarter each), or up to the whole without the service post, whose upload then
// fills the rest. Main thread; progress may be reported from any thread.
class SBShareVineViewModel : public SBShareSonbrixBaseViewModel {
 public:
  static inline const QString channelIdentifier = QStringLiteral("VINE_CHANNEL");
  static inline const QString userIdentifier = QStringLiteral("SBVINE_USER");

  SBShareVineViewModel(std::shared_ptr<SBShareVineModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBShareVineModel>& vineModel() const { return model_; }
  const std::shared_ptr<SBPostCellViewModel>& channelViewModel() const { return channelViewModel_; }
  const std::shared_ptr<SBPostCellViewModel>& userViewModel() const { return userViewModel_; }

  // Whether the caption may become `caption`.
  static bool acceptsCaption(const QString& caption);

  // The Vine post, then the service post; one value: the service's shared result,
  // or none when the video went to Vine only.
  platform::reactive::Signal shareSignal() override;

 private:
  platform::reactive::Signal shareToVine();
  platform::reactive::Signal shareToSonbrix();

  std::shared_ptr<SBShareVineModel> model_;
  std::shared_ptr<SBVineVideoRenderer> renderer_;
  std::shared_ptr<SBPostCellViewModel> channelViewModel_;
  std::shared_ptr<SBPostCellViewModel> userViewModel_;
  platform::reactive::Disposable channelBinding_;
};
