/*
 * Tests the share dialog without its composer: content goes in, a signal or a completion tells the
 * end, and the test server's request log shows what was posted. The signal form starts work on
 * subscription, which run() does; the completion form starts at once and fills an Outcome, turning
 * a user cancel into a canceled result. Later tests follow a video through rendering and upload on
 * one progress bar, and sign out in the middle to show that the work stops. Most use the dialog
 * kept by the fixture's session.
 */
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/SBPhotoResult.h"
#include "SonbrixKit/core/records/SBVideoResult.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/share/SBShareSignIn.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "SonbrixKit/upload/SBUploadRender.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <functional>
#include <optional>

using platform::reactive::Signal;

namespace {

class SBShareDialogTest : public sonbrixtest::ShareStandInTest {
 protected:
  // False when the time limit passes first, so callers assert it before they read the outcome.
  bool waitFor(const std::optional<Outcome>& outcome) {
    return testsupport::runLoopUntil([&] { return outcome.has_value(); });
  }
  // Counts posts to u1's profile path only; each comparison adds 0 or 1, so logins and file
  // uploads don't matter. The count covers the whole test, so compare it with an earlier value
  // when there are several posts.
  int postCreations() const {
    int count = 0;
    for (const auto& request : server.requests())
      count += request.method == "POST" && request.path == "/api/profiles/u1";
    return count;
  }

  std::shared_ptr<SBShareDialog> dialog = SBShareDialog::forSession(session);
};

// A sign-in that refuses, as a closed sign-in screen would.
struct RefusingSignIn : SBShareSignIn {
  int asked = 0;
  Signal authenticateWithSonbrix(const std::shared_ptr<platform::ui::ViewController>&) override {
    ++asked;
    return Signal::error(SBSessionError::userCanceledAction());
  }
};

// A render for the service that finishes only when the test lets it, and notes
// whether whoever waited for it stopped it.
struct HeldRender {
  // Empty until something subscribes to the render, so a filled value tells the test that the
  // upload has got that far.
  std::optional<platform::reactive::Subscriber> waiting;
  std::shared_ptr<SBVideoContent> content;
  bool stopped = false;

  // The returned function, and the signals it makes, point back at this object, so it has to
  // outlive every share that uses them.
  SBSession::UploadRender render() {
    return [this](std::shared_ptr<SBVideoContent> record, std::function<void(double)> progress) {
      return Signal::create([this, record, progress](const platform::reactive::Subscriber& subscriber) {
        // Reports half of the render before it is held, which callers see as 0.25, since rendering
        // fills the first half of the bar.
        progress(0.5);
        waiting = subscriber;
        content = record;
        // Runs when the subscription is disposed of, which is how the test learns that the waiting
        // share let go of the render.
        return platform::reactive::Disposable::action([this] { stopped = true; });
      });
    };
  }
  // Call only after something has subscribed: waiting is dereferenced without a check. Calling it
  // after a stop is intended, to show that a late result changes nothing.
  void finish() const {
    waiting->sendNext(QVariant::fromValue(content));
    waiting->sendCompleted();
  }
};

}  // namespace

TEST_F(SBShareDialogTest, APostEndsWithItsPageIdThumbnailAndWhatTheContentChose) {
  signIn();
  servePostCreation();
  auto content = videoContent();
  content->caption = "first take";
  // Private and collaborative are set here so that the result can be seen to take them from the
  // content: privatePost true, publicPost false, collaborative true.
  content->isPublic = false;
  content->collaborative = true;

  const auto recorder = run(dialog->shareWithContent(content, {}));

  ASSERT_TRUE(recorder.completed()) << recorder.error()->description().toStdString();
  ASSERT_EQ(recorder.values().size(), 1);
  // The value travels in a QVariant. A different type inside would give a null pointer here, which
  // the next assertion catches.
  const auto result = recorder.values().first().value<std::shared_ptr<SBSharedResult>>();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->pageUrl, QUrl("https://sonbrix.test/p/v77"));
  EXPECT_EQ(result->postId, "v77");
  EXPECT_EQ(result->thumbnailURL, QUrl("https://cdn.test/v77.jpg"));
  EXPECT_EQ(result->caption, "first take");
  EXPECT_TRUE(result->privatePost);
  EXPECT_FALSE(result->publicPost);
  EXPECT_TRUE(result->collaborative);
  EXPECT_TRUE(result->wasFeaturedOnSonbrix());
  EXPECT_EQ(postCreationBody().value("caption"), "first take");
}

