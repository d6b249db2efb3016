/*
 * Tests the search models without any screen: text goes in, time is advanced by hand, and
 * requests, results, errors and analytics events are checked. Most tests use the hashtag model to
 * pin down the shared behaviour, namely waiting for a pause in typing, dropping outdated answers,
 * ignoring repeated text and keeping failures apart from results. The last test compares the
 * people and music models by their query parameters and events.
 */
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/discover/SBMusicSearchModel.h"
#include "SonbrixKit/discover/SBMusicSearchResultModel.h"
#include "SonbrixKit/discover/SBPeopleSearchModel.h"
#include "SonbrixKit/discover/SBPeopleSearchResultModel.h"
#include "SonbrixKit/discover/SBTagSearchModel.h"
#include "SonbrixKit/discover/SBTagSearchResultModel.h"
#include "tests/SonbrixKit/core/api/RecordedEvents.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::foundation::Error;

const QString searchPath = QStringLiteral("search");
const QByteArray tagsPage = R"({"data": [{"tag": "jazz", "count": 12}, {"tag": "jazzhands"}]})";

class SBSearchModelTest : public SocialModelTest {
 protected:
  // The host track is reached through a static call and outlives the fixture, so the destructor
  // takes the recorder out again. `analytics` is already built here, because members are
  // initialised before the body.
  SBSearchModelTest() { QXAAnalytics::configureHostTrack().setDelegate(analytics); }
  ~SBSearchModelTest() override { QXAAnalytics::configureHostTrack().setDelegate({}); }

  // Types `text` one letter at a time, `pause` seconds apart.
  void typeSlowly(SBSearchModel& model, const QString& text, double pause) {
    for (qsizetype letters = 1; letters <= text.size(); ++letters) {
      model.setSearchText(text.left(letters));
      clock->advanceBy(pause);
    }
  }
  // Meant for the hashtag model alone: results of another kind would make the cast null, and it is
  // used unchecked.
  static QStringList tagsOf(const SBSearchModel& model) {
    QStringList tags;
    for (const auto& result : model.currentResults())
      tags << std::dynamic_pointer_cast<SBTagSearchResultModel>(result)->hashTag();
    return tags;
  }

  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<SBTagSearchModel> tags = std::make_shared<SBTagSearchModel>(sessionModel);
  QList<bool> searchingValues;
  // Has to stay the last member. It needs `tags` when it is built, and as members are destroyed in
  // reverse order the subscription ends before `searchingValues`, which its callback writes to,
  // goes away.
  platform::reactive::ScopedDisposable searchingLog =
      tags->searching().changes().subscribeNext([this](const QVariant& on) { searchingValues << on.toBool(); });
};

TEST_F(SBSearchModelTest, ABurstOfTypingSendsOneRequestForTheWholeWord) {
  provider->answer("GET", searchPath, ProviderAnswer::json(tagsPage));
  // The letters come 0.1 seconds apart, too close together for the pause to run out, so "j", "ja"
  // and "jaz" are never asked for. Each letter still reports `searching` at once, which gives four
  // values before run() lets the request go out.
  typeSlowly(*tags, "jazz", 0.1);
  EXPECT_EQ(searchingValues, (QList<bool>{true, true, true, true}));
  run();
  ASSERT_EQ(provider->requestCount(), 1);
  EXPECT_EQ(provider->lastRequest().query.value("tag").toString(), "jazz");
  EXPECT_EQ(provider->lastRequest().query.value("size").toInt(), 50);
  EXPECT_EQ(tagsOf(*tags), (QStringList{"jazz", "jazzhands"}));
  const auto first = std::dynamic_pointer_cast<SBTagSearchResultModel>(tags->currentResults().at(0));
  EXPECT_EQ(first->count(), 12);
  // "jazzhands" comes without a count in the answer and must read as 0.
  EXPECT_EQ(std::dynamic_pointer_cast<SBTagSearchResultModel>(tags->currentResults().at(1))->count(), 0);
  EXPECT_EQ(eventsOnceThere(*analytics, "[SB]Searched hashtag"), (QList<QVariantMap>{{{"search term", "jazz"}}}));
}

// The answer for "jaz" comes after "jazz" has passed the pause: it is never written.
TEST_F(SBSearchModelTest, ANewerTextCancelsTheOlderRequestAndItsAnswerIsDropped) {
  provider->answer("GET", searchPath, ProviderAnswer::json(R"({"data": [{"tag": "jaz"}]})"), {{"tag", "jaz"}});
  provider->answer("GET", searchPath, ProviderAnswer::json(R"({"data": [{"tag": "jazz"}]})"), {{"tag", "jazz"}});
  tags->setSearchText("jaz");
  // 0.31 seconds is just enough for the pause to run out. The request for "jaz" starts here, the
  // one for "jazz" starts after the second step, and run() then delivers what is still wanted.
  clock->advanceBy(0.31);
  ASSERT_EQ(provider->requestCount(), 1) << "the request for three letters started";
  tags->setSearchText("jazz");
  clock->advanceBy(0.31);
  run();
  EXPECT_EQ(provider->requestCount(), 2);
  EXPECT_EQ(tagsOf(*tags), QStringList{"jazz"});
  EXPECT_EQ(eventsOnceThere(*analytics, "[SB]Searched hashtag"), (QList<QVariantMap>{{{"search term", "jazz"}}}));
}

