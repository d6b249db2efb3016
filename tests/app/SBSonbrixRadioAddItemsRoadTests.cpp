// The radio's add-items screen as a person reaches it against the service's HTTPS
// stand-in, through the program's own wiring: Discover's radio button opens the radio
// over the user's empty playlist, whose Add Items button opens the screen; a post of
// the user's own grid, added from its share sheet, is sent to the service and heads
// the radio's playlist, and removed there again through EDIT.
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/discover/SBDiscoverViewModel.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/radio/SBRadioFeature.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioAddItemHeaderView.h"
#include "SonbrixKit/radio/SBSonbrixRadioAddItemsController.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayListCell.h"
#include "SonbrixKit/radio/SBSonbrixRadioView.h"
#include "SonbrixKit/radio/SBSonbrixRadioViewController.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "tests/app/ProgramStandInTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using platform::ui::NavigationController;
using testsupport::runLoopUntil;

// Every test signs in and opens the radio through openRadio, taps Add Items, and takes the screen
// from addItemsShowing once its grid has settled. From there the tests act through taps and typing
// and judge the result both by the views and by the requests the local server recorded. stack() is
// the link between the helpers: it reads the navigation stack that the root presents, with the
// radio at its bottom and later screens above it. Answers that differ from the default fixtures
// have to be set before openRadio, except where a test changes what the service keeps halfway
// through.
class SBSonbrixRadioAddItemsRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBSonbrixRadioAddItemsRoadTest() {
    // The radio's state is reset before the window shows, so a radio opened by a test goes to its
    // playlist and not to its onboarding.
    standintest::resetRadioPastOnboarding();
    window->makeKeyAndVisible();
  }
  ~SBSonbrixRadioAddItemsRoadTest() override {
    // The window lets go of the root first and the fixture's own share goes next. The radio
    // player, which is shared through the feature and outlasts a screen, is reset last, when the
    // test's screens have been let go here.
    window->setRootViewController(nullptr);
    root.reset();
    SBRadioFeature::resetRadioPlayer();
  }

  // Signs in as a user whose playlist is empty and opens the radio from Discover's radio button.
  SBSonbrixRadioViewController* openRadio() {
    // The empty playlist is served before the tap, so the radio's first request finds it and the
    // Add Items button is offered.
    standIn.serveFixture("/v1/playlist/posts", R"({"data": []})");
    // The helper is handed root to fill in. stack() dereferences root without a check, so nothing
    // below may run when this fails.
    if (!tapRadioSignedIn(root)) return nullptr;
    SBSonbrixRadioViewController* radio = nullptr;
    driver.waitFor([&] {
      driver.finishAnimations();
      radio = stack() ? dynamic_cast<SBSonbrixRadioViewController*>(stack()->viewControllers().front().get()) : nullptr;
      // A radio that has not begun to load is not loading either. Asking for a recorded request as
      // well makes sure that the load has started and ended.
      return radio && requests("GET", "/v1/playlist/posts") > 0 && !radio->loadingData();
    });
    driver.finishAnimations();
    window->layoutIfNeeded();
    return radio;
  }
  // The result is null when nothing is presented or when what is presented is no navigation stack.
  // It is looked up on each call, so it follows what the root shows at that moment.
  NavigationController* stack() const { return dynamic_cast<NavigationController*>(root->presentedViewController()); }
  // The add-items screen on top of the radio's stack once its grid shows `posts` posts.
  SBSonbrixRadioAddItemsController* addItemsShowing(int posts) {
    SBSonbrixRadioAddItemsController* screen = nullptr;
    const bool shown = driver.waitFor([&] {
      driver.finishAnimations();
      window->layoutIfNeeded();
      screen = dynamic_cast<SBSonbrixRadioAddItemsController*>(stack()->topViewController());
      // A count of 0 also fits a grid that is still waiting for its answer, so the spinner must
      // have stopped too. The test of the empty collaborations list depends on that.
      return screen && screen->collectionView().numberOfItems(0) == posts &&
             !screen->activityIndicatorView().isAnimating();
    });
    // A timeout gives null even when the screen itself was found, so a caller's check covers both
    // the screen and its count.
    return shown ? screen : nullptr;
  }
  // The user's playlist as the service keeps it: the posts of `ids` among the user's own.
  void keepPlaylist(const QStringList& ids) {
    QFile posts(testsupport::SonbrixStandIn::defaultFixturesFolder() + "/v1/profile/u1/posts.json");
    posts.open(QIODevice::ReadOnly);
    QJsonArray kept;
    // The posts come out in the order of the fixture file, not in that of ids, and an id that the
    // file lacks is left out.
    for (const QJsonValue post : QJsonDocument::fromJson(posts.readAll()).object().value("data").toArray()) {
      if (ids.contains(post.toObject().value("videoID").toString())) kept.append(post);
    }
    standIn.serveFixture("/v1/playlist/posts", QJsonDocument(QJsonObject{{"data", kept}}).toJson());
  }
  // Each POST to the playlist adds one entry, in the order the server received them, holding the
  // post ids of its body. An inner empty list therefore means that an empty playlist was sent,
  // while an empty outer list means that nothing was sent.
  QList<QStringList> playlistsSaved() {
    QList<QStringList> saved;
    for (const auto& request : standIn.server().requests()) {
      if (request.method != "POST" || request.path != "/v1/playlist/posts") continue;
      saved << QJsonDocument::fromJson(request.body).object().value("postIds").toVariant().toStringList();
    }
    return saved;
  }

  std::shared_ptr<SBSonbrixTabBarController> root;
};

