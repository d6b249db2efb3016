/*
 * Checks the sources that feed lists to screens: paged, fixed, growing and sectioned ones. A test
 * scripts what the model answers, executes a source's next or refresh command, and runs a virtual
 * clock to deliver the result; until the clock runs, nothing reaches the source's data. Loading a
 * page reports the index paths it added, while a refresh reports the new items. Much of the care
 * goes into loads that overlap, fail or reach a limit, since those could double, lose or reorder
 * items.
 */
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBArrayDataSource.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"
#include "SonbrixKit/social/viewmodels/SBMutableArrayDatasource.h"
#include "SonbrixKit/social/viewmodels/SBSectionedArrayDatasource.h"
#include "platform/reactive/Subject.h"
#include "platform/reactive/TestScheduler.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <gtest/gtest.h>

namespace {

using platform::foundation::Error;
using platform::reactive::Signal;
using platform::reactive::TestScheduler;
using platform::ui::IndexPath;
using reactivetest::EventRecorder;

// Numbers run on from first, so items(3, 2) gives "item 2", "item 3" and "item 4" and can follow
// items(2) without a gap or a repeat.
QVariantList items(int count, int first = 0) {
  QVariantList list;
  for (int i = first; i < first + count; ++i) list << QStringLiteral("item %1").arg(i);
  return list;
}

// Both ends are included: rows(2, 4) is three paths. A last below first gives an empty list.
QList<IndexPath> rows(int first, int last, int section = 0) {
  QList<IndexPath> paths;
  for (int row = first; row <= last; ++row) paths << IndexPath{section, row};
  return paths;
}

// A paged model whose pages the test scripts: each `next` answers the next signal.
class ScriptedModel : public SBAsyncModel {
 public:
  // Used up from the front, one signal for each call of next. Once it is empty, next completes
  // without a value.
  QList<Signal> pages;
  bool more = true;
  Signal refreshPage = Signal::empty();

  Signal next() override { return pages.isEmpty() ? Signal::empty() : pages.takeFirst(); }
  Signal refresh() override { return refreshPage; }
  bool hasMore() const override { return more; }
};

// Every source hands pages to screens on the virtual clock of this fixture.
class DataSourceTest : public ::testing::Test {
 protected:
  // Both schedulers become the same virtual clock, so queued work waits for runAll. They are
  // shared by the whole program, which is why TearDown takes the clock out again.
  void SetUp() override { SBModelSchedulers::replace(main, main); }
  void TearDown() override { SBModelSchedulers::replace(nullptr, nullptr); }

  // Runs one load to its end and returns the paths it reported. A load without a value and one
  // that reports an empty list look the same here, and a failing load does not belong here because
  // completion is expected.
  QList<IndexPath> runNext(SBDataSource& source) {
    EventRecorder recorder;
    recorder.record(source.nextCommand().execute());
    main->runAll();
    EXPECT_TRUE(recorder.completed());
    return recorder.values().isEmpty() ? QList<IndexPath>() : recorder.values().first().value<QList<IndexPath>>();
  }

