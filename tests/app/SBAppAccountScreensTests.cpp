// The account screens the program shows, against the service's HTTPS stand-in: the
// authentication screen social actions present (a signed-out like or follow in the
// feed among them), the login container of the host's sign-in pages, and the push
// settings.
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewController.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/account/SBBirthdayPicker.h"
#include "SonbrixKit/account/SBLoginDialog.h"
#include "SonbrixKit/account/SBLoginProfileEditor.h"
#include "SonbrixKit/account/SBLoginPromptView.h"
#include "SonbrixKit/account/SBLoginVideoPreviewPlayer.h"
#include "SonbrixKit/account/SBUserLoginController.h"
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/account/SBUserSettingsPushViewController.h"
#include "SonbrixKit/account/SBUserSettingsPushViewModel.h"
#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedPostTableViewCell.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBFollowButton.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/models/SBRequestFeedModel.h"
#include "SonbrixKit/social/viewmodels/SBDataSource.h"
#include "SonbrixKit/social/widgets/SBControlButton.h"
#include "platform/media/Player.h"
#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/PopTipView.h"
#include "studio/share/SBLoginWithShareScreenInput.h"
#include "studio/shareoptions/SBAppLoginShareControl.h"
#include "studio/shareoptions/SBAppLoginWithShareController.h"
#include "tests/app/AccountStandInTest.h"
#include "tests/support/VideoFixtures.h"

#include <QJsonArray>

namespace {

using accounttest::password;
using Screen = SBAuthenticationViewController;

class SBAppAccountScreensTest : public accounttest::AccountStandInTest {
 protected:
  SBAppAccountScreensTest() {
    SBAppHostServices::install();
    session = SBSession::sharedInstance();
    session->endActiveSession();
    sessionModel = SBSessionModel::create(session->registry());
  }
  // A test may install an editor whose callbacks capture its local variables by reference.
  // Removing it here keeps a later test from calling into variables that are gone.
  ~SBAppAccountScreensTest() override { SBLoginProfileEditor::install({}); }

  // Null when the screen never comes up, so callers assert on the result before using it.
  Screen* presentAuthentication(const std::shared_ptr<SBAuthenticationViewModel>& authentication) {
    manager->presentViewModel(authentication);
    return authenticationOnScreen();
  }
  // The screen sits inside a presented navigation controller, so the lookup goes from the topmost
  // presented controller to the top of its stack. It answers null until both are there, which
  // keeps onScreen polling.
  Screen* authenticationOnScreen() {
    return onScreen<Screen>([&]() -> platform::ui::ViewController* {
      auto* navigation = dynamic_cast<platform::ui::NavigationController*>(window->topPresentedViewController());
      return navigation ? navigation->topViewController() : nullptr;
    });
  }
  // Opens the wheels, turns them to `date` and closes them with Done.
  void pickBirthday(Screen& screen, const QDate& date) {
    // Selecting the row and then calling the delegate's method by hand together take the place of
    // a tap on the birthday row.
    screen.tableView().selectRow({Screen::Birthday, 0}, false);
    screen.didSelectRow(screen.tableView(), {Screen::Birthday, 0});
    driver.finishAnimations();
    ASSERT_TRUE(screen.birthdayPicker().isOpen());
    screen.birthdayPicker().datePicker().setDate(date);
    ASSERT_TRUE(driver.tap(screen.birthdayPicker().doneButton()));
  }
  // Signs in through the session with no screen involved. A failed ASSERT only leaves this helper,
  // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void signInAsAnna() {
    reactivetest::EventRecorder signedIn;
    signedIn.record(session->loginWithEmail("anna@example.com", QString::fromUtf8(password)));
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return signedIn.finished(); }, testsupport::patientWaitSeconds));
    ASSERT_TRUE(session->userIsRegisterd());
  }

  std::shared_ptr<SBSession> session;
  std::shared_ptr<SBSessionModel> sessionModel;
};

