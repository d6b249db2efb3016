/*
 * Checks what the view model of a feed post derives from its record, such as texts, buttons and
 * images, and what its commands do. Most tests run signed in as "me", so a post by "me" is the
 * user's own and one by "you" is somebody else's; a second fixture starts signed out. Commands
 * that reach the service go to a provider which gives prepared answers and keeps the requests, so
 * a test can check what was sent or that nothing was. Signals and screens need run or settle
 * before their results are read.
 */
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/MailComposeViewController.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using platform::reactive::Signal;

class FeedPostViewModelTest : public FeedTest {
 protected:
  void SetUp() override {
    signIn("me");
    settings->setCanImport(true);
  }
  std::shared_ptr<SBFeedPostViewModel> viewModelOf(std::shared_ptr<SBMediaPost> record, bool showFollowButton = true) {
    return SBFeedPostViewModel::create(modelOf(std::move(record)), manager, false, showFollowButton);
  }
  // The record of someone else's post that the signed-in user may join.
  static std::shared_ptr<SBMediaPost> openToCollaboration(const QString& setting) {
    auto record = appPost("p1", "you");
    record->userCollaborationSettings = setting;
    record->appLinks->collaborationEnabled = true;
    return record;
  }
  // The value a live signal answers at once.
  bool firstBool(const platform::reactive::Signal& signal) {
    // Starts as false, so true can come only from a value the signal sent. Taking one value ends
    // the subscription, which matters because the callback writes to this local by reference.
    bool value = false;
    signal.take(1).subscribeNext([&](const QVariant& v) { value = v.toBool(); });
    run();
    return value;
  }
};

TEST_F(FeedPostViewModelTest, LikesViewsAndCollaboratorsReadAsTheFeedShowsThem) {
  // Unset and zero likes differ: no text for the first, a bare "Like" for the second. Views show
  // nothing in either case. An owner who is the only collaborator is not counted, but with others
  // beside them they are, so "you", "anna" and "ben" make 3. The two spaces before the
  // collaborators stay even when there are no views to separate them from.
  struct Case {
    std::optional<qint64> likes;
    std::optional<qint64> views;
    QStringList collaborators;
    QString likesText;
    QString viewsText;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, {}, "", ""},
      {0, 0, {}, "Like", ""},
      {1, 5, {"you"}, "1 Like", "5 views"},
      {2, 5, {"you", "anna", "ben"}, "2 Likes", "5 views  3 Collaborators"},
      {12, std::nullopt, {"anna"}, "12 Likes", "  1 Collaborators"},
  };
  for (const Case& c : cases) {
    auto record = appPost("p1", "you");
    record->setLikesCount(c.likes);
    record->viewsCount = c.views;
    for (const QString& id : c.collaborators) record->collaborators << SBCollaborator::withProfileID(id);
    const auto viewModel = viewModelOf(record);
    EXPECT_EQ(viewModel->likesString().string(), c.likesText);
    EXPECT_EQ(viewModel->viewsAndCollaboratorsString().string(), c.viewsText);
  }
  auto record = appPost("p1", "you");
  record->setLikesCount(1);
  const auto viewModel = viewModelOf(record);
  // Changed after the view model was made, so a text worked out once at creation would still read
  // "1 Like".
  record->setLikesCount(2);
  EXPECT_EQ(viewModel->likesString().string(), "2 Likes") << "the likes text follows the post";
}

TEST_F(FeedPostViewModelTest, ASelectedPostOpensAloneAndGoesOnceItsListAndScreenDo) {
  // Weak pointers watch the objects without keeping them alive. The inner block holds the test's
  // own strong references, the command included, so they are gone before the check.
  std::weak_ptr<SBFeedPostViewModel> gone;
  std::weak_ptr<SBFeedPostModel> goneModel;
  {
    const auto viewModel = viewModelOf(appPost("p1", "you"));
    gone = viewModel;
    goneModel = viewModel->postModel();
    // A command that held its view model strongly, while the view model held the command, would
    // form a cycle, and the pointers below would never expire.
    const auto select = viewModel->selectCommand();
    ASSERT_TRUE(select);
    select->execute({});
    settle();
    ASSERT_TRUE(dynamic_cast<SBFeedViewController*>(root->topViewController()));
  }
  // The opened screen may still hold the post, so it has to be popped, and the work that follows
  // finished, before expiry can be judged.
  root->popToRootViewController(false);
  settle();
  EXPECT_TRUE(gone.expired()) << "its select command does not keep the view model";
  EXPECT_TRUE(goneModel.expired());
}