TEST_F(SBShareDialogTest, EachSubscriptionPostsAnew) {
  signIn();
  servePostCreation();
  // Building the signal sends nothing. Each run() subscribes once and makes one post, so the count
  // goes from 0 to 2.
  const Signal share = dialog->shareWithContent(videoContent(), {});
  EXPECT_EQ(postCreations(), 0);
  ASSERT_TRUE(run(share).completed());
  ASSERT_TRUE(run(share).completed());
  EXPECT_EQ(postCreations(), 2);
}

// The session keeps the dialog in its registry, so the dialog must not keep the
// session: once let go of, the session is freed, and the dialog then posts nothing.
TEST_F(SBShareDialogTest, TheKeptDialogLetsItsSessionGoAndPostsNothingAfterIt) {
  signIn();
  servePostCreation();
  ASSERT_TRUE(run(dialog->shareWithContent(videoContent(), {})).completed());
  // A weak pointer watches the session without owning it. The fixture's session model and session
  // pointer both have to be released before it can expire.
  const std::weak_ptr<SBSession> released = session;
  sessionModel.reset();
  session.reset();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return released.expired(); }));

  // The two forms refuse differently: the signal fails with noActiveSession, while the completion
  // form returns false and reports actionNotPossible before it returns, so no waiting is needed.
  EXPECT_EQ(run(dialog->shareWithContent(videoContent(), {})).error()->code, SBSessionError::noActiveSessionCode);
  std::optional<Outcome> completion;
  EXPECT_FALSE(dialog->shareWithContent(videoContent(), recordInto(completion), {}));
  ASSERT_TRUE(completion);
  EXPECT_EQ(completion->error->code, SBSessionError::actionNotPossibleCode);
  // The one post is the one made while the session was alive.
  EXPECT_EQ(postCreations(), 1);
}

TEST_F(SBShareDialogTest, ResultsNameTheRightThumbnailAndTheIdOfAnyPost) {
  SBPhotoResult photo;
  photo.setDescriptionUrl(QUrl("https://api.test/api/photos/ph9"));
  photo.setPhotoPublicUrl(QUrl("https://cdn.test/ph9.jpg"));
  // With the description URL ending in /photos/ph9, the id must be ph9, while the thumbnail is the
  // photo's public URL.
  const auto fromPhoto = SBSharedResult::fromResult(photo);
  EXPECT_EQ(fromPhoto->postId, "ph9");
  EXPECT_EQ(fromPhoto->thumbnailURL, QUrl("https://cdn.test/ph9.jpg"));
  EXPECT_FALSE(fromPhoto->wasFeaturedOnSonbrix());

  const auto canceled = SBSharedResult::canceled();
  EXPECT_TRUE(canceled->wasCanceled);
  // Pins the exact text: flags appear as 0 or 1, and the missing page and caption leave their
  // places empty.
  EXPECT_EQ(canceled->description(), " - canceled: 1 featuredOnSonbrix: 0 caption:  , collaborative0");
}

TEST_F(SBShareDialogTest, OnlyARegisteredUserPostsButAnAnonymousUploadRegistersFirst) {
  servePostCreation();
  const auto refused = run(dialog->shareWithContent(videoContent(), {}));
  ASSERT_TRUE(refused.error());
  EXPECT_EQ(refused.error()->code, SBSessionError::noActiveSessionCode);

  std::optional<Outcome> completion;
  EXPECT_FALSE(dialog->shareWithContent(videoContent(), recordInto(completion), {}));
  ASSERT_TRUE(completion);
  EXPECT_FALSE(completion->result);
  EXPECT_EQ(completion->error->code, SBSessionError::actionNotPossibleCode);
  EXPECT_EQ(postCreations(), 0);

  // An anonymous session is not a registered user: the plain share still fails with the same code
  // as with nobody signed in, and only shareAnonymouslyWithContent goes through to a post.
  signIn(/*anonymous=*/true);
  EXPECT_EQ(run(dialog->shareWithContent(videoContent(), {})).error()->code, SBSessionError::noActiveSessionCode);
  const auto anonymous = run(dialog->shareAnonymouslyWithContent(videoContent(), {}));
  ASSERT_TRUE(anonymous.completed());
  EXPECT_EQ(anonymous.values().first().value<std::shared_ptr<SBSharedResult>>()->postId, "v77");
}

