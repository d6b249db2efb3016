#pragma once

#include "SonbrixKit/core/lists/SBSonbrixFeaturedPost.h"

#include <QList>

#include <memory>

class SBMediaPost;

// The featured posts handed to the host, one entry per post in order.
class SBSonbrixFeaturedPostsResult {
 public:
  explicit SBSonbrixFeaturedPostsResult(const QList<std::shared_ptr<SBMediaPost>>& posts);

  const QList<SBSonbrixFeaturedPost>& featuredPostItems() const { return featuredPostItems_; }

 private:
  QList<SBSonbrixFeaturedPost> featuredPostItems_;
};