TEST_F(FeedPostViewModelTest, TheRightButtonFollowsTheUsersRightsAndTheRequest) {
  auto own = appPost("p0", "me");
  auto requested = openToCollaboration("request");
  requested->collaborationRequested = true;
  struct Case {
    const char* name;
    std::shared_ptr<SBMediaPost> record;
    // No title means that no button is expected at all; the remaining columns of such a row are
    // not compared.
    std::optional<QString> title;
    QString image;
    bool enabled;
    QColor background;
  };
  const QColor yellow = QColor::fromRgbF(252 / 255.0, 244 / 255.0, 0);
  const std::vector<Case> cases = {
      {"own post of this app", own, "Edit", "FeedEdit.png", true, Qt::transparent},
      {"always open", openToCollaboration("always"), "Collab", "CollabAlways.png", true, yellow},
      {"on request", openToCollaboration("request"), "Collab", "CollabRequest.png", true, yellow},
      {"requested", requested, "Sent", "CollabSent.png", false, QColor::fromRgbF(0.114, 0.643, 0.718)},
      {"closed", openToCollaboration("off"), std::nullopt, "", true, {}},
  };
  for (const Case& c : cases) {
    const auto button = viewModelOf(c.record)->rightActionButton();
    ASSERT_EQ(button.has_value(), c.title.has_value()) << c.name;
    if (!button) continue;
    EXPECT_EQ(button->title(), *c.title) << c.name;
    EXPECT_EQ(button->imageName(), c.image) << c.name;
    EXPECT_FALSE(sb_ImageNamed(button->imageName()).isNull()) << c.name << ": its picture exists";
    EXPECT_EQ(button->enabled(), c.enabled) << c.name;
    EXPECT_EQ(button->backgroundColor(), c.background) << c.name;
  }
  const auto later = viewModelOf(openToCollaboration("request"));
  // The flag is set on the record behind a finished view model, so the button has to read the
  // record each time it is asked for. The same post would have offered "Collab" before this line.
  later->postModel()->mediaPost()->collaborationRequested = true;
  EXPECT_EQ(later->rightActionButton()->title(), "Sent");
  // The command still completes, without an error, and the empty request list shows that it did so
  // without asking the service again.
  EXPECT_TRUE(record(later->collabCommand().execute()).completed());
  EXPECT_TRUE(provider->requests().isEmpty()) << "a sent request offers nothing more";
}

TEST_F(FeedPostViewModelTest, TheFollowButtonShowsForOthersAndForUnfollowedPromotedOwners) {
  auto ownPromoted = appPost("p0", "me");
  ownPromoted->promoted = true;
  auto promoted = appPost("p1", "you");
  promoted->promoted = true;
  struct Case {
    const char* name;
    std::shared_ptr<SBMediaPost> record;
    bool showFollowButton;
    bool shown;
  };
  // Promotion wins over a switched-off follow button, as the second row shows, but not over
  // ownership, as the first does. Without promotion both conditions must hold: an owner other than
  // the user, and the button switched on. A post with no owner has nobody to follow.
  const std::vector<Case> cases = {
      {"own promoted post", ownPromoted, true, false},
      {"promoted, follow button off", promoted, false, true},
      {"another's post", appPost("p2", "you"), true, true},
      {"another's post, follow button off", appPost("p3", "you"), false, false},
      {"no owner", appPost("p4", ""), true, false},
  };
  for (const Case& c : cases) {
    const auto viewModel = viewModelOf(c.record, c.showFollowButton);
    // The post model has its own promoted flag, set here from the record before the signal is
    // subscribed to, so that the first value already reflects it.
    viewModel->postModel()->setIsPromotedPost(c.record->promoted);
    EXPECT_EQ(firstBool(viewModel->showFollowButtonSignal()), c.shown) << c.name;
  }
}

TEST_F(FeedPostViewModelTest, StatusImagesTellPrivacyOfOwnPostsAndCollaborationsOfOthers) {
  auto ownPublic = appPost("p1", "me");
  ownPublic->featured = true;
  auto collaboration = appPost("p2", "you");
  collaboration->collaborators << SBCollaborator::withProfileID("you") << SBCollaborator::withProfileID("anna");
  // For the user's own posts the featured flag decides between the public and the private image.
  // For others' posts it is the collaborators: "you" and "anna" bring the collaboration image,
  // none brings an empty name.
  const std::vector<std::pair<std::shared_ptr<SBMediaPost>, QString>> cases = {
      {appPost("p0", "me"), "PrivacyPrivatePost.png"},
      {ownPublic, "PrivacyPublicPost.png"},
      {collaboration, "PostTabCollab.png"},
      {appPost("p3", "you"), ""},
  };
  for (const auto& [post, image] : cases) {
    // Begins with a word that no row expects, so that an empty name sent by the signal can be told
    // from no value at all.
    QString shown = "unset";
    viewModelOf(post)->imageForPostStatus().take(1).subscribeNext([&](const QVariant& v) { shown = v.toString(); });
    run();
    EXPECT_EQ(shown, image) << post->id.toStdString();
    EXPECT_TRUE(image.isEmpty() || !sb_ImageNamed(image).isNull()) << image.toStdString() << " exists";
  }
}

