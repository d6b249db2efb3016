// A person's whole road through the account, against the service's HTTPS stand-in
// through the program's own wiring: sign up, sign out, sign in, switch a push
// setting, ask for a password reset and close the account. The stand-in records
// every request, and each is checked as the service would read it.
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/account/SBForgotPasswordViewModel.h"
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/account/SBUserSettingsPushViewModel.h"
#include "SonbrixKit/account/SBUserSettingsViewModel.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "tests/app/AccountStandInTest.h"
#include "tests/support/RunLoop.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using accounttest::password;
using accounttest::profilePath;
using SBAppAccountRoadTest = accounttest::AccountStandInTest;

TEST_F(SBAppAccountRoadTest, SignUpSignOutSignInChangeAPushSettingResetAPasswordAndCloseTheAccount) {
  SBAppHostServices::install();
  const auto session = SBSession::sharedInstance();
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->settings().profileDeleteUseEmail()) << "the program asks by e-mail unless told otherwise";
  // With this off, the closing stage at the end gets an alert with a "Delete" button and a DELETE
  // request on the profile.
  session->settings().setProfileDeleteUseEmail(false);
  const auto sessionModel = SBSessionModel::create(session->registry());

  // Sign up, through the model the program installs for social actions.
  auto fields = std::dynamic_pointer_cast<SBAuthenticationModel>(
      SBFeatureModels::make(SBFeatureModels::Kind::Authentication, sessionModel));
  ASSERT_TRUE(fields) << "the program installs the authentication model";
  auto signUp = std::make_shared<SBAuthenticationViewModel>(fields, modalFlow());
  // Mode 0 is sign-up and 1 is sign-in. The fresh home remembers no address, so the form starts at
  // 0; the same check after the sign-out finds 1.
  ASSERT_EQ(signUp->mode().get<int>(), 0);
  fields->email().setValue(QStringLiteral("anna@example.com"));
  fields->password().setValue(QString::fromUtf8(password));
  fields->username().setValue(QStringLiteral("anna"));
  fields->userBirthday().setValue(QDate(1990, 5, 17));
  EXPECT_FALSE(signUp->actionCommand().isEnabled()) << "terms not agreed";
  fields->agreeToTerms().setValue(true);
  ASSERT_TRUE(signUp->actionCommand().isEnabled());
  ASSERT_NO_FATAL_FAILURE(runToEnd(signUp->actionCommand().execute()));
  // The comparison is exact, so a username or birthday in this body would fail it: those two
  // travel in a later PATCH.
  EXPECT_EQ(requestBody("POST", "/v1/auth/register"),
            (QJsonObject{{"email", "anna@example.com"}, {"password", QString::fromUtf8(password)}}));
  // Called for its wait alone: it runs the loop until a first PATCH has arrived, while requestWith
  // below looks only through what is already recorded.
  requestBody("PATCH", profilePath);
  const QJsonObject named = requestWith("PATCH", profilePath, "username");
  EXPECT_EQ(named.value("username"), "anna");
  EXPECT_EQ(named.value("dateOfBirth"), "1990-05-17");
  ASSERT_TRUE(session->userIsRegisterd());

  // Sign out from the account settings, confirming.
  auto settings =
      std::make_shared<SBUserSettingsViewModel>(SBUserModel::withCurrentUserSessionModel(sessionModel), manager);
  reactivetest::EventRecorder signingOut;
  // Not run through runToEnd: this command finishes only after the alert is answered, so waiting
  // for it here would time out.
  signingOut.record(settingsRow(*settings, "Sign Out")->selectCommand()->execute());
  ASSERT_NO_FATAL_FAILURE(answerAlert("YES"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return signingOut.finished(); }));
  // A missing request already fails inside requestBody, so a size of 0 here means a DELETE that
  // carried no JSON fields.
  EXPECT_EQ(requestBody("DELETE", "/v1/auth/logout").size(), 0);
  EXPECT_FALSE(session->isLoggedIn());

  // Sign in again: the screen remembers the address.
  auto signIn =
      std::make_shared<SBAuthenticationViewModel>(std::make_shared<SBAuthenticationModel>(sessionModel), modalFlow());
  ASSERT_EQ(signIn->mode().get<int>(), 1);
  EXPECT_EQ(signIn->authentication().email().get<QString>(), "anna@example.com");
  EXPECT_FALSE(signIn->actionCommand().isEnabled()) << "no password yet";
  signIn->authentication().password().setValue(QString::fromUtf8(password));
  ASSERT_NO_FATAL_FAILURE(runToEnd(signIn->actionCommand().execute()));
  EXPECT_EQ(requestBody("POST", "/v1/auth/login"),
            (QJsonObject{{"email", "anna@example.com"}, {"password", QString::fromUtf8(password)}}));
  ASSERT_TRUE(session->userIsRegisterd());

  // Comments off: the patch carries that one key only. A user without stored
  // settings sees every switch on.
  auto push = std::make_shared<SBUserSettingsPushViewModel>(
      SBUserModel::withCurrentUserSessionModel(sessionModel)->pushSettingsToEdit(), manager);
  ASSERT_EQ(push->pushSettings().size(), 7u);
  for (const auto& row : push->pushSettings()) EXPECT_TRUE(row->isSelected()) << row->title().toStdString();
  const auto comments = push->pushSettings().back();
  ASSERT_EQ(comments->title(), "Someone comments on your post");
  comments->selected().setValue(false);
  ASSERT_NO_FATAL_FAILURE(runToEnd(comments->selectCommand()->execute()));
  QList<QByteArray> pushPatches;
  // Sign-up sent PATCH requests as well, so the push patches are picked out by the key in their
  // body.
  for (const auto& request : server.requests())
    if (request.method == "PATCH" && request.body.contains("pushNotificationSettings")) pushPatches << request.body;
  ASSERT_EQ(pushPatches.size(), 1);
  EXPECT_EQ(QJsonDocument::fromJson(pushPatches[0]).toJson(QJsonDocument::Compact),
            R"({"pushNotificationSettings":{"comment":"off"}})");
  EXPECT_FALSE(comments->isSelected()) << "the switch stays where it was put";

  // A reset e-mail for the address typed.
  auto forgot =
      std::make_shared<SBForgotPasswordViewModel>(std::make_shared<SBAuthenticationModel>(sessionModel), manager);
  EXPECT_FALSE(forgot->forgotPasswordCommand().isEnabled());
  forgot->setEmail(QStringLiteral("anna@example.com"));
  ASSERT_TRUE(forgot->forgotPasswordCommand().isEnabled());
  ASSERT_NO_FATAL_FAILURE(runToEnd(forgot->forgotPasswordCommand().execute()));
  EXPECT_EQ(requestBody("POST", "/v1/auth/forgot-password"), (QJsonObject{{"email", "anna@example.com"}}));

  // Close the account, confirming.
  ASSERT_NO_FATAL_FAILURE(runToEnd(settingsRow(*settings, "Delete Profile")->selectCommand()->execute()));
  // Unlike signing out, the delete command has already ended while its alert is still open; the
  // request goes out only after this tap.
  ASSERT_NO_FATAL_FAILURE(answerAlert("Delete"));
  requestBody("DELETE", profilePath);
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return !session->isLoggedIn(); }));

  // The password went to the service and nowhere else.
  for (const QString& line : log->lines) EXPECT_FALSE(line.contains(QString::fromUtf8(password))) << line.toStdString();
  // The walk covers the whole temporary home. It always meets at least the pinned certificate the
  // fixture wrote there, so the loop cannot pass by finding no files.
  QDirIterator stored(home.path(), QDir::Files, QDirIterator::Subdirectories);
  while (stored.hasNext()) {
    QFile file(stored.next());
    // A file that cannot be opened stops the test, as it would otherwise count as one without the
    // password.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(password)) << file.fileName().toStdString();
  }
}

}  // namespace