TEST_F(SBSearchModelTest, AnEmptyOrRepeatedTextAsksNothingAndSpacesAreSearchedAsTyped) {
  run();
  ASSERT_TRUE(tags->searchResult().value().isValid()) << "the first text, none, gives an empty list";
  EXPECT_TRUE(tagsOf(*tags).isEmpty());
  // The initial empty text produces a result but no request, so `searching` must not have changed
  // at all.
  EXPECT_TRUE(searchingValues.isEmpty());

  provider->answer("GET", searchPath, ProviderAnswer::json(tagsPage));
  tags->setSearchText("j");
  run();
  tags->setSearchText("j");
  run();
  EXPECT_EQ(provider->requestCount(), 1) << "the same text again";
  // Clearing the text works in two steps: `searching` turns false immediately, while the old
  // results go only after the pause, and no request is sent.
  tags->setSearchText("");
  EXPECT_EQ(searchingValues.last(), false) << "at once";
  EXPECT_EQ(tagsOf(*tags).size(), 2) << "the results stay until the pause is over";
  run();
  EXPECT_TRUE(tagsOf(*tags).isEmpty());
  EXPECT_EQ(provider->requestCount(), 1);

  // Two spaces do not count as empty and must reach the query untrimmed.
  tags->setSearchText("  ");
  run();
  EXPECT_EQ(provider->lastRequest().query.value("tag").toString(), "  ");
}

TEST_F(SBSearchModelTest, AFailureIsKeptApartFromTheResultsAndTheNextTextIsSearched) {
  provider->answer("GET", searchPath, ProviderAnswer::json(tagsPage));
  tags->setSearchText("jazz");
  run();
  provider->answer("GET", searchPath, ProviderAnswer::error(Error::make("com.sonbrix", 500, "down")));
  tags->setSearchText("rock");
  run();
  // The error and the results are separate values: after the failed "rock" the model holds code
  // 500 together with the two tags found for "jazz".
  EXPECT_EQ(tags->error().get<Error>().code, 500);
  EXPECT_EQ(tagsOf(*tags).size(), 2) << "the last results stay";

  provider->answer("GET", searchPath, ProviderAnswer::json(R"({"data": [{"tag": "pop"}]})"));
  tags->setSearchText("pop");
  run();
  EXPECT_EQ(tagsOf(*tags), QStringList{"pop"});
  EXPECT_EQ(tags->error().get<Error>().code, 500) << "a success does not clear the failure";
  EXPECT_EQ(eventsOnceThere(*analytics, "[SB]Searched hashtag", 2),
            (QList<QVariantMap>{{{"search term", "jazz"}}, {{"search term", "pop"}}}))
      << "none for the failure";
}

TEST_F(SBSearchModelTest, EachScopeAsksItsOwnParameterAndReportsItsOwnEvent) {
  provider->answer("GET", searchPath, ProviderAnswer::json(R"({"data": [{"profileID": "u1", "username": "anna"}]})"),
                   {{"username", "an"}});
  provider->answer("GET", searchPath, ProviderAnswer::json(postsPage({"p1", "p2"})), {{"music", "an"}});
  auto people = std::make_shared<SBPeopleSearchModel>(sessionModel);
  auto music = std::make_shared<SBMusicSearchModel>(sessionModel);
  auto collab = std::make_shared<SBMusicSearchModel>(sessionModel);
  collab->setCollabSearchOnly(true);
  struct Case {
    std::shared_ptr<SBSearchModel> model;
    QString event;
    QVariantMap properties;
    QVariantMap query;
  };
  // The order matters: both music models report the same event name, so the collab case must come
  // second for its event to be the last of two. Its query carries `collab` as a key with an
  // invalid value, and the comparison of the whole map fails if the key is missing.
  const QList<Case> cases{
      {people, "[SB]Searched people", {{"search term", "an"}}, {{"username", "an"}}},
      {music,
       "[SB]Searched music",
       {{"search term", "an"}, {"collabMusicSearch", false}},
       {{"music", "an"}, {"size", 50}}},
      {collab,
       "[SB]Searched music",
       {{"search term", "an"}, {"collabMusicSearch", true}},
       {{"music", "an"}, {"size", 50}, {"collab", QVariant()}}},
  };
  for (const Case& each : cases) {
    // The flag is put in front of the event so that the two music cases can be told apart, as in
    // "true[SB]Searched music".
    SCOPED_TRACE((each.properties.value("collabMusicSearch").toString() + each.event).toStdString());
    // The requests are cleared for each case, so each one counts from zero; the events are not,
    // hence the 2 for the collab model.
    provider->clearRequests();
    each.model->setSearchText("an");
    run();
    ASSERT_EQ(provider->requestCount(), 1);
    EXPECT_EQ(provider->lastRequest().query, each.query);
    EXPECT_EQ(eventsOnceThere(*analytics, each.event, each.model == collab ? 2 : 1).last(), each.properties);
    EXPECT_EQ(each.model->currentResults().size(), each.model == people ? 1 : 2);
  }
  EXPECT_EQ(std::dynamic_pointer_cast<SBPeopleSearchResultModel>(people->currentResults().at(0))->user()->username,
            "anna");
  ASSERT_EQ(music->searchResultPosts().size(), 2);
  EXPECT_EQ(music->searchResultPosts().at(1)->id, "p2");
}

}  // namespace
}  // namespace sonbrixtest