TEST_F(SBShareDialogTest, CompletionsTurnAUserCancelIntoACanceledResultAndPassOtherErrorsOn) {
  signIn();
  std::optional<Outcome> network;
  // Takes the path that posts go to, so the share fails with a server error; this must reach the
  // completion as an error, not as a canceled result.
  server.serve("/api/profiles/u1", {500, R"({"message":"down"})"});
  dialog->shareWithContent(videoContent(), recordInto(network), {});
  ASSERT_TRUE(waitFor(network));
  EXPECT_FALSE(network->result);
  EXPECT_TRUE(network->error);

  std::optional<Outcome> canceled;
  // Fed with a signal that has already failed, so only the step from signal to completion is
  // tested and the server plays no part.
  SBShareDialog::upload(Signal::error(SBSessionError::userCanceledAction()), videoContent(), recordInto(canceled));
  ASSERT_TRUE(waitFor(canceled));
  ASSERT_TRUE(canceled->result);
  EXPECT_TRUE(canceled->result->wasCanceled);
  EXPECT_FALSE(canceled->error);
}

TEST_F(SBShareDialogTest, SharingFromAScreenSignsInFirstAndAFailedSignInPostsNothing) {
  servePostCreation();
  // Hides the fixture's signIn(), hence this->signIn() further down.
  auto signIn = std::make_shared<RefusingSignIn>();
  SBShareDialog guarded(session, signIn);
  std::optional<Outcome> outcome;
  // No controller is needed, because the refusing sign-in ignores the one it is given.
  guarded.shareFromViewController(nullptr, videoContent(), recordInto(outcome), {});
  ASSERT_TRUE(waitFor(outcome));
  EXPECT_EQ(signIn->asked, 1);
  EXPECT_TRUE(outcome->result && outcome->result->wasCanceled);
  EXPECT_EQ(postCreations(), 0);

  this->signIn();
  auto content = videoContent();
  // Emptied so that the next wait can't end at once on the first share's outcome.
  outcome.reset();
  guarded.shareFromViewController(nullptr, content, recordInto(outcome), {});
  ASSERT_TRUE(waitFor(outcome));
  // Still 1: with a registered user, the dialog goes straight to posting.
  EXPECT_EQ(signIn->asked, 1);
  ASSERT_TRUE(outcome->result);
  EXPECT_EQ(outcome->result->postId, "v77");
  // The share writes the user's name into the caller's own content object as well as into the
  // posted featuredMeta.
  ASSERT_TRUE(content->featuredSocialNetwork);
  EXPECT_EQ(content->featuredSocialNetwork->userName, "anna");
  EXPECT_EQ(postCreationBody().value("featuredMeta").toMap().value("userName"), "anna");
}

TEST_F(SBShareDialogTest, WithoutSkipRenderingAVideoIsRenderedForTheServiceBeforeItIsSent) {
  SBUploadRender::install();
  // The render has to be installed and skipping turned off; with skipping on, the video would be
  // sent as it is.
  settings->setSkipRendering(false);
  signIn();
  servePostCreation();
  testsupport::VideoSpec spec;
  spec.size = QSize(1920, 1080);
  const QString source = home.path() + "/full-hd.mov";
  testsupport::writeVideoFile(source, spec);
  auto content = videoContent();
  content->videoUrl = QUrl::fromLocalFile(source);
  QList<std::pair<bool, double>> progress;

  const auto recorder = run(dialog->shareWithContent(content, [&](bool uploading, double fraction) {
    progress.append({uploading, fraction});
  }));

  ASSERT_TRUE(recorder.completed()) << recorder.error()->description().toStdString();
  // Probes the file the server stored, not the source: 1920x1080 goes in, 1280x720 must come out,
  // and the post must still say 16:9.
  const auto sent = testsupport::probeMediaFile(home.path() + "/stored-uploads/_bucket_v77.mp4");
  ASSERT_TRUE(sent.readable);
  const auto* video = sent.stream("video");
  ASSERT_TRUE(video);
  EXPECT_EQ(QSize(video->width, video->height), QSize(1280, 720));
  EXPECT_EQ(postCreationBody().value("aspectRatio"), "16:9");
  // The render has the first half of one bar and the upload the second: it never runs back.
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_FALSE(progress.first().first) << "rendering is reported as preparing";
  EXPECT_TRUE(progress.last().first);
  EXPECT_DOUBLE_EQ(progress.last().second, 1.0);
  // A fraction of 0.5 is allowed on both sides, as the end of rendering and the start of the
  // upload.
  for (qsizetype i = 0; i < progress.size(); ++i) {
    const auto [uploading, fraction] = progress[i];
    EXPECT_TRUE(uploading ? fraction >= 0.5 && fraction <= 1 : fraction >= 0 && fraction <= 0.5)
        << i << ": " << uploading << " " << fraction;
    if (i > 0) {
      EXPECT_GE(fraction, progress[i - 1].second) << i;
      // With false below true, this lets the flag go from preparing to uploading but not back.
      EXPECT_GE(uploading, progress[i - 1].first) << i;
    }
  }
}

