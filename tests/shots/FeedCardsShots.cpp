// Screenshots of a post's cards, the follow button and the feed's lists in a real
// window: the privacy card of a public post, the delete confirmation, the two looks of
// the follow button, the explore banner over the pull-to-refresh indicator, a post's
// likers, and a hashtag's card previewed from a pressed row with its "View" choice.
// The program's own feed wiring builds the screens; the users' rows and the grid's
// post tiles stand in for the profiles and grid folders.
// Not a test: run it through scripts/shots, which gives it a virtual display and the folder to write to
// ($VOCALYNE_SHOTS_DIR).
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedCellClasses.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/feed/SBPeopleRowViewModel.h"
#include "SonbrixKit/feed/SBPostDeleteViewModel.h"
#include "SonbrixKit/feed/SBPostPrivacyViewModel.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBPreviewManager.h"
#include "SonbrixKit/social/lists/SBTableViewAdapter.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBFeedUsersModel.h"
#include "SonbrixKit/social/viewmodels/SBArrayDataSource.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/QXExploreBackRefreshView.h"
#include "SonbrixKit/social/widgets/QXMenuExploreButton.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/shots/ShotFile.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using platform::reactive::Signal;
using platform::ui::NavigationController;
using platform::ui::View;
using platform::ui::ViewController;

// A feed-like screen under the cards: a titled page with some text.
class Backdrop : public ViewController {
 public:
  void viewDidLoad() override {
    setTitle(QStringLiteral("Feed"));
    view().setBackgroundColor(sbFeedLightBackgroundColor());
    auto text = std::make_shared<platform::ui::Label>(QRectF(20, 120, 335, 60));
    text->setText(QStringLiteral("anna's duet - 3 collaborators"));
    view().addSubview(text);
  }
};

// The least model a user row needs. It travels through the lists as an SBBaseModel, and PersonRow
// casts it back to read the name.
struct Person : SBBaseModel {
  Person(QString name) : SBBaseModel(nullptr), name(std::move(name)) {}
  QString name;
};

// Stands in for the profiles folder's user row.
class PersonRow : public SBNavigateableBaseViewModel, public SBPeopleRowViewModel {
 public:
  using SBNavigateableBaseViewModel::SBNavigateableBaseViewModel;
  // The cast is unchecked, so a PersonRow may be built only over a Person; APostsLikers meets that
  // by putting nothing else in its list.
  Signal usernameSignal() const override { return Signal::value(std::static_pointer_cast<Person>(model())->name); }
  Signal profileImageUrlSignal() const override { return Signal::value(QUrl()); }
};

// Stands in for the grid screen's post cell: a tile in a colour of its own with the post's id.
class PostTile : public platform::ui::CollectionViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("PostTile");
  static QString reuseIdentifier() { return className; }
  static double heightInFrame(const QRectF&, const QVariant&) { return 0; }
  explicit PostTile(const QString& identifier)
      : CollectionViewCell(identifier), number_(std::make_shared<platform::ui::Label>()) {
    number_->setTextColor(Qt::white);
    number_->setTextAlignment(platform::ui::TextAlignment::Center);
    contentView().addSubview(number_);
  }
  QVariant viewModel() const override { return item_; }
  // Runs again when a tile is reused, so it sets both the colour and the number whatever the item
  // is. An item that is no post gives id 0, as does a post whose id is not a whole number, since
  // toInt answers 0 on failure.
  void setViewModel(const QVariant& item) override {
    item_ = item;
    const auto post = std::dynamic_pointer_cast<SBFeedPostViewModel>(item.value<std::shared_ptr<SBBaseViewModel>>());
    const int id = post ? post->postModel()->mediaPost()->id.toInt() : 0;
    // The remainder keeps the hue within the 0 to 359 that fromHsv takes: id 1 gives 37, id 9
    // gives 333, and id 10 would wrap from 370 to 10. As 37 and 360 share no factor, the ids 1 to
    // 9 get different hues.
    contentView().setBackgroundColor(QColor::fromHsv((id * 37) % 360, 150, 210));
    number_->setText(QString::number(id));
  }
  void layoutSubviews() override {
    CollectionViewCell::layoutSubviews();
    number_->setFrame(contentView().bounds());
  }

 private:
  QVariant item_;
  std::shared_ptr<platform::ui::Label> number_;
};

// A hashtag's feed of one page.
class TagFeed : public SBFeedModel {
 public:
  explicit TagFeed(QVariantList page) : SBFeedModel(nullptr, QStringLiteral("sunset")), page_(std::move(page)) {}
  // Answers the same page on each call, which is why hasMore has to be false: a list that went on
  // asking would get the same posts again.
  Signal next() override { return Signal::value(page_); }
  bool hasMore() const override { return false; }

 private:
  QVariantList page_;
};

