#pragma once

#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"
#include "SonbrixKit/social/models/SBFeedModel.h"

#include <QSet>

#include <mutex>
#include <optional>

// The popular posts of the service, or of one hashtag. Without a hashtag the first
// page starts with the first few featured posts (as many as the setting
// `numberOfPostsToFeature` says), which no later page repeats; a failure of the
// featured list only leaves them out. A list of this app's posts whose first page
// is empty switches to the posts of all apps for good.
class SBPopularFeedModel : public SBFeedModel {
 public:
  SBPopularFeedModel(std::shared_ptr<SBSessionModel> sessionModel, std::optional<QString> hashtag);

  platform::reactive::Signal loadFirstBatch() override;
  platform::reactive::Signal loadNextBatch(qint64 after) override;

  const std::optional<QString>& hashtag() const { return hashtag_; }
  QSet<QString> featuredIds() const;
  SBSonbrixManagerRequest request() const;

 private:
  platform::reactive::Signal featuredPart() const;
  // The stored request's first page, from all apps when this app's is empty.
  platform::reactive::Signal popularFirstPage();
  QVariant merge(const SBPagination& featured, const SBPagination& popular);
  QVariant withoutFeatured(const SBPagination& page) const;

  std::optional<QString> hashtag_;
  // Pages arrive on the transport's thread; the next page reads what the first set.
  mutable std::mutex mutex_;
  SBSonbrixManagerRequest request_;
  QSet<QString> featuredIds_;
};
