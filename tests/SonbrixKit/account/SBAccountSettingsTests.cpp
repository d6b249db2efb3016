/*
 * Runs the account screens' view models against a scripted provider and, where a screen is shown,
 * through a real window. The fixture signs a user in and gives the view manager the same
 * navigation controller that is the window's root, so an alert or sheet requested by a view model
 * lands on that window, where presented() finds it and the driver can tap it. A provider answer
 * has to be set before the command that sends the request. The login result test at the end needs
 * none of this and stands outside the fixture.
 */
#include "SonbrixKit/account/SBLogoutAction.h"
#include "SonbrixKit/account/SBSonbrixLoginResult.h"
#include "SonbrixKit/account/SBUserCollaborationSettingsViewModel.h"
#include "SonbrixKit/account/SBUserPushSettingsModel.h"
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/account/SBUserSettingsPushViewModel.h"
#include "SonbrixKit/account/SBUserSettingsViewModel.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/MailComposeViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

using sonbrixtest::ProviderAnswer;

// The signed-in user "U1" with a window whose tab a view manager drives.
class SBAccountSettingsTest : public sonbrixtest::SocialModelTest {
 protected:
  SBAccountSettingsTest() {
    signIn("U1");
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  // The body runs before the members are destroyed, so window, root and manager still exist here.
  // A test may therefore end with an alert still up, as the failed deletion does.
  ~SBAccountSettingsTest() override { manager->dismissAll(); }

  // Ends in the id given to signIn(). The DELETE and PATCH answers are both registered on it, so
  // the two strings have to change together.
  static QString profilePath() { return QStringLiteral("profiles/U1"); }
  // Runs the main queue and the clocks until the window shows a `Screen`.
  template <typename Screen>
  Screen* presented() {
    // Written on each turn of the wait. A topmost controller of another type casts to null and the
    // wait goes on; if it gives up, null is returned and the caller's ASSERT_TRUE reports it.
    Screen* screen = nullptr;
    driver.waitFor([&] {
      run();
      driver.finishAnimations();
      screen = dynamic_cast<Screen*>(window->topPresentedViewController());
      return screen != nullptr;
    });
    return screen;
  }
  std::shared_ptr<SBUserSettingsViewModel> accountSettings() {
    return std::make_shared<SBUserSettingsViewModel>(SBUserModel::withCurrentUserSessionModel(sessionModel), manager);
  }
  // Searches the sections in order and returns the first row whose title matches exactly, or null
  // when none does.
  static std::shared_ptr<SBUserSettingsItemViewModel> row(SBUserSettingsViewModel& settings, const QString& title) {
    for (const auto& section : settings.viewModels())
      for (const auto& each : section)
        if (each->title() == title) return each;
    return nullptr;
  }

  // The order of these members matters: manager takes root and driver takes *window in their
  // initialisers, and members are built in the order they are declared.
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  platform::ui::TestDriver driver{*window};
};

TEST_F(SBAccountSettingsTest, SigningOutAsksFirstAndNoKeepsTheUser) {
  // NO has to go first: it leaves the user signed in for the second round, while YES ends the
  // session.
  for (const bool yes : {false, true}) {
    auto logout = std::make_shared<SBLogoutAction>(SBUserModel::withCurrentUserSessionModel(sessionModel), manager);
    reactivetest::EventRecorder answer;
    // The recorder is attached before the alert is answered, so it is there for the value that the
    // tap brings.
    answer.record(manager->action(logout, {}));
    auto* alert = presented<platform::ui::AlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "Are you sure you want to sign out?");
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap(yes ? QStringLiteral("YES") : QStringLiteral("NO")));
    run();
    // Both buttons give one bool followed by completion. Declining is a plain false, not an error,
    // so a caller has to look at the value.
    ASSERT_EQ(answer.values().size(), 1);
    EXPECT_EQ(answer.values().first().toBool(), yes);
    EXPECT_TRUE(answer.completed());
    EXPECT_EQ(session->isLoggedIn(), !yes);
  }
}

// Three routes: with the e-mail setting off, a confirmation alert; with it on and mail available,
// a mail composer; with it on and no mail, a share sheet. One view model, built before any of
// these values is set, serves all three, so the route is chosen when the command runs.
TEST_F(SBAccountSettingsTest, DeletingGoesInAppByMailOrByShareSheet) {
  const auto viewModel = accountSettings();
  settings->setProfileDeleteUseEmail(false);
  row(*viewModel, "Delete Profile")->selectCommand()->execute();
  auto* confirm = presented<platform::ui::AlertController>();
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->message(), "Are you sure you want to delete your profile? This action cannot be undone");
  // Taken down without tapping a button, so that the next route presents its screen on a window
  // with nothing left above the root.
  confirm->dismiss(false);
  run();

  settings->setProfileDeleteUseEmail(true);
  platform::services::MailComposer::shared().setCanSendMail(true);
  row(*viewModel, "Delete Profile")->selectCommand()->execute();
  auto* mail = presented<platform::ui::MailComposeViewController>();
  ASSERT_TRUE(mail);
  // The expected subject is put together from live version values, so the comparison holds on
  // whatever system the tests run.
  EXPECT_EQ(mail->subject(),
            QStringLiteral("Request to Delete Profile %1 iOS%2 %3")
                .arg(SBDevice::applicationVersion(), QSysInfo::productVersion(), SBDevice::deviceTypeVersion()));
  // The user here has no e-mail address to show. The line stays in the text with an empty value
  // instead of being dropped.
  EXPECT_TRUE(mail->messageBody().endsWith(" and confirm the following information:\n\nEmail: \nUsername: U1"))
      << mail->messageBody().toStdString();
  mail->dismiss(false);
  run();

  platform::services::MailComposer::shared().setCanSendMail(false);
  row(*viewModel, "Delete Profile")->selectCommand()->execute();
  auto* sheet = presented<platform::ui::ActivityViewController>();
  ASSERT_TRUE(sheet);
  for (const QString& type : {platform::ui::ActivityType::message, platform::ui::ActivityType::airDrop,
                              platform::ui::ActivityType::copyToPasteboard}) {
    EXPECT_FALSE(sheet->availableActivityTypes().contains(type)) << type.toStdString();
  }
  // This item is a source that is asked for its value per activity type, so the text meant for
  // mail can be read without sharing anything.
  const auto& provider = sheet->activityItems().at(1).source;
  ASSERT_TRUE(provider);
  EXPECT_TRUE(provider->item(platform::ui::ActivityType::mail).toString().startsWith("\nIf you would like"));
}

