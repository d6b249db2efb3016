// Screenshots of the account screens in a real window, for the closing notes: the
// account settings as the program's screen table shows them. Not a test: run it
// through scripts/shots, which gives it a virtual display and the folder to write to
// ($VOCALYNE_SHOTS_DIR).
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewController.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/account/SBBirthdayPicker.h"
#include "SonbrixKit/account/SBLoginDialog.h"
#include "SonbrixKit/account/SBLoginPromptView.h"
#include "SonbrixKit/account/SBLoginVideoPreviewPlayer.h"
#include "SonbrixKit/account/SBUserLoginController.h"
#include "SonbrixKit/account/SBUserProfileLoginViewController.h"
#include "SonbrixKit/account/SBUserSettingsViewController.h"
#include "SonbrixKit/account/SBUserSettingsViewModel.h"
#include "SonbrixKit/account/SBUserSignInController.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBUserEditProfileController.h"
#include "SonbrixKit/people/SBUserEditProfileView.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserProfileEditView.h"
#include "SonbrixKit/people/SBUserProfileEditViewController.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "SonbrixKit/social/viewmodels/SBDataSource.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "app/SBAppHostServices.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "studio/shareoptions/SBAppLoginWithShareController.h"
#include "tests/shots/ShotFile.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Each shot gets a new window whose navigation stack holds one empty controller. A test pushes or
// presents its screen over that, directly or through the view manager, brings it into the wanted
// state by typing, tapping or calling its handlers, and saves the picture with shoot(). Screens
// that arrive later are waited for by running the event loop until the expected controller is on
// top.
class AccountShots : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    // Skipping here returns from SetUp, and GoogleTest then leaves out the test's body but still
    // runs TearDown, which therefore has to cope with a host that was never made.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBAppHostServices::install();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    showOnDisplay(host, window);
  }
  // The screens are dismissed while the window is still shown, and the host goes before the
  // services and the shared application are reset. Both of those outlive a test, so leaving them
  // set would carry state into the next one.
  void TearDown() override {
    manager->dismissAll();
    host.reset();
    SBHostServices::install({});
    platform::ui::Application::resetShared();
  }
  // Needs the host that SetUp made, as it is dereferenced here.
  void shoot(const QString& name) { saveSettledShot(driver, *window, *host, name); }

  // The form in its own navigation stack over the tab, as the login screens show it.
  std::shared_ptr<SBUserSignInController> presentForm() {
    auto form = SBUserSignInController::create();
    form->setHeader(
        {}, QStringLiteral("Vocalyne"),
        QStringLiteral("Sign into Vocalyne to save, re-edit your projects, and connect with other musicians"));
    // Presented without animation; finishing whatever still runs and laying out the window gives
    // the fields their places before a test types into them.
    root->present(std::make_shared<platform::ui::NavigationController>(form), false);
    driver.finishAnimations();
    window->layoutIfNeeded();
    return form;
  }

  // Whether the login container's movie shows, a second after its first picture.
  bool waitForMovie(const SBUserLoginController& container) {
    // The player may not exist yet, so a null one counts as not shown. Animations are finished on
    // every turn, which spares waiting out a fade before the alpha is compared with 1.
    const bool shown = testsupport::runLoopUntil(
        [&] {
          driver.finishAnimations();
          return container.moviePlayer() && container.moviePlayer()->alpha() == 1;
        },
        30);
    // Runs even when the wait failed; the caller learns of that from the returned value.
    testsupport::runLoopFor(1.0);
    return shown;
  }

  // The order of these members matters: the manager is built from the root and the driver from the
  // window, so each must be declared after what it uses.
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  platform::ui::TestDriver driver{*window};
  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(AccountShots, TheAccountSettings) {
  const auto sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  // The manager is given a view model and not a controller, so the wait below checks by type that
  // the matching screen has reached the top of the stack.
  manager->pushViewModel(
      std::make_shared<SBUserSettingsViewModel>(SBUserModel::withCurrentUserSessionModel(sessionModel), manager));
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] { return dynamic_cast<SBUserSettingsViewController*>(root->topViewController()) != nullptr; }));
  shoot(QStringLiteral("account-settings"));
}

TEST_F(AccountShots, TheSignUpForm) {
  const auto form = presentForm();
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  ASSERT_TRUE(driver.typeInto("Username", "anna"));
  // Gives the date straight to the form's handler, so the wheels are not opened;
  // TheSignUpFormsBirthdayWheels shows those.
  form->didSelectDate(QDate(1990, 5, 17));
  shoot(QStringLiteral("sign-up-form"));
}

