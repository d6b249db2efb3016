#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/feed/SBDetailFeedViewModel.h"
#include "SonbrixKit/feed/SBFeedCellClasses.h"
#include "SonbrixKit/feed/SBFeedIntroTopUsersController.h"
#include "SonbrixKit/feed/SBFeedIntroTopUsersView.h"
#include "SonbrixKit/feed/SBFeedUserRow.h"
#include "SonbrixKit/feed/SBFeedUsersViewController.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/feed/SBHashtagsFeedPostViewController.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPeopleRowViewModel.h"
#include "SonbrixKit/feed/SBPeopleUITableViewCell.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/lists/SBCollectionViewAdapter.h"
#include "SonbrixKit/social/lists/SBView.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBFeedUsersModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/ui/controllers/ContextMenuInteraction.h"
#include "platform/ui/controllers/ContextMenuView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/feed/FeedTest.h"
#include "tests/SonbrixKit/social/lists/HoldingGridCell.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::reactive::Signal;

// A user as the profiles folder's rows show one: a name and no picture.
struct Person : SBBaseModel {
  Person(std::shared_ptr<SBSessionModel> sessionModel, QString name)
      : SBBaseModel(std::move(sessionModel)), name(std::move(name)) {}
  QString name;
};

// The user's preview card, which shows the user's row.
class PersonCard : public standins::NamedScreen, public SBView {
 public:
  using NamedScreen::NamedScreen;
  std::shared_ptr<SBBaseViewModel> shownViewModel() const override { return viewModel(); }
};

// Stands in for the profiles folder's user row: its name, its preview card (none for
// "Hidden"), and its selections counted.
class PersonRow : public SBNavigateableBaseViewModel, public SBPeopleRowViewModel {
 public:
  using SBNavigateableBaseViewModel::SBNavigateableBaseViewModel;
  // The cast is unchecked, so this row must only be made for a Person; usersList() puts nothing
  // else in its lists.
  QString name() const { return std::static_pointer_cast<Person>(model())->name; }
  Signal usernameSignal() const override { return Signal::value(name()); }
  // An empty address means no picture, which leads the cell to its placeholder image.
  Signal profileImageUrlSignal() const override { return Signal::value(QUrl()); }
  // The count goes up when the signal is subscribed to, not when it is asked for, so a caller that
  // merely fetches it has selected nothing. It then completes without a value. The signal keeps a
  // plain pointer, so the row must outlive it.
  std::optional<Signal> selectSignal() override {
    return Signal::defer([this] {
      ++selections;
      return Signal::empty();
    });
  }
  // Null means there is nothing to preview, and the press then opens no menu. Otherwise the card
  // shares ownership of this row, which requires the row itself to be held by a shared pointer, as
  // the fixture's row maker does.
  std::shared_ptr<platform::ui::ViewController> preview() override {
    if (name() == QLatin1String("Hidden")) return nullptr;
    return std::make_shared<PersonCard>("Card of " + name(), shared_from_this());
  }
  int selections = 0;
};

// Stands in for the grid screen's post cell.
constexpr char postTileName[] = "PostTile";
using PostTile = HoldingGridCell<postTileName>;

class FeedScreensTest : public FeedTest {
 protected:
  FeedScreensTest() {
    // The maker is installed for the whole process and must be in place before a users list builds
    // its rows.
    SBFeedUsersViewModel::installRowMaker(
        [](const std::shared_ptr<SBBaseModel>& user, const std::shared_ptr<SBViewManager>& viewManager) {
          return std::make_shared<PersonRow>(user, viewManager);
        });
  }
  ~FeedScreensTest() override {
    SBFeedUsersViewModel::installRowMaker({});
    SBFeedCellClasses::installGridPost(std::nullopt);
  }

  std::shared_ptr<SBFeedUsersViewModel> usersList(const QStringList& names) {
    QVariantList users;
    for (const QString& name : names) {
      // The pointer is converted to the base type before it is wrapped, because a QVariant gives
      // back only the type it was given: a wrapped pointer to Person would read as null when asked
      // for as a pointer to SBBaseModel.
      users << QVariant::fromValue(std::shared_ptr<SBBaseModel>(std::make_shared<Person>(sessionModel, name)));
    }
    return std::make_shared<SBFeedUsersViewModel>(SBFeedUsersModel::withUsers(users, sessionModel), manager,
                                                  QStringLiteral("Likes"));
  }

