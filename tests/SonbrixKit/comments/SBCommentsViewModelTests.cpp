/*
 * Checks the view model of a comment thread, and the rewriting of typed text for sending, without
 * a screen. Typed text is an attributed string in which a mention shows a name and carries its
 * record; on sending, a mention that still reads its name becomes the user's id. The thread takes
 * the text through setCommentAttributedString, and a command then sends it as a comment or as the
 * caption. Subscriptions to a command's results or errors are made before the execution they are
 * to watch. The other tests cover the count text and the people offered for a bare "@".
 */
#include "SonbrixKit/comments/SBCommentText.h"
#include "SonbrixKit/comments/SBCommentViewModel.h"
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/people/SBUserMentionViewModel.h"
#include "tests/SonbrixKit/comments/CommentsTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using ThreadTest = CommentsTest;
using platform::ui::AttributedString;

// The typed text: plain parts and mentions, each mention "@" and the name carrying its record.
AttributedString typed(const QList<std::variant<QString, std::shared_ptr<SBMediaPostCommentMention>>>& parts) {
  AttributedString text;
  for (const auto& part : parts) {
    if (const auto* plain = std::get_if<QString>(&part)) {
      text.append(SBCommentText::body(*plain));
    } else {
      const auto& record = std::get<1>(part);
      // The visible text holds just the name; the id travels in the attribute, and rewriteMentions
      // needs it there.
      text.append(SBCommentText::link("@" + record->username(), SBFeedCommentRow::mentionAttribute,
                                      QVariant::fromValue(record)));
    }
  }
  return text;
}

TEST_F(ThreadTest, TheCountTextFollowsCreationInsertionAndDeletion) {
  signIn("me");
  // At creation the text gives the total as it is: 5 reads "5 more comments". After an insertion
  // it gives the new total less two: 3 + 1 = 4 reads "2 more comments", and 2 + 1 = 3 reads "1
  // more comment". One deletion from a total of 3 leaves no text.
  struct Case {
    qint64 total;
    int inserted;
    int deleted;
    QString shown;
  } cases[] = {
      {0, 0, 0, {}},
      {1, 0, 0, "1 more comment"},
      {5, 0, 0, "5 more comments"},
      {3, 1, 0, "2 more comments"},
      {2, 1, 0, "1 more comment"},
      {1, 1, 0, "1 more comment"},  // two in all keep the text made at creation
      {3, 0, 1, {}},
      {0, 0, 1, {}},
  };
  for (const Case& c : cases) {
    const auto thread = threadOf(postWith({comment("a", "A", "u1")}, c.total));
    for (int i = 0; i < c.inserted; ++i) {
      thread->handleCommentInsertion(std::make_shared<SBCommentViewModel>(
          std::make_shared<SBCommentModel>(*comment("n", "N", "me"), sessionModel), manager));
    }
    // The post embeds a single comment, so index 0 is valid for the one deletion a case makes.
    for (int i = 0; i < c.deleted; ++i) thread->handleCommentDeleteAtIndex(0);
    EXPECT_EQ(thread->viewMore(), c.shown) << c.total << " +" << c.inserted << " -" << c.deleted;
    // The case with total 0 still embeds a comment, and deleting it must not take the count to -1.
    EXPECT_GE(thread->totalComments(), 0);
  }
}

TEST_F(ThreadTest, MentionsAreSentAsIdsAndAnEditedOneAsTyped) {
  const auto anna = mention("u1", "anna");
  const auto bo = mention("u22", "bo");
  auto edited = typed({"hi ", anna});
  // Position 5 lies after "hi @a", inside the name. The letters around the "x" still carry the
  // record, so the record alone cannot decide whether this is a mention.
  edited.replaceCharacters({5, 0}, SBCommentText::body("x"));  // "@axnna" no longer reads the name
  // An id must not run into what follows it, so a blank is put in before "!" and before a second
  // mention, but not where one already stands. Ids and names differ in length, "@anna" shrinking
  // to "@u1", so replacing the later mention first keeps the earlier one's position valid.
  const struct {
    const char* name;
    AttributedString text;
    QString sent;
  } cases[] = {
      {"at the end", typed({"hi ", anna}), "hi @u1"},
      {"before a blank", typed({anna, " hi"}), "@u1 hi"},
      {"before a mark", typed({"hi ", anna, "!"}), "hi @u1 !"},
      {"two, the later first", typed({anna, bo}), "@u1 @u22"},
      {"edited by hand", edited, "hi @axnna"},
  };
  for (const auto& c : cases) {
    // rewriteMentions changes the text it is given, so it works on a copy of the case's text.
    AttributedString text = c.text;
    QList<std::shared_ptr<SBMediaPostCommentMention>> met;
    SBCommentText::rewriteMentions(text, &met);
    EXPECT_EQ(text.string(), c.sent) << c.name;
    // The record is reported for the edited name too, although its text goes out as typed.
    EXPECT_FALSE(met.isEmpty()) << c.name;
  }
}