TEST_F(SBAppAccountScreensTest, TheAuthenticationScreenSignsUpOnceEveryFieldIsAcceptable) {
  auto authentication =
      std::make_shared<SBAuthenticationViewModel>(std::make_shared<SBAuthenticationModel>(sessionModel), manager);
  reactivetest::EventRecorder authenticated;
  // Recording starts before the screen is presented, so no value can be missed.
  authenticated.record(authentication->authenticated());
  Screen* screen = presentAuthentication(authentication);
  ASSERT_TRUE(screen) << "the program shows the authentication view model";
  //                             head mode mail pass name bday agree act forgot tos
  const std::array<int, 10> signUp{1, 1, 1, 1, 1, 2, 1, 1, 0, 1}, signIn{1, 1, 1, 1, 0, 0, 0, 1, 1, 1};
  // Each column of the two arrays is one section and each number its row count. Signing in drops
  // the username, birthday and agreement rows and gains the forgotten-password row. The first
  // check asks the table on screen, which is in sign-up mode; the second asks the static rule for
  // mode 1, so the screen need not be switched.
  for (int section = 0; section < Screen::sectionCount; ++section) {
    EXPECT_EQ(screen->tableView().numberOfRows(section), signUp[section]) << section;
    EXPECT_EQ(Screen::rowsIn(1, section), signIn[section]) << section;
  }

  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  ASSERT_TRUE(driver.typeInto("Password", QString::fromUtf8(password)));
  ASSERT_TRUE(driver.typeInto("Username", "anna"));
  auto* passwordField = dynamic_cast<platform::ui::TextField*>(driver.findByLabel(QStringLiteral("Password")));
  ASSERT_TRUE(passwordField && passwordField->isSecureTextEntry());
  // The field must not give its text away through the accessibility value either.
  EXPECT_FALSE(passwordField->accessibilityValue().contains(QString::fromUtf8(password)));

  // The wheels open a year back; a birthday under sixteen is refused with the age alert.
  const QDate today = QDate::currentDate();
  // The limit is tested to the day. If today were 10 June 2024, the dates would be 10 June 2023
  // (refused), 11 June 2008 (refused, sixteen only tomorrow) and 10 June 2008 (accepted, sixteen
  // today).
  const std::pair<QDate, bool> birthdays[] = {
      {today.addYears(-1), false}, {today.addYears(-16).addDays(1), false}, {today.addYears(-16), true}};
  for (const auto& [date, accepted] : birthdays) {
    ASSERT_NO_FATAL_FAILURE(pickBirthday(*screen, date));
    if (!accepted) {
      ASSERT_NO_FATAL_FAILURE(answerAlert("OK"));
    }
    // A refused date must leave the model's birthday unset, which reads as an invalid QDate. The
    // accepted date comes last, so the steps below go on with a valid birthday.
    EXPECT_EQ(authentication->authentication().userBirthday().get<QDate>().isValid(), accepted)
        << date.toString(Qt::ISODate).toStdString();
  }
  EXPECT_FALSE(authentication->actionCommand().isEnabled()) << "terms not agreed";
  ASSERT_TRUE(screen->popTip()) << "the first birthday points at the terms";
  EXPECT_EQ(screen->popTip()->text(), "Agree");
  screen->didPressAgreeButton();
  EXPECT_FALSE(screen->popTip());
  ASSERT_TRUE(authentication->actionCommand().isEnabled());
  driver.finishAnimations();
  window->layoutIfNeeded();
  auto* action = dynamic_cast<SBUserSignInButtonCell*>(screen->tableView().cellForRow({Screen::Action, 0}));
  ASSERT_TRUE(action && driver.tap(action->button()));
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return !authenticated.values().isEmpty(); }, testsupport::patientWaitSeconds));
  EXPECT_EQ(requestBody("POST", "/v1/auth/register"),
            (QJsonObject{{"email", "anna@example.com"}, {"password", QString::fromUtf8(password)}}));
  // requestWith does not wait, so this relies on the birthday's PATCH having been sent before
  // `authenticated` gave its value.
  EXPECT_EQ(requestWith("PATCH", accounttest::profilePath, "dateOfBirth").value("dateOfBirth"),
            today.addYears(-16).toString(Qt::ISODate));
}

TEST_F(SBAppAccountScreensTest, TheAuthenticationScreensCloseButtonEndsTheWaitWithUserCancelled) {
  auto authentication =
      std::make_shared<SBAuthenticationViewModel>(std::make_shared<SBAuthenticationModel>(sessionModel), manager);
  reactivetest::EventRecorder authenticated;
  authenticated.record(authentication->authenticated());
  ASSERT_TRUE(presentAuthentication(authentication));
  ASSERT_TRUE(driver.tap(*driver.findByLabel(QStringLiteral("Close Menu"))));
  // Closing has to finish the signal with an error; if it stayed open, whoever waits for the
  // sign-in would wait forever.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return authenticated.finished(); }));
  ASSERT_TRUE(authenticated.error());
  EXPECT_EQ(authenticated.error()->code, SBSessionError::userCanceledActionCode);
}

