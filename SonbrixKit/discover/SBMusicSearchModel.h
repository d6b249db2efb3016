#pragma once

#include "SonbrixKit/discover/SBSearchModel.h"
#include "SonbrixKit/social/models/SBMusicSearchResults.h"

// The music scope: up to 50 posts whose tagged music matches the text, each an
// SBMusicSearchResultModel; with `collabSearchOnly` only posts open for
// collaboration. It matches the service's music tags, never the device's library.
class SBMusicSearchModel : public SBSearchModel, public SBMusicSearchResults {
 public:
  using SBSearchModel::SBSearchModel;

  bool collabSearchOnly() const { return collabSearchOnly_; }
  // Set once, right after creation.
  void setCollabSearchOnly(bool only) { collabSearchOnly_ = only; }

  QList<std::shared_ptr<SBMediaPost>> searchResultPosts() const override;

 protected:
  platform::reactive::Signal doSearch(const QString& text) override;

 private:
  bool collabSearchOnly_ = false;
};
