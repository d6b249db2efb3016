#pragma once

#include "SonbrixKit/social/models/SBFeedModel.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/ObservableProperty.h"

class SBFeaturedModel;
class SBUserFeedModel;

// The Feed tab's posts: the service's featured posts for whoever is not registered,
// the registered user's own feed otherwise. It switches by itself when the user signs
// in or out and then asks the list to refresh (`shouldRefresh`). When the user's feed
// gives an empty page, the featured posts from their first page take its place in the
// same delivery, without a refresh, until the registered state changes again. Paging goes to the active model;
// `hasMore` and `canFollowUsers` are its answers. Made with std::make_shared; main thread.
class SBUserDiscoverFeedModel : public SBFeedModel {
 public:
  explicit SBUserDiscoverFeedModel(std::shared_ptr<SBSessionModel> sessionModel);
  ~SBUserDiscoverFeedModel() override;

  platform::reactive::Signal next() override;
  platform::reactive::Signal refresh() override;
  bool hasMore() const override;
  bool canFollowUsers() const override;
  platform::reactive::Signal shouldRefresh() override;

  std::shared_ptr<SBFeedModel> activeModel() const;
  const std::shared_ptr<SBFeaturedModel>& featuredModel() const { return featuredModel_; }
  const std::shared_ptr<SBUserFeedModel>& userFeed() const { return userFeed_; }

 private:
  // The active model's page from `load`, or the featured posts' first page in place of
  // an empty page of the user's feed.
  platform::reactive::Signal pageWithFallback(platform::reactive::Signal (SBFeedModel::*load)());

  std::shared_ptr<SBFeaturedModel> featuredModel_;
  std::shared_ptr<SBUserFeedModel> userFeed_;
  // The model chosen by the registered state; observed for `shouldRefresh`.
  platform::reactive::ObservableProperty chosenModel_;
  // The featured posts stand in for an empty feed of the user.
  bool fellBack_ = false;
  platform::reactive::Disposable registered_;
};
