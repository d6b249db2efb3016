// The login dialog as the program installs it for shares, and the profile login
// form it presents, against the service's HTTPS stand-in.
#include "SonbrixKit/account/SBLoginDialog.h"
#include "SonbrixKit/account/SBProfileCreation.h"
#include "SonbrixKit/account/SBUserProfileForgotViewController.h"
#include "SonbrixKit/account/SBUserProfileLoginViewController.h"
#include "SonbrixKit/account/SBUserSignInController.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/share/SBShareNavigationController.h"
#include "platform/ui/controls/TextField.h"
#include "tests/app/AccountStandInTest.h"

namespace {

using accounttest::password;
using platform::ui::Application;
using Form = SBUserProfileLoginViewController;

// The tests share one course: authenticate() starts the request, shownForm() waits for the form,
// the test acts on it, and waitForAnswer() waits until `answer` has finished. The answer and the
// form's state at that moment are kept in members, because they arrive later from the run loop.
class SBAppLoginDialogTest : public accounttest::AccountStandInTest {
 protected:
  SBAppLoginDialogTest() {
    SBAppHostServices::install();
    session = SBSession::sharedInstance();
    // The program's session outlives a test: each starts signed out.
    session->endActiveSession();
  }
  // A test may install a profile screen maker that captures its own locals by reference, so it
  // must be removed before another test can call it.
  ~SBAppLoginDialogTest() override { SBProfileCreation::install({}); }

  // The dialog the program gave the share dialog.
  std::shared_ptr<SBLoginDialog> installedDialog() {
    // Gives null when the share dialog has no sign-in or one of another type, which authenticate()
    // turns into a failure.
    return std::dynamic_pointer_cast<SBLoginDialog>(SBShareDialog::sharedInstance()->signIn());
  }
  // Asks for a user; the recorder notes whether the form was still up at the answer.
  void authenticate() {
    const auto dialog = installedDialog();
    // A fatal assertion leaves just this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(dialog) << "the program installs the login dialog for shares";
    // Both outcomes are tapped on the way to the recorder, so the form's state is noted at the
    // moment of the answer and not when the test next looks.
    answer.record(dialog->authenticateWithSonbrix(root)
                      .doNext([this](const QVariant&) { noteFormAtAnswer(); })
                      .doError([this](const platform::foundation::Error&) { noteFormAtAnswer(); }));
  }
  void noteFormAtAnswer() { formUpAtAnswer = root->presentedViewController() != nullptr; }
  // The form once its navigation controller is on screen.
  Form* shownForm() {
    // Polls because the form is presented over several turns of the run loop. The form sits inside
    // a navigation controller, hence the two casts. Null comes back if the wait runs out, so
    // callers must check it.
    Form* form = nullptr;
    testsupport::runLoopUntil([&] {
      driver.finishAnimations();
      auto* navigation = dynamic_cast<SBShareNavigationController*>(root->presentedViewController());
      form = navigation ? dynamic_cast<Form*>(navigation->topViewController()) : nullptr;
      return form != nullptr;
    });
    // Laid out before returning, so that the driver can find and type into the fields.
    window->layoutIfNeeded();
    return form;
  }
  int accountRequests() const {
    int count = 0;
    // Each comparison adds 0 or 1, so the sum is the number of requests under the account path,
    // whatever their method.
    for (const auto& request : server.requests()) count += request.path.startsWith(QStringLiteral("/v1/auth/"));
    return count;
  }
  void waitForAnswer() {
    ASSERT_TRUE(testsupport::runLoopUntil(
        [&] {
          driver.finishAnimations();
          return answer.finished();
        },
        testsupport::patientWaitSeconds));
  }

  std::shared_ptr<SBSession> session;
  reactivetest::EventRecorder answer;
  // Starts as true, so a check for false can pass only after an answer really arrived with the
  // form gone.
  bool formUpAtAnswer = true;
};

// Covers the full sign-in and then a second request with the same session, which must be answered
// without a form.
TEST_F(SBAppLoginDialogTest, WithoutAUserTheFormSignsInAndTheUserArrivesOnceTheFormIsGone) {
  ASSERT_NO_FATAL_FAILURE(authenticate());
  Form* form = shownForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->currentLoginType(), Form::SignUp);
  // The form opens in sign-up mode, so sign-in has to be chosen before the button means a login.
  form->didPressLoginTypeButton(Form::SignIn);
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  ASSERT_TRUE(driver.typeInto("Password", QString::fromUtf8(password)));
  form->didPressLoginButton();
  ASSERT_NO_FATAL_FAILURE(waitForAnswer());
  // The message is evaluated only when the assertion fails, which is when an error exists to be
  // described.
  ASSERT_FALSE(answer.error()) << answer.error()->description().toStdString();
  ASSERT_EQ(answer.values().size(), 1);
  EXPECT_EQ(answer.values().first().value<std::shared_ptr<QXKUser>>()->userId, "U1");
  EXPECT_FALSE(formUpAtAnswer) << "the answer comes after the dismissal";
  EXPECT_EQ(requestBody("POST", "/v1/auth/login"),
            (QJsonObject{{"email", "anna@example.com"}, {"password", QString::fromUtf8(password)}}));
  // Touches held back while the request ran must be let through again, or the program would stay
  // frozen after a successful login.
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());

  // Now registered: the user at once, nothing shown.
  reactivetest::EventRecorder again;
  // No run loop turns between this call and the checks, so the answer for a registered user has to
  // come synchronously.
  again.record(installedDialog()->authenticateWithSonbrix(root));
  EXPECT_TRUE(again.completed());
  EXPECT_EQ(again.values().size(), 1);
  EXPECT_FALSE(root->presentedViewController());
}