TEST_F(SBAccountSettingsTest, AFailedDeletionShowsTheServicesReason) {
  provider->answer("DELETE", profilePath(), ProviderAnswer::error(SBError::serverError()));
  settings->setProfileDeleteUseEmail(false);
  const auto viewModel = accountSettings();
  row(*viewModel, "Delete Profile")->selectCommand()->execute();
  ASSERT_TRUE(presented<platform::ui::AlertController>());
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.tap(QStringLiteral("Delete")));
  // The confirmation and the error are both AlertControllers and presented() goes by type alone;
  // the message checked below is what tells them apart.
  auto* error = presented<platform::ui::AlertController>();
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->message().startsWith("There was an error deleting your profile (This profile does not exist"));
  EXPECT_GT(error->message().count('\n'), 0) << "the reason follows";
  EXPECT_TRUE(session->isLoggedIn());
}

TEST_F(SBAccountSettingsTest, PushSwitchesReadStoredValuesAndAFailedSaveSwitchesBack) {
  auto stored = std::make_shared<SBUserPushSettings>();
  stored->liked = "off";
  stored->followed = "sometimes";
  SBUserPushSettingsModel model(stored, sessionModel);
  EXPECT_FALSE(model.enabled(&SBUserPushSettings::liked));
  EXPECT_TRUE(model.enabled(&SBUserPushSettings::followed)) << "an unknown value reads as on";
  EXPECT_TRUE(model.enabled(&SBUserPushSettings::commented)) << "a missing value reads as on";

  provider->answer("PATCH", profilePath(), ProviderAnswer::error(SBError::serverError()));
  auto push = std::make_shared<SBUserSettingsPushViewModel>(
      std::make_shared<SBUserPushSettingsModel>(stored, sessionModel), manager);
  // The row is picked by its position, so a change in the order of the push rows moves this index.
  const auto liked = push->pushSettings().at(4);
  // Plays the person's tap: the switch is already on when its command runs. The PATCH then fails,
  // and the switch has to return to off, which is what the stored "off" reads as.
  liked->selected().setValue(true);
  const auto saving = record(liked->selectCommand()->execute());
  EXPECT_TRUE(saving.error());
  EXPECT_FALSE(liked->isSelected()) << "back where the service still has it";
}

// The mark moves to a choice once the service has taken it. Option 1 is sent as "always" and
// becomes selected; option 2 is then refused, and the mark is found on option 1 again, not on
// nothing.
TEST_F(SBAccountSettingsTest, TheCollaborationCheckFollowsTheUserAndComesBackAfterAFailure) {
  auto choice = std::make_shared<SBUserCollaborationSettingsViewModel>(
      SBUserModel::withCurrentUserSessionModel(sessionModel), manager);
  const auto& options = choice->selectionOptions().at(0);
  for (const auto& option : options) EXPECT_FALSE(option->isSelected()) << "no setting stored";

  provider->answer("PATCH", profilePath(), ProviderAnswer::json(R"({"profileID":"U1","allowCollaboration":"always"})"));
  EXPECT_TRUE(record(*options[1]->selectSignal()).completed());
  EXPECT_TRUE(options[1]->isSelected());
  EXPECT_EQ(provider->lastRequest().body.value_or(QVariantMap()).value("allowCollaboration"), "always");

  provider->answer("PATCH", profilePath(), ProviderAnswer::error(SBError::serverError()));
  EXPECT_TRUE(record(*options[2]->selectSignal()).error());
  EXPECT_TRUE(options[1]->isSelected());
  EXPECT_FALSE(options[2]->isSelected());
}

// loginSuccess is set for a sign-in and a sign-up alike, and wasNewSignIn separates the two. Code
// that looks at loginSuccess alone treats a new account as an ordinary sign-in.
TEST(SBSonbrixLoginResultTest, ALoginEndsInOneOfThreeShapes) {
  QXKUser user;
  user.userId = "U1";
  user.username = "anna";
  const auto closed = SBSonbrixLoginResult::canceled();
  EXPECT_TRUE(closed.loginCanceled);
  EXPECT_FALSE(closed.loginSuccess || closed.wasNewSignIn);
  EXPECT_TRUE(closed.userProfileID.isEmpty());
  const auto signedIn = SBSonbrixLoginResult::signedIn(&user);
  EXPECT_TRUE(signedIn.loginSuccess && !signedIn.loginCanceled && !signedIn.wasNewSignIn);
  EXPECT_EQ(signedIn.userProfileID, "U1");
  EXPECT_EQ(signedIn.userProfileName, "anna");
  const auto signedUp = SBSonbrixLoginResult::signedUp(&user);
  EXPECT_TRUE(signedUp.loginSuccess && signedUp.wasNewSignIn && !signedUp.loginCanceled);
}

}  // namespace