// A row of a list of hashtags, which previews the hashtag's card when pressed.
class TagRowCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("TagRowCell");
  static QString reuseIdentifier() { return className; }
  static double heightInFrame(const QRectF&, const QVariant&) { return 50; }
  explicit TagRowCell(const QString& identifier) : TableViewCell(Style::Default, identifier) {}
  QVariant viewModel() const override { return item_; }
  void setViewModel(const QVariant& item) override {
    item_ = item;
    // The cast is unchecked, so TagList may be given only hashtag view models. The text comes from
    // the view model with its # in place; the test waits for "#sunset" to know that the row is
    // filled.
    textLabel().setAttributedText(
        std::static_pointer_cast<SBHashtagFeedViewModel>(item.value<std::shared_ptr<SBBaseViewModel>>())->hashtag());
  }
  // The point is ignored, as the whole row stands for one hashtag. setViewModel must have run
  // first: an empty item_ would yield a null pointer here.
  std::shared_ptr<ViewController> previewInLocation(const QPointF&) override {
    return item_.value<std::shared_ptr<SBBaseViewModel>>()->preview();
  }

 private:
  QVariant item_;
};

// A search result list of hashtags, previewing through the kit's preview manager.
class TagList : public ViewController, public SBTableViewAdapterDelegate {
 public:
  explicit TagList(QVariantList tags) : tags_(std::move(tags)) {}
  // Builds the list from the bottom up: the adapter needs the table, and the preview manager needs
  // both.
  void viewDidLoad() override {
    setTitle(QStringLiteral("Hashtags"));
    table_ = std::make_shared<platform::ui::TableView>(view().bounds());
    table_->setAutoresizingMask(platform::ui::FlexibleWidth | platform::ui::FlexibleHeight);
    view().addSubview(table_);
    auto source = std::make_shared<SBArrayDataSource>(tags_);
    adapter_ = std::make_shared<SBTableViewAdapter>(
        std::make_shared<SBAdapterConfiguration>(source, SBAdapterCellClass::of<TagRowCell>()), table_);
    // shared_from_this works only once a shared_ptr owns the list, so this belongs here and not in
    // the constructor, and a TagList must be made with make_shared.
    adapter_->tableAdapterDelegate = std::dynamic_pointer_cast<TagList>(shared_from_this());
    adapter_->load();
    previews_ = std::make_unique<SBPreviewManager>(table_, adapter_);
  }
  // The adapter passes on a press with its point, and the preview manager answers with what to
  // show. previews_ is made at the end of viewDidLoad, so no request may come before the view has
  // loaded.
  std::optional<platform::ui::ContextMenuConfiguration> sbTableViewAdapterDidRequestPreviewAtPoint(
      SBTableViewAdapter&, const QPointF& point) override {
    return previews_->previewProviderAtLocation(point);
  }
  platform::ui::TableView& table() const { return *table_; }

 private:
  QVariantList tags_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<SBTableViewAdapter> adapter_;
  std::unique_ptr<SBPreviewManager> previews_;
};

// Installs the stand-ins of the profiles folder's user rows and the grid's post tiles.
class StandInRowsAndTiles {
 public:
  // Both installs are static and hold for the whole process, so a test makes this object before
  // its view models and keeps it in a local variable; the destructor clears them when the test
  // body ends, before TearDown.
  StandInRowsAndTiles() {
    SBFeedCellClasses::installGridPost(SBAdapterCellClass::of<PostTile>());
    SBFeedUsersViewModel::installRowMaker(
        [](const std::shared_ptr<SBBaseModel>& user, const std::shared_ptr<SBViewManager>& viewManager) {
          return std::make_shared<PersonRow>(user, viewManager);
        });
  }
  ~StandInRowsAndTiles() {
    SBFeedUsersViewModel::installRowMaker({});
    SBFeedCellClasses::installGridPost(std::nullopt);
  }
};

// posts is how many posts the page holds, and count is handed to the view model apart from it,
// with no check between them: "sunset" gets nine posts and 128, "duet" four posts and 0. The ids
// run from 1, and PostTile turns them into colours and numbers.
std::shared_ptr<SBHashtagFeedViewModel> hashtag(const std::shared_ptr<SBViewManager>& manager, const QString& name,
                                                int posts, qint64 count) {
  QVariantList page;
  for (int i = 1; i <= posts; ++i) {
    auto record = std::make_shared<SBMediaPost>();
    record->id = QString::number(i);
    // The pointer is widened to the base model first, because a QVariant gives a shared_ptr back
    // only as the exact type it was stored under.
    page << QVariant::fromValue(
        std::shared_ptr<SBBaseModel>(std::make_shared<SBFeedPostModel>(record, nullptr, false)));
  }
  auto feed = std::make_shared<TagFeed>(page);
  // Replaces the name that TagFeed's constructor gives to every feed, before the view model is
  // built over it.
  feed->setName(name);
  return std::make_shared<SBHashtagFeedViewModel>(feed, manager, count);
}

