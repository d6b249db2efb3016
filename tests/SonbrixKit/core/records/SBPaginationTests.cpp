/*
 * Checks how a page body becomes an SBPagination with its records, cursors and addresses. Bodies
 * from the "pages" fixtures go in by two routes: signalPaginationFor delivers the page or the
 * error as events, which EventRecorder keeps, while paginationFor returns the page, or null, at
 * once. A body of the wrong shape or an unreadable cursor costs the whole page, whereas an
 * unusable record is left out alone.
 */
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "tests/SonbrixKit/core/records/RecordFixtures.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <gtest/gtest.h>

namespace {

using reactivetest::EventRecorder;
using recordtest::fixtureBody;

// On failing rows the records and after fields are not compared, because the loop moves on first.
// The optional keeps a cursor of 0 apart from no cursor, as the afterZero and afterAbsent rows
// demand.
struct PageCase {
  const char* fixture;
  bool fails;
  bool failureHasCause;
  int records;
  std::optional<qint64> after;
};

TEST(SBPaginationPage, EveryBodyGivesAPageOrTheParsingError) {
  for (const PageCase& c : {
           PageCase{"afterZero", false, false, 0, 0},
           PageCase{"afterAbsent", false, false, 0, std::nullopt},
           PageCase{"withoutData", false, false, 0, 5},
           PageCase{"twoPosts", false, false, 2, 12},
           PageCase{"arrayBody", true, false, 0, std::nullopt},
           PageCase{"objectData", true, false, 0, std::nullopt},
           // A post whose id is not text has no id, and only it is left out.
           PageCase{"recordThatDoesNotFit", false, false, 1, std::nullopt},
           PageCase{"cursorNotANumber", true, true, 0, std::nullopt},
       }) {
    EventRecorder recorder;
    recorder.record(SBPagination::signalPaginationFor<SBMediaPost>(fixtureBody("pages", c.fixture)));
    if (c.fails) {
      ASSERT_TRUE(recorder.error()) << c.fixture;
      EXPECT_EQ(recorder.error()->domain, SBError::shared().domain()) << c.fixture;
      EXPECT_EQ(recorder.error()->code, SBError::parsingCode) << c.fixture;
      // A body of the wrong shape gives the parsing error alone. The bad cursor gives the same
      // domain and code, with the underlying error stored in userInfo under causeKey.
      EXPECT_EQ(recorder.error()->userInfo.value(SBErrorDomain::causeKey).canConvert<platform::foundation::Error>(),
                c.failureHasCause)
          << c.fixture;
      EXPECT_TRUE(recorder.values().isEmpty()) << c.fixture;
      continue;
    }
    ASSERT_EQ(recorder.values().size(), 1) << c.fixture;
    EXPECT_TRUE(recorder.completed()) << c.fixture;
    // The page travels inside a QVariant, and a value of another type would come out as a null
    // pointer, hence the ASSERT before it is used.
    const auto page = recorder.values().first().value<std::shared_ptr<SBPagination>>();
    ASSERT_TRUE(page) << c.fixture;
    EXPECT_EQ(page->records<SBMediaPost>().size(), c.records) << c.fixture;
    EXPECT_EQ(page->after, c.after) << c.fixture;
  }
}

TEST(SBPaginationPage, APageKeepsItsRecordsInOrderWithItsCursorsAndAddresses) {
  const auto page = SBPagination::paginationFor<SBMediaPost>(fixtureBody("pages", "twoPosts"));
  ASSERT_TRUE(page);
  const auto posts = page->records<SBMediaPost>();
  EXPECT_EQ(posts[0]->id, "a");
  EXPECT_EQ(posts[1]->id, "b");
  EXPECT_EQ(page->before, 3);
  EXPECT_EQ(page->meta.value("total").toInt(), 2);
  EXPECT_TRUE(page->hasMore());
  EXPECT_EQ(page->previousURL, QUrl("https://api.example/prev"));
}

TEST(SBPaginationPage, TheImmediateFormGivesNoneForANonObject) {
  platform::foundation::Error error;
  EXPECT_FALSE(SBPagination::paginationFor<SBMediaPost>(fixtureBody("pages", "arrayBody"), &error));
}

// A field that does not fit takes its default, a post without an id is left out alone,
// and the rest of the page shows; whole numbers keep every digit.
TEST(SBPaginationPage, OneOddPostCostsOnlyWhatDoesNotFit) {
  const auto page = SBPagination::paginationFor<SBMediaPost>(fixtureBody("pages", "oddPosts"));
  ASSERT_TRUE(page);
  const auto posts = page->records<SBMediaPost>();
  QStringList ids;
  for (const auto& post : posts) ids << post->id;
  // Comparing the ids in order shows which posts survived and guards the fixed indexes 0 to 4 used
  // below.
  ASSERT_EQ(ids, QStringList({"huge", "words", "nullCollaborator", "numericRatio", "exact"}));
  EXPECT_FALSE(posts[0]->likesCount()) << "out of range";
  EXPECT_EQ(posts[0]->caption(), "kept");
  EXPECT_FALSE(posts[1]->likesCount()) << "not a number";
  EXPECT_EQ(posts[1]->viewsCount, 4);
  ASSERT_EQ(posts[2]->collaborators.size(), 1);
  EXPECT_EQ(posts[2]->collaborators.first()->username, "ann");
  EXPECT_EQ(posts[3]->totalComments, 3);
  EXPECT_EQ(posts[4]->likesCount(), std::numeric_limits<qint64>::max());
  // This is 2^53 + 1, the first whole number a double cannot hold. Read through a double it would
  // turn into 9007199254740992, so whole numbers must be taken as integers all the way.
  EXPECT_EQ(posts[4]->viewsCount, 9007199254740993LL);
}

TEST(SBPaginationPage, PagesMadeByModelsCarryNoCursors) {
  // These pages are built locally from values at hand, so there is no further page to ask for and
  // hasMore() must be false even when data is present.
  for (const auto& page : {SBPagination::empty(), SBPagination::withData({1, 2}), SBPagination::fromSingleEntry(7)}) {
    EXPECT_FALSE(page->after);
    EXPECT_FALSE(page->before);
    EXPECT_FALSE(page->hasMore());
  }
  EXPECT_EQ(SBPagination::withData({1, 2})->data.size(), 2);
}

}  // namespace
