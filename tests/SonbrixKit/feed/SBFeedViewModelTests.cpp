/*
 * Checks the feed view models without looking at their screens: how a page of records becomes
 * rows, where titles come from, what a deleted post sets off and how a hashtag card and a list of
 * users are filled. Records go in through a model with a given page or a prepared provider answer,
 * and the rows are read from the first value of the signal that next() returns. Rows for records
 * that are not posts come from makers installed statically, so a test that installs one has to
 * have it removed again.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSonbrixFilterBuilder.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBDetailFeedViewModel.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBFeedUsersModel.h"
#include "SonbrixKit/social/models/SBFilterFeedModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::reactive::Signal;

// A feed whose one page is given: what a mixed list of a profile delivers.
class GivenPage : public SBFeedModel {
 public:
  GivenPage(std::shared_ptr<SBSessionModel> sessionModel, QVariantList page)
      : SBFeedModel(std::move(sessionModel), QStringLiteral("Given")), page_(std::move(page)) {}
  Signal next() override { return Signal::value(page_); }

 private:
  QVariantList page_;
};

// A joinable collaboration as the activity folder's records are: not a post.
struct JoinableCollaboration : SBBaseModel {
  using SBBaseModel::SBBaseModel;
};
// A row recognised by its type alone: finding one in a page shows that the installed maker
// produced it.
struct JoinRow : SBNavigateableBaseViewModel {
  using SBNavigateableBaseViewModel::SBNavigateableBaseViewModel;
};

class FeedViewModelTest : public FeedTest {
 protected:
  // The maker is shared by all feeds, so it is cleared here, which also happens when a failed
  // ASSERT ends a test early.
  ~FeedViewModelTest() override { SBFeedViewModel::installRowMaker({}); }

  // The parameter type turns any model into a base pointer before it is stored, so the variant
  // holds the type that is asked for when it is read back.
  QVariant item(std::shared_ptr<SBBaseModel> model) { return QVariant::fromValue(model); }
  // Reads just the first value sent. A signal that sent nothing gives an empty list, the same as
  // an empty page.
  QList<std::shared_ptr<SBBaseViewModel>> rowsOf(const reactivetest::EventRecorder& page) {
    QList<std::shared_ptr<SBBaseViewModel>> rows;
    for (const QVariant& row : page.values().value(0).toList()) rows << row.value<std::shared_ptr<SBBaseViewModel>>();
    return rows;
  }
};

TEST_F(FeedViewModelTest, AMixedPageGivesItsRowsInOrderAndLeavesTheRestOut) {
  // Answering null is how the maker declines a record. Of the four records below, the plain base
  // model is neither a post nor accepted here, so three rows remain.
  SBFeedViewModel::installRowMaker(
      [](const std::shared_ptr<SBBaseModel>& record,
         const std::shared_ptr<SBViewManager>& viewManager) -> std::shared_ptr<SBBaseViewModel> {
        if (!std::dynamic_pointer_cast<JoinableCollaboration>(record)) return nullptr;
        return std::make_shared<JoinRow>(record, viewManager);
      });
  const auto joinable = std::make_shared<JoinableCollaboration>(sessionModel);
  const QVariantList page = {item(modelOf(appPost("p1", "you"))), item(joinable),
                             item(std::make_shared<SBBaseModel>(sessionModel)), item(modelOf(appPost("p2", "you")))};
  const auto feed = SBFeedViewModel::create(std::make_shared<GivenPage>(sessionModel, page), manager);
  feed->setTrackingViewController("Profile");

  const auto rows = rowsOf(record(feed->next()));
  ASSERT_EQ(rows.size(), 3);
  const auto first = std::dynamic_pointer_cast<SBFeedPostViewModel>(rows[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->postModel()->mediaPost()->id, "p1");
  EXPECT_EQ(first->trackingViewController(), "Profile");
  EXPECT_EQ(first->delegate(), feed);
  EXPECT_TRUE(first->showFollowButton());
  EXPECT_FALSE(first->mediaViewModel()->autoPlay());
  EXPECT_TRUE(std::dynamic_pointer_cast<JoinRow>(rows[1]));
  // The third row is the page's fourth record: the dropped one leaves no gap.
  EXPECT_EQ(std::dynamic_pointer_cast<SBFeedPostViewModel>(rows[2])->postModel()->mediaPost()->id, "p2");
}

TEST_F(FeedViewModelTest, TitlesFollowTheModelUnlessGivenAndDetailsPlayTheChosenPost) {
  const auto model = std::make_shared<GivenPage>(sessionModel, QVariantList{item(modelOf(appPost("p1", "you")))});
  const auto following = SBFeedViewModel::create(model, manager);
  // Shares its model with the other feed, so a single rename puts both kinds of title to the test.
  const auto fixed = SBFeedViewModel::create(model, manager, "Related");
  model->setName("Renamed");
  run();
  EXPECT_EQ(following->title(), "Renamed");
  EXPECT_EQ(fixed->title(), "Related");

  model->setName("");
  const auto chosen = std::dynamic_pointer_cast<SBFeedPostViewModel>(rowsOf(record(following->next())).at(0));
  chosen->setTitle("Anna's song");
  const auto source = std::make_shared<SBAsyncDatasource>(following);
  // The detail feed takes over the list's data source, the same object, and creating it switches
  // autoplay on for the chosen row. play() then uses that up.
  const auto detail = following->createDetailViewModel(source, chosen);
  EXPECT_EQ(detail->title(), "Anna's song");
  EXPECT_EQ(detail->datasource(), source);
  EXPECT_TRUE(chosen->mediaViewModel()->autoPlay());
  chosen->mediaViewModel()->play();
  EXPECT_FALSE(chosen->mediaViewModel()->autoPlay()) << "a post autoplays once";
}

TEST_F(FeedViewModelTest, ADeletedPostLeavesItsListAndClosesAFeedOfItAlone) {
  const auto single =
      SBFeedViewModel::create(std::make_shared<SBSinglePostModel>(sessionModel, modelOf(appPost("p1", "me"))), manager);
  // The feed's own view model is not pushed. This push supplies the top screen that the deletion
  // has to close, leaving one on the stack.
  manager->pushViewModel(std::make_shared<JoinRow>(nullptr, manager));
  QVariantList dropped;
  single->itemDeleted().subscribeNext([&](const QVariant& row) { dropped << row; });
  // A row with a model of its own, separate from the feed's but with the same id: the deletion is
  // matched by the id p1 and reaches the feed through the row's delegate.
  const auto row = SBFeedPostViewModel::create(modelOf(appPost("p1", "me")), manager, true, true);
  row->setDelegate(single);
  platform::foundation::NotificationCenter::defaultCenter().post(SBFeedPostModel::feedPostDeletedNotification, nullptr,
                                                                 {{SBFeedPostModel::feedPostIdKey, "p1"}});
  settle();
  ASSERT_EQ(dropped.size(), 1);
  EXPECT_EQ(dropped[0].value<std::shared_ptr<SBBaseViewModel>>(), row);
  EXPECT_EQ(root->viewControllers().size(), 1u) << "the single post's screen was closed";
}

TEST_F(FeedViewModelTest, AHashtagCardShowsItsTagItsCountAndAtMostSixPosts) {
  SBSonbrixFilterBuilder filter;
  filter.tag = "jazz";
  const auto request = SBRequestBuilder().buildFilter(filter);
  // The answer is registered under the method and path of a request built from the same tag
  // filter, so the card's own request finds it.
  provider->answer(request->HTTPMethod(), pathOf(request),
                   ProviderAnswer::json(postsPage({"1", "2", "3", "4", "5", "6", "7", "8"}, "9")));
  const auto tagFeed =
      std::dynamic_pointer_cast<SBModelFactory>(sessionModel->modelFactory())->feedModelFromTag("jazz");
  // The count shown comes from the 0 passed here. No page has been loaded when it is read.
  const auto hashtag = std::make_shared<SBHashtagFeedViewModel>(tagFeed, manager, 0);
  EXPECT_EQ(hashtag->title(), "#jazz");
  EXPECT_TRUE(hashtag->presentAsCollectionView());
  EXPECT_EQ(hashtag->hashtag().string(), "#jazz");
  ASSERT_EQ(hashtag->hashtag().runs().size(), 2u);
  EXPECT_NE(hashtag->hashtag().runs()[0].color, hashtag->hashtag().runs()[1].color) << "only the # is lighter";
  EXPECT_EQ(hashtag->hashtagCount().string(), "0 Posts");

  // The limit belongs to the data source: the answer holds eight posts, and six are kept.
  const auto card = std::make_shared<SBAsyncDatasource>(hashtag, 6);
  record(card->nextCommand().execute());
  EXPECT_EQ(card->currentData().size(), 6);
}

TEST_F(FeedViewModelTest, AUsersListKeepsItsTitleAndMakesARowPerUser) {
  SBFeedUsersViewModel::installRowMaker(
      [](const std::shared_ptr<SBBaseModel>& user, const std::shared_ptr<SBViewManager>& viewManager) {
        return std::make_shared<JoinRow>(user, viewManager);
      });
  // One user record in spite of its name; it is kept in a variable so that the first row's model
  // can be compared with it by pointer.
  const auto users = std::make_shared<SBBaseModel>(sessionModel);
  const auto likers = std::make_shared<SBFeedUsersViewModel>(
      SBFeedUsersModel::withUsers({item(users), item(std::make_shared<SBBaseModel>(sessionModel))}, sessionModel),
      manager, "Likes");
  EXPECT_EQ(likers->title(), "Likes");
  EXPECT_EQ(likers->infoText(), "LIKES");
  // Takes the only page. The next call must then give an empty one instead of the same users
  // again.
  const auto rows = rowsOf(record(likers->next()));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]->model(), users);
  EXPECT_FALSE(likers->hasMore());
  EXPECT_TRUE(rowsOf(record(likers->next())).isEmpty()) << "a fixed list has one page";
  // The fixture's destructor clears the maker of SBFeedViewModel, not this one.
  SBFeedUsersViewModel::installRowMaker({});
}

}  // namespace
}  // namespace sonbrixtest
