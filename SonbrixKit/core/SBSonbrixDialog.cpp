#include "SonbrixKit/core/SBSonbrixDialog.h"

#include "SonbrixKit/core/SBMediaPost.h"
#include "SonbrixKit/core/SBPagination.h"
#include "platform/reactive/Scheduler.h"

using platform::foundation::Error;

SBSonbrixDialog::SBSonbrixDialog(FeaturedPostsFirstPage featuredPostsFirstPage)
    : featuredPostsFirstPage_(std::move(featuredPostsFirstPage)) {}

platform::reactive::Disposable SBSonbrixDialog::retrieveFeaturedPosts(FeaturedPostsCompletion completion) const {
  return featuredPostsFirstPage_()
      .take(1)
      .deliverOn(platform::reactive::Scheduler::main())
      .subscribe({[completion](const QVariant& value) {
                    const auto page = value.value<std::shared_ptr<SBPagination>>();
                    const auto posts = page ? page->records<SBMediaPost>() : QList<std::shared_ptr<SBMediaPost>>();
                    completion(posts.isEmpty() ? nullptr : std::make_shared<SBSonbrixFeaturedPostsResult>(posts),
                               std::nullopt);
                  },
                  [completion](const Error& error) { completion(nullptr, error); },
                  {}});
}
