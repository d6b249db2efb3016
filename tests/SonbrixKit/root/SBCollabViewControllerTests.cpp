// The collaboration screen as the social root presents it, over the service's HTTPS
// stand-in: the pager of open collaborations, the owner's posts under it, the offer
// of a post, the settings panel and the song search, as a person meets them.
#include "SonbrixKit/account/SBAccountFeature.h"
#include "SonbrixKit/activity/SBCollabExploreCell.h"
#include "SonbrixKit/activity/SBCollabFeature.h"
#include "SonbrixKit/activity/SBCollabItemCell.h"
#include "SonbrixKit/activity/SBCollabItemsView.h"
#include "SonbrixKit/activity/SBCollabViewController.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/people/SBPeopleFeature.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/root/SBSonbrixDialog.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/root/RootTest.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/RunLoop.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using testsupport::runLoopUntil;

class SBCollabViewControllerTest : public ShareStandInTest {
 protected:
  SBCollabViewControllerTest() {
    // The features go in before any screen is made, and the destructor resets the shared screen
    // table, so each test starts from its own installation.
    SBFeedFeature::install();
    SBAccountFeature::install();
    SBPeopleFeature::install();
    SBCollabFeature::install();
    window->makeKeyAndVisible();
    // The open collaborations are asked for as this program's, whose id comes with the configuration.
    server.serve("/api/config", R"({"id":"app-1"})");
    // The two owners differ on purpose: bea has three collaborations, while carl has none but one
    // post made with this program, which leads the grid to its second source.
    serveOwnerPosts("/api/profiles/bea/collaborations", {"b1", "b2", "b3"});
    serveOwnerPosts("/api/profiles/carl/collaborations", {});
    serveOwnerPosts("/api/profile/carl/posts/app", {"k1"});
  }
  ~SBCollabViewControllerTest() override {
    // Takes the screens out of the window while the fixture's members still exist; they are
    // destroyed only after this body has run.
    window->setRootViewController(nullptr);
    SBScreenTable::shared().reset();
  }

