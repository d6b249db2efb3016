/*
 * Exercises the feed screen through the fixture's view manager and navigation controller: its
 * strip of suggested artists, autoplay, the close button, redrawing after an edit and the saving
 * of a post's video. Posts come from feeds that hold a fixed page, while a save is started by
 * posting a notification that carries the post's model. The save tests then turn the run loop
 * until touches come back or an alert is presented, and look at the save file and the photo
 * library. Photo authorization, the installed strip maker and the ignoring of touches are
 * application-wide state, so what one test sets there has to be undone before the next.
 */
#include "SonbrixKit/comments/SBCommentsFeature.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/feed/SBFeedCommentTableViewCell.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/feed/SBPostPromoteViewModel.h"
#include "SonbrixKit/feed/SBSuggestedUsersHeader.h"
#include "SonbrixKit/share/SBShareConnect.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/viewmodels/SBDataSource.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Animator.h"
#include "tests/SonbrixKit/feed/FeedTest.h"
#include "tests/support/CloseDelimitedHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::foundation::NotificationCenter;

// A feed whose one page is given posts.
class GivenPosts : public SBFeedModel {
 public:
  GivenPosts(std::shared_ptr<SBSessionModel> sessionModel, QVariantList page)
      : SBFeedModel(std::move(sessionModel), QStringLiteral("Feed")), page_(std::move(page)) {}
  // Gives the same page on each call, so a refresh brings back the same rows. With hasMore() false
  // from the start, the list is told that no further page follows.
  platform::reactive::Signal next() override { return platform::reactive::Signal::value(page_); }
  bool hasMore() const override { return false; }

 private:
  QVariantList page_;
};

// Signs in before each test and offers helpers that go from post ids to a laid-out screen, and
// from there to a save in progress.
class FeedScreenTest : public FeedTest {
 protected:
  void SetUp() override {
    SBCommentsFeature::install();
    signIn("me");
  }
  // The authorization that allowPhotos() writes lives in the standard defaults, which outlast the
  // test object. Removing it here also covers a test that a failed ASSERT ended early.
  ~FeedScreenTest() override {
    platform::foundation::UserDefaults::standard().removeObjectForKey(
        platform::photos::PhotoLibrary::authorizationStatusKey);
  }

