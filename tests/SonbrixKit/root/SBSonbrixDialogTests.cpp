/*
 * Runs the dialog's featured-posts call against a prepared page signal and checks what the host is
 * handed for posts, for an empty page and for a failure. A helper builds the dialog over a test
 * scheduler, makes the call, runs the scheduler and returns the recorded answer.
 */
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/root/SBSonbrixDialog.h"
#include "platform/reactive/TestScheduler.h"
#include "tests/SonbrixKit/core/records/RecordFixtures.h"

#include <gtest/gtest.h>

namespace {

using platform::reactive::Signal;
using platform::reactive::TestScheduler;

struct Answer {
  int calls = 0;
  std::shared_ptr<SBSonbrixFeaturedPostsResult> result;
  std::optional<platform::foundation::Error> error;
};

// The dialog over a featured-posts list that answers `page`, with its answer recorded.
Answer retrieve(const Signal& page) {
  const auto main = std::make_shared<TestScheduler>();
  SBSonbrixDialog dialog(
      {}, [page] { return page; }, main);
  Answer answer;
  dialog.retrieveFeaturedPosts([&answer](auto result, auto error) {
    ++answer.calls;
    answer.result = std::move(result);
    answer.error = std::move(error);
  });
  // The page signal is there from the start, yet the answer has to wait for the main scheduler.
  // Running it here delivers the answer while the captured local is still alive.
  EXPECT_EQ(answer.calls, 0) << "answered before the main scheduler ran";
  main->runAll();
  return answer;
}

TEST(SBSonbrixDialogFeaturedPosts, TheHostGetsOneEntryPerPostNoneForAnEmptyPageOrTheFailure) {
  const auto page = SBPagination::paginationFor<SBMediaPost>(recordtest::fixtureBody("pages", "twoPosts"));
  const Answer posts = retrieve(Signal::value(QVariant::fromValue(page)));
  ASSERT_EQ(posts.calls, 1);
  ASSERT_TRUE(posts.result);
  ASSERT_EQ(posts.result->featuredPostItems().size(), 2);
  EXPECT_EQ(posts.result->featuredPostItems()[1].postID, "b");

  // An empty page still answers once, but with neither a result nor an error. The missing error is
  // what tells it from a failure.
  const Answer empty = retrieve(Signal::value(QVariant::fromValue(SBPagination::empty())));
  EXPECT_EQ(empty.calls, 1);
  EXPECT_FALSE(empty.result);
  EXPECT_FALSE(empty.error);

  const Answer failed = retrieve(Signal::error(SBError::serverError()));
  EXPECT_EQ(failed.calls, 1);
  EXPECT_FALSE(failed.result);
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->code, SBError::serverCode);
}

}  // namespace