TEST_F(SBAppLoginDialogTest, ClosingTheFormEndsWithUserCancelledAfterItIsGone) {
  ASSERT_NO_FATAL_FAILURE(authenticate());
  Form* form = shownForm();
  ASSERT_TRUE(form);
  ASSERT_TRUE(driver.tap(*driver.findByLabel(QStringLiteral("Close Menu"))));
  ASSERT_NO_FATAL_FAILURE(waitForAnswer());
  ASSERT_TRUE(answer.error());
  EXPECT_EQ(answer.error()->code, SBSessionError::userCanceledActionCode);
  EXPECT_FALSE(formUpAtAnswer);
  // Closing must not send anything: no request may have reached the account path by the time the
  // answer arrives.
  EXPECT_EQ(accountRequests(), 0);
}

TEST_F(SBAppLoginDialogTest, AnAnonymousUserGetsTheForm) {
  // The served profile is marked anonymous, which gives a session that is logged in but not
  // registered. The dialog must go by registration, since going by login alone would skip the
  // form.
  server.serve("/v1/auth/create-anonymous-account",
               R"({"accessToken":"tok-anon","profile":{"profileID":"A9","isAnonymous":true}})");
  reactivetest::EventRecorder anonymous;
  anonymous.record(session->registerAnonymously());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return anonymous.finished(); }, testsupport::patientWaitSeconds));
  ASSERT_TRUE(session->isLoggedIn() && !session->userIsRegisterd()) << "signed in anonymously";
  ASSERT_NO_FATAL_FAILURE(authenticate());
  EXPECT_TRUE(shownForm());
}

TEST_F(SBAppLoginDialogTest, TheFormsRowsFieldsAndPasswordFollowTheMode) {
  ASSERT_NO_FATAL_FAILURE(authenticate());
  Form* form = shownForm();
  ASSERT_TRUE(form);
  // Sign-up: a user name row and a password shown on request; sign-in: the reset link.
  const std::array<int, Form::SectionCount> signUp{1, 1, 1, 1, 1, 0, 1}, signIn{1, 1, 1, 0, 1, 1, 1};
  // The two modes differ in two sections: index 3 is shown for sign-up alone and index 5 for
  // sign-in alone. The other five are shown in both.
  for (int section = 0; section < Form::SectionCount; ++section) {
    EXPECT_EQ(Form::rowShown(Form::SignUp, section), bool(signUp[section])) << section;
    EXPECT_EQ(Form::rowShown(Form::SignIn, section), bool(signIn[section])) << section;
  }
  // Types 31 characters, so that one more is still accepted and brings the name to its limit of
  // 32.
  ASSERT_TRUE(driver.typeInto("Username", QString(31, QLatin1Char('n'))));
  EXPECT_TRUE(driver.type(QStringLiteral("n")));
  EXPECT_EQ(form->userNameString().size(), 32);
  driver.type(QStringLiteral("xy"));
  EXPECT_EQ(form->userNameString().size(), 32) << "a paste past 32 is refused whole";

  ASSERT_TRUE(driver.typeInto("Password", QString::fromUtf8(password)));
  auto* field = dynamic_cast<platform::ui::TextField*>(driver.findByLabel(QStringLiteral("Password")));
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->isSecureTextEntry()) << "masked while signing up too";
  form->didSelectShowPassword();
  window->layoutIfNeeded();
  // Looked up again after the layout, because the earlier pointer need not be the field now on
  // screen.
  field = dynamic_cast<platform::ui::TextField*>(driver.findByLabel(QStringLiteral("Password")));
  ASSERT_TRUE(field);
  EXPECT_FALSE(field->isSecureTextEntry()) << "readable on request";
  // Going to sign-in masks the password again, although it was made readable during sign-up.
  form->didPressLoginTypeButton(Form::SignIn);
  window->layoutIfNeeded();
  field = dynamic_cast<platform::ui::TextField*>(driver.findByLabel(QStringLiteral("Password")));
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->isSecureTextEntry());
  // A masked password must not be readable through accessibility either.
  EXPECT_FALSE(field->accessibilityValue().contains(QString::fromUtf8(password)));
  EXPECT_FALSE(driver.findByLabel(QStringLiteral("Username")));
  // The user name row is gone in sign-in mode, so its text must be kept by the form and not by the
  // visible field.
  form->didPressLoginTypeButton(Form::SignUp);
  EXPECT_EQ(form->userNameString().size(), 32) << "typed values survive the mode change";

  // Without an e-mail nothing is sent.
  form->didPressLoginButton();
  // Gives a request sent by mistake time to reach the server, as a count of zero right after the
  // press would prove little.
  testsupport::runLoopFor(0.1);
  EXPECT_EQ(accountRequests(), 0);
}

