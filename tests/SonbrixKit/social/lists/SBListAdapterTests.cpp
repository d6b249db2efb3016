/*
 * Exercises the table and grid adapters that show a paged data source in a list: loading, paging
 * on scroll, refreshing, placeholders, selection, context menus, headers and item sizes, plus the
 * picture behind a row action. CountingModel stands for the service and counts what it is asked,
 * while the adapters turn its pages into cells. The model schedulers are replaced by one test
 * clock, so work queued on them moves only when a test calls runAll(); checks placed before that
 * call see the state while a request is pending.
 */
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBCollectionViewAdapter.h"
#include "SonbrixKit/social/lists/SBTableViewAdapter.h"
#include "SonbrixKit/social/lists/SBTableViewRowAction.h"
#include "SonbrixKit/social/models/SBAsyncModel.h"
#include "SonbrixKit/social/models/SBBaseModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"
#include "platform/reactive/Subject.h"
#include "platform/reactive/TestScheduler.h"
#include "platform/ui/controllers/ContextMenuInteraction.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/EmptyStateView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/social/lists/HoldingGridCell.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <gtest/gtest.h>

namespace {

using platform::reactive::Signal;
using platform::ui::IndexPath;

// A row that shows its view model's tracking name; 50 points high.
class NameCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("NameCell");
  static QString reuseIdentifier() { return className; }
  static double heightInFrame(const QRectF&, const QVariant&) { return 50; }
  explicit NameCell(const QString& identifier) : TableViewCell(Style::Default, identifier) {}

  QVariant viewModel() const override { return viewModel_; }
  // The variant must hold exactly a shared_ptr<SBBaseViewModel>; with another type value() gives a
  // null pointer, which is dereferenced here.
  void setViewModel(const QVariant& viewModel) override {
    viewModel_ = viewModel;
    textLabel().setText(viewModel.value<std::shared_ptr<SBBaseViewModel>>()->trackingViewController());
  }

 private:
  QVariant viewModel_;
};

template <const char* Name>
using GridCell = HoldingGridCell<Name>;
// These are named arrays because a string literal cannot be a template argument for a const char*
// parameter.
constexpr char plainGridCell[] = "SBPlainGridCell";
// The two grid cells differ in name alone, yet the tablet test expects a height of 224 for this
// one and 164 for the other, so the adapter's sizing goes by the name.
constexpr char thumbnailCell[] = "SBProfileUserPostThumbCell";

// A row view model whose selection is counted.
class CountingRow : public SBBaseViewModel {
 public:
  explicit CountingRow(const QString& name) : SBBaseViewModel(SBBaseModel::EMPTY()) { setTrackingViewController(name); }
  // The count goes up when the signal is subscribed to, not when it is asked for, so it shows that
  // the select command really ran. The lambda holds a plain pointer, so the row must be alive at
  // that moment.
  std::optional<Signal> selectSignal() override {
    return Signal::defer([this] {
      ++selections;
      return Signal::empty();
    });
  }
  int selections = 0;
};

// A paged model answering `pageSize` rows per page, as many pages as asked, and
// counting what it was asked.
class CountingModel : public SBAsyncModel {
 public:
  int pageSize = 20;
  bool more = true;
  int pagesAsked = 0;
  int refreshesAsked = 0;
  std::optional<platform::foundation::Error> failure;

  // Counts the call itself, so a page that fails is counted too. The rows are built at once, which
  // means a later change of pageSize affects only later calls.
  Signal next() override {
    ++pagesAsked;
    return failure ? Signal::error(*failure) : Signal::value(rows(pageSize));
  }
  // When set, a refresh is answered when the test sends the answer.
  std::optional<platform::reactive::Subject> refreshAnswer;
  // Sending on this subject plays the part of a model that wants its list reloaded; the data
  // source receives it through shouldRefresh().
  platform::reactive::Subject refreshRequests;