// Someone signed out likes or follows in the feed: the sign-in screen comes up;
// closing it ends the action without a word and leaves the row as it was, and
// signing in carries the action on to the service as the new account.
TEST_F(SBAppAccountScreensTest, ASignedOutLikeOrFollowInTheFeedSignsInFirstAndClosingTheScreenDropsIt) {
  const QJsonObject post{{"videoID", "p1"}, {"profileID", "ben"}, {"username", "ben"}, {"featured", true}};
  // These routes add to the ones the fixture serves and have to be in place before the feed is
  // pushed and loads.
  server.serve("/v1/config", R"({"id":"app-1"})");
  server.serve("/v1/posts/popular", QJsonDocument(QJsonObject{{"data", QJsonArray{post}}}).toJson());
  server.serve("/v1/posts/p1/likes", R"({"likesCount":1})");
  server.serve("/v1/profiles/follow", "{}");
  auto popular = std::make_shared<SBRequestFeedModel>(
      sessionModel, QStringLiteral("Feed"),
      [](const SBSonbrixManager& service) { return service.popularPosts(std::nullopt, false); });
  manager->pushViewModel(SBFeedViewModel::create(popular, manager, QStringLiteral("Feed")));
  auto* feed = onScreen<SBFeedViewController>([&] { return root->topViewController(); });
  ASSERT_TRUE(feed);
  SBFeedPostTableViewCell* cell = nullptr;
  // The feed loads over the network, so the first cell appears only after some turns of the loop.
  // The row count is checked first because asking for the item at {0, 0} needs a row to exist.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    window->layoutIfNeeded();
    if (feed->tableView().dataSource()->numberOfRows(feed->tableView(), 0) == 0) return false;
    const auto& rows = feed->adapter().configuration()->dataSource();
    cell = dynamic_cast<SBFeedPostTableViewCell*>(feed->adapter().cellForModelToDisplay(rows->itemAtIndexPath({0, 0})));
    return cell != nullptr;
  }));

  // What differs between the two actions. The members are functions, not values, because the
  // cell's state is read anew at several points of a round.
  struct Action {
    const char* name;
    std::function<platform::ui::Button&()> button;
    QString path;
    std::function<bool()> shown;
    std::function<bool()> running;
  };
  // The like's progress is read from its command, the follow's from its button, which takes no
  // touches while the request runs.
  const Action actions[] = {
      {"like", [&]() -> platform::ui::Button& { return cell->likeButton(); }, "/v1/posts/p1/likes",
       [&] { return cell->likeButton().isSelected(); },
       [&] { return cell->postViewModel()->likeCommand().isExecuting(); }},
      {"follow", [&]() -> platform::ui::Button& { return cell->followButton(); }, "/v1/profiles/follow",
       [&] { return cell->followButton().following(); },
       [&] { return !cell->followButton().isUserInteractionEnabled(); }},
  };
  for (const Action& action : actions) {
    SCOPED_TRACE(action.name);
    // The first round ends signed in, so the session is ended again for the second. The remembered
    // address survives this.
    session->endActiveSession();
    ASSERT_TRUE(driver.tap(action.button()));
    ASSERT_TRUE(authenticationOnScreen());
    ASSERT_TRUE(driver.tap(*driver.findByLabel(QStringLiteral("Close Menu"))));
    // With nothing presented, the topmost controller is the root itself. An error alert would
    // stand there in its place and make this wait fail.
    ASSERT_TRUE(testsupport::runLoopUntil([&] {
      driver.finishAnimations();
      return window->topPresentedViewController() == root.get();
    })) << "no alert after the close: "
        << presentedClassName();
    EXPECT_FALSE(action.shown());

    ASSERT_TRUE(driver.tap(action.button())) << "the row takes the action again";
    Screen* screen = authenticationOnScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(server.requestCount(action.path), 0) << "nothing was sent for the closed screen";
    auto& fields = screen->viewModel()->authentication();
    // Only the first round comes through here. In the second the address is remembered from the
    // first sign-in, so the screen opens in mode 1 and needs just the password.
    if (fields.email().get<QString>().isEmpty()) {
      // A first sign-in on this machine: the screen opens on sign-up.
      const auto bars = driver.findAll([](const platform::ui::View& view) {
        return dynamic_cast<const platform::ui::SegmentedControl*>(&view) != nullptr;
      });
      ASSERT_EQ(bars.size(), 1u);
      const QRectF bar = bars[0]->convertRect(bars[0]->bounds(), nullptr);
      // Three quarters across lands in the right half of the bar, where sign-in is: a bar starting
      // at 20 and 200 wide is tapped at 170. The mode check below confirms the switch.
      ASSERT_TRUE(driver.tapAt({bar.left() + bar.width() * 0.75, bar.center().y()}));
      window->layoutIfNeeded();
      ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
    }
    ASSERT_EQ(screen->viewModel()->mode().get<int>(), 1);
    ASSERT_TRUE(driver.typeInto("Password", QString::fromUtf8(password)));
    auto* signIn = dynamic_cast<SBUserSignInButtonCell*>(screen->tableView().cellForRow({Screen::Action, 0}));
    ASSERT_TRUE(signIn && driver.tap(signIn->button()));
    ASSERT_TRUE(testsupport::runLoopUntil(
        [&] {
          driver.finishAnimations();
          // Both must hold together: the action reached the service exactly once, counting from
          // the start of the test, and the sign-in screen has gone.
          return server.requestCount(action.path) == 1 && window->topPresentedViewController() == root.get();
        },
        testsupport::patientWaitSeconds))
        << "sent, and the screen went: " << presentedClassName();
    EXPECT_TRUE(action.shown());
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return !action.running(); })) << "the action ended";
    // The last sign-in, then the action, made as the new account.
    const auto requests = server.requests();
    qsizetype signedInAt = -1, sentAt = -1;
    // Each index ends at the last match, so in the second round the newer of the two logins
    // counts. The wait above has already seen one request for the action's path, so `sentAt` is a
    // valid index below.
    for (qsizetype at = 0; at < requests.size(); ++at) {
      if (requests[at].path == "/v1/auth/login") signedInAt = at;
      if (requests[at].path == action.path) sentAt = at;
    }
    ASSERT_GE(signedInAt, 0);
    EXPECT_GT(sentAt, signedInAt);
    EXPECT_EQ(requests[sentAt].header("X-Sonbrix-Token"), "tok-anna-1");
  }
}

