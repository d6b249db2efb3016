/*
 * Turns the signal for the first page of featured posts into a completion call carrying either a
 * result or an error.
 */
#include "SonbrixKit/core/SBSonbrixDialog.h"

#include "SonbrixKit/core/SBMediaPost.h"
#include "SonbrixKit/core/SBPagination.h"

using platform::foundation::Error;

SBSonbrixDialog::SBSonbrixDialog(FeaturedPostsFirstPage featuredPostsFirstPage,
                                 std::shared_ptr<platform::reactive::Scheduler> mainScheduler)
    : featuredPostsFirstPage_(std::move(featuredPostsFirstPage)), mainScheduler_(std::move(mainScheduler)) {}

platform::reactive::Disposable SBSonbrixDialog::retrieveFeaturedPosts(FeaturedPostsCompletion completion) const {
  // take(1) comes first, so later values are not passed on to the completion.
  return featuredPostsFirstPage_()
      .take(1)
      .deliverOn(mainScheduler_)
      .subscribe({[completion](const QVariant& value) {
                    // A value of another type gives a null page here, which is then treated like
                    // an empty one: null result and no error.
                    const auto page = value.value<std::shared_ptr<SBPagination>>();
                    const auto posts = page ? page->records<SBMediaPost>() : QList<std::shared_ptr<SBMediaPost>>();
                    completion(posts.isEmpty() ? nullptr : std::make_shared<SBSonbrixFeaturedPostsResult>(posts),
                               std::nullopt);
                  },
                  [completion](const Error& error) { completion(nullptr, error); },
                  {}});
}
