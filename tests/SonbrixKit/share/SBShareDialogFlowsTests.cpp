/*
 * Runs whole share flows from a host screen: sign-in, the presented composer, the user's taps, and
 * the outcome handed back. Each flow writes into an optional Outcome, which the test awaits before
 * checking that the host presents nothing any more. A cancel by the user arrives as a result
 * marked canceled, other failures as an error. Clients and composer factories are installed on
 * SBShareDialog itself, not on one dialog, so the fixture removes them after each test.
 */
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/share/SBAuthable.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/share/SBShareFeature.h"
#include "SonbrixKit/share/SBShareNavigationController.h"
#include "SonbrixKit/share/SBShareSignIn.h"
#include "SonbrixKit/share/SBShareSonbrixModel.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "SonbrixKit/share/SBSonbrixPostViewController.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

using platform::reactive::Signal;
using namespace platform::ui;

namespace {

// An outside network's client nobody signed in to.
struct SignedOutClient : SBAuthable {
  Signal authenticateUser(const std::shared_ptr<ViewController>&) override {
    return Signal::error(SBSessionError::userCanceledAction());
  }
  // The Instagram flow still opens its composer with this client, so an open session is not a
  // condition for showing the screen.
  bool sessionIsOpen() const override { return false; }
  void logout() override {}
};

// Signs in through the stand-in as a sign-in screen would, or is closed by the user.
struct StandInSignIn : SBShareSignIn {
  // Must be set before a flow asks, because calling an empty std::function throws. The fixture
  // gives a default and tests replace it.
  std::function<Signal()> answer;
  // Lets a test prove that sign-in was asked for once, or not at all.
  int asked = 0;
  Signal authenticateWithSonbrix(const std::shared_ptr<ViewController>&) override {
    ++asked;
    return answer();
  }
};

class SBShareDialogFlowsTest : public sonbrixtest::ShareStandInTest {
 protected:
  SBShareDialogFlowsTest() {
    SBShareFeature::install();
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    // Runs only when a flow asks, so the session stays signed out until then. The login route is
    // served just before the request that needs it.
    signIn->answer = [this] {
      server.serve("/api/auth/login", R"({"accessToken":"tok-1","profile":{"profileID":"u1","username":"anna"}})");
      return session->loginWithEmail("anna@example.com", "pa55-word");
    };
  }
  // This state belongs to the class or to a shared object and outlives the fixture; left in place,
  // it would carry one test's composer and client into the next.
  ~SBShareDialogFlowsTest() override {
    SBScreenTable::shared().reset();
    SBShareDialog::installPostViewModel(SBShareDialog::Network::Instagram, nullptr);
    SBShareDialog::setInstagramClient(nullptr);
  }

  // Null while nothing is presented, when the presented screen is not the share stack, or when its
  // top is another screen, so it doubles as the condition to wait on. The returned pointer owns
  // the screen: don't hold it where the screen's release is being tested.
  std::shared_ptr<SBSonbrixPostViewController> postScreen() const {
    auto* navigation = dynamic_cast<SBShareNavigationController*>(host->presentedViewController());
    if (!navigation || !navigation->topViewController()) return nullptr;
    return std::dynamic_pointer_cast<SBSonbrixPostViewController>(navigation->topViewController()->shared_from_this());
  }

  std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(QPointF(), Window::phoneSize));
  std::shared_ptr<ViewController> host = std::make_shared<ViewController>();
  // Hides the base fixture's signIn(), so a test that wants the session signed in beforehand must
  // write ShareStandInTest::signIn().
  std::shared_ptr<StandInSignIn> signIn = std::make_shared<StandInSignIn>();
  // Built from signIn, so it has to be declared after it.
  SBShareDialog dialog{session, signIn};
};

}  // namespace

TEST_F(SBShareDialogFlowsTest, APostThroughTheServicesScreenReachesTheStandInWithWhatTheUserChose) {
  servePostCreation();
  // The category comes from the settings and no category row is tapped, yet 8 must turn up as
  // categoryID in the posted body.
  settings->setShareOnlyToCategory(8);
  auto content = videoContent();
  content->caption = "late night duet";
  std::optional<Outcome> outcome;
  dialog.shareToSonbrixFromViewController(host, content, recordInto(outcome));

  ASSERT_TRUE(testsupport::runLoopUntil([&] { return postScreen() != nullptr; }));
  // The session starts signed out, so the flow has to ask exactly once before the composer
  // appears.
  EXPECT_EQ(signIn->asked, 1);
  TestDriver driver(*window);
  ASSERT_TRUE(driver.tap(QStringLiteral("Private")));
  EXPECT_EQ(postScreen()->navigationItem().rightBarButtonItem()->title(), "SAVE");
  // Goes from Private (SAVE) to Collaboration (SEND) and back. The body must carry the last
  // choice, so collaborative is false although it was selected in between.
  ASSERT_TRUE(driver.tap(QStringLiteral("Collaboration")));
  EXPECT_EQ(postScreen()->navigationItem().rightBarButtonItem()->title(), "SEND");
  ASSERT_TRUE(driver.tap(QStringLiteral("Private")));
  postScreen()->didPressPostButton();

  ASSERT_TRUE(testsupport::runLoopUntil([&] { return outcome.has_value(); }));
  // The message reads the error only when the assertion fails, that is when there is no result.
  ASSERT_TRUE(outcome->result) << outcome->error->description().toStdString();
  EXPECT_EQ(outcome->result->pageUrl, QUrl("https://sonbrix.test/p/v77"));
  EXPECT_EQ(outcome->result->postId, "v77");
  EXPECT_TRUE(outcome->result->privatePost);
  EXPECT_FALSE(host->presentedViewController()) << "the share stack is dismissed";
  const QVariantMap posted = postCreationBody();
  EXPECT_EQ(posted.value("caption"), "late night duet");
  EXPECT_EQ(posted.value("categoryID").toLongLong(), 8);
  EXPECT_FALSE(posted.value("featured").toBool());
  EXPECT_FALSE(posted.value("collaborative").toBool());
}