TEST_F(AccountShots, TheSignInFormWithAnError) {
  const auto form = presentForm();
  // Switches the form before anything is typed: the sign-in side asks for a password, where the
  // sign-up shot fills in a username.
  form->didPressLoginTypeButton(1);
  // The one-letter ending makes the address invalid, which is what brings up the error waited for
  // below.
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.c"));
  ASSERT_TRUE(driver.typeInto("Password", "secret"));
  form->didPressLoginButton();
  // Pressing the button need not show the message at once, so the loop runs, finishing animations
  // on each turn, until the text can be found.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    return driver.findByText(QStringLiteral("Invalid Email")) != nullptr;
  }));
  shoot(QStringLiteral("sign-in-error"));
}

TEST_F(AccountShots, TheAuthenticationScreen) {
  const auto sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  auto authentication =
      std::make_shared<SBAuthenticationViewModel>(std::make_shared<SBAuthenticationModel>(sessionModel), manager);
  // The values go into the model before the screen is presented, so nothing has to be typed and
  // the screen finds them when it opens.
  authentication->authentication().email().setValue(QStringLiteral("anna@example.com"));
  authentication->authentication().password().setValue(QStringLiteral("a-secret"));
  authentication->authentication().username().setValue(QStringLiteral("anna"));
  authentication->authentication().userBirthday().setValue(QDate(1990, 5, 17));
  manager->presentViewModel(authentication);
  // The screen comes wrapped in a navigation controller, so the presented controller is cast first
  // and its top one after it. While nothing is presented the first cast gives null and the wait
  // goes on.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    auto* navigation = dynamic_cast<platform::ui::NavigationController*>(window->topPresentedViewController());
    return navigation && dynamic_cast<SBAuthenticationViewController*>(navigation->topViewController());
  }));
  shoot(QStringLiteral("authentication"));
}

// A like by someone signed out: the program raises the sign-in over the feed.
TEST_F(AccountShots, TheSignInRaisedByASignedOutLike) {
  // The post is by another user and is filled in by hand; a model of this single post stands in
  // for a whole feed.
  auto post = std::make_shared<SBMediaPost>();
  post->id = QStringLiteral("p1");
  post->profileID = QStringLiteral("ben");
  post->setUsername(QStringLiteral("ben"));
  post->featured = true;
  post->setCaption(QStringLiteral("Duet take one"));
  const auto sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  manager->pushViewModel(SBFeedViewModel::create(std::make_shared<SBSinglePostModel>(sessionModel, post), manager,
                                                 QStringLiteral("Feed")));
  // Set by the wait below and not owned here; it is used for the tap straight afterwards, while
  // the table still holds the cell.
  SBFeedPostTableViewCell* cell = nullptr;
  // Goes through the stages in order: the feed is on top, it has a row, and that row has a cell. A
  // missing stage means another turn. The row count must be checked before the item at {0, 0} is
  // asked for, since an empty feed has none.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    window->layoutIfNeeded();
    auto* feed = dynamic_cast<SBFeedViewController*>(root->topViewController());
    if (!feed || feed->tableView().dataSource()->numberOfRows(feed->tableView(), 0) == 0) return false;
    const auto& rows = feed->adapter().configuration()->dataSource();
    cell = dynamic_cast<SBFeedPostTableViewCell*>(feed->adapter().cellForModelToDisplay(rows->itemAtIndexPath({0, 0})));
    return cell != nullptr;
  }));
  // Taps the cell's real button, so the sign-in is raised by the program's own handling of a like
  // and not presented by the test.
  ASSERT_TRUE(driver.tap(cell->likeButton()));
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    auto* navigation = dynamic_cast<platform::ui::NavigationController*>(window->topPresentedViewController());
    return navigation && dynamic_cast<SBAuthenticationViewController*>(navigation->topViewController());
  }));
  shoot(QStringLiteral("feed-like-sign-in"));
}

TEST_F(AccountShots, TheLoginDialogsProfileLoginForm) {
  // The values sent back are ignored, because the shot needs only the form that the dialog
  // presents over the root, and no sign-in is completed.
  std::make_shared<SBLoginDialog>()->authenticateWithSonbrix(root).subscribeNext([](const QVariant&) {});
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    auto* navigation = dynamic_cast<platform::ui::NavigationController*>(window->topPresentedViewController());
    return navigation && dynamic_cast<SBUserProfileLoginViewController*>(navigation->topViewController());
  }));
  // The form has only just been presented, so it is laid out before the driver looks for its
  // fields.
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  ASSERT_TRUE(driver.typeInto("Username", "anna"));
  shoot(QStringLiteral("profile-login-form"));
}

TEST_F(AccountShots, TheSignUpFormsBirthdayWheels) {
  const auto form = presentForm();
  // Selecting the birthday row through the table's handler opens the wheels, as a tap on it would.
  // The date is then set on the picker itself, so that the wheels stand at 17 May 1990.
  form->didSelectRow(form->loginTableView(), {SBUserSignInForm::Birthday, 0});
  form->birthdayPicker().datePicker().setDate(QDate(1990, 5, 17));
  shoot(QStringLiteral("sign-up-birthday-wheels"));
}

