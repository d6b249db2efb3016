#pragma once

#include "SonbrixKit/core/SBSonbrixFeaturedPostsResult.h"
#include "platform/foundation/Error.h"
#include "platform/reactive/Scheduler.h"
#include "platform/reactive/Signal.h"

#include <functional>
#include <memory>
#include <optional>

// The host's way to the featured posts of the service.
class SBSonbrixDialog {
 public:
  // Sends the first page (SBPagination of SBMediaPost) of the featured-posts list.
  using FeaturedPostsFirstPage = std::function<platform::reactive::Signal()>;
  // Called once on the main thread: the result (null for an empty page) or the failure.
  using FeaturedPostsCompletion = std::function<void(std::shared_ptr<SBSonbrixFeaturedPostsResult> result,
                                                     std::optional<platform::foundation::Error> error)>;

  explicit SBSonbrixDialog(
      FeaturedPostsFirstPage featuredPostsFirstPage,
      std::shared_ptr<platform::reactive::Scheduler> mainScheduler = platform::reactive::Scheduler::main());

  // Disposing of the answer's subscription stops the request.
  platform::reactive::Disposable retrieveFeaturedPosts(FeaturedPostsCompletion completion) const;

 private:
  FeaturedPostsFirstPage featuredPostsFirstPage_;
  std::shared_ptr<platform::reactive::Scheduler> mainScheduler_;
};