TEST_F(SBShareDialogFlowsTest, AFailedSignInPresentsNothingAndAClosedScreenReportsACancel) {
  // Not a user cancel, so the flow has to pass it on as an error with its code instead of turning
  // it into a canceled result.
  signIn->answer = [] { return Signal::error(SBSessionError::noActiveSession()); };
  std::optional<Outcome> refused;
  dialog.shareToSonbrixFromViewController(host, videoContent(), recordInto(refused));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return refused.has_value(); }));
  EXPECT_FALSE(refused->result);
  EXPECT_EQ(refused->error->code, SBSessionError::noActiveSessionCode);
  EXPECT_FALSE(host->presentedViewController());
  EXPECT_EQ(window->rootViewController(), host.get()) << "the host screen stays";

  // Instagram's flow asks for no sign-in; closing its screen is a cancel.
  SBShareDialog::setInstagramClient(std::make_shared<SignedOutClient>());
  // Gives Instagram the service's own view model, so postScreen() recognises the composer. Session
  // model and content go into the share model; the view manager goes to the view model, which
  // needs it to work with the presented stack.
  SBShareDialog::installPostViewModel(
      SBShareDialog::Network::Instagram,
      [](std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBContent> content,
         std::shared_ptr<SBViewManager> viewManager) {
        return std::make_shared<SBShareSonbrixViewModel>(
            std::make_shared<SBShareSonbrixModel>(std::move(sessionModel), std::move(content)), std::move(viewManager));
      });
  std::optional<Outcome> closed;
  // The refused flow above has already asked once; without this reset the zero below could not
  // hold.
  signIn->asked = 0;
  dialog.shareToInstagramFromViewController(host, videoContent(), recordInto(closed));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return postScreen() != nullptr; }));
  EXPECT_EQ(signIn->asked, 0);
  ASSERT_TRUE(TestDriver(*window).tap(QStringLiteral("Cancel")));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return closed.has_value(); }));
  // A cancel is a result with wasCanceled set and no error, so callers have to look at the flag
  // before treating a result as a post.
  ASSERT_TRUE(closed->result);
  EXPECT_TRUE(closed->result->wasCanceled);
  EXPECT_FALSE(closed->error);
  EXPECT_FALSE(host->presentedViewController());
}

TEST_F(SBShareDialogFlowsTest, WithoutAConfiguredVineTheVineFlowSaysItIsUnavailableAndPresentsNothing) {
  // No Vine session means Vine is not configured. The flow must then report an error without
  // showing a screen.
  SBShareDialog::setVineSession(nullptr);
  std::optional<Outcome> outcome;
  dialog.shareToVineFromViewController(host, videoContent(), recordInto(outcome));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return outcome.has_value(); }));
  ASSERT_TRUE(outcome->error);
  // The description holds just the network's name; the sentence meant for the user travels in
  // userInfo under the recovery suggestion key.
  EXPECT_EQ(outcome->error->description(), "Vine");
  EXPECT_EQ(outcome->error->userInfo.value(SBErrorDomain::recoverySuggestionKey), "Vine is unavailable");
  EXPECT_FALSE(host->presentedViewController());
}

// The composer's view model keeps the flow's navigation stack, which keeps the
// composer: however the flow ends, neither may outlive it.
TEST_F(SBShareDialogFlowsTest, TheComposerAndItsViewModelAreFreedOnceItsFlowEnds) {
  ShareStandInTest::signIn();
  // The user is already signed in, so each round answers with that user at once and sends no login
  // request.
  signIn->answer = [this] { return Signal::value(QVariant::fromValue(session->user())); };
  servePostCreation();
  // The last round posts again after a closed one, so anything the cancelled flow left behind
  // would show up there.
  const struct {
    const char* ending;
    std::function<void(SBSonbrixPostViewController& screen)> end;
  } rounds[] = {
      {"posted", [](SBSonbrixPostViewController& screen) { screen.didPressPostButton(); }},
      {"closed",
       [this](SBSonbrixPostViewController&) { ASSERT_TRUE(TestDriver(*window).tap(QStringLiteral("Cancel"))); }},
      {"posted again", [](SBSonbrixPostViewController& screen) { screen.didPressPostButton(); }},
  };
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.ending);
    std::optional<Outcome> outcome;
    dialog.shareToSonbrixFromViewController(host, videoContent(), recordInto(outcome));
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return postScreen() != nullptr; }));
    // Weak pointers, so the test itself keeps neither object alive. The owning pointers returned
    // by postScreen() are temporaries, gone at the end of their statement.
    const std::weak_ptr<SBSonbrixPostViewController> screen = postScreen();
    const std::weak_ptr<SBShareSonbrixViewModel> viewModel = postScreen()->viewModel();
    // The temporary owner lasts until end() returns, so the screen can't be freed in the middle of
    // the call.
    round.end(*postScreen());
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->error);
    EXPECT_FALSE(host->presentedViewController());
    // Awaited because the last references may go only after the outcome is reported. If screen and
    // view model still held each other, neither would expire and the wait would run out.
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return screen.expired() && viewModel.expired(); }));
  }
}