  // Takes no notice of `failure`, which concerns next() only.
  Signal refresh() override {
    ++refreshesAsked;
    return refreshAnswer ? refreshAnswer->signal() : Signal::value(rows(pageSize));
  }
  Signal shouldRefresh() override { return refreshRequests.signal(); }
  bool hasMore() const override { return more; }

 private:
  // Numbering starts at "row 0" on each call, so rows of different pages share names. The pointer
  // is converted to the base type before it is wrapped, because NameCell asks the variant for that
  // type.
  static QVariantList rows(int count) {
    QVariantList page;
    for (int i = 0; i < count; ++i) {
      page << QVariant::fromValue(
          std::shared_ptr<SBBaseViewModel>(std::make_shared<CountingRow>(QStringLiteral("row %1").arg(i))));
    }
    return page;
  }
};

class ListAdapterTest : public ::testing::Test {
 protected:
  // One clock serves both schedulers, so a single runAll() moves both sides.
  void SetUp() override { SBModelSchedulers::replace(clock, clock); }
  // The schedulers and the main screen are global, so they are put back here for the tests that
  // follow.
  void TearDown() override {
    SBModelSchedulers::replace(nullptr, nullptr);
    platform::ui::DeviceScreen::setMain(screen);
  }

  // Uses the model current at the time of the call, so a test that swaps `model` must do so first.
  std::shared_ptr<SBAdapterConfiguration> tableConfiguration() {
    return std::make_shared<SBAdapterConfiguration>(std::make_shared<SBAsyncDatasource>(model),
                                                    SBAdapterCellClass::of<NameCell>());
  }

  // Read when the fixture is built, before a test can install a screen of its own.
  const platform::ui::DeviceScreen screen = platform::ui::DeviceScreen::main();
  std::shared_ptr<platform::reactive::TestScheduler> clock = std::make_shared<platform::reactive::TestScheduler>();
  std::shared_ptr<CountingModel> model = std::make_shared<CountingModel>();
  std::shared_ptr<platform::ui::TableView> table = std::make_shared<platform::ui::TableView>(QRectF(0, 0, 320, 600));
};

TEST_F(ListAdapterTest, LoadingTwiceAsksForOnePageAndShowsItsRows) {
  SBTableViewAdapter adapter(tableConfiguration(), table);
  adapter.load();
  // The clock has not run yet, so the first request is still pending and this call must not start
  // another.
  adapter.load();
  clock->runAll();

  EXPECT_EQ(model->pagesAsked, 1);
  table->layoutIfNeeded();
  EXPECT_EQ(table->numberOfRows(0), 20);
  EXPECT_EQ(table->cellForRow({0, 2})->textLabel().text(), "row 2");
  EXPECT_EQ(table->rectForRow({0, 2}).height(), 50);
}

TEST_F(ListAdapterTest, ScrollingToWithinTenPointsOfTheEndAsksForTheNextPage) {
  struct Case {
    double offset;
    bool more;
    int pagesAsked;
  };
  // Content 1000 high in a 600-point window: the next page once offset + 600 >= 990.
  for (const Case& c : {Case{389.5, true, 1}, Case{390, true, 2}, Case{400, false, 1}}) {
    // A new model for each case starts the count at zero again.
    model = std::make_shared<CountingModel>();
    model->more = c.more;
    SBTableViewAdapter adapter(tableConfiguration(), table);
    adapter.load();
    clock->runAll();
    // A separate scroll view fixes the content height at 1000 whatever the table has laid out.
    platform::ui::ScrollView scrolled(QRectF(0, 0, 320, 600));
    scrolled.setContentSize({320, 1000});
    scrolled.setContentOffset({0, c.offset});
    adapter.scrollViewDidScroll(scrolled);
    // The second report arrives while the page asked for by the first is pending, so the count is
    // 2 and not 3.
    adapter.scrollViewDidScroll(scrolled);
    clock->runAll();
    EXPECT_EQ(model->pagesAsked, c.pagesAsked) << c.offset;
  }
}