  static std::shared_ptr<SBMediaPost> videoPost(const QString& id) {
    auto record = appPost(id, "you");
    record->postType = QStringLiteral("video");
    // Nothing listens there: a download or a stream fails soon.
    record->videoUrl = QUrl(QStringLiteral("http://127.0.0.1:9/%1.mp4").arg(id));
    return record;
  }
  // Pushes the feed as the application would and takes whatever controller is then on top of the
  // stack. The result is null when that is not a feed screen, so callers assert it first. The
  // layout pass comes last because the tests read cells straight away.
  std::shared_ptr<SBFeedViewController> show(const std::shared_ptr<SBFeedModel>& feed) {
    manager->pushViewModel(SBFeedViewModel::create(feed, manager));
    settle();
    auto screen = std::dynamic_pointer_cast<SBFeedViewController>(root->viewControllers().back());
    if (screen) window->layoutIfNeeded();
    return screen;
  }
  std::shared_ptr<SBFeedViewController> showPosts(const QStringList& ids) {
    QVariantList page;
    // The variant is given the base pointer type explicitly: QVariant matches the stored type, so
    // a pointer stored as a derived model would not be found by code asking for the base one.
    for (const QString& id : ids) page << QVariant::fromValue<std::shared_ptr<SBBaseModel>>(modelOf(videoPost(id)));
    return show(std::make_shared<GivenPosts>(sessionModel, page));
  }
  // Finds the cell by way of the data source's item for section 0 and the given row, the same
  // lookup the adapter uses to display a model. Null means that the row's cell is not a post cell.
  SBFeedPostTableViewCell* cellAt(SBFeedViewController& screen, int row) {
    return dynamic_cast<SBFeedPostTableViewCell*>(screen.adapter().cellForModelToDisplay(
        screen.adapter().configuration()->dataSource()->itemAtIndexPath({0, row})));
  }
  // Asks the screen to save its first post's video, as the post's menu does.
  void saveFirstPost(SBFeedViewController& screen) {
    // The model sent is the very one the visible cell holds. The cell is used unchecked, so the
    // screen must already show a post in its first row.
    NotificationCenter::defaultCenter().post({SBPostPromoteViewModel::saveToPhotoLibraryNotification,
                                              nullptr,
                                              QVariant::fromValue(cellAt(screen, 0)->postViewModel()->postModel()),
                                              {}});
  }
  // A screen of one post whose video it is saving, its touches held meanwhile; null when
  // the screen did not show.
  std::shared_ptr<SBFeedViewController> showSavingFirstPost() {
    // Authorization has to be in place before the save starts, or the outcome would depend on the
    // permission instead of the download.
    allowPhotos();
    auto screen = showPosts({"p1"});
    if (!screen) return nullptr;
    saveFirstPost(*screen);
    // Brings the overlay's appearance to its end, so callers start from a save that is under way
    // with touches already held.
    driver.finishAnimations();
    return screen;
  }
  static void allowPhotos() {
    platform::foundation::UserDefaults::standard().setInteger(int(platform::photos::AuthorizationStatus::Authorized),
                                                              platform::photos::PhotoLibrary::authorizationStatusKey);
  }
  // Asks the application, not the screen: a screen that went away without giving touches back
  // would leave every other screen dead to them too.
  static bool touchesIgnored() { return platform::ui::Application::shared().isIgnoringInteractionEvents(); }
  // The name is a constant of the screen, so successive saves share one path, and a file left
  // behind by one save would show up in the checks of the next.
  static QString saveFile() {
    return QDir(SBShareConnect::URLForDocumentDirectoryForShare().toLocalFile())
        .filePath(SBFeedViewController::saveFileName);
  }
};

// Stands in for the profile screens' strip of suggested artists.
class StripStandIn : public SBSuggestedUsersHeader {
 public:
  explicit StripStandIn(platform::reactive::Signal answer) : answer_(std::move(answer)) {}
  // Hands out the same view each time, which lets a test compare it by pointer with the table's
  // header.
  std::shared_ptr<platform::ui::View> view() override { return view_; }
  void setTitleHidden(bool hidden) override { titleHidden = hidden; }
  platform::reactive::Signal next() override {
    // Counted on each call, so a test can tell a strip that was made but not asked from one that
    // was asked again by a refresh.
    ++asked;
    return answer_;
  }
  void reloadData() override { ++reloads; }

  bool titleHidden = false;
  int asked = 0;
  int reloads = 0;

 private:
  platform::reactive::Signal answer_;
  std::shared_ptr<platform::ui::View> view_ = std::make_shared<platform::ui::View>();
};

