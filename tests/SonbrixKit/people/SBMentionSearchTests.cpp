/*
 * Checks when the mention search turns typed text into a request and what it hands back. Each
 * search() call plays a keystroke, and run() then lets the pause pass and the answer arrive. Lists
 * end up in `answers` and errors in `failures`, while the provider of the base fixture counts the
 * requests.
 */
#include "SonbrixKit/social/models/SBMentionSearch.h"

#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

const QString autocompletePath = QStringLiteral("users/autocomplete");

class SBMentionSearchTest : public SocialModelTest {
 protected:
  // The callbacks write into the lists declared further down, so they must not be called while the
  // search is being built.
  SBMentionSearch search{session, [this](const SBMentionSearch::Mentions& users) { answers << users; }, clock,
                         [this](const platform::foundation::Error& error) { failures << error; }};
  QList<SBMentionSearch::Mentions> answers;
  QList<platform::foundation::Error> failures;
};

TEST_F(SBMentionSearchTest, OnlyTheLatestTextAfterAPauseIsSearchedForOnePageOfSixty) {
  provider->answer("GET", autocompletePath,
                   ProviderAnswer::json(R"({"data": [{"userID": "u1", "username": "anna"}]})"));
  // No run() comes between the three texts, so they count as typing without a pause and only the
  // last may go out.
  for (const char* typed : {"a", "an", "ann"}) search.search(QString::fromLatin1(typed));
  run();
  ASSERT_EQ(provider->requestCount(), 1);
  EXPECT_EQ(provider->lastRequest().query.value("prefix").toString(), "ann");
  EXPECT_EQ(provider->lastRequest().query.value("size").toInt(), 60);
  ASSERT_EQ(answers.size(), 1);
  ASSERT_EQ(answers[0].size(), 1);
  EXPECT_EQ(answers[0][0]->username(), "anna");
}

TEST_F(SBMentionSearchTest, TextsOutsideOneToThirtyTwoCharactersAnswerEmptyWithoutARequest) {
  for (const QString& text : {QString(), QString(33, QLatin1Char('x'))}) {
    // Emptied for each text, so that the single answer counted below belongs to this one.
    answers.clear();
    search.search(text);
    run();
    ASSERT_EQ(answers.size(), 1) << text.size();
    EXPECT_TRUE(answers[0].isEmpty());
  }
  EXPECT_EQ(provider->requestCount(), 0);
  provider->answer("GET", autocompletePath, ProviderAnswer::json(R"({"data": []})"));
  search.search(QString(32, QLatin1Char('x')));
  run();
  EXPECT_EQ(provider->requestCount(), 1) << "32 characters are searched";
}

// A failed search is told, answers no list, and the next text is searched as usual.
TEST_F(SBMentionSearchTest, AFailedSearchIsToldAndTheNextTextIsSearched) {
  provider->answer("GET", autocompletePath,
                   ProviderAnswer::error(platform::foundation::Error::make("com.sonbrix", 3, "down")));
  search.search("an");
  run();
  EXPECT_TRUE(answers.isEmpty());
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures[0].code, 3);

  // Replaces the error on the same path, so the second search shows that a failure leaves nothing
  // behind that blocks the next text.
  provider->answer("GET", autocompletePath,
                   ProviderAnswer::json(R"({"data": [{"userID": "u1", "username": "anna"}]})"));
  search.search("ann");
  run();
  ASSERT_EQ(answers.size(), 1);
  EXPECT_EQ(answers[0].size(), 1);
}

}  // namespace
}  // namespace sonbrixtest