  std::shared_ptr<TestScheduler> main = std::make_shared<TestScheduler>();
  std::shared_ptr<ScriptedModel> model = std::make_shared<ScriptedModel>();
};

TEST_F(DataSourceTest, ALimitKeepsTheFirstItemsAndLaterPagesAddNothing) {
  model->pages = {Signal::value(items(10)), Signal::value(items(10, 10))};
  auto source = std::make_shared<SBAsyncDatasource>(model, 6);

  // Of the ten items in the first page only six fit the limit, so rows 0 to 5 are reported. The
  // second page finds no room and adds nothing.
  EXPECT_EQ(runNext(*source), rows(0, 5));
  EXPECT_EQ(source->currentData(), items(6));
  EXPECT_EQ(runNext(*source), QList<IndexPath>());
  EXPECT_EQ(source->currentData().size(), 6);
}

TEST_F(DataSourceTest, PagesAppendOnTheMainQueueOnlyAndRefreshReplacesThemAll) {
  model->pages = {Signal::value(items(2)), Signal::value(items(3, 2))};
  model->refreshPage = Signal::value(items(1, 100));
  auto source = std::make_shared<SBAsyncDatasource>(model);

  EventRecorder first;
  first.record(source->nextCommand().execute());
  // The scripted page answers at once, yet the items must wait for the main queue, so that the
  // data does not change under a screen in the middle of its work.
  EXPECT_FALSE(source->hasData()) << "appended before the main queue ran";
  main->runAll();
  EXPECT_EQ(first.values().value(0).value<QList<IndexPath>>(), rows(0, 1));

  // Two items are already there, so the three new ones take rows 2, 3 and 4.
  EXPECT_EQ(runNext(*source), rows(2, 4));
  EXPECT_EQ(source->currentData(), items(2) + items(3, 2));

  EventRecorder refreshed;
  refreshed.record(source->refreshCommand().execute());
  main->runAll();
  // A refresh sends the items themselves as a single value; the inner QVariant keeps the list from
  // being taken for the list of values.
  EXPECT_EQ(refreshed.values(), QVariantList{QVariant(items(1, 100))});
  EXPECT_EQ(source->currentData(), items(1, 100));
}

TEST_F(DataSourceTest, AFailedPageKeepsTheItemsReportsTheErrorAndCanBeRetried) {
  const Error failure = Error::make("com.sonbrix", 1, "offline");
  // The third page starts at item 2, just where the first one stopped, so a successful retry
  // leaves no gap after the failure.
  model->pages = {Signal::value(items(2)), Signal::error(failure), Signal::value(items(1, 2))};
  auto source = std::make_shared<SBAsyncDatasource>(model);
  EventRecorder errors;
  // Recorded before any load, because the failure is expected twice: once on the execution that
  // failed and once on this stream for the whole source.
  errors.record(source->errors());

  runNext(*source);
  EventRecorder failed;
  failed.record(source->nextCommand().execute());
  main->runAll();

  ASSERT_TRUE(failed.error());
  EXPECT_EQ(failed.error()->description(), "offline");
  ASSERT_EQ(errors.values().size(), 1);
  EXPECT_EQ(errors.values().first().value<Error>().description(), "offline");
  EXPECT_EQ(source->currentData(), items(2));
  // The failed load left the two earlier items alone, so the retried page adds its one item at row
  // 2.
  EXPECT_EQ(runNext(*source), rows(2, 2));
}

TEST_F(DataSourceTest, ALoadWhileOneRunsIsRefusedWithoutDisturbingIt) {
  platform::reactive::Subject page;
  // The second page is there to expose a refused load that runs all the same: its five items would
  // then show up in the data.
  model->pages = {page.signal(), Signal::value(items(5))};
  auto source = std::make_shared<SBAsyncDatasource>(model);

  EventRecorder running;
  running.record(source->nextCommand().execute());
  EventRecorder refused;
  refused.record(source->nextCommand().execute());
  // The first load is answered only after the second was refused, which shows that the refusal
  // neither ended nor replaced it.
  page.sendNext(items(2));
  page.sendCompleted();
  main->runAll();

  EXPECT_TRUE(refused.error());
  EXPECT_TRUE(running.completed());
  EXPECT_EQ(source->currentData(), items(2));
}

// A list that loads when it opens and is refreshed at once (a push handed over while
// the program runs) asks once and shows each item once; a refresh during a later
// page waits for it and then asks again.
TEST_F(DataSourceTest, ARefreshDuringAPageLoadNeverAddsTheSameItemsTwice) {
  int refreshes = 0;
  platform::reactive::Subject firstPage;
  platform::reactive::Subject secondPage;
  model->pages = {firstPage.signal(), secondPage.signal()};
  // Counted inside defer, so the number tells how often the refresh was really subscribed to, not
  // how often the signal was handed out.
  model->refreshPage = Signal::defer([&] {
    ++refreshes;
    return Signal::value(items(3));
  });
  auto source = std::make_shared<SBAsyncDatasource>(model);

  EventRecorder opened;
  opened.record(source->nextCommand().execute());
  EventRecorder handedOver;
  handedOver.record(source->refreshCommand().execute());
  // The page and the refresh would bring the same three items. One answer has to serve both
  // commands; adding both would leave six items.
  firstPage.sendNext(items(3));
  firstPage.sendCompleted();
  main->runAll();
  EXPECT_TRUE(opened.completed() && handedOver.completed());
  EXPECT_EQ(refreshes, 0) << "the load under way is joined";
  EXPECT_EQ(source->currentData(), items(3));

  EventRecorder scrolled;
  scrolled.record(source->nextCommand().execute());
  EventRecorder pulled;
  pulled.record(source->refreshCommand().execute());
  // The page adds items 3 and 4, making five, and only then does the waiting refresh run and put
  // its three items in their place.
  secondPage.sendNext(items(2, 3));
  secondPage.sendCompleted();
  main->runAll();
  EXPECT_TRUE(scrolled.completed() && pulled.completed());
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(source->currentData(), items(3)) << "the refresh's answer replaces the page it waited for";
}

TEST_F(DataSourceTest, PagingStopsOnceMoreThan1500ItemsAreLoaded) {
  model->pages = {Signal::value(items(1500)), Signal::value(items(1))};
  auto source = std::make_shared<SBAsyncDatasource>(model);

  // The model says it has more throughout the first three checks, so the change at the end of them
  // comes from the source's own count: 1500 items still allow another page, 1501 do not.
  EXPECT_TRUE(source->hasMore()) << "before the first page";
  runNext(*source);
  EXPECT_TRUE(source->hasMore()) << "at 1500 items";
  runNext(*source);
  EXPECT_FALSE(source->hasMore()) << "at 1501 items";
  model->more = false;
  // A new source with nothing loaded is used here, so the count plays no part and the answer comes
  // from the model.
  EXPECT_FALSE(std::make_shared<SBAsyncDatasource>(model)->hasMore()) << "the model has no more";
}

TEST_F(DataSourceTest, ARefreshOfAModelWithoutOneCompletesAtOnceAndChangesNothing) {
  // Overrides next only, which leaves refresh and hasMore to the base class.
  struct NextOnly : SBAsyncModel {
    Signal next() override { return Signal::value(items(2)); }
  };
  auto source = std::make_shared<SBAsyncDatasource>(std::make_shared<NextOnly>());
  runNext(*source);

  EventRecorder refreshed;
  refreshed.record(source->refreshCommand().execute());
  main->runAll();

  EXPECT_TRUE(refreshed.completed());
  EXPECT_TRUE(refreshed.values().isEmpty());
  EXPECT_EQ(source->currentData(), items(2));
  EXPECT_FALSE(source->hasMore());
}

TEST_F(DataSourceTest, TheLayoutPlacesTheContextRowFirstAndEachItemWhereItsIndexPathSays) {
  // One layout to try. itemPaths holds one path for each item, in item order, and leaves out the
  // context row.
  struct Case {
    const char* name;
    int itemCount;
    bool context;
    bool oneItemPerSection;
    quint64 sections;
    quint64 rowsInSection0;
    QList<IndexPath> itemPaths;
  };
  // The context takes row 0 of section 0 and moves that section's items down by one. With a
  // section per item only the first item shares its section with the context, so three items sit
  // at {0, 1}, {1, 0} and {2, 0}.
  const std::vector<Case> cases = {
      {"context alone", 0, true, false, 1, 1, {}},
      {"two items after a context", 2, true, false, 1, 3, {{0, 1}, {0, 2}}},
      {"two items", 2, false, false, 1, 2, {{0, 0}, {0, 1}}},
      {"a section per item", 3, false, true, 3, 1, {{0, 0}, {1, 0}, {2, 0}}},
      {"a section per item after a context", 3, true, true, 3, 2, {{0, 1}, {1, 0}, {2, 0}}},
      {"no item, no section, no context shown", 0, true, true, 0, 1, {}},
  };
  const auto context = std::make_shared<SBBaseViewModel>(nullptr);
  for (const Case& c : cases) {
    auto source = std::make_shared<SBArrayDataSource>(items(c.itemCount));
    source->setOneItemPerSection(c.oneItemPerSection);
    if (c.context) source->setContext(context);
    runNext(*source);

    EXPECT_EQ(source->numberOfSections(), c.sections) << c.name;
    // With no items and a section per item there is no section 0 to ask about, so the last row's
    // count is not checked.
    if (c.sections > 0) {
      EXPECT_EQ(source->numberOfItemsInSection(0), c.rowsInSection0) << c.name;
    }
    if (c.context && c.sections > 0) {
      EXPECT_EQ(source->itemAtIndexPath({0, 0}).value<std::shared_ptr<SBBaseViewModel>>(), context) << c.name;
    }
    // Checked in both directions, from item to path and from path to item, since a shift applied
    // in only one of them would send a tap to the wrong item.
    for (int i = 0; i < c.itemCount; ++i) {
      EXPECT_EQ(source->indexPathForItem(items(c.itemCount).at(i)), c.itemPaths.at(i)) << c.name << " item " << i;
      EXPECT_EQ(source->itemAtIndexPath(c.itemPaths.at(i)), items(c.itemCount).at(i)) << c.name << " item " << i;
    }
    EXPECT_EQ(source->indexPathForItem(QStringLiteral("absent")), std::nullopt) << c.name;
  }
}

TEST_F(DataSourceTest, DeletingAnItemRemovesEveryEqualOccurrence) {
  auto source = std::make_shared<SBArrayDataSource>(QVariantList{"a", "b", "a", "c"});
  runNext(*source);

  source->deleteItem("a");

  EXPECT_EQ(source->currentData(), (QVariantList{"b", "c"}));
  // Removing both "a" entries moves "c" from row 3 to row 1, so paths obtained before a deletion
  // no longer hold.
  EXPECT_EQ(source->indexPathForItem("c"), (IndexPath{0, 1}));
}

TEST_F(DataSourceTest, AGrowingArrayAsksForOneRefreshPerChangeAndTheRefreshShowsItAll) {
  auto source = std::make_shared<SBMutableArrayDatasource>(items(1));
  EventRecorder refreshes;
  refreshes.record(source->shouldRefresh());
  runNext(*source);

  // The insert leaves items 0 and 1, the very list that setData then passes; the two calls
  // together ask for one refresh.
  source->insertObject(QStringLiteral("item 1"));
  source->setData(items(2));
  EXPECT_EQ(refreshes.values().size(), 1);

  // The source only asks for a refresh; running the command is left to whoever listens, here the
  // test.
  source->refreshCommand().execute();
  main->runAll();
  EXPECT_EQ(source->currentData(), items(2));
  EXPECT_FALSE(source->hasMore());
}

TEST_F(DataSourceTest, TheSectionedSourceListsEveryIndexPathSectionBySection) {
  SBSectionedArrayDatasource source({items(2), items(3, 2)});

  EXPECT_EQ(runNext(source), (QList<IndexPath>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(source.numberOfSections(), 2u);
  EXPECT_EQ(source.numberOfItemsInSection(1), 3u);
  // The second section starts at item 2, so its row 2 is item 4.
  EXPECT_EQ(source.itemAtIndexPath({1, 2}), "item 4");
  EXPECT_TRUE(source.hasData());
  // The item is in the first section, but this source does not look items up by value and answers
  // with no path.
  EXPECT_EQ(source.indexPathForItem("item 0"), std::nullopt);
}

}  // namespace