TEST_F(SBSonbrixRadioAddItemsRoadTest,
       AnOwnPostAddedFromTheAddItemsScreenHeadsThePlaylistAndEachEditReachesTheService) {
  SBSonbrixRadioViewController* radio = openRadio();
  ASSERT_TRUE(radio) << "Discover's radio button opens the radio over the user's playlist";
  ASSERT_TRUE(driver.tap("Add Items")) << "the empty own playlist offers Add Items";

  // Two is the number of posts the signed-in user has in the default fixtures.
  auto* screen = addItemsShowing(2);
  ASSERT_TRUE(screen) << "the screen lists the user's own posts";
  EXPECT_EQ(screen->title(), "Add Items");
  EXPECT_EQ(requests("GET", "/v1/profile/u1/posts"), 1) << "all of the user's posts at first";
  // Equal tops put both tiles in one row. Each tile is 60 taller than wide, so one 150 wide would
  // be 210 high.
  const QRectF first = screen->collectionView().frameForItem({0, 0});
  const QRectF second = screen->collectionView().frameForItem({0, 1});
  EXPECT_EQ(first.top(), second.top()) << "two posts a row";
  EXPECT_EQ(first.height(), first.width() + 60);
  // The label for an empty list is hidden through its alpha, so that is what both this test and
  // the one with no collaborations read.
  EXPECT_EQ(screen->infoItemLabel().alpha(), 0);
  SBSonbrixRadioAddItemHeaderView& header = screen->headerView();
  // The strip's page may come after the grid's: it shows once the window is laid out
  // again, as the window's next frame does.
  ASSERT_TRUE(driver.waitFor([&] {
    window->layoutIfNeeded();
    return header.featuredItemsCollectionView().numberOfItems(0) == 10;
  })) << "the featured strip shows the first page of the service's featured posts";
  EXPECT_EQ(header.titleLabel().text(), "Featured Videos:");
  EXPECT_EQ(header.videosLabel().text(), "Your Videos:");
  EXPECT_TRUE(header.allOptionButton().isSelected());
  // The expected height is worked out from the grid's width as laid out, so the check does not
  // depend on the size of the window.
  const double width = screen->collectionView().frame().width();
  EXPECT_EQ(screen->collectionView().headerForSection(0)->frame().height(),
            SBSonbrixRadioAddItemHeaderView::height(width, false));
  shot("radio-add-items");

  window->layoutIfNeeded();
  // The cell is dereferenced at once, and a collection view has cells only for items it has laid
  // out, hence the layout just before.
  ASSERT_TRUE(driver.tap(*screen->collectionView().cellForItem({0, 0})));
  SBFeedViewController* detail = nullptr;
  ASSERT_TRUE(driver.waitFor([&] {
    driver.finishAnimations();
    window->layoutIfNeeded();
    detail = dynamic_cast<SBFeedViewController*>(stack()->topViewController());
    // The controller alone is not enough: the Share button tapped next belongs to a post's row, so
    // the feed must have at least one.
    return detail && detail->tableView().numberOfRows(0) > 0;
  })) << "a post of the grid opens in a detail feed";
  ASSERT_TRUE(driver.tap("Share"));
  ASSERT_TRUE(driver.waitFor([&] { return driver.find("Add to Playlist") != nullptr; }));
  ASSERT_TRUE(driver.tap("Add to Playlist"));
  ASSERT_TRUE(driver.waitFor([&] { return !playlistsSaved().isEmpty(); }));
  // Comparing the whole history, not just its last entry, also shows that the one tap caused
  // exactly one save.
  EXPECT_EQ(playlistsSaved(), QList<QStringList>({{"a1"}})) << "the service is sent the playlist with the post";

  // This takes the detail feed and the add-items screen off together. The radio is the root of the
  // stack and stays alive, so the pointer from openRadio is still good.
  stack()->popToRootViewController(false);
  platform::ui::TableView& rows = radio->radioView().playlistTableView();
  ASSERT_TRUE(driver.waitFor([&] {
    window->layoutIfNeeded();
    // The playlist's posts are in section 1 of the table, so {1, 0} below is its first row.
    return rows.numberOfRows(1) == 1;
  })) << "the added post shows in the radio's playlist";
  auto* row = dynamic_cast<SBSonbrixRadioPlayListCell*>(rows.cellForRow({1, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(SBRadioLook::postId(*row->playListModel()), "a1");
  shot("radio-after-add");

  // The service keeps the playlist it was sent; the removal is found in it by the post's id.
  keepPlaylist({"a1"});
  ASSERT_TRUE(driver.tap("EDIT"));
  driver.finishAnimations();
  ASSERT_TRUE(rows.isEditing());
  // Two different things answer to the same word. The control at the row's edge slides out the
  // button, and the animations are finished in between so that the second tap finds the button.
  ASSERT_TRUE(driver.tap("Delete")) << "the row's delete control";
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap("Delete")) << "the row's delete button";
  ASSERT_TRUE(driver.waitFor([&] { return driver.find("Remove from Playlist") != nullptr; }));
  ASSERT_TRUE(driver.tap("Remove from Playlist"));
  // The first save was the addition, so the second entry is the removal.
  ASSERT_TRUE(driver.waitFor([&] { return playlistsSaved().size() == 2; })) << "the service was not told";
  EXPECT_EQ(playlistsSaved().last(), QStringList()) << "the service is sent the playlist without the post";
  // The row goes only after the service has been told, so its going is waited for separately.
  ASSERT_TRUE(driver.waitFor([&] {
    window->layoutIfNeeded();
    return rows.numberOfRows(1) == 0;
  })) << "the row stayed";
}

TEST_F(SBSonbrixRadioAddItemsRoadTest, TheCollaborationsButtonSwitchesTheGridToAnEmptyListAndTheChosenOneDoesNothing) {
  ASSERT_TRUE(openRadio());
  ASSERT_TRUE(driver.tap("Add Items"));
  auto* screen = addItemsShowing(2);
  ASSERT_TRUE(screen);
  SBSonbrixRadioAddItemHeaderView& header = screen->headerView();
  ASSERT_TRUE(driver.tap(header.allOptionButton()));
  // No event marks that nothing happens. The run loop turns for a while so that an unwanted second
  // request would have time to be recorded before the count is read.
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(requests("GET", "/v1/profile/u1/posts"), 1) << "the chosen list is not loaded again";

  ASSERT_TRUE(driver.tap(header.collabOptionButton()));
  // The grid held two posts a moment ago, so a count of 0 with the spinner at rest means that the
  // new list has been loaded and is empty.
  ASSERT_TRUE(addItemsShowing(0)) << "the user has no collaborations";
  EXPECT_EQ(requests("GET", "/v1/profiles/u1/collaborations"), 1);
  EXPECT_EQ(screen->infoItemLabel().alpha(), 1);
  EXPECT_EQ(screen->infoItemLabel().text(), "No items available");
  EXPECT_TRUE(header.collabOptionButton().isSelected());
  EXPECT_FALSE(header.allOptionButton().isSelected());
}

TEST_F(SBSonbrixRadioAddItemsRoadTest, SearchingHidesTheGridAndClosingTheSearchClearsItAndBringsTheGridBack) {
  ASSERT_TRUE(openRadio());
  ASSERT_TRUE(driver.tap("Add Items"));
  auto* screen = addItemsShowing(2);
  ASSERT_TRUE(screen);
  // The segment is chosen before the search opens, and the mode checked after the tap shows that
  // the search starts from that choice.
  screen->segmentControlBar().setSelectedSegmentIndex(SBDiscoverViewModel::People);
  ASSERT_TRUE(driver.tap(screen->searchBar()));
  driver.finishAnimations();
  EXPECT_TRUE(screen->collectionView().isHidden());
  EXPECT_EQ(screen->viewDiscoverModel()->searchResultMode(), SBDiscoverViewModel::People);
  ASSERT_TRUE(screen->navigationItem().rightBarButtonItem()) << "a close button";
  ASSERT_TRUE(driver.type("bea"));
  // The text is taken over as it is typed, without a wait; the request it leads to comes later and
  // is waited for.
  EXPECT_EQ(screen->viewDiscoverModel()->lastSearch(), "bea");
  ASSERT_TRUE(driver.waitFor([&] { return requests("GET", "/v1/search") > 0; })) << "people are searched";
  shot("radio-add-items-search");

  // The bar button's action is triggered directly, with no tap on its view. The button is there
  // only while the search is open, which the last line checks.
  screen->navigationItem().rightBarButtonItem()->trigger();
  driver.finishAnimations();
  EXPECT_FALSE(screen->collectionView().isHidden());
  // Hidden state and alpha are checked separately, as a grid brought back with an alpha of 0 would
  // still not be seen.
  EXPECT_EQ(screen->collectionView().alpha(), 1);
  EXPECT_TRUE(screen->searchBar().text().isEmpty());
  EXPECT_TRUE(screen->viewDiscoverModel()->lastSearch().isEmpty());
  EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
}

TEST_F(SBSonbrixRadioAddItemsRoadTest, AFeaturedPostOfTheStripOpensInADetailFeed) {
  ASSERT_TRUE(openRadio());
  ASSERT_TRUE(driver.tap("Add Items"));
  auto* screen = addItemsShowing(2);
  ASSERT_TRUE(screen);
  platform::ui::CollectionView& strip = screen->headerView().featuredItemsCollectionView();
  // The strip is filled by a request of its own, so the grid's two posts say nothing about it.
  // Waiting for the cell itself makes the dereference in the tap below valid.
  ASSERT_TRUE(driver.waitFor([&] {
    window->layoutIfNeeded();
    return strip.cellForItem({0, 1}) != nullptr;
  }));
  ASSERT_TRUE(driver.tap(*strip.cellForItem({0, 1})));
  SBFeedViewController* detail = nullptr;
  ASSERT_TRUE(driver.waitFor([&] {
    driver.finishAnimations();
    detail = dynamic_cast<SBFeedViewController*>(stack()->topViewController());
    return detail != nullptr;
  }));
  // The detail feed was opened from the strip's list; the ten posts of its first page must still
  // be there afterwards.
  EXPECT_EQ(screen->headerView().featuredDataSource()->numberOfItemsInSection(0), 10u)
      << "the detail feed goes on through the strip's own list";
}

TEST_F(SBSonbrixRadioAddItemsRoadTest, APostsListThatCannotBeLoadedIsReportedAndStopsTheSpinner) {
  // Only the list of the user's posts fails. Sign-in and the playlist are still answered, so the
  // radio opens as usual and the error belongs to the add-items screen alone.
  standIn.server().serve("/v1/profile/u1/posts", testsupport::LocalHttpServer::Response{500, "{}"});
  ASSERT_TRUE(openRadio());
  ASSERT_TRUE(driver.tap("Add Items"));
  platform::ui::AlertController* alert = nullptr;
  ASSERT_TRUE(driver.waitFor([&] {
    driver.finishAnimations();
    // The alert is presented over the radio's stack and is not pushed on it, so the add-items
    // screen is still the top controller underneath.
    alert = dynamic_cast<platform::ui::AlertController*>(stack()->presentedViewController());
    return alert != nullptr;
  }));
  EXPECT_EQ(alert->title(), "Vocalyne");
  EXPECT_EQ(alert->message(), "There was an error loading this profile, please try again later");
  auto* screen = dynamic_cast<SBSonbrixRadioAddItemsController*>(stack()->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->activityIndicatorView().isAnimating());
}

}  // namespace