// The signed-out case has the same answer as the first one, a list holding u1, so the difference
// in outcome can come only from the session.
TEST_F(FeedScreenTest, TheHomeFeedKeepsItsSuggestedArtistsOnlyForASignedInUserWhoHasSome) {
  using platform::reactive::Signal;
  struct Case {
    const char* name;
    bool signedIn;
    Signal answer;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"some artists", true, Signal::value(QVariantList{QStringLiteral("u1")}), true},
      {"none", true, Signal::value(QVariantList{}), false},
      {"an error", true, Signal::error(SBModelServices::noActiveSession()), false},
      {"signed out", false, Signal::value(QVariantList{QStringLiteral("u1")}), false},
  };
  for (const Case& c : cases) {
    // Nothing signs in again afterwards, so the signed-out case has to stay last in the table.
    if (!c.signedIn) session->logout();
    std::shared_ptr<StripStandIn> strip;
    // The maker captures this round's strip and case by reference. It is installed anew in each
    // round and replaced after the loop, so a later home feed does not write through the old
    // references.
    SBSuggestedUsersHeader::install([&](const std::shared_ptr<SBSessionModel>&, const std::shared_ptr<SBViewManager>&) {
      strip = std::make_shared<StripStandIn>(c.answer);
      return strip;
    });
    auto home = SBFeedViewController::create(
        SBFeedViewModel::create(std::make_shared<GivenPosts>(sessionModel, QVariantList{}), manager));
    // Set before the push, so the screen already knows it is the home feed when it is shown.
    home->setIsMainUserFeed(true);
    root->pushViewController(home, false);
    settle();
    ASSERT_TRUE(strip) << c.name;
    EXPECT_EQ(home->tableView().tableHeaderView() == strip->view(), c.kept) << c.name;
    // When signed out, the strip is still made, as the assertion above requires, but it is not
    // asked for artists.
    EXPECT_EQ(strip->asked, c.signedIn ? 1 : 0) << c.name;
    if (c.kept) {
      EXPECT_FALSE(strip->titleHidden);
      EXPECT_EQ(strip->view()->frame().height(), 122);
      home->sbTableViewAdapterDidRequestRefresh(home->adapter());
      settle();
      EXPECT_EQ(strip->asked, 2) << "a pull to refresh asks again";
    } else {
      home->sbTableViewAdapterDidRequestRefresh(home->adapter());
      EXPECT_FALSE(home->tableView().tableHeaderView()) << c.name << ": a removed strip stays gone";
    }
  }

  settings->setHideMusicOptions(true);
  // The session is still signed out from the last case, and a strip was made even then. If none is
  // made now, the setting is the reason.
  bool made = false;
  SBSuggestedUsersHeader::install([&](const std::shared_ptr<SBSessionModel>&, const std::shared_ptr<SBViewManager>&) {
    made = true;
    return nullptr;
  });
  auto home = SBFeedViewController::create(
      SBFeedViewModel::create(std::make_shared<GivenPosts>(sessionModel, QVariantList{}), manager));
  home->setIsMainUserFeed(true);
  root->pushViewController(home, false);
  settle();
  EXPECT_FALSE(made) << "without music options the home feed has no strip";
  // The maker above refers to a local variable, so it must be uninstalled before the test returns.
  SBSuggestedUsersHeader::install({});
}

TEST_F(FeedScreenTest, AFeedShowsItsPostsAndOnlyASinglePostStartsByItself) {
  const auto list = showPosts({"p1", "p2"});
  ASSERT_TRUE(list) << "the view manager opens a feed on the feed screen";
  EXPECT_EQ(list->tableView().dataSource()->numberOfRows(list->tableView(), 0), 2);
  ASSERT_NE(cellAt(*list, 0), nullptr);

  const auto single = show(std::make_shared<SBSinglePostModel>(sessionModel, videoPost("p9")));
  ASSERT_TRUE(single);
  auto* cell = cellAt(*single, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->postViewModel()->mediaViewModel()->autoPlay())
      << "the only post of its feed started once its page was in, and will not again";

  // The same kind of feed, asked to present itself as a collection, must not be opened on this
  // table-based screen.
  auto grid = SBFeedViewModel::create(std::make_shared<GivenPosts>(sessionModel, QVariantList{}), manager);
  grid->setPresentAsCollectionView(true);
  EXPECT_EQ(std::dynamic_pointer_cast<SBFeedViewController>(manager->createViewController(grid)), nullptr);
}