TEST_F(SBAppAccountScreensTest, ThePleaseSignInPanelsButtonOpensTheSignInScreen) {
  auto prompt = SBLoginPromptView::createPresentingSignIn(manager, sessionModel);
  // The panel is given the whole area of the view so that the layout leaves its button somewhere
  // to be tapped.
  prompt->setFrame(root->topViewController()->view().bounds());
  root->topViewController()->view().addSubview(prompt);
  window->layoutIfNeeded();
  EXPECT_TRUE(driver.findByText(QStringLiteral("Please Sign In")));
  ASSERT_TRUE(driver.tap(QStringLiteral("Sign In")));
  Screen* screen = onScreen<Screen>([&]() -> platform::ui::ViewController* {
    auto* navigation = dynamic_cast<platform::ui::NavigationController*>(window->topPresentedViewController());
    return navigation ? navigation->topViewController() : nullptr;
  });
  EXPECT_TRUE(screen) << "the sign-in screen is up";
}

TEST_F(SBAppAccountScreensTest, TheLoginContainerReportsClosedSignedInAndSignedUpAfterTheProfile) {
  SBLoginProfileEditor::Done saved;
  QString filledName;
  // The installed function keeps the editor's `done` callback instead of calling it, so the test
  // decides when the profile counts as saved. The fill function notes the name the editor was
  // given.
  SBLoginProfileEditor::install([&](SBLoginProfileEditor::Done done) {
    saved = std::move(done);
    return SBLoginProfileEditor::Editor{std::make_shared<platform::ui::ViewController>(),
                                        [&](const QString& name, const QString&) { filledName = name; }};
  });
  // Every report is appended, so the size checks below also catch one that comes twice or too
  // early.
  std::vector<SBSonbrixLoginResult> results;
  auto container = SBLoginDialog::sharedInstance()->createLoginControllerWithDictionary(
      {{"headerTitleString", "Vocalyne"}}, [&](const SBSonbrixLoginResult& result) { results.push_back(result); });
  root->present(container, false);
  ASSERT_TRUE(onScreen<SBUserLoginController>([&] { return window->topPresentedViewController(); }));
  EXPECT_FALSE(container->closeButton().isHidden());
  ASSERT_TRUE(driver.tap(container->closeButton()));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].loginCanceled && !results[0].loginSuccess && !results[0].wasNewSignIn);

  auto& form = *container->signInController();
  // The numbers match the form's modes: 1 is sign-in, 0 is sign-up.
  form.didPressLoginTypeButton(1);
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  ASSERT_TRUE(driver.typeInto("Password", QString::fromUtf8(password)));
  form.didPressLoginButton();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return results.size() == 2; }, testsupport::patientWaitSeconds));
  // Signing in to an existing account leaves `wasNewSignIn` false; only the sign-up further down
  // sets it.
  EXPECT_TRUE(!results[1].loginCanceled && results[1].loginSuccess && !results[1].wasNewSignIn);
  EXPECT_EQ(results[1].userProfileName, "anna");
  EXPECT_EQ(results[1].userProfileID, "U1");

  // A new account is reported once its profile editor says it is saved.
  session->endActiveSession();
  bool toldOfSignUp = false;
  container->setCompletedInitialSignUpBlock([&](bool) { toldOfSignUp = true; });
  form.didPressLoginTypeButton(0);
  window->layoutIfNeeded();
  // Only the username is typed, because the same form still holds the address and password from
  // the sign-in above.
  ASSERT_TRUE(driver.typeInto("Username", "anna"));
  form.didSelectDate(QDate(1990, 5, 17));
  form.didPressAgreeButton();
  form.didPressLoginButton();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !filledName.isEmpty(); }, testsupport::patientWaitSeconds));
  EXPECT_EQ(filledName, "anna") << "the editor starts from the new account";
  EXPECT_TRUE(toldOfSignUp);
  // The account exists by now, but the editor is not done, so the count must still be 2.
  EXPECT_EQ(results.size(), 2u);
  // The report follows within this call; the loop is not run before the next check.
  saved();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[2].loginSuccess && results[2].wasNewSignIn);
}