TEST_F(FeedPostViewModelTest, PostsFeaturedFromAnotherNetworkCarryItsBadge) {
  struct Case {
    qint64 network;
    QString icon;
    QColor colour;
  };
  // Both Vine identifiers lead to the same icon and colour. A post from the app's own network gets
  // an empty icon name and a default, invalid colour.
  const std::vector<Case> cases = {
      {SBMediaPostFeaturedMeta::vineV2, "FeedItemVine", sbFeedVineColor()},
      {SBMediaPostFeaturedMeta::vine, "FeedItemVine", sbFeedVineColor()},
      {SBMediaPostFeaturedMeta::instagram, "FeedItemInstagram", sbFeedInstagramColor()},
      {SBMediaPostFeaturedMeta::sonbrix, "", {}},
  };
  for (const Case& c : cases) {
    auto record = appPost("p1", "you");
    record->featuredMeta = std::make_shared<SBMediaPostFeaturedMeta>();
    record->featuredMeta->setSocialNetwork(c.network);
    const auto viewModel = viewModelOf(record);
    EXPECT_EQ(viewModel->featuredAppIcon(), c.icon) << c.network;
    EXPECT_EQ(viewModel->featuredAppIconColor(), c.colour) << c.network;
    // This lookup takes the name and the extension apart, so the icon names carry no ".png",
    // unlike the button images above.
    EXPECT_TRUE(c.icon.isEmpty() || !sbImageNamed(c.icon, "png").isNull()) << c.network << ": its picture exists";
  }
}

// Records the deletions reported to it. The list holds strong references, so a reported view model
// lives at least as long as these notes.
struct DeletionNotes : SBFeedPostViewModelDelegate {
  void postWasDeleted(const std::shared_ptr<SBFeedPostViewModel>& viewModel) override { deleted << viewModel; }
  QList<std::shared_ptr<SBFeedPostViewModel>> deleted;
};

TEST_F(FeedPostViewModelTest, OnlyItsOwnPostsDeletionReachesTheList) {
  const auto list = std::make_shared<DeletionNotes>();
  const auto viewModel = viewModelOf(appPost("p1", "me"));
  viewModel->setDelegate(list);
  auto& center = platform::foundation::NotificationCenter::defaultCenter();
  // Both notifications have no sender, so the post id in the user info is all that tells them
  // apart. The foreign id goes first, to show that the view model does not report just any
  // deletion.
  center.post(SBFeedPostModel::feedPostDeletedNotification, nullptr, {{SBFeedPostModel::feedPostIdKey, "p2"}});
  EXPECT_TRUE(list->deleted.isEmpty());
  center.post(SBFeedPostModel::feedPostDeletedNotification, nullptr, {{SBFeedPostModel::feedPostIdKey, "p1"}});
  ASSERT_EQ(list->deleted.size(), 1);
  EXPECT_EQ(list->deleted[0], viewModel);
}

// Derives from the plain feed fixture, whose user the other fixture signs in explicitly. The
// sign-in handler is installed through a static call and captures this test and its locals, so it
// has to be cleared before they are gone and another test could run it.
class SignedOutPostTest : public FeedTest {
 protected:
  ~SignedOutPostTest() override { SBPostNeighbourViewModels::installSignIn({}); }
  SBRequestBuilder builder;
};

TEST_F(SignedOutPostTest, ALikeWaitsForSignInAndRunsOnlyOnceSignedIn) {
  const auto like = builder.buildPostLike("p1");
  // The answer is ready before the first attempt, so the refusal below comes from the missing
  // sign-in and not from a service with nothing to say.
  provider->answer(like->HTTPMethod(), pathOf(like), ProviderAnswer::json(R"({"likesCount": 1})"));
  const auto viewModel = SBFeedPostViewModel::create(modelOf(appPost("p1", "you")), manager, false, true);

  const auto refused = record(viewModel->likeCommand().execute());
  ASSERT_TRUE(refused.error().has_value()) << "without a sign-in screen there is nobody to like as";
  EXPECT_TRUE(provider->requests().isEmpty());

  int asked = 0;
  SBPostNeighbourViewModels::installSignIn(
      [&](const std::shared_ptr<SBFeedPostModel>&, const std::shared_ptr<SBViewManager>&) {
        ++asked;
        // Deferring puts off the sign-in until the returned signal is subscribed to, so merely
        // asking for the signal signs nobody in. The inner function captures only the test object,
        // because it may run after the handler has returned.
        return Signal::defer([this] {
          signIn("me");
          return Signal::value(QStringLiteral("token-me"));
        });
      });
  const auto liked = record(viewModel->likeCommand().execute());
  EXPECT_TRUE(liked.completed());
  EXPECT_EQ(asked, 1);
  // One request in total: the refused attempt left none behind, and the like is sent once after
  // the sign-in.
  ASSERT_EQ(provider->requests().size(), 1);
  EXPECT_EQ(provider->requests()[0].path, pathOf(like));
}