TEST_F(ThreadTest, ACommentThatFailsToSendComesBackIntoTheField) {
  signIn("me");
  const auto thread = threadOf(postWith({}, 0));
  const AttributedString text = typed({"hi ", mention("u2", "jon")});
  provider->answer("POST", "posts/p1/comment",
                   ProviderAnswer::error(platform::foundation::Error::make("net", 1, "offline")));
  thread->setCommentAttributedString(text);
  std::optional<platform::foundation::Error> failed;
  // Subscribed before execute(), so that the error of this one attempt is caught.
  const auto watching = thread->commentCommand().errors().subscribeNext(
      [&](const QVariant& error) { failed = error.value<platform::foundation::Error>(); });
  thread->commentCommand().execute();
  settle();
  EXPECT_EQ(provider->lastRequest().body->value("comment").toString(), "hi @u2") << "sent by id";
  ASSERT_TRUE(failed) << "the screen is told";
  ASSERT_TRUE(thread->commentAttributedString());
  // What went out was "hi @u2", but the field must get the text from before the rewriting.
  // Otherwise the person would see an id, and the mention would have lost its record for the next
  // try.
  EXPECT_EQ(*thread->commentAttributedString(), text) << "names and records as typed";
  EXPECT_FALSE(thread->isAddingComment());
  watching.dispose();
}

TEST_F(ThreadTest, AnUnchangedCaptionSendsNothingAndAClearedOneSendsTheEmptyString) {
  signIn("owner");
  auto stored = postWith({}, 0);
  stored->setCaption(QStringLiteral("a duet"));
  const auto thread = threadOf(stored);
  provider->answer("POST", "/posts/description/p1", ProviderAnswer::json("{}"));
  provider->clearRequests();
  // Puts the caption's own text back as if it had been opened for editing and left alone; the
  // command must notice that nothing changed.
  thread->setCommentAttributedString(thread->caption()->comment());
  thread->updateCaptionCommand().execute();
  settle();
  EXPECT_EQ(provider->requestCount(), 0);

  // An empty caption is a real change from "a duet", so it must be sent and not taken for a
  // missing text.
  thread->setCommentAttributedString(AttributedString());
  QVariantList values;
  const auto watching = thread->updateCaptionCommand().executionSignals().switchToLatest().subscribeNext(
      [&](const QVariant& value) { values << value; });
  thread->updateCaptionCommand().execute();
  settle();
  ASSERT_EQ(provider->requestCount(), 1);
  EXPECT_EQ(provider->lastRequest().body->value("description").toString(), "");
  // One value comes out of the second execution, and it tells a caption update apart from a sent
  // comment.
  EXPECT_EQ(values, QVariantList({SBCommentsViewModel::captionUpdatedValue}));
  watching.dispose();
}

TEST_F(ThreadTest, ABareMarkOffersTheOwnerTheCollaboratorsAndTheCaptionsPeopleOnce) {
  signIn("me");
  auto stored = postWith({}, 0);
  // The owner is also a collaborator, and c1 and me are both collaborators and mentioned in the
  // caption, so a plain joining of the lists would offer them twice.
  for (const QString& id : {QStringLiteral("me"), QStringLiteral("owner"), QStringLiteral("c1")}) {
    auto collaborator = SBCollaborator::withProfileID(id);
    collaborator->username = id + "_name";
    stored->collaborators << collaborator;
  }
  stored->mentions << mention("c1", "c1_name") << mention("me", "me_name") << mention("u9", "nine");
  const auto thread = threadOf(stored);
  QStringList offered;
  for (const auto& candidate : thread->availablePostUsersMentionModel()) offered << candidate->userDisplayName();
  // The owner comes first and under the post's username, "olga", not under the collaborator
  // record's "owner_name". "me_name" follows "c1_name" although me leads the collaborators.
  EXPECT_EQ(offered, QStringList({"olga", "c1_name", "me_name", "nine"}));
}

}  // namespace
}  // namespace sonbrixtest