TEST_F(SBAppAccountScreensTest, TheLoginContainersMovieShowsOnceReadyMutedAndLoopingAndGoesWithTheScreen) {
  const QString movie = home.path() + "/intro.mp4";
  testsupport::writeVideoFile(movie, {.frameColours = testsupport::distinctColours(6)});
  auto container = SBLoginDialog::sharedInstance()->createLoginControllerWithDictionary(
      {{"backgroundMovieURL", QUrl::fromLocalFile(movie)}}, {});

  // The second appearance uses the same container, which dropped its player on leaving and so has
  // to make a new one.
  for (int appearance = 0; appearance < 2; ++appearance) {
    root->present(container, false);
    ASSERT_TRUE(onScreen<SBUserLoginController>([&] { return window->topPresentedViewController(); }));
    // Held by the test so that the player's state can still be read after the container has let go
    // of it.
    const auto shown = container->moviePlayer();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->superview(), &container->backImageView()) << "dimmed with the background image";
    EXPECT_EQ(shown->alpha(), 0) << "invisible until its first picture";
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return shown->alpha() == 1; }, testsupport::patientWaitSeconds));
    EXPECT_EQ(shown->player()->volume(), 0);
    EXPECT_EQ(shown->player()->rate(), 1);
    int wraps = 0;
    double last = shown->currentTime();
    ASSERT_TRUE(testsupport::runLoopUntil(
        [&] {
          const double now = shown->currentTime();
          // A position lower than the last one means the movie began again: 0.10, 0.18, 0.02
          // counts one wrap. Two are required, so a movie that repeats just once does not pass.
          if (now < last) ++wraps;
          last = now;
          return wraps >= 2;
        },
        testsupport::patientWaitSeconds))
        << "the movie starts again after its end";
    EXPECT_EQ(shown->player()->rate(), 1);

    root->dismiss(false);
    driver.finishAnimations();
    EXPECT_FALSE(container->moviePlayer()) << "leaving the screen drops the movie";
    EXPECT_EQ(shown->player()->rate(), 0);
    EXPECT_FALSE(shown->superview());
  }
}