  // The address of a picture of one colour, served by the stand-in.
  QString picture(const QColor& colour) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The name of a colour starts with "#", which is cut off here: #9ec7e0 is served as
    // /pictures/9ec7e0.png. Equal colours share a path and the same bytes, so serving one twice
    // does no harm.
    const QString path = "/pictures/" + colour.name().mid(1) + ".png";
    server.serve(path, png);
    return server.url(path).toString();
  }
  // A post open to collaboration as its owner's `setting` says.
  QJsonObject openPost(const QString& id, const QString& owner, const QString& setting) {
    // The owner's id doubles as the user name, so the text the pager shows and the profile in the
    // request paths are the same word.
    return {{"videoID", id},
            {"profileID", owner},
            {"username", owner},
            {"postType", "video"},
            {"allowCollaboration", setting},
            {"thumbnailUrl", picture(QColor(0x9e, 0xc7, 0xe0))},
            {"profileImageUrl", picture(QColor(0xf2, 0xb1, 0x34))},
            {"appLinks", QJsonObject{{"ios", QJsonObject{{"schema", "vocalynesb"}, {"collabV1", true}}}}}};
  }
  static QByteArray pageOf(const QJsonArray& posts) {
    // An empty array still makes a well-formed page, {"data":[]}, which is how the tests serve an
    // owner or a list without posts.
    return QJsonDocument(QJsonObject{{"data", posts}}).toJson(QJsonDocument::Compact);
  }
  void serveOwnerPosts(const QString& path, const QStringList& ids) {
    QJsonArray posts;
    for (const QString& id : ids) {
      // The hue is taken from the id so that tiles can be told apart in a screenshot. The
      // remainder is formed before narrowing to int, which keeps it within 0 to 359 as fromHsv
      // needs.
      const QColor colour = QColor::fromHsv(int(qHash(id) % 360), 140, 230);
      posts.append(QJsonObject{{"videoID", id}, {"username", "owner"}, {"thumbnailUrl", picture(colour)}});
    }
    server.serve(path, pageOf(posts));
  }
  void serveOpenCollaborations(const QJsonArray& posts) {
    server.serve("/api/posts/collaborations/featured", pageOf(posts));
  }

  // Signs in, shows the social root and has it present the collaboration screen.
  SBCollabViewController& open(bool showSettings) {
    // Signing in comes first, since the dialog hands this session to the root it creates.
    signIn();
    SBSonbrixDialog dialog([this] { return sessionModel; }, {});
    root = dialog.createFeedViewController(host, {});
    window->setRootViewController(root);
    root->displayAvailableCollaborations(showSettings);
    // The screen is presented some turns of the run loop later. An EXPECT is used because ASSERT
    // returns without a value and cannot stand in a function that returns a reference.
    EXPECT_TRUE(runLoopUntil([&] { return screen() != nullptr; }));
    // Asking for the view makes sure it is loaded before animations are finished and the window is
    // laid out.
    screen()->view();
    driver.finishAnimations();
    window->layoutIfNeeded();
    return *screen();
  }
  SBCollabViewController* screen() const {
    // Null at each step that is not there yet: no root, nothing presented, or a stack whose first
    // controller is another screen. That makes it fit for polling.
    auto* stack = root ? dynamic_cast<platform::ui::NavigationController*>(root->presentedViewController()) : nullptr;
    return stack ? dynamic_cast<SBCollabViewController*>(stack->viewControllers().front().get()) : nullptr;
  }
  // The ids of the owner's posts the grid shows.
  static QStringList gridPosts(SBCollabViewController& collab) {
    const auto& posts = collab.collabDataSource();
    QStringList ids;
    // Before an owner's posts are first asked for there is no data source, which reads here as an
    // empty grid.
    if (!posts) return ids;
    for (const QVariant& item : posts->currentData()) {
      const auto post = std::dynamic_pointer_cast<SBFeedPostViewModel>(item.value<std::shared_ptr<SBBaseViewModel>>());
      // An item of another kind is listed as "other" instead of being skipped, so a comparison
      // with the expected ids fails.
      ids << (post ? post->postModel()->mediaPost()->id : "other");
    }
    return ids;
  }
  int requestsTo(const QString& method, const QString& path) const {
    int count = 0;
    // Method and path must both match; each match adds one.
    for (const auto& request : server.requests()) count += request.method == method.toUtf8() && request.path == path;
    return count;
  }
  void settle() {
    // The short run lets pending callbacks start their animations; those are then ended, and the
    // layout comes last so that it sees the final state.
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // With $VOCALYNE_SHOTS_DIR set, what the window shows once its pictures are in.
  void saveShot(const QString& name) {
    // The wait happens whether or not a folder is set, so each call costs half a second and gives
    // the test the same timing either way.
    testsupport::runLoopFor(0.5);
    const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR");
    if (!folder.isEmpty()) driver.saveScreenshot(folder + "/" + name + ".png");
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  // Bound to the window by reference, so it has to be declared after it: members are built in this
  // order and destroyed in reverse.
  platform::ui::TestDriver driver{*window};
  std::shared_ptr<roottest::RecordingHost> host = std::make_shared<roottest::RecordingHost>();
  std::shared_ptr<SBSonbrixTabBarController> root;
};

TEST_F(SBCollabViewControllerTest, ThePagerWalksTheOpenCollaborationsAndTheGridFollowsTheirOwners) {
  serveOpenCollaborations({openPost("c1", "bea", "always"), openPost("c2", "carl", "request")});
  SBCollabViewController& collab = open(false);
  SBCollabItemOptionsHeaderView& pager = collab.optionsHeaderView();
  // The first post is selected without a tap, so bea's posts have to arrive by themselves.
  ASSERT_TRUE(runLoopUntil([&] { return gridPosts(collab) == QStringList({"b1", "b2", "b3"}); }));
  settle();
  EXPECT_EQ(collab.title(), "Join Collaboration");
  EXPECT_EQ(pager.numberOfItems(), 2);
  // The arrows are hidden by transparency: on page 0 of 2 there is nothing to the left but one
  // post to the right.
  EXPECT_EQ(pager.leftButton().alpha(), 0);
  EXPECT_EQ(pager.rightButton().alpha(), 1);
  EXPECT_FALSE(collab.collabView().activityIndicatorView().isAnimating());
  EXPECT_TRUE(collab.collabView().activityInfoLabel().isHidden());
  EXPECT_TRUE(driver.find("Posts"));
  EXPECT_TRUE(driver.find("bea"));
  EXPECT_TRUE(driver.find("Collab"));
  // Two columns on a phone, with 2-point margins and a 4-point gap.
  auto* cell = collab.collabView().collabCollectionView().cellForItem({SBCollabViewController::PostsSection, 0});
  ASSERT_TRUE(cell);
  // Two margins of 2 and one gap of 4 take 8 points from the width, and the rest is halved: a
  // window 320 wide gives cells of 156.
  EXPECT_DOUBLE_EQ(cell->frame().width(), (window->bounds().width() - 8) / 2);
  saveShot("collab-pager");

  ASSERT_TRUE(driver.tap(pager.rightButton()));
  // The page changes with the tap itself, while the new owner's posts come later.
  EXPECT_EQ(pager.currentPage(), 1);
  EXPECT_TRUE(gridPosts(collab).isEmpty()) << "the grid empties before the new owner's posts arrive";
  ASSERT_TRUE(runLoopUntil([&] { return gridPosts(collab) == QStringList{"k1"}; }))
      << "an owner without collaborations shows the posts made with this program";
  settle();
  EXPECT_EQ(pager.leftButton().alpha(), 1);
  EXPECT_EQ(pager.rightButton().alpha(), 0) << "the last post of a finished list";
  // carl's collaborations came back empty, and the posts made with this program were then asked
  // for just once.
  EXPECT_EQ(requestsTo("GET", "/api/profile/carl/posts/app"), 1);

  ASSERT_TRUE(driver.tap(pager.leftButton()));
  EXPECT_EQ(pager.currentPage(), 0);
  // Going back has to fill the grid with bea's three posts again, since it was emptied on the way
  // to carl.
  ASSERT_TRUE(runLoopUntil([&] { return gridPosts(collab).size() == 3; }));
}

TEST_F(SBCollabViewControllerTest, AnEmptyListSaysSoAndAsksForNoOwner) {
  serveOpenCollaborations({});
  SBCollabViewController& collab = open(false);
  // The label stays hidden while the list is loading, so its appearing marks the end of the
  // request.
  ASSERT_TRUE(runLoopUntil([&] { return !collab.collabView().activityInfoLabel().isHidden(); }));
  EXPECT_EQ(collab.collabView().activityInfoLabel().text(), "No items available");
  EXPECT_FALSE(collab.collabView().activityIndicatorView().isAnimating());
  EXPECT_EQ(collab.optionsHeaderView().rightButton().alpha(), 0);
  // The server does have an answer for bea, so a count of zero shows that no owner was looked up
  // for an empty list.
  EXPECT_EQ(requestsTo("GET", "/api/profiles/bea/collaborations"), 0);
  EXPECT_FALSE(collab.collabDataSource());
}

TEST_F(SBCollabViewControllerTest, AListTheServiceFailsStopsTheSpinnerAndSaysSo) {
  // The body carries its own error text, yet the screen is expected to show its own sentence and
  // not "unavailable".
  server.serve("/api/posts/collaborations/featured", {500, R"({"error": "unavailable"})"});
  SBCollabViewController& collab = open(false);
  ASSERT_TRUE(runLoopUntil([&] { return !collab.collabView().activityInfoLabel().isHidden(); }));
  // The label may be unhidden yet not laid out or faded in; isVisible below needs the finished
  // state.
  settle();
  EXPECT_EQ(collab.collabView().activityInfoLabel().text(), "The list could not be loaded");
  EXPECT_TRUE(driver.isVisible(collab.collabView().activityInfoLabel()));
  EXPECT_FALSE(collab.collabView().activityIndicatorView().isAnimating());
  saveShot("collab-failed");
}

TEST_F(SBCollabViewControllerTest, CollabOnAPostThatNeedsApprovalSendsTheRequest) {
  // "request" is the setting under which the offer asks for approval first.
  serveOpenCollaborations({openPost("c2", "carl", "request")});
  // Both addresses get an answer before the screen opens, as the tap on Request can only be
  // followed through if the service replies.
  server.serve("/api/collaborators/c2", QByteArray("{}"));
  server.serve("/api/profiles/follow", QByteArray("{}"));
  SBCollabViewController& collab = open(false);
  ASSERT_TRUE(runLoopUntil([&] { return gridPosts(collab) == QStringList{"k1"}; }));
  settle();
  ASSERT_TRUE(driver.tap("Collab"));
  settle();
  EXPECT_TRUE(driver.find("Approval required to collaborate on this post"));
  saveShot("collab-offer");
  ASSERT_TRUE(driver.tap("Request"));
  // Exactly one POST for the post is expected; a second one would be a repeated request to the
  // owner.
  EXPECT_TRUE(runLoopUntil([&] { return requestsTo("POST", "/api/collaborators/c2") == 1; }));
}

TEST_F(SBCollabViewControllerTest, TheFirstVisitOpensTheSettingsWhichPauseTheListUntilDone) {
  serveOpenCollaborations({openPost("c1", "bea", "always")});
  SBCollabViewController& collab = open(true);
  SBCollabItemsView& view = collab.collabView();
  EXPECT_FALSE(view.collabSettingsView().isHidden());
  // The list stays in sight behind the panel but is dimmed to half.
  EXPECT_EQ(view.collabCollectionView().alpha(), 0.5);
  settle();
  for (const char* choice : {"Not Now", "Always", "Approval Required", "Done"})
    EXPECT_TRUE(driver.find(choice)) << choice;
  saveShot("collab-settings");

  ASSERT_TRUE(driver.tap("Done"));
  settle();
  EXPECT_TRUE(view.collabSettingsView().isHidden());
  EXPECT_EQ(view.collabCollectionView().alpha(), 1);
  // Closing has to undo both effects of the panel, the dimming and the block on touches; a list
  // that merely looks normal could still ignore taps.
  EXPECT_TRUE(view.collabCollectionView().isUserInteractionEnabled());

  // The same call opens and closes: after Done the panel is hidden, so this one shows it and the
  // next one hides it again.
  collab.showCollabSettings();
  settle();
  EXPECT_FALSE(view.collabSettingsView().isHidden());
  EXPECT_FALSE(view.collabCollectionView().isUserInteractionEnabled());
  collab.showCollabSettings();
  settle();
  EXPECT_TRUE(view.collabSettingsView().isHidden());
}

TEST_F(SBCollabViewControllerTest, SearchingCoversTheListAndCloseBringsItBackWithBothButtons) {
  serveOpenCollaborations({openPost("c1", "bea", "always")});
  SBCollabViewController& collab = open(false);
  SBCollabItemsView& view = collab.collabView();
  platform::ui::NavigationItem& bar = collab.navigationItem();
  EXPECT_EQ(bar.leftBarButtonItem(), collab.closeBarButton());
  EXPECT_EQ(bar.rightBarButtonItem(), collab.settingsBarButton());

  // Focus alone starts the search; no text has been typed when the list gives way.
  ASSERT_TRUE(view.searchBar().becomeFirstResponder());
  settle();
  EXPECT_TRUE(view.collabCollectionView().isHidden());
  // During a search the left button is gone and the right one closes the search, so the screen
  // itself cannot be closed from the bar.
  EXPECT_FALSE(bar.leftBarButtonItem());
  ASSERT_TRUE(bar.rightBarButtonItem());
  EXPECT_EQ(bar.rightBarButtonItem()->accessibilityLabel(), "Close Menu");
  // Typed so that the check for an empty field after closing has something to prove.
  view.searchBar().setText("cello");

  // Triggered through the bar, because the item there now is the temporary close button and not
  // the one for settings.
  bar.rightBarButtonItem()->trigger();
  settle();
  EXPECT_FALSE(view.collabCollectionView().isHidden());
  EXPECT_EQ(view.collabCollectionView().alpha(), 1);
  EXPECT_TRUE(view.searchBar().text().isEmpty());
  // The very same button objects must return, as they are what the screen hands out through its
  // accessors.
  EXPECT_EQ(bar.leftBarButtonItem(), collab.closeBarButton());
  EXPECT_EQ(bar.rightBarButtonItem(), collab.settingsBarButton());
}

TEST_F(SBCollabViewControllerTest, TheCloseButtonOrAnotherScreenOfTheRootDismissesTheScreensOwnStack) {
  serveOpenCollaborations({});
  SBCollabViewController& collab = open(false);
  // `collab` is not used beyond this point: the dismissal may end that screen's life, so the
  // second half looks it up anew through screen().
  collab.closeBarButton()->trigger();
  EXPECT_TRUE(runLoopUntil([&] { return root->presentedViewController() == nullptr; }));

  root->displayAvailableCollaborations(false);
  ASSERT_TRUE(runLoopUntil([&] { return screen() != nullptr; }));
  auto next = std::make_shared<platform::ui::ViewController>();
  next->setTitle("next");
  root->handleSessionDelegateController(next);
  // The collaboration stack has to go before the root can present the new screen, so finding
  // `next` there proves both steps.
  EXPECT_TRUE(runLoopUntil([&] { return root->presentedViewController() == next.get(); }));
}

}  // namespace
}  // namespace sonbrixtest