TEST_F(ListAdapterTest, AnEmptyFirstPageShowsThePlaceholderWhoseButtonRefreshes) {
  model->pageSize = 0;
  model->more = false;
  auto configuration = tableConfiguration();
  configuration->emptyDataSetReloadTitle = QStringLiteral("Try again");
  SBTableViewAdapter adapter(configuration, table);
  adapter.load();
  clock->runAll();

  platform::ui::EmptyStateView* placeholder = adapter.emptyStateView();
  ASSERT_NE(placeholder, nullptr);
  EXPECT_FALSE(placeholder->isHidden());
  EXPECT_EQ(placeholder->titleLabel().text(), "No items available");
  EXPECT_EQ(placeholder->button().currentTitle(), "Try again");

  // Must come before the press, since the refresh builds its answer from the page size at that
  // time.
  model->pageSize = 3;
  placeholder->button().sendActions(platform::ui::TouchUpInside);
  // The button drives the same refresh control as a pull would, and it keeps spinning until the
  // clock delivers the answer.
  EXPECT_TRUE(adapter.refreshTableControl().isRefreshing());
  clock->runAll();
  EXPECT_EQ(model->refreshesAsked, 1);
  EXPECT_FALSE(adapter.refreshTableControl().isRefreshing());
  table->layoutIfNeeded();
  EXPECT_EQ(table->numberOfRows(0), 3);
  EXPECT_TRUE(placeholder->isHidden());
}

TEST_F(ListAdapterTest, APageThatLeavesTheListAtItsEndAsksForTheNextUntilTheWindowIsFilled) {
  struct Case {
    int pageSize;
    bool more;
    bool fills;
  };
  // Rows are 50 points high in a 600-point window.
  for (const Case& c : {Case{5, true, true}, Case{5, false, false}, Case{0, true, false}}) {
    model = std::make_shared<CountingModel>();
    model->pageSize = c.pageSize;
    model->more = c.more;
    SBTableViewAdapter adapter(tableConfiguration(), table);
    adapter.load();
    clock->runAll();
    table->layoutIfNeeded();
    if (c.fills) {
      EXPECT_GE(table->contentSize().height(), 600) << c.pageSize;
      EXPECT_EQ(table->numberOfRows(0), c.pageSize * model->pagesAsked);
    } else {
      EXPECT_EQ(model->pagesAsked, 1) << "nothing more to ask for, or a page that added nothing";
    }
  }
}

TEST_F(ListAdapterTest, AFailedPageKeepsTheListAndReachesTheMessagesAndTheNextScrollTriesAgain) {
  model->failure = platform::foundation::Error::make(QStringLiteral("test"), 1, QStringLiteral("The service is away"));
  SBTableViewAdapter adapter(tableConfiguration(), table);
  reactivetest::EventRecorder messages;
  // Recording starts before the load so that the message is not missed.
  messages.record(adapter.errorMessages());
  adapter.load();
  clock->runAll();

  EXPECT_EQ(messages.values(), QVariantList{"The service is away"});
  // The command has to be finished after a failure, or the scroll further down could not run it
  // again.
  EXPECT_FALSE(adapter.configuration()->dataSource()->nextCommand().isExecuting());
  EXPECT_EQ(adapter.emptyStateView(), nullptr) << "a failure is not an empty list";

  model->failure.reset();
  // No content size is set here, so the window already reaches the end of the content and the
  // scroll report asks for a page.
  platform::ui::ScrollView scrolled(QRectF(0, 0, 320, 600));
  adapter.scrollViewDidScroll(scrolled);
  clock->runAll();
  EXPECT_EQ(model->pagesAsked, 2);
  table->layoutIfNeeded();
  EXPECT_EQ(table->numberOfRows(0), 20);
}