  // The first settling lets the pushed screen load and the layout then gives its rows cells.
  // Returns null when the top screen is of another kind, so callers check it.
  SBFeedUsersViewController* openUsers(const std::shared_ptr<SBFeedUsersViewModel>& list) {
    manager->pushViewModel(list);
    settle();
    window->layoutIfNeeded();
    settle();  // the rows' texts arrive on the main queue
    return dynamic_cast<SBFeedUsersViewController*>(root->topViewController());
  }

  // Reads the row's view model back out of the cell that shows it, so the row must be on screen.
  // The reference does not keep the row alive; the open list does.
  PersonRow& rowAt(SBFeedUsersViewController& screen, int row) {
    auto* cell = dynamic_cast<SBPeopleUITableViewCell*>(screen.tableView().cellForRow({0, row}));
    return *std::static_pointer_cast<PersonRow>(cell->viewModel().value<std::shared_ptr<SBBaseViewModel>>());
  }

  QPointF centreOfRow(SBFeedUsersViewController& screen, int row) {
    auto& table = screen.tableView();
    // A null target converts to window coordinates, which is what the driver's clicks take.
    return table.convertPoint(table.rectForRow({0, row}).center(), nullptr);
  }
};

TEST_F(FeedScreensTest, AUsersListOpensWithItsFixedTitleAndARowPerUser) {
  const auto likers = usersList({"ana", "ben"});
  auto* screen = openUsers(likers);
  ASSERT_TRUE(screen) << "the program's table shows a users list on its own screen";
  // The rename comes after the screen is open, and the title must still be the one the list was
  // created with.
  likers->setTitle(QStringLiteral("Renamed"));
  EXPECT_EQ(screen->title(), "Likes");
  ASSERT_EQ(screen->tableView().numberOfRows(0), 2) << "asked for while the screen loaded";
  EXPECT_EQ(screen->tableView().rectForRow({0, 1}).height(), 58);
  auto* cell = dynamic_cast<SBPeopleUITableViewCell*>(screen->tableView().cellForRow({0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->usernameLabel().text(), "ben");
  EXPECT_FALSE(cell->profileImageView().image().isNull()) << "FeedProfile.png for a user without a picture";

  bool refreshed = false;
  // Adds a listener of the test's own to the refresh control, to see that the drag really
  // triggered it.
  screen->adapter().refreshTableControl().addAction(platform::ui::ValueChanged,
                                                    [&refreshed](platform::ui::Control&) { refreshed = true; });
  ASSERT_TRUE(driver.swipe(screen->tableView(), {0, 120}));
  EXPECT_TRUE(refreshed) << "dragged down from the top";
  settle();
  window->layoutIfNeeded();
  EXPECT_EQ(screen->tableView().numberOfRows(0), 2) << "a users list has nothing to refresh";
  // The spinner has to stop even though the refresh brought no rows.
  EXPECT_FALSE(screen->adapter().refreshTableControl().isRefreshing());
}

TEST_F(FeedScreensTest, PressingAUserPreviewsTheirCardAndViewOpensThemAsATapWould) {
  auto* screen = openUsers(usersList({"ana", "Hidden"}));
  ASSERT_TRUE(screen);
  // Taken before the menu opens, so the same row's selections can be counted through all the steps
  // below.
  PersonRow& ana = rowAt(*screen, 0);

  ASSERT_TRUE(driver.secondaryClickAt(centreOfRow(*screen, 0)));
  window->layoutIfNeeded();
  auto* menu = shownMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(standins::nameOf(menu->previewController()), "Card of ana");
  ASSERT_EQ(menu->actionButtons().size(), 1u);
  EXPECT_EQ(menu->actionButtons()[0]->currentTitle(), "View");
  ASSERT_TRUE(driver.tap(*menu->actionButtons()[0]));
  settle();
  // Choosing View runs the row's selection exactly once, just as a tap on the row would.
  EXPECT_EQ(ana.selections, 1);
  EXPECT_FALSE(shownMenu());

  EXPECT_FALSE(driver.secondaryClickAt(centreOfRow(*screen, 1))) << "a user without a card";
  // Rows are 58 high, so 200 below the centre of the second and last one is past the end of the
  // list, where there is no user to preview.
  EXPECT_FALSE(driver.secondaryClickAt(centreOfRow(*screen, 1) + QPointF(0, 200))) << "between rows";
  ASSERT_TRUE(driver.secondaryClickAt(centreOfRow(*screen, 0)));
  // A point near the window's corner, off the menu, closes it. The count stays at the 1 left by
  // the earlier View.
  ASSERT_TRUE(driver.tapAt({5, 5}));
  settle();
  EXPECT_EQ(ana.selections, 1) << "closing the menu opens nothing";
}

TEST_F(FeedScreensTest, AHashtagCardShowsTheTagItsCountAndSixPostsInTwoRows) {
  SBFeedCellClasses::installGridPost(SBAdapterCellClass::of<PostTile>());
  QVariantList posts;
  // Eight posts are two more than the card shows, so the six found below prove a limit and not
  // just a short list.
  for (int i = 0; i < 8; ++i) {
    posts << QVariant::fromValue(std::shared_ptr<SBBaseModel>(modelOf(appPost(QString::number(i), "you"))));
  }
  const auto tag = std::make_shared<SBHashtagFeedViewModel>(
      std::make_shared<OnePageFeed>(sessionModel, "sunset", posts), manager, 0);
  const auto card = std::dynamic_pointer_cast<SBHashtagsFeedPostViewController>(manager->preview(tag));
  ASSERT_TRUE(card) << "the program's table previews a hashtag as its card";
  // The width is set by hand because the item size worked out below depends on it. The posts are
  // let in before the layout, so the grid has them when it is laid out.
  card->view().setFrame({0, 0, 343, 400});
  run();
  card->view().layoutIfNeeded();

  EXPECT_EQ(card->hashtagLabel().text(), "#sunset");
  // The label reads 0 while the feed holds eight posts, so the number is not a count of the posts
  // loaded.
  EXPECT_EQ(card->hashtagCountLabel().text(), "0 Posts");
  EXPECT_EQ(card->collectionView().numberOfItems(0), 6);
  const auto& layout = card->collectionView().layout();
  // Three items and the two gaps between them fill the width inside the insets. With no insets and
  // gaps of 2, say, an item would be (343 - 4) / 3 = 113 wide and the card 2 × 113 + 88 = 314
  // high.
  const double item =
      (343 - layout.sectionInset.left() - layout.sectionInset.right() - 2 * layout.minimumInteritemSpacing) / 3;
  EXPECT_DOUBLE_EQ(card->preferredContentSize().height(), 2 * item + 88);
  EXPECT_EQ(card->collectionView().frameForItem({0, 3}).width(), item) << "three to a row";
  // Items count from 0, so item 3 is the fourth and has to start the second row, below item 2.
  EXPECT_GT(card->collectionView().frameForItem({0, 3}).top(), card->collectionView().frameForItem({0, 2}).top());
}

TEST_F(FeedScreensTest, AChosenGridPostOpensItsDetailOverTheSameListAndACommittedPreviewBecomesThatScreen) {
  QVariantList posts;
  for (const char* id : {"p1", "p2"})
    posts << QVariant::fromValue(std::shared_ptr<SBBaseModel>(modelOf(appPost(id, "you"))));
  const auto feed =
      SBFeedViewModel::create(std::make_shared<OnePageFeed>(sessionModel, "sunset", posts), manager, "Popular");
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(std::make_shared<SBAsyncDatasource>(feed),
                                                                              SBAdapterCellClass::of<PostTile>());
  configuration->viewModel = feed;
  auto grid = std::make_shared<platform::ui::CollectionView>(QRectF(0, 0, 320, 480));
  SBCollectionViewAdapter adapter(configuration, grid);
  run();
  // Fetched before the selection, so the detail can be shown to hold this very object and not an
  // equal one.
  const QVariant chosen = configuration->dataSource()->itemAtIndexPath({0, 1});

  // The selection is reported to the adapter directly, since this grid is never put into the
  // window and cannot be tapped.
  adapter.didSelectItem(*grid, {0, 1});
  settle();
  auto* opened = dynamic_cast<SBFeedViewController*>(root->topViewController());
  ASSERT_TRUE(opened) << "the program's feed screen shows the detail";
  const auto detail = std::dynamic_pointer_cast<SBDetailFeedViewModel>(opened->viewModel());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->datasource(), configuration->dataSource()) << "the same list, not a copy";
  const auto post = std::dynamic_pointer_cast<SBFeedPostViewModel>(chosen.value<std::shared_ptr<SBBaseViewModel>>());
  EXPECT_EQ(detail->detailViewModel(), post);

  // The commit path returns the screen to its caller, so it is checked by itself: it too must
  // carry a detail view model.
  const auto committed = feed->commitDetail(configuration->dataSource(), chosen);
  const auto* committedScreen = dynamic_cast<SBFeedViewController*>(committed.get());
  ASSERT_TRUE(committedScreen);
  EXPECT_TRUE(std::dynamic_pointer_cast<SBDetailFeedViewModel>(committedScreen->viewModel()));
}

// A list of users whose one page is there at once.
class OnePageOfUsers : public SBAsyncModel {
 public:
  explicit OnePageOfUsers(QVariantList page) : page_(std::move(page)) {}
  // Each call is counted and answered with the same page, and nothing here ends the paging. A
  // count of 1 therefore shows that the controller asked only once by itself.
  platform::reactive::Signal next() override {
    ++asked;
    return platform::reactive::Signal::value(page_);
  }
  int asked = 0;

 private:
  QVariantList page_;
};

TEST_F(FeedScreensTest, TheTopUsersIntroShowsTheFirstPageOfPicturesUnderItsWelcomeAndViewFeedClosesIt) {
  // The second round has an empty page, which must stop the spinner and offer View Feed just as a
  // full one does.
  for (const int users : {2, 0}) {
    QVariantList page;
    for (int index = 0; index < users; ++index) {
      auto artist = SBCollaborator::withProfileID(QStringLiteral("u%1").arg(index));
      // The template argument makes the QVariant hold the base pointer type, which is what a
      // reader of the page has to ask for.
      page << QVariant::fromValue<std::shared_ptr<SBBaseViewModel>>(
          std::make_shared<SBUserViewModel>(SBUserModel::fromCollaborator(*artist, nullptr), manager));
    }
    const auto model = std::make_shared<OnePageOfUsers>(page);
    const auto intro = SBFeedIntroTopUsersController::create(model);
    root->present(intro, false);
    settle();
    auto& grid = intro->topUserView().topUsersCollectionView();
    EXPECT_FALSE(intro->isFirstLoad());
    EXPECT_FALSE(intro->topUserView().activityIndicatorView().isAnimating()) << users;
    EXPECT_EQ(intro->numberOfItems(grid, 0), users);
    EXPECT_EQ(model->asked, 1) << "only the first page";
    EXPECT_TRUE(driver.findByText(QStringLiteral("View Feed")));
    if (users > 0) {
      // Item 1 is the second of two, so both users have reached the grid; with an empty page there
      // is no cell to look at.
      auto* cell = dynamic_cast<SBFeedIntroTopUserCell*>(grid.cellForItem({0, 1}));
      ASSERT_TRUE(cell);
      EXPECT_FALSE(cell->topUserImageView().image().isNull()) << "an artist without a picture shows the figure";
    }
    ASSERT_TRUE(driver.tap(QStringLiteral("View Feed")));
    settle();
    // The intro must be gone here, also because the next round presents its own from the same
    // root.
    EXPECT_EQ(presented(), nullptr) << users;
  }
}

}  // namespace
}  // namespace sonbrixtest
