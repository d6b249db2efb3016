#pragma once

#include "SonbrixKit/social/models/SBFeedModel.h"

class SBFeedPostModel;
class SBMediaPost;

// A list of one post, shown on a post's detail screen. A post that is a partial
// copy is fetched again (and shown as it was when that fails); a post open to
// collaboration that is not public gets a join row before it. The list is complete
// after one load, and its video starts by itself.
class SBSinglePostModel : public SBFeedModel {
 public:
  // Over a post model of another list, shown as it is unless it needs an update.
  SBSinglePostModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBFeedPostModel> feedPostModel);
  SBSinglePostModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBMediaPost> mediaPost);
  // Fetches the post on every load.
  SBSinglePostModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& mediaPostId);

  platform::reactive::Signal next() override;
  platform::reactive::Signal refresh() override { return next(); }
  bool shouldAutoPlay() const override { return true; }

  // The post of the last load; main queue.
  const std::shared_ptr<SBMediaPost>& post() const { return post_; }

 private:
  // Signals of one std::shared_ptr<SBMediaPost>.
  using Source = std::function<platform::reactive::Signal()>;
  SBSinglePostModel(std::shared_ptr<SBSessionModel> sessionModel, Source source);

  platform::reactive::Signal load();
  // The post, fetched again when it is a partial copy of a service post.
  platform::reactive::Signal brought(const std::shared_ptr<SBMediaPost>& post) const;
  QVariantList itemsFor(const std::shared_ptr<SBMediaPost>& post);

  Source source_;
  std::shared_ptr<SBFeedPostModel> feedPostModel_;
  std::shared_ptr<SBMediaPost> post_;
};
