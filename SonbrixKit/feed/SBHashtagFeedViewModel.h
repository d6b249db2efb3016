#pragma once

#include "SonbrixKit/feed/SBFeedViewModel.h"

// The feed of a hashtag, titled "#<tag>", always shown as a grid, with the tag and
// its post count as ready texts for the hashtag's card.
class SBHashtagFeedViewModel : public SBFeedViewModel {
 public:
  // `model`'s name is the tag; `count` the posts that carry it (0 when unknown).
  SBHashtagFeedViewModel(std::shared_ptr<SBFeedModel> model, std::shared_ptr<SBViewManager> viewManager, qint64 count);

  const platform::ui::AttributedString& hashtag() const { return hashtag_; }
  const platform::ui::AttributedString& hashtagCount() const { return hashtagCount_; }
  // The hashtag's card, as the view manager previews it.
  std::shared_ptr<platform::ui::ViewController> preview() override;

 private:
  platform::ui::AttributedString hashtag_;
  platform::ui::AttributedString hashtagCount_;
};
