// The activity lists as rows: which entries make which rows, what the rows say and
// what their buttons send.
#include "SonbrixKit/activity/SBActivitiesModel.h"
#include "SonbrixKit/activity/SBActivitiesViewModel.h"
#include "SonbrixKit/activity/SBActivityCollaborationRequestViewModel.h"
#include "SonbrixKit/activity/SBActivityFollowViewModel.h"
#include "SonbrixKit/activity/SBActivityJoinCollaborationModel.h"
#include "SonbrixKit/activity/SBActivityJoinCollaborationViewModel.h"
#include "SonbrixKit/activity/SBActivityMessageText.h"
#include "SonbrixKit/activity/SBActivityUserActionViewModel.h"
#include "SonbrixKit/activity/SBActivityUserCommentedViewModel.h"
#include "SonbrixKit/activity/SBActivityUserLikedPostsViewModel.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostAppLinks.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"
#include "tests/support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace sonbrixtest {
namespace {

using platform::foundation::Error;

// A person as the service lists one. The tests put it in an entry's "users" array, some with a
// "comment" object added.
QJsonObject user(const QString& id, const QString& name) { return {{"profileID", id}, {"username", name}}; }
// Counted from 1, so the first person is "u1" with the name "user1".
QJsonArray users(int count) {
  QJsonArray list;
  for (int index = 1; index <= count; ++index)
    list.append(user(QString("u%1").arg(index), QString("user%1").arg(index)));
  return list;
}
QJsonArray posts(int count) {
  QJsonArray list;
  for (int index = 1; index <= count; ++index) list.append(QJsonObject{{"postId", QString("p%1").arg(index)}});
  return list;
}

// Turns service entries into the rows a list would show: the entries are registered as the answer
// at the list's path, a view model loads one page, and the rows are taken out of it. Signing in is
// left to the tests, because one of them needs a session without a user.
class SBActivityRowsTest : public SocialModelTest {
 protected:
  // The rows of one page of `list`, answered with `entries` at `path`.
  QList<std::shared_ptr<SBBaseViewModel>> rows(const std::shared_ptr<SBActivitiesModel>& list, const QString& path,
                                               const QJsonArray& entries) {
    // The service wraps a page's entries in a "data" array. The answer has to be in place before
    // next() asks for the page.
    provider->answer("GET", path, ProviderAnswer::json(QJsonDocument(QJsonObject{{"data", entries}}).toJson()));
    const auto viewModel = std::make_shared<SBActivitiesViewModel>(list, manager);
    const auto page = record(viewModel->next());
    EXPECT_TRUE(page.completed());
    QList<std::shared_ptr<SBBaseViewModel>> shown;
    // A page arrives as one value, a list of rows. If none arrived, value(0) yields an invalid
    // QVariant and toList() an empty list, so a failed page gives no rows instead of a crash.
    for (const QVariant& row : page.values().value(0).toList()) shown << row.value<std::shared_ptr<SBBaseViewModel>>();
    return shown;
  }
  std::shared_ptr<SBBaseViewModel> onlyRow(const std::shared_ptr<SBActivitiesModel>& list, const QString& path,
                                           const QJsonObject& entry) {
    const auto shown = rows(list, path, QJsonArray{entry});
    // No row and several rows both give null. A cast of null stays null, so the callers'
    // ASSERT_TRUE catches either case.
    return shown.size() == 1 ? shown.front() : nullptr;
  }
  // Loads the list anew on each call, so the row returned has buttons nobody has answered yet. Its
  // post "f4" and user "u3" reappear in the request paths the tests expect.
  std::shared_ptr<SBActivityCollaborationRequestViewModel> request() {
    return std::dynamic_pointer_cast<SBActivityCollaborationRequestViewModel>(
        onlyRow(SBActivitiesModel::collab(sessionModel), "notifications/me/collaborations",
                {{"type", "collaboration_request"}, {"postId", "f4"}, {"users", QJsonArray{user("u3", "carl")}}}));
  }

  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>()), false);
};

template <typename ViewModel>
bool is(const std::shared_ptr<SBBaseViewModel>& row) {
  // A missing row is of no kind, and the check also keeps a null pointer from being dereferenced
  // below.
  if (!row) return false;
  const SBBaseViewModel& shown = *row;
  // typeid on a reference to a polymorphic object gives its actual class. The match is exact: a
  // class derived from ViewModel does not pass, where a dynamic_cast would let it through.
  return typeid(shown) == typeid(ViewModel);
}

