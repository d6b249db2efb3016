#pragma once

#include "SonbrixKit/social/models/SBFeedModel.h"

class SBMusicSearchResults;

// The posts of a song search's results, as one page. It neither pages on nor
// refreshes; it asks its list for one refresh when shown, which changes nothing.
class SBMusicSearchFeedModel : public SBFeedModel {
 public:
  SBMusicSearchFeedModel(std::shared_ptr<SBSessionModel> sessionModel,
                         std::shared_ptr<const SBMusicSearchResults> musicResultModel);

  platform::reactive::Signal loadFirstBatch() override;
  platform::reactive::Signal refresh() override { return platform::reactive::Signal::empty(); }
  bool hasMore() const override { return false; }
  // One false at once, then completion.
  platform::reactive::Signal shouldRefresh() override { return platform::reactive::Signal::value(false); }

 private:
  std::shared_ptr<const SBMusicSearchResults> musicResultModel_;
};