TEST_F(SBAppLoginDialogTest, ARegisteredAddressOffersSignInAndANewAccountFinishesAfterItsProfile) {
  // The first attempt meets status 409, which brings up an alert. Once that is answered, the form
  // has moved to sign-in with the e-mail kept, so the person need not type it again.
  server.serve("/v1/auth/register", testsupport::LocalHttpServer::Response{409, R"({"message":"Account exists"})"});
  ASSERT_NO_FATAL_FAILURE(authenticate());
  Form* form = shownForm();
  ASSERT_TRUE(form);
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  ASSERT_TRUE(driver.typeInto("Password", QString::fromUtf8(password)));
  ASSERT_TRUE(driver.typeInto("Username", "anna"));
  form->didPressLoginButton();
  ASSERT_NO_FATAL_FAILURE(answerAlert("OK"));
  EXPECT_EQ(form->currentLoginType(), Form::SignIn);
  EXPECT_EQ(form->userEmailString(), "anna@example.com");
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());

  // With the profile screen installed, a sign-up finishes only when it is saved.
  server.serve("/v1/auth/register",
               R"({"accessToken":"tok-anna-1","profile":{"profileID":"U1","email":"anna@example.com"}})");
  SBProfileCreation::Done saved;
  // Stands in for the profile screen: it keeps the completion callback in `saved` and shows a
  // blank controller. The test then decides when the profile counts as saved.
  SBProfileCreation::install([&](SBProfileCreation::Done done) {
    saved = std::move(done);
    return std::make_shared<platform::ui::ViewController>();
  });
  // The fields still hold the values of the first attempt, so the second sign-up needs no typing.
  form->didPressLoginTypeButton(Form::SignUp);
  form->didPressLoginButton();
  // The callback is set only when the program asks for the profile screen, so this also shows that
  // registration succeeded.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return bool(saved); }, testsupport::patientWaitSeconds));
  testsupport::runLoopFor(0.1);
  EXPECT_FALSE(answer.finished()) << "waits for the profile";
  // Calling it plays the part of saving the profile, and only after that may the answer arrive.
  saved();
  ASSERT_NO_FATAL_FAILURE(waitForAnswer());
  EXPECT_EQ(answer.values().size(), 1);
  EXPECT_FALSE(formUpAtAnswer);
}

TEST_F(SBAppLoginDialogTest, TheResetScreenOpensOverTheFormWithTheAddressAndReturnsToIt) {
  ASSERT_NO_FATAL_FAILURE(authenticate());
  Form* form = shownForm();
  ASSERT_TRUE(form);
  form->didPressLoginTypeButton(Form::SignIn);
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  ASSERT_TRUE(driver.tap(QStringLiteral("Forgot Password?")));
  // Taken from the form itself, since the reset screen is pushed on the same stack and later
  // popped from it.
  auto* navigation = form->navigationController();
  SBUserProfileForgotViewController* reset = nullptr;
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    reset = dynamic_cast<SBUserProfileForgotViewController*>(navigation->topViewController());
    return reset != nullptr;
  }));
  window->layoutIfNeeded();
  // Both screens have a field labelled "Email". The wait and layout above make sure the reset
  // screen is on top before this lookup.
  auto* field = dynamic_cast<platform::ui::TextField*>(driver.findByLabel(QStringLiteral("Email")));
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), "anna@example.com");
  ASSERT_TRUE(driver.tap(QStringLiteral("Send")));
  ASSERT_NO_FATAL_FAILURE(answerAlert("OK"));
  EXPECT_EQ(requestBody("POST", "/v1/auth/forgot-password"), (QJsonObject{{"email", "anna@example.com"}}));
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    // Compared with the original pointer: the same form must come back, with its pending request
    // intact, and not a new one.
    return navigation->topViewController() == form;
  }));
  EXPECT_FALSE(answer.finished()) << "no sign-in happened; the form waits";
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
}

}  // namespace