TEST_F(SBActivityRowsTest, EachListShowsItsKindsOfEntryInTheirOwnRows) {
  signIn("me");
  struct Case {
    const char* name;
    // The list is given as a function of the session model, so one loop can build whichever list a
    // case names.
    std::function<std::shared_ptr<SBActivitiesModel>(std::shared_ptr<SBSessionModel>)> list;
    QString path;
    QJsonObject entry;
    std::function<bool(const std::shared_ptr<SBBaseViewModel>&)> shownAs;
  };
  const QJsonObject followedLike{{"type", "like"}, {"userId", "u2"}, {"userName", "bea"}, {"posts", posts(1)}};
  // A copy of a QJsonObject is independent once written to: followedLike keeps its one post while
  // this one gets two.
  QJsonObject followedLikes = followedLike;
  followedLikes["posts"] = posts(2);
  QJsonObject followedComments = followedLikes;
  followedComments["type"] = "comment";
  QJsonArray commentedPosts = posts(2);
  // Only the first of the two posts carries a comment, and the entry still has to become a row of
  // comments.
  commentedPosts[0] = QJsonObject{{"postId", "p1"}, {"comment", QJsonObject{{"comment", "nice"}}}};
  followedComments["posts"] = commentedPosts;
  QJsonObject followedFollow = followedLike;
  followedFollow["type"] = "follow";
  // These entries differ in nothing but their type, so the type and the list asked are what pick
  // the row.
  const auto me = [](const char* type) {
    return QJsonObject{{"type", type}, {"postId", "p1"}, {"users", QJsonArray{user("u2", "bea")}}};
  };
  const auto none = [](const std::shared_ptr<SBBaseViewModel>& row) { return row == nullptr; };
  // One liked post gives a user action row and two give a liked posts row. The list matters as
  // much as the type: a collaboration request makes a row in Collab and none in Me, a like the
  // other way round.
  const std::vector<Case> cases = {
      {"followed like of one post", SBActivitiesModel::following, "notifications/following", followedLike,
       is<SBActivityUserActionViewModel>},
      {"followed likes of posts", SBActivitiesModel::following, "notifications/following", followedLikes,
       is<SBActivityUserLikedPostsViewModel>},
      {"followed comments", SBActivitiesModel::following, "notifications/following", followedComments,
       is<SBActivityUserCommentedViewModel>},
      {"followed follow", SBActivitiesModel::following, "notifications/following", followedFollow, none},
      {"my follower", SBActivitiesModel::me, "notifications/me", me("follow"), is<SBActivityFollowViewModel>},
      {"my like", SBActivitiesModel::me, "notifications/me", me("like"), is<SBActivityUserActionViewModel>},
      {"request in Me", SBActivitiesModel::me, "notifications/me", me("collaboration_request"), none},
      {"request", SBActivitiesModel::collab, "notifications/me/collaborations", me("collaboration_request"),
       is<SBActivityCollaborationRequestViewModel>},
      {"accepted", SBActivitiesModel::collab, "notifications/me/collaborations", me("collaboration_accepted"),
       is<SBActivityJoinCollaborationViewModel>},
      {"shared", SBActivitiesModel::collab, "notifications/me/collaborations", me("collaboration_shared"),
       is<SBActivityUserActionViewModel>},
      {"like in Collab", SBActivitiesModel::collab, "notifications/me/collaborations", me("like"), none},
  };
  for (const Case& c : cases) {
    const auto shown = rows(c.list(sessionModel), c.path, QJsonArray{c.entry});
    // An empty page is passed on as null, which satisfies none() and fails each of the is<>
    // checks.
    EXPECT_TRUE(c.shownAs(shown.isEmpty() ? nullptr : shown.front())) << c.name;
    // Allows for the cases that expect no row, and catches an entry that is turned into two.
    EXPECT_LE(shown.size(), 1) << c.name;
  }
}

TEST_F(SBActivityRowsTest, WithoutARegisteredUserAListIsEmptyAndAsksNothing) {
  const auto list = SBActivitiesModel::me(sessionModel);
  const auto page = record(list->next());
  // One value holding an empty list, which is not the same as no value: a caller still receives
  // its page. The explicit QVariant keeps the inner list an element of the outer one.
  EXPECT_EQ(page.values(), QVariantList{QVariant(QVariantList())});
  EXPECT_FALSE(list->hasMore());
  EXPECT_EQ(provider->requestCount(), 0);
}