// The share grid's sign-in: the program's screen signs in against the service, goes,
// and only then tells the grid.
TEST_F(SBAppAccountScreensTest, TheSignInBeforeShareScreenSignsInGoesAndThenTellsItsOpener) {
  // `screenUpWhenTold` starts as true, so it can be false only if the callback ran and no longer
  // found the sign-in screen on top.
  struct Opener : SBAppLoginWithShareControllerDelegate {
    platform::ui::Window* window = nullptr;
    int told = 0;
    bool screenUpWhenTold = true;
    void sbAppLoginWithShareControllerDidLogin(platform::ui::ViewController&) override {
      ++told;
      screenUpWhenTold = dynamic_cast<SBAppLoginWithShareController*>(window->topPresentedViewController());
    }
  };
  auto opener = std::make_shared<Opener>();
  opener->window = window.get();
  // Builds and presents a new screen on each call. It uses EXPECT and returns null on failure,
  // because ASSERT cannot be used in a function that returns a value.
  const auto open = [&] {
    auto screen = SBHostServices::hooks().loginWithShareScreen();
    auto* input = dynamic_cast<SBLoginWithShareScreenInput*>(screen.get());
    EXPECT_TRUE(input) << "the program installs the sign-in-before-share screen";
    if (!input) return static_cast<SBAppLoginWithShareController*>(nullptr);
    input->setLoginDelegate(opener);
    input->setHideShareControl(true);
    root->present(screen, false);
    return onScreen<SBAppLoginWithShareController>([&] { return window->topPresentedViewController(); });
  };

  SBAppLoginWithShareController* screen = open();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(driver.isVisible(screen->loginShareControl())) << "the grid's sign-in offers no saving";
  ASSERT_TRUE(driver.tap(screen->loginController()->closeButton()));
  ASSERT_TRUE(onScreen<platform::ui::ViewController>([&]() -> platform::ui::ViewController* {
    return window->topPresentedViewController() == root.get() ? root.get() : nullptr;
  })) << "closing takes the screen away";
  // Closing is not a login, so the opener hears nothing.
  EXPECT_EQ(opener->told, 0);

  screen = open();
  ASSERT_TRUE(screen);
  auto& form = *screen->loginController()->signInController();
  form.didPressLoginTypeButton(1);
  window->layoutIfNeeded();
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  ASSERT_TRUE(driver.typeInto("Password", QString::fromUtf8(password)));
  form.didPressLoginButton();
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] {
        // Animations are finished on every turn because the opener is told only once the screen
        // has gone.
        driver.finishAnimations();
        return opener->told > 0;
      },
      testsupport::patientWaitSeconds));
  EXPECT_EQ(opener->told, 1);
  EXPECT_FALSE(opener->screenUpWhenTold);
  EXPECT_TRUE(session->userIsRegisterd());
}

TEST_F(SBAppAccountScreensTest, APushSettingWhoseSaveFailsSwitchesBackAndSaysSo) {
  ASSERT_NO_FATAL_FAILURE(signInAsAnna());
  // Served only after signing in, which needs the normal profile answer. From here on requests to
  // the profile get a 500, so the save fails.
  server.serve(accounttest::profilePath, testsupport::LocalHttpServer::Response{500, R"({"message":"down"})"});
  manager->pushViewModel(std::make_shared<SBUserSettingsPushViewModel>(
      SBUserModel::withCurrentUserSessionModel(sessionModel)->pushSettingsToEdit(), manager));
  ASSERT_TRUE(onScreen<SBUserSettingsPushViewController>([&] { return root->topViewController(); }));
  auto* comments =
      dynamic_cast<platform::ui::Switch*>(driver.findByLabel(QStringLiteral("Someone comments on your post")));
  ASSERT_TRUE(comments);
  ASSERT_TRUE(comments->isOn()) << "no stored settings read as on";
  ASSERT_TRUE(driver.tap(*comments));
  ASSERT_NO_FATAL_FAILURE(answerAlert("OK"));
  EXPECT_TRUE(comments->isOn()) << "back where it was";
  // The patch did carry "off", so the switch went back because of the failed answer and not
  // because the tap was lost.
  EXPECT_EQ(requestWith("PATCH", accounttest::profilePath, "pushNotificationSettings"),
            (QJsonObject{{"pushNotificationSettings", QJsonObject{{"comment", "off"}}}}));
}

}  // namespace
