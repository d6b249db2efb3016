/*
 * Builds post, comment and mention records from short strings, so that a comments test can state
 * its starting data in a line or two. The static builders send nothing; threadOf carries a
 * finished post on through the feed's own factory to the view model behind the comments. A record
 * is filled in completely before it goes into a model.
 */
#pragma once

#include "SonbrixKit/comments/SBCommentsFeature.h"
#include "SonbrixKit/comments/SBCommentsModel.h"
#include "SonbrixKit/comments/SBCommentsViewModel.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPostComment.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/people/SBPeopleFeature.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

namespace sonbrixtest {

// A post "p1" of "owner" whose record carries comments, with the comments folder
// installed, signed in as "me".
class CommentsTest : public FeedTest {
 protected:
  // GoogleTest makes a new fixture for each test, so both installs run again before every test
  // body.
  CommentsTest() {
    SBPeopleFeature::install();
    SBCommentsFeature::install();
  }

  static std::shared_ptr<SBMediaPostCommentMention> mention(const QString& id, const QString& name) {
    auto record = std::make_shared<SBMediaPostCommentMention>();
    record->setUserID(id);
    record->setUsername(name);
    return record;
  }
  // The username is derived from the author's id: "u5" becomes "u5_name", which is the name tests
  // expect in front of the text.
  static std::shared_ptr<SBMediaPostComment> comment(const QString& id, const QString& text, const QString& author) {
    auto record = std::make_shared<SBMediaPostComment>();
    record->commentID = id;
    record->comment = text;
    record->user = std::make_shared<QXKUser>();
    record->user->userId = author;
    record->user->username = author + QStringLiteral("_name");
    return record;
  }
  // The post with `comments` embedded as the service sends them, newest first.
  static std::shared_ptr<SBMediaPost> postWith(const QList<std::shared_ptr<SBMediaPostComment>>& newestFirst,
                                               qint64 total, std::optional<qint64> after = std::nullopt) {
    // The total is set apart from the list's length, so a post can embed one comment and still
    // count 5. An empty `after` stands for a list with no older page to ask for.
    auto record = appPost(QStringLiteral("p1"), QStringLiteral("owner"));
    record->setUsername(QStringLiteral("olga"));
    record->comments = std::make_shared<SBPagination>();
    for (const auto& each : newestFirst) record->comments->data << QVariant::fromValue(each);
    record->comments->after = after;
    record->totalComments = total;
    return record;
  }
  std::shared_ptr<SBCommentsViewModel> threadOf(const std::shared_ptr<SBMediaPost>& record) {
    // The cast gives a null pointer if the factory made anything other than the comments folder's
    // own view model.
    return std::dynamic_pointer_cast<SBCommentsViewModel>(SBFeedComments::make(modelOf(record), manager));
  }
};

}  // namespace sonbrixtest
