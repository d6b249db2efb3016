/*
 * Checks the models under the comments screen against a provider with prepared answers, without
 * building a screen. A test drives a model and then compares both ends: the request that went out
 * and the values that came back through a signal. One path runs from the embedded comments to an
 * older page and on to a comment of that page, another from typed search text to a delayed
 * request. The last test goes one layer up, to the row's view model, where stored ids turn into
 * shown names. Recorded requests stay in the provider, so they are cleared before a step whose
 * requests are counted.
 */
#include "SonbrixKit/comments/SBCommentModel.h"
#include "SonbrixKit/comments/SBCommentViewModel.h"
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "tests/SonbrixKit/comments/CommentsTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using ModelsTest = CommentsTest;

// Keeps the order of the list, so a comparison with the result checks order as well as content.
QStringList texts(const SBCommentsModel::Comments& comments) {
  QStringList shown;
  for (const auto& each : comments) shown << each->comment();
  return shown;
}

// The stored list is newest first and the model turns it round: A, B, C becomes C, B, A. The
// caption is a comment model too, told apart by its empty id.
TEST_F(ModelsTest, EmbeddedCommentsRunOldestFirstAndOlderPagesComeTenAtATime) {
  signIn("me");
  const auto stored = postWith({comment("a", "A", "u1"), comment("b", "B", "u2"), comment("c", "C", "u3")}, 14, 7);
  auto model = std::make_shared<SBCommentsModel>(stored, sessionModel);
  EXPECT_EQ(texts(model->comments()), QStringList({"C", "B", "A"}));
  EXPECT_TRUE(model->caption()->commentID().isEmpty());

  const QString path = QStringLiteral("posts/p1/comments");
  // The answer has to be in place before nextAfter is recorded, because the result is read
  // straight afterwards with no settle() between. It carries no "after", which is what leaves the
  // model without a cursor.
  provider->answer("GET", path,
                   ProviderAnswer::json(R"({"data":[{"_id":"d","comment":"D"},{"_id":"e","comment":"E"}]})"));
  const auto events = record(model->nextAfter(7));
  ASSERT_EQ(events.values().size(), 1);
  const auto request = provider->lastRequest();
  EXPECT_EQ(request.query.value("size").toString(), "10");
  EXPECT_EQ(request.query.value("after").toString(), "7");
  const auto page = events.values().front().value<std::shared_ptr<SBPagination>>();
  ASSERT_EQ(page->data.size(), 2);
  EXPECT_EQ(page->data.front().value<std::shared_ptr<SBCommentModel>>()->comment(), "E") << "oldest first";
  EXPECT_FALSE(model->after()) << "a page without a cursor ends paging";
  EXPECT_EQ(texts(model->comments()), QStringList({"C", "B", "A"})) << "the embedded list stays";

  // A comment of a fetched page deletes itself with the post's id and its own.
  provider->clearRequests();
  // The page was turned round as well, so its front is the comment sent last, "e", and the path
  // must end in that id.
  record(page->data.front().value<std::shared_ptr<SBCommentModel>>()->deleteComment());
  EXPECT_EQ(provider->lastRequest().method, "DELETE");
  EXPECT_EQ(provider->lastRequest().path, "posts/p1/comment/e");
}

TEST_F(ModelsTest, TheCaptionCannotBeDeletedAndAsksNothing) {
  signIn("me");
  auto model = std::make_shared<SBCommentsModel>(postWith({}, 0), sessionModel);
  // Cleared after the model exists, so the count of 0 below speaks for deleteComment alone.
  provider->clearRequests();
  const auto events = record(model->caption()->deleteComment());
  EXPECT_TRUE(events.error());
  EXPECT_EQ(provider->requestCount(), 0);
}

