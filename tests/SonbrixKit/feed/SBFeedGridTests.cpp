/*
 * Checks the grid form of a feed: which screen shows it, its spinner while a page is awaited, and
 * the play icon and spoken label of its cells. A held page lets a test look at the screen before
 * and after the posts arrive, with settle() run after each step so that pushed screens and new
 * rows are in place. A second test sets up a bare cell without a screen.
 */
#include "SonbrixKit/feed/SBFeedCollectionViewCell.h"
#include "SonbrixKit/feed/SBFeedCollectionViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "platform/reactive/Subject.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::reactive::Signal;

// A feed whose one page arrives when the test says.
class HeldPage : public SBFeedModel {
 public:
  HeldPage(std::shared_ptr<SBSessionModel> sessionModel, QVariantList page)
      : SBFeedModel(std::move(sessionModel), QStringLiteral("Held")), page_(std::move(page)) {}
  Signal next() override {
    // The value that release() sends is only a trigger: map replaces it with the page, and take(1)
    // ends the signal after one. The closure holds its own copy of the page.
    return released_.signal().take(1).map([page = page_](const QVariant&) { return QVariant(page); });
  }
  void release() { released_.sendNext(true); }

 private:
  QVariantList page_;
  platform::reactive::Subject released_;
};

class FeedGridTest : public FeedTest {
 protected:
  std::shared_ptr<SBFeedPostModel> postModel(const QString& id, const QString& type, const QString& owner,
                                             const QString& campaign = {}) {
    // The profile ID is made from the post's ID, so an empty owner name still leaves the post with
    // an owner.
    auto record = appPost(id, "owner-" + id);
    record->postType = type;
    record->setUsername(owner);
    record->adCampaign = campaign;
    return modelOf(record);
  }

  SBFeedCollectionViewController* grid() const {
    return dynamic_cast<SBFeedCollectionViewController*>(root->topViewController());
  }
  std::vector<SBFeedCollectionViewCell*> cells() const {
    std::vector<SBFeedCollectionViewCell*> found;
    // The predicate lets through only grid cells, which the static_cast below relies on.
    for (auto* view : driver.findAll([](const auto& v) { return dynamic_cast<const SBFeedCollectionViewCell*>(&v); }))
      found.push_back(static_cast<SBFeedCollectionViewCell*>(view));
    return found;
  }
};

TEST_F(FeedGridTest, AGridFeedPagesItsPostsIntoThumbnailsWithAPlayIconForVideosOnly) {
  const auto page = std::make_shared<HeldPage>(
      sessionModel, QVariantList{QVariant::fromValue(std::shared_ptr<SBBaseModel>(postModel("p1", "video", "anna"))),
                                 QVariant::fromValue(std::shared_ptr<SBBaseModel>(postModel("p2", "photo", "")))});
  const auto feed = SBFeedViewModel::create(page, manager, "Grid");
  feed->setPresentAsCollectionView(true);
  manager->pushViewModel(feed);
  settle();
  ASSERT_TRUE(grid());
  EXPECT_EQ(grid()->title(), "Grid");
  EXPECT_TRUE(grid()->activityIndicatorView().isAnimating()) << "a spinner while the first page loads";

  page->release();
  settle();
  window->layoutIfNeeded();
  EXPECT_FALSE(grid()->activityIndicatorView().isAnimating());
  const auto shown = cells();
  ASSERT_EQ(shown.size(), 2u);
  for (auto* cell : shown) {
    // The expected values come from each cell's own view model, so the order in which the cells
    // are found does not matter.
    const bool video = cell->postViewModel()->video();
    EXPECT_EQ(cell->videoImage().isHidden(), !video);
    EXPECT_EQ(cell->imageView().displayImageView().accessibilityLabel(), video ? "Post by,anna," : "")
        << "a post without owner name and music says nothing";
  }
}

TEST_F(FeedGridTest, ACellWhosePlayIconIsClearedOrThatShowsABareThumbnailHidesTheIcon) {
  const auto video = SBFeedPostViewModel::create(postModel("p1", "video", "anna"), manager, false, false);
  // The post is a video, so the icon would show if it were not cleared here.
  video->setShowVideoPlayIcon(false);
  SBFeedCollectionViewCell cell(SBFeedCollectionViewCell::reuseIdentifier());
  cell.setViewModel(QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(video)));
  EXPECT_TRUE(cell.videoImage().isHidden());
  cell.setThumbnail(QUrl());
  EXPECT_TRUE(cell.videoImage().isHidden());
  // The height is a fixed 110, even for a frame of 999 by 999 points and an empty item.
  EXPECT_EQ(SBFeedCollectionViewCell::heightInFrame({0, 0, 999, 999}, {}), 110);
}

}  // namespace
}  // namespace sonbrixtest
