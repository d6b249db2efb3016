/*
 * Exercises the view model behind the sign-up and sign-in screen without drawing it. Values are
 * written straight into the authentication model, commands are executed, and the result is read
 * from the action's enabled state, the mode and the authenticated() signal. The mode begins as
 * sign-up, and changeMode() or a conflict from the service turns it to sign-in. A caller waiting
 * on authenticated() gets an error when the person closes the flow and a bare completion when the
 * view model is destroyed.
 */
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/account/SBForgotPasswordViewModel.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

namespace {

using sonbrixtest::ProviderAnswer;

class SBAuthenticationViewModelTest : public sonbrixtest::SocialModelTest {
 protected:
  ~SBAuthenticationViewModelTest() override { manager->dismissAll(); }

  std::shared_ptr<SBAuthenticationViewModel> screen() {
    return std::make_shared<SBAuthenticationViewModel>(std::make_shared<SBAuthenticationModel>(sessionModel), manager);
  }
  // Gives acceptable values to the fields that sign-up checks; the user name is left to the
  // caller, which varies its length.
  static void fillSignUp(SBAuthenticationModel& fields, const QString& username) {
    fields.email().setValue(QStringLiteral("anna@example.com"));
    fields.password().setValue(QStringLiteral("secret"));
    fields.username().setValue(username);
    fields.userBirthday().setValue(QDate(1990, 1, 1));
    fields.agreeToTerms().setValue(true);
  }

  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>()), true);
};

TEST_F(SBAuthenticationViewModelTest, TheActionIsEnabledOnlyWhileEveryFieldOfTheModeIsAcceptable) {
  const auto viewModel = screen();
  // 32 characters is the longest name that passes. One more, set below, disables the action
  // although the other fields stay acceptable.
  fillSignUp(viewModel->authentication(), QString(32, QLatin1Char('n')));
  EXPECT_TRUE(viewModel->actionCommand().isEnabled());
  viewModel->authentication().username().setValue(QString(33, QLatin1Char('n')));
  EXPECT_FALSE(viewModel->actionCommand().isEnabled()) << "33 characters";
  // The 33-character name is still in the model, so an enabled action shows that sign-in does not
  // look at it.
  viewModel->changeMode();
  EXPECT_TRUE(viewModel->actionCommand().isEnabled()) << "sign-in asks for no user name";
  EXPECT_EQ(viewModel->actionLabel(), "Sign In");

  // The password stays acceptable throughout, so the address alone decides. It needs a local part
  // and a dotted domain, and the ending ".c" is too short where ".co" passes.
  const std::pair<const char*, bool> addresses[] = {
      {"anna@example.c", false}, {"anna@example.co", true}, {"anna@example", false}, {"@example.com", false}};
  for (const auto& [address, valid] : addresses) {
    viewModel->authentication().email().setValue(QString::fromUtf8(address));
    EXPECT_EQ(viewModel->actionCommand().isEnabled(), valid) << address;
  }
}

TEST_F(SBAuthenticationViewModelTest, ARegisteredAddressTurnsTheScreenToSignInWithTheFieldsKept) {
  // Domain and code together mark this as a conflict, the failure that stands for an account
  // already registered.
  provider->answer("POST", "auth/register",
                   ProviderAnswer::error(platform::foundation::Error::make(
                       SBError::shared().domain(), SBError::conflictCode, QStringLiteral("Account exists"))));
  const auto viewModel = screen();
  fillSignUp(viewModel->authentication(), "anna");
  const auto attempt = record(viewModel->actionCommand().execute());
  ASSERT_TRUE(attempt.error());
  // The command still reports its error to the caller; the turn to sign-in may come later, hence a
  // wait instead of a direct read.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return viewModel->mode().get<int>() == 1; }));
  EXPECT_EQ(viewModel->authentication().email().get<QString>(), "anna@example.com");
  EXPECT_EQ(viewModel->authentication().password().get<QString>(), "secret");
}

TEST_F(SBAuthenticationViewModelTest, ClosingTheFlowFromEitherScreenEndsTheWaitWithUserCancelled) {
  for (const bool fromReset : {false, true}) {
    const auto viewModel = screen();
    reactivetest::EventRecorder waiting;
    waiting.record(viewModel->authenticated());
    if (fromReset) {
      // The reset screen's "OK" after a sent reset runs its done.
      std::shared_ptr<SBForgotPasswordViewModel> reset;
      // The lambda refers to the local variable above and the table is shared beyond this test.
      // The table's reset() below removes the entry while that local is still alive.
      SBScreenTable::shared().registerPush<SBForgotPasswordViewModel>(
          [&](const std::shared_ptr<SBForgotPasswordViewModel>& pushed) {
            reset = pushed;
            return SBScreenTable::Screen();
          });
      record(viewModel->forgotPasswordCommand().execute());
      ASSERT_TRUE(testsupport::runLoopUntil([&] { return reset != nullptr; }));
      SBScreenTable::shared().reset();
      EXPECT_EQ(reset->email(), viewModel->authentication().email().get<QString>());
      // Run on the pushed view model, yet it has to end the wait that was started on the first
      // screen's view model.
      record(reset->doneCommand().execute());
    } else {
      record(viewModel->doneCommand().execute());
    }
    testsupport::runLoopUntil([&] { return waiting.finished(); });
    ASSERT_TRUE(waiting.error()) << "from the reset screen: " << fromReset;
    EXPECT_TRUE(waiting.error()->code == SBSessionError::userCanceledActionCode);
  }
}

// However the screen goes (its whole flow closed from outside, say), an action
// waiting on it ends with it.
TEST_F(SBAuthenticationViewModelTest, TheWaitEndsWithoutASignInWhenTheScreenGoesAway) {
  auto viewModel = screen();
  reactivetest::EventRecorder waiting;
  waiting.record(viewModel->authenticated());
  // Drops the owner. No run loop turns between this and the checks, so the completion has to
  // arrive during the destruction itself.
  viewModel.reset();
  EXPECT_TRUE(waiting.completed());
  EXPECT_TRUE(waiting.values().isEmpty());
}

}  // namespace