TEST_F(SBActivityRowsTest, NamesAreJoinedAndMoreThanFiveActionsEndInDots) {
  signIn("me");
  struct Case {
    int users;
    int totalCount;
    QString text;
  };
  // The last name is joined with "&" and the ones before it with commas. With seven people the
  // first five are named and " ..." stands for user6 and user7.
  for (const Case& c : {Case{1, 1, "user1 liked your post"}, Case{2, 2, "user1 & user2 liked your post"},
                        Case{3, 3, "user1, user2 & user3 liked your post"},
                        Case{5, 5, "user1, user2, user3, user4 & user5 liked your post"},
                        Case{7, 7, "user1, user2, user3, user4 & user5 ... liked your post"}}) {
    const auto row = std::dynamic_pointer_cast<SBActivityUserActionViewModel>(
        onlyRow(SBActivitiesModel::me(sessionModel), "notifications/me",
                {{"type", "like"}, {"postId", "p1"}, {"totalCount", c.totalCount}, {"users", users(c.users)}}));
    ASSERT_TRUE(row) << c.users;
    EXPECT_EQ(row->message().string(), c.text);
    // Every character of the third name is that user's link; the separators link nothing.
    const QString text = row->message().string();
    if (c.users >= 3) {
      // In "user1, user2 & user3" this is 15. Offset 19 is then the last character of the name and
      // 14 the space before it. The link value "2" is the third person counted from zero.
      const int third = int(text.indexOf("user3"));
      EXPECT_EQ(row->message().attribute(SBActivityMessageText::userNameAttribute, third + 4).toString(), "2");
      EXPECT_FALSE(row->message().attribute(SBActivityMessageText::userNameAttribute, third - 1).isValid());
    }
  }
}

TEST_F(SBActivityRowsTest, ASingleCommentIsQuotedWithItsMentionsAndHashtagsAsLinks) {
  signIn("me");
  // A user name that itself holds "@<id>" once made the mention rewriting loop forever.
  const QJsonObject comment{{"comment", "hey @u9, try #cello"},
                            {"mentions", QJsonArray{QJsonObject{{"userID", "u9"}, {"username", "x@u9"}}}}};
  QJsonObject commenter = user("u2", "bea");
  // The comment sits inside the user who wrote it, not beside "users" in the entry.
  commenter["comment"] = comment;
  const auto row = std::dynamic_pointer_cast<SBActivityUserActionViewModel>(
      onlyRow(SBActivitiesModel::me(sessionModel), "notifications/me",
              {{"type", "comment"},
               {"postId", "p1"},
               {"createDate", "2026-12-14T09:00:00.000+0000"},
               {"users", QJsonArray{commenter}}}));
  ASSERT_TRUE(row);
  const auto& message = row->message();
  // Compared up to the space after the closing quote and no further. The grouped entry below has
  // no createDate, and its message is compared whole.
  EXPECT_TRUE(message.string().startsWith("bea commented on your post: \"hey @x@u9, try #cello\" "))
      << message.string().toStdString();
  // "@x@u9" is five characters long, so offset 4 is its last one: the link has to cover the whole
  // inserted name, including the part that looks like a mention itself.
  const int mention = int(message.string().indexOf("@x@u9"));
  EXPECT_EQ(message.attribute(SBActivityMessageText::mentionAttribute, mention + 4), "0");
  EXPECT_EQ(message.attribute(SBActivityMessageText::hashtagAttribute, int(message.string().indexOf("#cello")) + 2),
            "hash://cello");
  // The accessibility text has a comma where the drawn message has a space after the quote, and it
  // must not contain a double space.
  EXPECT_TRUE(row->accessibilityMessage().startsWith("bea commented on your post: \"hey @x@u9, try #cello\","));
  EXPECT_FALSE(row->accessibilityMessage().contains("  "));

  // Two commenters grouped in one entry are not quoted.
  QJsonObject second = user("u3", "carl");
  // The first commenter still carries her comment, so it is the second person in the entry that
  // makes the quote disappear.
  const auto grouped = std::dynamic_pointer_cast<SBActivityUserActionViewModel>(
      onlyRow(SBActivitiesModel::me(sessionModel), "notifications/me",
              {{"type", "comment"}, {"postId", "p1"}, {"users", QJsonArray{commenter, second}}}));
  ASSERT_TRUE(grouped);
  EXPECT_EQ(grouped->message().string(), "bea & carl commented on your post");
}