TEST_F(FeedPostViewModelTest, ATaggedSongShowsAtOnceReachesTheServiceAndRefreshesToItsPlainName) {
  auto tagged = appPost("p1", "me");
  const SBRequestBuilder builder;
  // Built only for its method and path, which tell the provider what to answer. The empty music in
  // it is never sent; the body that counts is checked on the recorded request.
  const auto update = builder.buildPostMusicUpdate(SBMediaPostMusic{}, "p1");
  provider->answer(update->HTTPMethod(), pathOf(update), ProviderAnswer::json(R"({"id": "p1"})"));
  const auto viewModel = viewModelOf(tagged);
  ASSERT_FALSE(viewModel->hasMusic());

  // The data is keyed like a song search result. It has both a plain and a censored name, which
  // lets the checks below tell which one is shown, and a numeric track id, 42, which the record
  // keeps as the text "42".
  const auto sent = record(viewModel->updateTagMusicWithData({{"trackName", "Night Song"},
                                                              {"trackCensoredName", "N*ght Song"},
                                                              {"artistName", "Ana"},
                                                              {"trackId", 42},
                                                              {"artworkUrl100", "https://art.test/42.jpg"},
                                                              {"trackTimeMillis", 180000}}));
  ASSERT_TRUE(tagged->music());
  EXPECT_EQ(tagged->music()->trackId, "42");
  EXPECT_FALSE(tagged->music()->isPreviewTrack) << "no key, no preview";
  EXPECT_TRUE(sent.completed());
  ASSERT_EQ(provider->requests().size(), 1);
  EXPECT_EQ(provider->requests()[0].path, pathOf(update));
  // An absent body becomes an empty map, so it fails the comparison instead of being read while
  // empty.
  EXPECT_EQ(provider->requests()[0].body.value_or(QVariantMap()).value("music").toMap().value("trackName"),
            "Night Song");
  EXPECT_EQ(viewModelOf(tagged)->trackName(), "N*ght Song") << "a new row prefers the censored name";

  // Refreshes the view model that did the tagging. It then shows the plain "Night Song", while the
  // new one made above from the same record shows "N*ght Song".
  viewModel->updateTaggedMusic();
  EXPECT_EQ(viewModel->trackName(), "Night Song");
  EXPECT_EQ(viewModel->artistName(), "Ana");
  EXPECT_EQ(viewModel->musicArtworkURL(), QUrl("https://art.test/42.jpg"));
  EXPECT_TRUE(viewModel->hasMusic());
  EXPECT_FALSE(viewModel->needsMusicTag());
}

TEST_F(FeedPostViewModelTest, SharingByMailSendsThePostsPageAndClosesOnlyTheComposer) {
  // The composer is shared by the whole process, so the setting is switched back at the end of the
  // test to keep it from reaching others.
  platform::services::MailComposer::shared().setCanSendMail(true);
  auto record = appPost("p1", "you");
  record->pageUrl = QUrl("https://sonbrix.test/p/p1");
  const auto viewModel = viewModelOf(record);

  viewModel->shareItemForOption(3);
  settle();
  auto* composer = dynamic_cast<platform::ui::MailComposeViewController*>(presented());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->messageBody(), "https://sonbrix.test/p/p1");
  composer->send();
  settle();
  EXPECT_FALSE(presented());
  // With nothing presented any more, the topmost controller is the root itself, so closing the
  // composer took nothing else with it.
  EXPECT_EQ(window->topPresentedViewController(), root.get()) << "the feed stays";

  // Mail can still be sent at this point, so it is the option number alone that keeps a composer
  // from appearing.
  viewModel->shareItemForOption(9);
  settle();
  EXPECT_FALSE(presented()) << "no such destination";
  platform::services::MailComposer::shared().setCanSendMail(false);
}

}  // namespace
}  // namespace sonbrixtest