// A list closed while its refresh is on its way: the answer that comes after reaches
// no adapter (a sanitizer build reports any use of the one gone).
// A list its model reloads for another person (a sign-in) shows its first rows at
// the top, not the place the last person had scrolled to.
TEST_F(ListAdapterTest, AListTheModelReloadsStartsAtItsTop) {
  SBTableViewAdapter adapter(tableConfiguration(), table);
  adapter.load();
  clock->runAll();
  table->layoutIfNeeded();
  // Twenty rows of 50 are 1000 points, so 400 is as far as a 600-point window can scroll.
  table->setContentOffset({0, 400});
  model->refreshRequests.sendNext(true);
  clock->runAll();
  table->layoutIfNeeded();
  EXPECT_EQ(model->refreshesAsked, 1);
  EXPECT_EQ(table->contentOffset(), QPointF(0, 0));
  EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 0}));
}

TEST_F(ListAdapterTest, ARefreshAnsweredAfterTheListIsClosedReachesNoAdapter) {
  // With the subject in place a refresh stays open until the test answers it, which allows the
  // adapters to go first.
  model->refreshAnswer.emplace();
  // Kept beyond the lists, as a screen's model keeps its data source.
  const auto tableSource = std::make_shared<SBAsyncDatasource>(model);
  const auto gridSource = std::make_shared<SBAsyncDatasource>(model);
  {
    // The block destroys the adapter while its refresh is pending; the data source declared
    // outside lives on and still gets the answer.
    SBTableViewAdapter adapter(
        std::make_shared<SBAdapterConfiguration>(tableSource, SBAdapterCellClass::of<NameCell>()), table);
    adapter.load();
    clock->runAll();
    model->refreshRequests.sendNext(true);
    clock->runAll();
  }
  {
    SBCollectionViewAdapter adapter(std::make_shared<SBCollectionViewAdapterConfiguration>(
                                        gridSource, SBAdapterCellClass::of<GridCell<plainGridCell>>()),
                                    std::make_shared<platform::ui::CollectionView>(QRectF(0, 0, 320, 600)));
    clock->runAll();
    model->refreshRequests.sendNext(true);
    clock->runAll();
  }
  // Both refreshes must have started, or the answer below would have nobody waiting and prove
  // nothing.
  ASSERT_EQ(model->refreshesAsked, 2);
  // Both pending refreshes listen to this one subject, so a single answer serves the table's
  // source and the grid's.
  model->refreshAnswer->sendNext(QVariant::fromValue(QVariantList{}));
  model->refreshAnswer->sendCompleted();
  clock->runAll();
}