TEST_F(ModelsTest, TheMentionSearchWaitsForAPauseAndSkipsOverlongNames) {
  signIn("me");
  auto model = std::make_shared<SBCommentsModel>(postWith({}, 0), sessionModel);
  provider->answer("GET", "users/autocomplete", ProviderAnswer::json(R"({"data":[{"userID":"u2","username":"jon"}]})"));
  QList<bool> matching;
  const auto watching = model->mentionMatching().subscribeNext([&](const QVariant& on) { matching << on.toBool(); });
  provider->clearRequests();
  // Both texts are set before settle() lets time pass, so the search for "j" is overtaken and a
  // single request leaves, with the prefix "jo".
  model->setMentionSearchText("j");
  model->setMentionSearchText("jo");
  settle();
  ASSERT_EQ(provider->requestCount(), 1);
  EXPECT_EQ(provider->lastRequest().query.value("prefix").toString(), "jo");
  EXPECT_EQ(provider->lastRequest().query.value("size").toString(), "60");
  SBCommentsModel::MentionModels found;
  // This subscription starts after the answer has arrived and still finds one user at once, so the
  // signal has to hand its latest result to a late subscriber.
  const auto results = model->mentionsResult().subscribeNext(
      [&](const QVariant& users) { found = users.value<SBCommentsModel::MentionModels>(); });
  ASSERT_EQ(found.size(), 1);

  provider->clearRequests();
  // An overlong name does more than skip the request: it also empties the earlier result, so "jon"
  // is not offered for a text that no longer matches.
  model->setMentionSearchText(QString(33, 'a'));
  settle();
  EXPECT_EQ(provider->requestCount(), 0) << "33 units ask nothing";
  EXPECT_TRUE(found.isEmpty());
  model->setMentionSearchText({});
  // The signal is expected to give three values over all the steps above. Clearing the text after
  // the overlong name adds no second false at the end.
  EXPECT_EQ(matching, QList<bool>({false, true, false}));
  // The subscriptions write into local variables by reference, so they have to end before those
  // variables do.
  watching.dispose();
  results.dispose();
}

TEST_F(ModelsTest, AStoredCommentShowsNamesCarryingTheirRecordsAndLinksItsTags) {
  signIn("me");
  // The last case guards two edges. A lone "@" must not match the record with the empty id, or
  // "ghost" would appear. The name "x@u9" contains its own id mark, so inserted names must not be
  // searched again: a second pass would turn "@x@u9" into "@x@x@u9".
  const struct {
    QString stored;
    QList<std::pair<QString, QString>> mentions;
    QString shown;
    QStringList tags;
  } cases[] = {
      {"hi @u1 and @u1!", {{"u1", "anna"}}, "hi @anna and @anna!", {}},
      {"@u1 #a_1 # no", {{"u1", "anna"}}, "@anna #a_1 # no", {"hash://a_1"}},
      {"@ and @u9", {{"", "ghost"}, {"u9", "x@u9"}}, "@ and @x@u9", {}},
  };
  for (const auto& c : cases) {
    auto stored = comment("c1", c.stored, "u5");
    for (const auto& [id, name] : c.mentions) stored->mentions << mention(id, name);
    auto model = std::make_shared<SBCommentModel>(*stored, sessionModel);
    const SBCommentViewModel row(model, manager);
    EXPECT_EQ(row.comment().string(), c.shown) << c.stored.toStdString();
    EXPECT_EQ(row.commentWithUser().string(), "u5_name " + c.shown);
    QStringList tags;
    for (int at = 0; at < row.comment().length(); ++at) {
      const QString tag = row.comment().attribute(SBFeedCommentRow::hashtagAttribute, at).toString();
      if (!tag.isEmpty() && !tags.contains(tag)) tags << tag;
      const auto named = row.comment()
                             .attribute(SBFeedCommentRow::mentionAttribute, at)
                             .value<std::shared_ptr<SBMediaPostCommentMention>>();
      if (named) {
        EXPECT_FALSE(named->userID().isEmpty()) << "a record without an id names nobody";
      }
    }
    EXPECT_EQ(tags, c.tags) << c.stored.toStdString();
  }
}

}  // namespace
}  // namespace sonbrixtest