TEST_F(SBActivityRowsTest, AnAnsweredRequestTakesItsAnsweredLookAndARefusedCallGivesTheButtonsBack) {
  signIn("me");
  const auto row = request();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->acceptButton().title(), "Accept");
  EXPECT_EQ(row->dismissButton().title(), "Dismiss");

  // An answer that never comes holds the request open, so what the buttons show afterwards cannot
  // be a reaction to the service.
  provider->answer("PUT", "collaborators/f4/u3/approve", ProviderAnswer::never());
  record(row->acceptCommand().execute());
  EXPECT_EQ(row->acceptButton().title(), "Accepted") << "at once, before the service answers";
  EXPECT_FALSE(row->acceptButton().enabled());
  EXPECT_FALSE(row->dismissButton().enabled());
  EXPECT_EQ(provider->lastRequest().method, "PUT");
  EXPECT_EQ(provider->lastRequest().path, "collaborators/f4/u3/approve") << "the post first, the asking user second";

  // A fresh row is needed, as the first one has already taken its accepted look.
  const auto refused = request();
  // Dismissing uses another method and path than accepting, though with the same order of post and
  // user. The error has to reach the caller as well as restore both buttons.
  provider->answer("DELETE", "collaborators/f4/u3/delete", ProviderAnswer::error(Error::make("com.sonbrix", 3, "no")));
  const auto dismissal = record(refused->dismissCommand().execute());
  EXPECT_TRUE(dismissal.error());
  EXPECT_EQ(refused->dismissButton().title(), "Dismiss");
  EXPECT_TRUE(refused->acceptButton().enabled()) << "the person can answer again";
  EXPECT_TRUE(refused->dismissButton().enabled());
}

TEST_F(SBActivityRowsTest, JoiningGoesOnWhenTheStartCallFailsAndAKnownAppNeedsNoFetch) {
  signIn("me");
  // The app link's schema names the app to open, which is what lets refresh() below deliver its
  // value without a request.
  QJsonObject accepted{{"type", "collaboration_accepted"},
                       {"postId", "f3"},
                       {"users", QJsonArray{user("u4", "dora")}},
                       {"appLinks", QJsonObject{{"ios", QJsonObject{{"schema", "vocalyne"}}}}}};
  const auto row = std::dynamic_pointer_cast<SBActivityJoinCollaborationViewModel>(
      onlyRow(SBActivitiesModel::collab(sessionModel), "notifications/me/collaborations", accepted));
  ASSERT_TRUE(row);
  const auto join = std::dynamic_pointer_cast<SBActivityJoinCollaborationModel>(row->rowModel());
  ASSERT_TRUE(join);
  // Loading the list was itself a request, so the count starts again from zero here.
  provider->clearRequests();
  EXPECT_EQ(record(join->refresh()).values().size(), 1);
  EXPECT_EQ(provider->requestCount(), 0) << "the app links name the app";

  // Set up before the call that fails, so that its log line is captured.
  testsupport::LogCapture log;
  provider->answer("POST", "collaborators/f3/start", ProviderAnswer::error(Error::make("com.sonbrix", 3, "down")));
  // The failed start call is logged and swallowed: the signal completes without an error, so the
  // person can go on to the app.
  const auto start = record(join->joinCollaboration());
  EXPECT_TRUE(start.completed());
  EXPECT_FALSE(start.error());
  EXPECT_TRUE(testsupport::LogCapture::logged("did not start")) << "the failure is not lost";

  // The offer above a post in a feed sends no start call.
  auto post = std::make_shared<SBMediaPost>();
  // A model built straight from a post, not from an activity entry, completes its join without
  // asking the service.
  post->id = "f9";
  post->profileID = "u4";
  // Clears the start call made above, which would otherwise be counted against the feed offer.
  provider->clearRequests();
  EXPECT_TRUE(record(SBActivityJoinCollaborationModel(post, sessionModel).joinCollaboration()).completed());
  EXPECT_EQ(provider->requestCount(), 0);
}

}  // namespace
}  // namespace sonbrixtest