// Each test gets a window with a Backdrop in a navigation controller, and a manager that presents
// and pushes onto it. Members are built in the order declared: the manager needs root and the
// driver needs window. host stays empty until SetUp shows the window, so shoot works only after
// that.
class FeedCardsShots : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here leaves out the test body, but GoogleTest still runs TearDown, which has to
    // cope with an empty host.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBFeedFeature::install();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    showOnDisplay(host, window);
  }
  void TearDown() override {
    manager->dismissAll();
    // Gives the dismissal time to run while the window is still hosted; only then are the host and
    // the screen table taken away.
    testsupport::runLoopFor(0.2);
    host.reset();
    SBScreenTable::shared().reset();
  }
  void shoot(const QString& name) { saveSettledShot(driver, *window, *host, name); }
  // Makes a new record on each call, so ticking "Private" on the privacy card cannot reach the
  // post that the delete card is about.
  std::shared_ptr<SBFeedPostModel> publicPost() {
    auto record = std::make_shared<SBMediaPost>();
    record->id = QStringLiteral("p1");
    record->featured = true;
    return std::make_shared<SBFeedPostModel>(record, nullptr, false);
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<NavigationController> root = std::make_shared<NavigationController>(std::make_shared<Backdrop>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  platform::ui::TestDriver driver{*window};
  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(FeedCardsShots, ThePrivacyCardAndTheDeleteConfirmation) {
  manager->presentViewModel(std::make_shared<SBPostPrivacyViewModel>(publicPost(), manager));
  ASSERT_TRUE(driver.waitFor([&] { return driver.find(QStringLiteral("Anyone can view or search")) != nullptr; }));
  shoot(QStringLiteral("post-privacy"));
  ASSERT_TRUE(driver.tap(QStringLiteral("Private")));
  shoot(QStringLiteral("post-privacy-private-ticked"));
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  // root is on top again only when the first card has gone; without the wait the second could be
  // presented during its dismissal.
  ASSERT_TRUE(driver.waitFor([&] { return window->topPresentedViewController() == root.get(); }));

  manager->presentViewModel(std::make_shared<SBPostDeleteViewModel>(publicPost(), manager));
  ASSERT_TRUE(driver.waitFor([&] { return driver.find(QStringLiteral("Yes")) != nullptr; }));
  shoot(QStringLiteral("post-delete-confirmation"));
}

TEST_F(FeedCardsShots, TheFollowButtonsTwoLooks) {
  auto follow = std::make_shared<SBFollowButton>(QRectF(40, 200, 110, 30));
  auto following = std::make_shared<SBFollowButton>(QRectF(200, 200, 110, 30));
  following->setFollowing(true);
  root->topViewController()->view().addSubview(follow);
  root->topViewController()->view().addSubview(following);
  shoot(QStringLiteral("follow-buttons"));
}

TEST_F(FeedCardsShots, TheExploreBannerOverTheRefreshIndicator) {
  View& page = root->topViewController()->view();
  page.addSubview(std::make_shared<QXMenuExploreButton>(QRectF(0, 200, 375, 130)));
  page.addSubview(std::make_shared<QXExploreBackRefreshView>(QRectF(0, 360, 375, 80)));
  shoot(QStringLiteral("explore-banner-and-refresh"));
}

TEST_F(FeedCardsShots, APostsLikers) {
  // Comes before the view model, so that its rows are made by the installed maker.
  const StandInRowsAndTiles standIns;
  QVariantList users;
  for (const char* name : {"anna.sings", "ben_on_bass", "carla", "dmitri.keys", "eve"}) {
    users << QVariant::fromValue(std::shared_ptr<SBBaseModel>(std::make_shared<Person>(name)));
  }
  manager->pushViewModel(std::make_shared<SBFeedUsersViewModel>(SBFeedUsersModel::withUsers(users, nullptr), manager,
                                                                QStringLiteral("Likes")));
  ASSERT_TRUE(driver.waitFor([&] { return driver.find(QStringLiteral("dmitri.keys")) != nullptr; }));
  shoot(QStringLiteral("feed-users-likes"));
}

TEST_F(FeedCardsShots, AHashtagsCardPreviewedFromAPressedRow) {
  const StandInRowsAndTiles standIns;
  const QVariantList tags = {QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(hashtag(manager, "sunset", 9, 128))),
                             QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(hashtag(manager, "duet", 4, 0)))};
  auto list = std::make_shared<TagList>(tags);
  root->pushViewController(list, false);
  ASSERT_TRUE(driver.waitFor([&] { return driver.find(QStringLiteral("#sunset")) != nullptr; }));
  // The row's place is read next, so pending layout is finished first; a stale rectangle would put
  // the click elsewhere.
  window->layoutIfNeeded();
  // Takes the centre of the first row, "sunset", from the table's coordinates to the window's,
  // which the driver's click uses.
  const QPointF row = list->table().convertPoint(list->table().rectForRow({0, 0}).center(), nullptr);
  ASSERT_TRUE(driver.secondaryClickAt(row));
  ASSERT_TRUE(driver.waitFor([&] { return driver.find(QStringLiteral("View")) != nullptr; }));
  shoot(QStringLiteral("feed-hashtag-card-preview"));
}

}  // namespace