TEST_F(FeedScreenTest, AFeedShownOnItsOwnClosesItsLevelWithTheCloseButton) {
  EXPECT_EQ(showPosts({"p1"})->navigationItem().leftBarButtonItem(), nullptr) << "a feed in a stack has none";

  // A feed presented as the only screen of its own level, as a post opened from the host is.
  const auto level = std::make_shared<platform::ui::NavigationController>();
  // The level gets a view manager of its own, used both for the view model and for creating the
  // controller, so the feed belongs to this level and not to the fixture's stack.
  const auto modal = std::make_shared<SBViewManager>(level, true);
  const auto alone = std::dynamic_pointer_cast<SBFeedViewController>(modal->createViewController(
      SBFeedViewModel::create(std::make_shared<GivenPosts>(sessionModel, QVariantList{}), modal)));
  ASSERT_TRUE(alone);
  level->setViewControllers({alone}, false);
  root->present(level, false);
  settle();
  const auto close = alone->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(close) << "a feed shown on its own offers to close";
  EXPECT_EQ(close->accessibilityLabel(), "Close");
  // Closing must take away the whole presented level: afterwards the root presents nothing.
  close->trigger();
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(FeedScreenTest, AnEditedVisiblePostIsRedrawnWhenTheScreenComesBack) {
  const auto screen = showPosts({"p1", "p2"});
  ASSERT_TRUE(screen);
  auto* cell = cellAt(*screen, 0);
  ASSERT_NE(cell, nullptr);
  // The model is changed first and the notification sent second, so the new caption is already
  // there for whatever the screen reads on hearing of it.
  cell->postViewModel()->postModel()->mediaPost()->setCaption(QStringLiteral("a brand new caption"));
  NotificationCenter::defaultCenter().post(
      SBFeedViewController::feedPostUpdatedNotification, nullptr,
      {{SBFeedPostModel::feedPostIdKey, "p1"}, {SBFeedViewController::feedPostNewCaptionKey, "a brand new caption"}});
  // Looks the cell up afresh on each call, since a redraw may put another cell in the row. The
  // label is compared by its ending because the caption is its last part.
  const auto shownCaption = [&] { return cellAt(*screen, 0)->captionCell().accessibilityLabel(); };
  EXPECT_FALSE(shownCaption().endsWith("a brand new caption")) << "a phone refreshes when the screen shows again";
  // Called directly: the screen never left the window, and this stands for its coming back.
  screen->viewDidAppear(false);
  settle();
  window->layoutIfNeeded();
  EXPECT_TRUE(shownCaption().endsWith("a brand new caption")) << shownCaption().toStdString();
}

TEST_F(FeedScreenTest, AFailedSaveGivesTouchesBackDeletesItsFileAndSaysWhy) {
  allowPhotos();
  const auto screen = showPosts({"p1"});
  ASSERT_TRUE(screen);
  const auto post = cellAt(*screen, 0)->postViewModel()->postModel();

  // Sent before the real save, while the overlay is still hidden, so an overlay showing up here
  // could come only from this post.
  NotificationCenter::defaultCenter().post({SBPostPromoteViewModel::saveToPhotoLibraryNotification,
                                            nullptr,
                                            QVariant::fromValue(modelOf(videoPost("elsewhere"))),
                                            {}});
  EXPECT_TRUE(screen->progressBackgroundView().isHidden()) << "a post that is not visible is not saved";

  // The overlay is expected as soon as post() returns, before the run loop turns.
  NotificationCenter::defaultCenter().post(
      {SBPostPromoteViewModel::saveToPhotoLibraryNotification, nullptr, QVariant::fromValue(post), {}});
  EXPECT_FALSE(screen->progressBackgroundView().isHidden());
  driver.finishAnimations();
  EXPECT_TRUE(touchesIgnored()) << "the whole application waits for the save";

  // The download can progress only while events are handled, so the condition itself turns the run
  // loop before it looks.
  ASSERT_TRUE(driver.waitFor([&] {
    run();
    return !touchesIgnored();
  }));
  // Waited for separately, so the alert may come later than the return of touches.
  ASSERT_TRUE(driver.waitFor([&] {
    run();
    return presented() != nullptr;
  }));
  auto* alert = dynamic_cast<platform::ui::AlertController*>(presented());
  ASSERT_NE(alert, nullptr);
  EXPECT_FALSE(alert->title().isEmpty()) << "the download failure is named";
  EXPECT_FALSE(QFile::exists(saveFile()));
}

TEST_F(FeedScreenTest, AnAnswerThatIsNoVideoOrIsCutShortIsNeitherSavedNorReportedAsSaved) {
  testsupport::VideoSpec spec;
  spec.frameColours = testsupport::distinctColours(30);
  spec.indexFirst = true;  // as posted videos are: their first half still reads as a video
  const QString whole = home.path() + "/whole.mp4";
  testsupport::writeVideoFile(whole, spec);
  QFile video(whole);
  ASSERT_TRUE(video.open(QIODevice::ReadOnly));
  const QByteArray bytes = video.readAll();
  // The cut is an integer division: a file of 1001 bytes would be sent as its first 500.
  const struct {
    const char* name;
    QByteArray body;
  } cases[] = {
      {"a web page", "<html><body>Sign in to see this post</body></html>"},
      {"the first half of the video", bytes.left(bytes.size() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives until the end of the round, so it can still answer while the save is waited for.
    testsupport::CloseDelimitedHttpServer careless(
        {testsupport::CloseDelimitedHttpServer::Behaviour::AnswerAtOnce, c.body});
    allowPhotos();
    auto record = videoPost("p1");
    // Replaces the dead address from videoPost(), so this download succeeds as a transfer and the
    // failure has to be found in the content.
    record->videoUrl = careless.url("/p1.mp4");
    QVariantList page{QVariant::fromValue<std::shared_ptr<SBBaseModel>>(modelOf(record))};
    const auto screen = show(std::make_shared<GivenPosts>(sessionModel, page));
    ASSERT_TRUE(screen);
    saveFirstPost(*screen);
    driver.finishAnimations();
    ASSERT_TRUE(driver.waitFor([&] {
      run();
      return presented() != nullptr;
    }));
    EXPECT_TRUE(dynamic_cast<platform::ui::AlertController*>(presented())) << "the failure is told";
    EXPECT_FALSE(QFile::exists(saveFile()));
    EXPECT_EQ(platform::photos::PhotoLibrary::shared().fetchAssets()->count(), 0) << "nothing reached the library";
    // The alert must go before the next round. Otherwise presented() would be non-null at once and
    // the next wait would end on the old alert.
    presented()->dismiss(false);
    root->popViewController(false);
    settle();
  }
}

TEST_F(FeedScreenTest, AScreenFreedWhileSavingGivesTouchesBack) {
  // The inner block limits the test's own strong reference. Once it ends, only the application
  // could keep the popped screen alive.
  std::weak_ptr<SBFeedViewController> gone;
  {
    const auto screen = showSavingFirstPost();
    ASSERT_TRUE(screen);
    gone = screen;
    ASSERT_TRUE(touchesIgnored());
    root->popViewController(false);
  }
  // Gives releases that are still queued a chance to run before the screen is expected to be gone.
  settle();
  ASSERT_TRUE(gone.expired());
  EXPECT_FALSE(touchesIgnored());
  EXPECT_FALSE(QFile::exists(saveFile()));
}

// The save's overlay fades out as the save ends; closing the screen meanwhile leaves
// the fade's end nothing to touch.
TEST_F(FeedScreenTest, AScreenClosedWhileItsSaveOverlayFadesOutIsLeftAlone) {
  std::weak_ptr<SBFeedViewController> gone;
  {
    const auto screen = showSavingFirstPost();
    ASSERT_TRUE(screen);
    gone = screen;
    platform::foundation::VirtualTimerClock timers;  // holds the fade-out until it is finished below
    ASSERT_TRUE(driver.waitFor([&] {
      run();
      return presented() != nullptr;
    }));
    // Guards the test's premise: without a running animation, the closing below would prove
    // nothing.
    ASSERT_GT(platform::ui::Animator::shared().runningCount(), 0u) << "the overlay is fading out";
    screen->dismiss(false);
    root->popViewController(false);
  }
  // Checked without settling first and with the fade unfinished, so the animation itself must not
  // own the screen.
  ASSERT_TRUE(gone.expired());
  // Runs the fade's end with the screen already freed. Getting through it without a crash is what
  // is tested.
  driver.finishAnimations();
}

}  // namespace
}  // namespace sonbrixtest