TEST_F(AccountShots, ThePleaseSignInPanel) {
  const auto sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  auto prompt = SBLoginPromptView::createPresentingSignIn(manager, sessionModel);
  platform::ui::View& tab = root->topViewController()->view();
  // The prompt is a plain view and not a controller, so it is neither pushed nor presented: it is
  // laid over the empty tab and takes its full bounds.
  prompt->setFrame(tab.bounds());
  tab.addSubview(prompt);
  shoot(QStringLiteral("please-sign-in"));
}

// The onboarding page's login with the bundled movie behind the form, once its first picture shows.
TEST_F(AccountShots, TheLoginContainerWithItsMovie) {
  // The container is set up through a dictionary of named settings: the two header texts and the
  // address of the movie in the program's bundle.
  auto container = SBLoginDialog::sharedInstance()->createLoginControllerWithDictionary(
      {{"headerTitleString", "Vocalyne"},
       {"headerSubtitleString", "Sign into Vocalyne to save, re-edit your projects, and connect with other musicians"},
       {"backgroundMovieURL",
        platform::foundation::Bundle::main().urlForResource(QStringLiteral("OnboardAppMovie"), QStringLiteral("m4v"))}},
      {});
  root->present(container, false);
  // Without this wait the picture could be taken before the movie has drawn anything behind the
  // form.
  ASSERT_TRUE(waitForMovie(*container));
  shoot(QStringLiteral("login-container-movie"));
}

// The login container's own profile editor over the movie after a sign-up: its photo step, then its edit step.
TEST_F(AccountShots, TheLoginContainersProfileEditor) {
  auto container = SBLoginDialog::sharedInstance()->createLoginControllerWithDictionary(
      {{"backgroundMovieURL",
        platform::foundation::Bundle::main().urlForResource(QStringLiteral("OnboardAppMovie"), QStringLiteral("m4v"))}},
      {});
  root->present(container, false);
  // Calls the handler that a finished sign-up reaches, so the container moves on to its profile
  // editor without an account being made.
  container->signInControllerDidCompleteSignUp(*container->signInController());
  const auto editor = std::dynamic_pointer_cast<SBUserEditProfileController>(container->childEditProfileController());
  // The editor is used on the following lines, so a missing one or one of another type must end
  // the test here.
  ASSERT_TRUE(editor);
  editor->setUserNameString(QStringLiteral("anna"));
  // The name was set after the editor had been made; reloading has the table build its rows again
  // with it.
  editor->editView().editUserTableView().reloadData();
  ASSERT_TRUE(waitForMovie(*container));
  shoot(QStringLiteral("login-container-editor-photo-step"));
  // False leaves the photo step for the edit step. The editor opened on the photo step, so that
  // shot had to come first.
  editor->handleTableReloadPhotoMode(false);
  shoot(QStringLiteral("login-container-editor"));
}

// The profile editing screen filled in by typing, with an instrument picked: its edit step, then its photo step.
TEST_F(AccountShots, TheProfileEditingScreen) {
  const auto screen = SBUserProfileEditViewController::create();
  // Out of the create mode the screen is shown at its edit step, so here the photo step is the one
  // switched to, after the first shot.
  screen->setInCreateProfileMode(false);
  root->pushViewController(screen, false);
  driver.finishAnimations();
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.typeInto("Username", "anna"));
  ASSERT_TRUE(driver.typeInto("Bio", "I sing and play the drums."));
  ASSERT_TRUE(driver.typeInto("YouTube", "annasings"));
  ASSERT_TRUE(driver.typeInto("Instagram", "anna.sings"));
  // Finds the instrument by its label and picks it with a tap, as a user would.
  ASSERT_TRUE(driver.tap("Drums"));
  // Typing and tapping further down may have left the table scrolled, so the photo row is brought
  // back to the top to give the shot a known position.
  screen->editView().editUserTableView().scrollToRow({SBUserProfileEditViewController::Photo, 0},
                                                     platform::ui::TableView::ScrollPosition::Top, false);
  shoot(QStringLiteral("profile-editing-screen"));
  screen->handleTableReloadPhotoMode(true);
  shoot(QStringLiteral("profile-editing-screen-photo-step"));
}

TEST_F(AccountShots, TheSignInBeforeShareScreen) {
  // Presented directly and without animation, so there is no controller to wait for before the
  // shot.
  root->present(SBAppLoginWithShareController::create(), false);
  shoot(QStringLiteral("sign-in-before-share"));
}

}  // namespace