TEST_F(ListAdapterTest, TappingARowRunsItsSelectCommand) {
  SBTableViewAdapter adapter(tableConfiguration(), table);
  adapter.load();
  clock->runAll();
  const auto row =
      adapter.configuration()->dataSource()->itemAtIndexPath({0, 1}).value<std::shared_ptr<SBBaseViewModel>>();

  adapter.didSelectRow(*table, {0, 1});
  clock->runAll();
  // The cast holds because rows() creates nothing but CountingRow objects.
  EXPECT_EQ(std::static_pointer_cast<CountingRow>(row)->selections, 1);
  // The row does not stay highlighted after the tap.
  EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(ListAdapterTest, ALandscapeTabletGridLaysOutSixItemsOf164AndThumbnailsOf224) {
  platform::ui::DeviceScreen tablet;
  tablet.bounds = {1024, 768};
  tablet.padIdiom = true;
  platform::ui::DeviceScreen::setMain(tablet);
  platform::ui::CollectionViewFlowLayout layout;
  layout.sectionInset = {10, 0, 10, 0};
  layout.minimumInteritemSpacing = 4;

  // Six items of 164 with five gaps of 4 take 1004 of the 1024 points; a seventh would need 1172.
  for (const auto& [cell, height] : {std::pair{SBAdapterCellClass::of<GridCell<plainGridCell>>(), 164.0},
                                     std::pair{SBAdapterCellClass::of<GridCell<thumbnailCell>>(), 224.0}}) {
    auto grid = std::make_shared<platform::ui::CollectionView>(QRectF(0, 0, 1024, 768), layout);
    auto configuration =
        std::make_shared<SBCollectionViewAdapterConfiguration>(std::make_shared<SBAsyncDatasource>(model), cell);
    // No load() call follows: a grid adapter starts its first page by itself, and the items appear
    // once the clock runs.
    SBCollectionViewAdapter adapter(configuration, grid);
    EXPECT_EQ(grid->numberOfItems(0), 0) << "no items while the first page loads";
    clock->runAll();
    grid->layoutIfNeeded();

    EXPECT_EQ(adapter.sizeForItem(*grid, {0, 0}), QSizeF(164, height)) << cell.className.toStdString();
    // Item 5 is the sixth and shares the first row's top; item 6 must start a new row.
    EXPECT_EQ(grid->frameForItem({0, 5}).top(), grid->frameForItem({0, 0}).top()) << "six in a row";
    EXPECT_GT(grid->frameForItem({0, 6}).top(), grid->frameForItem({0, 0}).top());
  }
}

// Answers every press with a menu and notes where it was asked.
class PreviewAsker : public SBTableViewAdapterDelegate, public SBCollectionViewAdapterDelegate {
 public:
  std::optional<platform::ui::ContextMenuConfiguration> sbTableViewAdapterDidRequestPreviewAtPoint(
      SBTableViewAdapter&, const QPointF& point) override {
    return menuAt(point);
  }
  std::optional<platform::ui::ContextMenuConfiguration> sbCollectionViewAdapterDidRequestPreviewAtPoint(
      SBCollectionViewAdapter&, const QPointF& point) override {
    return menuAt(point);
  }
  // Keeps the points from both delegate calls in order, so a test can tell where a press was
  // passed on and that another was not.
  std::vector<QPointF> asked;

 private:
  std::optional<platform::ui::ContextMenuConfiguration> menuAt(const QPointF& point) {
    asked.push_back(point);
    return platform::ui::ContextMenuConfiguration{};
  }
};

TEST_F(ListAdapterTest, APressOnARowOrItemAsksTheScreenForItsMenuAndAPressBesideThemAsksNothing) {
  model->pageSize = 3;
  model->more = false;
  auto window = std::make_shared<platform::ui::Window>();
  platform::ui::TestDriver driver{*window};
  const auto asker = std::make_shared<PreviewAsker>();

  SBTableViewAdapter rows(tableConfiguration(), table);
  rows.tableAdapterDelegate = asker;
  rows.load();
  clock->runAll();
  // The table's frame starts at the origin, so window points and table points agree.
  window->addSubview(table);
  // 125 / 50 is 2.5, which falls in the row with index 2; three rows end at 150, so 400 is below
  // them.
  EXPECT_TRUE(driver.secondaryClickAt({100, 125})) << "on the third row";
  EXPECT_FALSE(driver.secondaryClickAt({100, 400})) << "below the rows";
  ASSERT_EQ(asker->asked, std::vector<QPointF>{QPointF(100, 125)});
  EXPECT_EQ(rows.cellForLocation({100, 125}), table->cellForRow({0, 2}));
  // The grid covers the same area, so the table has to leave before the presses are repeated
  // there.
  table->removeFromSuperview();

  asker->asked.clear();
  auto grid = std::make_shared<platform::ui::CollectionView>(QRectF(0, 0, 320, 600));
  SBCollectionViewAdapter items(
      std::make_shared<SBCollectionViewAdapterConfiguration>(std::make_shared<SBAsyncDatasource>(model),
                                                             SBAdapterCellClass::of<GridCell<plainGridCell>>()),
      grid);
  items.collectionAdapterDelegate = asker;
  clock->runAll();
  window->addSubview(grid);
  EXPECT_TRUE(driver.secondaryClickAt({20, 20}));
  EXPECT_FALSE(driver.secondaryClickAt({20, 500}));
  // Two presses but one question: the press below the items did not reach the delegate.
  EXPECT_EQ(asker->asked.size(), 1u);
}

// A grid's band above its items, as the profiles draw theirs: 40 high.
constexpr char bandHeaderName[] = "BandHeader";
using BandHeader = HoldingGridCell<bandHeaderName, 40>;

TEST_F(ListAdapterTest, AGridShowsItsConfiguredHeaderAboveTheItems) {
  auto grid = std::make_shared<platform::ui::CollectionView>(QRectF(0, 0, 320, 600));
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(
      std::make_shared<SBAsyncDatasource>(model), SBAdapterCellClass::of<GridCell<plainGridCell>>());
  configuration->headerClass = SBAdapterCellClass::of<BandHeader>();
  configuration->headers = {QStringLiteral("Posts")};
  SBCollectionViewAdapter adapter(configuration, grid);
  clock->runAll();
  grid->layoutIfNeeded();

  auto* header = dynamic_cast<BandHeader*>(grid->headerForSection(0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->viewModel(), QStringLiteral("Posts"));
  EXPECT_EQ(header->frame(), QRectF(0, 0, 320, 40));
  // The items begin where the 40-point header ends.
  EXPECT_EQ(grid->frameForItem({0, 0}).top(), 40);

  platform::ui::EmptyStateView placeholder;
  adapter.applyEmptyState(placeholder);
  // Half of the header's 40 points moves the placeholder to the middle of the space that remains.
  EXPECT_DOUBLE_EQ(placeholder.verticalOffset(), 20) << "centred in the room under the header";
  EXPECT_EQ(placeholder.titleLabel().text(), "No items available");
  // The adapter shares this configuration object, so the change counts at the next call. That call
  // must write the offset back to 0 and not leave the earlier 20.
  configuration->headerClass.reset();
  adapter.applyEmptyState(placeholder);
  EXPECT_DOUBLE_EQ(placeholder.verticalOffset(), 0);
}

TEST(TableViewRowActionPicture, TheTitleOnlySetsTheWidthAndThePictureSitsNearTheTop) {
  QImage badge(10, 10, QImage::Format_RGB32);
  badge.fill(Qt::white);
  struct Case {
    bool fitted;
    quint64 cellHeight;
    int blanks;
    double pictureTop;
  };
  // The height moves the picture: a 60-point cell puts its top at 9 and a 64-point cell at 10. The
  // fitted flag changes only the number of blanks, from three to two.
  for (const Case& c : {Case{false, 60, 3, 9}, Case{true, 60, 2, 9}, Case{false, 64, 3, 10}}) {
    const auto action = SBTableViewRowAction::rowAction(platform::ui::TableViewRowAction::Style::Normal, "Delete",
                                                        Qt::red, badge, c.cellHeight, c.fitted, {});
    // The title consists of full-width spaces in place of "Delete": they give the button its width
    // without showing text.
    EXPECT_EQ(action.title, QString(c.blanks, QChar(0x3000))) << c.fitted;
    const QImage pattern = action.background.textureImage();
    const double scale = pattern.devicePixelRatio();
    // The pattern is three buttons wide and three cells high, and its size is in device pixels, so
    // it is divided by the scale and then by three. For a 60-point cell the height comes to 180.
    const double width = pattern.width() / scale / 3;
    EXPECT_EQ(pattern.height() / scale, 3.0 * double(c.cellHeight));
    auto pixel = [&](double x, double y) { return pattern.pixelColor(int(x * scale), int(y * scale)); };
    EXPECT_EQ(pixel(width / 2, c.pictureTop + 1), QColor(Qt::white)) << "the picture, centred across the button";
    EXPECT_EQ(pixel(width / 2, c.pictureTop - 1), QColor(Qt::red)) << "the background above it";
    // The badge is 10 wide and reaches 5 points to each side of the centre, so 6 points away the
    // background must show again.
    EXPECT_EQ(pixel(width / 2 + 6, c.pictureTop + 1), QColor(Qt::red));
  }
}

}  // namespace