// Signing out stops the upload, in whichever form it was asked for: the service gets
// no post for the person who left, and what started it hears nothing more.
TEST_F(SBShareDialogTest, SigningOutDuringAnUploadPostsNothingAndTellsTheSharingScreenNothing) {
  // Takes the held render out again however the test ends, even on a failed assertion, because it
  // points at an object local to the loop.
  const auto restoreRender = qScopeGuard([] { SBSession::installUploadRender({}); });
  // Each case starts its share and returns a question to be asked later, so that one loop can
  // check a signal and a completion alike.
  struct Case {
    const char* name;
    // Starts a share; answers whether anything reached its screen.
    std::function<std::function<bool()>(SBShareDialog& dialog, std::shared_ptr<SBContent> content,
                                        SBShareDialog::Progress progress)>
        share;
  };
  const Case cases[] = {
      {"signal, as the composer runs it",
       [](SBShareDialog& dialog, std::shared_ptr<SBContent> content, SBShareDialog::Progress progress) {
         // Shared with the returned function, which is called long after this lambda has ended.
         auto recorder = std::make_shared<reactivetest::EventRecorder>();
         recorder->record(dialog.shareWithContent(content, std::move(progress)));
         return std::function<bool()>([recorder] { return recorder->finished() || !recorder->values().isEmpty(); });
       }},
      {"completion",
       [](SBShareDialog& dialog, std::shared_ptr<SBContent> content, SBShareDialog::Progress progress) {
         auto outcome = std::make_shared<std::optional<Outcome>>();
         dialog.shareWithContent(content, recordInto(*outcome), std::move(progress));
         return std::function<bool()>([outcome] { return outcome->has_value(); });
       }},
  };
  servePostCreation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so waiting and stopped start out empty and false.
    HeldRender held;
    SBSession::installUploadRender(held.render());
    settings->setSkipRendering(false);
    signIn();
    // Posts from the earlier case are still in the server's log, so the check below expects this
    // number plus one.
    const int postsBefore = postCreations();
    QList<double> progress;
    const auto shown = c.share(*dialog, videoContent(), [&](bool, double fraction) { progress << fraction; });
    // Signing out has to hit a share that is already rendering, so the test goes on only once the
    // render has its subscriber.
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return held.waiting.has_value(); }));

    session->logout();
    // Checked without turning the run loop, so logout() itself has to stop the render before it
    // returns.
    EXPECT_TRUE(held.stopped) << "the render goes on for nobody";
    // The render now delivers its video to a share that was stopped; this must lead to no post, no
    // progress and no outcome.
    held.finish();

    // Someone signs in again and posts: only that post reaches the service.
    settings->setSkipRendering(true);
    signIn();
    ASSERT_TRUE(run(dialog->shareWithContent(videoContent(), {})).completed());
    EXPECT_EQ(postCreations(), postsBefore + 1);
    EXPECT_FALSE(shown());
    // 0.25 is the render's 0.5 scaled to its half of the bar. It was reported before the logout,
    // and nothing may follow it.
    EXPECT_EQ(progress, QList<double>{0.25});
    session->logout();
  }
}
