// The profile editors as a person reaches them through the program's own wiring,
// against the service's HTTPS stand-in: after the in-feed sign-up (which a signed-out
// like opens), from the account settings' Edit Profile row, and the login container's
// own editor after a sign-up there.
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/account/SBLoginDialog.h"
#include "SonbrixKit/account/SBUserLoginController.h"
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/account/SBUserSettingsViewModel.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/people/SBProfileEditShortcut.h"
#include "SonbrixKit/people/SBUserEditProfileController.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserProfileEditView.h"
#include "SonbrixKit/people/SBUserProfileEditViewController.h"
#include "SonbrixKit/people/SBUserProfileTextViewCell.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "app/SBAppAccessPrompt.h"
#include "app/SBAppAccessSettingsController.h"
#include "platform/capture/CaptureAuthorization.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/render/WindowHost.h"
#include "tests/app/AccountStandInTest.h"
#include "tests/support/RunLoop.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

using accounttest::password;
using accounttest::profilePath;
using platform::ui::NavigationController;
using platform::ui::ViewController;

// The constructor serves an answer here and the tests search the server's requests for it. It has
// to match the address the account's own profileUrl leads to, which is why it is built from the
// same profilePath.
const QString picturePath = profilePath + QStringLiteral("/image");

// Two roads lead to an editor: signUp() leaves it on top of `flow`, signUpInContainer() leaves it
// inside `container`. Each test calls SBAppHostServices::install() before either road, and starts
// with photo access granted unless it calls neverAskedForPhotos().
class SBAppProfileEditRoadTest : public accounttest::AccountStandInTest {
 protected:
  SBAppProfileEditRoadTest() {
    // The account's own address, under which its picture is uploaded.
    const QByteArray profile = QStringLiteral(R"({"profileID":"U1","email":"anna@example.com","username":"anna",)"
                                              R"("profileUrl":"%1"})")
                                   .arg(server.url(profilePath).toString())
                                   .toUtf8();
    // `profile` is already a complete JSON object, so it is spliced in as the value of "profile"
    // and the last brace closes the outer object. The sign-up and a later read of the profile
    // therefore agree on the account.
    server.serve("/v1/auth/register", R"({"accessToken":"tok-anna-1","profile":)" + profile + "}");
    server.serve(profilePath, profile);
    server.serve(picturePath,
                 R"({"profileID":"U1","username":"anna","profileImageUrl":"https://pictures.invalid/u1.png"})");
    // Access counts as granted before the test body runs, so "Choose Photo" leads straight to the
    // pictures with no dialog in between. Tests about the question itself overwrite this value
    // through neverAskedForPhotos().
    platform::foundation::UserDefaults::standard().setInteger(int(platform::photos::AuthorizationStatus::Authorized),
                                                              platform::photos::PhotoLibrary::authorizationStatusKey);
    platform::photos::PhotoLibrary::resetShared();
  }
  ~SBAppProfileEditRoadTest() override {
    // The capture source, the shared library and the environment variable belong to the whole
    // process, not to this fixture. They are put back here rather than at the end of a test,
    // because a failed ASSERT leaves the test body early but still runs the destructor.
    platform::capture::CaptureDeviceDiscovery::setSource(platform::capture::CaptureDeviceDiscovery::Source::Automatic);
    platform::photos::PhotoLibrary::resetShared();
    qunsetenv("VOCALYNE_SONBRIX_YOUTUBEBASEURL");
  }

  // Signs up through the in-feed screen on a level of its own, as a signed-out like presents it.
  void signUp() {
    // The level starts on a plain controller, so editorOn(*flow) can tell the pushed editor from
    // what was there before. `flow` and its view manager stay in the fixture, since closeSignUp()
    // dismisses through that manager after this function has returned.
    flow = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    root->present(flow, false);
    flows.push_back(std::make_shared<SBViewManager>(flow, true));
    auto fields = std::dynamic_pointer_cast<SBAuthenticationModel>(SBFeatureModels::make(
        SBFeatureModels::Kind::Authentication, SBSessionModel::create(SBSession::sharedInstance()->registry())));
    ASSERT_TRUE(fields);
    screen = std::make_shared<SBAuthenticationViewModel>(fields, flows.back());
    // The values go straight into the model instead of being typed, because the tests here are
    // about what follows the sign-up. The birthday is well over sixteen years ago and the terms
    // are agreed to, so the form is complete when the command runs.
    fields->email().setValue(QStringLiteral("anna@example.com"));
    fields->password().setValue(QString::fromUtf8(password));
    fields->username().setValue(QStringLiteral("anna"));
    fields->userBirthday().setValue(QDate(1990, 5, 17));
    fields->agreeToTerms().setValue(true);
    ASSERT_NO_FATAL_FAILURE(runToEnd(screen->actionCommand().execute()));
  }
  // Waits up to ten seconds for an editor to be on top of `navigation` and answers null if none
  // came, so callers assert the result. It serves both `flow`, after a sign-up, and `root`, when
  // the editor is opened from the signed-in program.
  std::shared_ptr<SBUserProfileEditViewController> editorOn(NavigationController& navigation) {
    testsupport::runLoopUntil(
        [&] {
          driver.finishAnimations();
          return dynamic_cast<SBUserProfileEditViewController*>(navigation.topViewController()) != nullptr;
        },
        10);
    // The wait's own answer is not used; the top controller is looked at again, and this cast
    // decides. Once it has succeeded the static cast below is sound, and the shared pointer keeps
    // the editor alive for the test even after it is popped.
    auto* editor = dynamic_cast<SBUserProfileEditViewController*>(navigation.topViewController());
    return editor ? std::static_pointer_cast<SBUserProfileEditViewController>(editor->shared_from_this()) : nullptr;
  }
  // Animations are finished and the layout brought up to date first, so the tap lands where the
  // view ends up and not where it was on its way. A failed ASSERT only leaves this helper, so
  // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
  void tap(const QString& text) {
    driver.finishAnimations();
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap(text)) << text.toStdString();
    driver.finishAnimations();
  }
  // Triggers the bar button item itself, so the test does not depend on its title. When editing an
  // existing profile the item is absent until something has changed, and then this fails instead
  // of saving nothing.
  void tapSave(ViewController& screen) {
    const auto item = screen.navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item) << "no right-hand button";
    item->trigger();
  }
  // A picture of the library, at its top or in an album (a folder of the pictures folder).
  static QString writeLibraryPicture(const QString& name = QStringLiteral("stage.png")) {
    // Twice as wide as high and larger than the upload limit on one side only, so the tests can
    // see the scaling: fitting 300 x 150 into 200 x 200 takes the smaller factor, 200/300, and
    // gives 200 x 100.
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    const QString path = qEnvironmentVariable("XDG_PICTURES_DIR") + "/" + name;
    // A name such as "Tour/encore.png" needs its folder made first, as saving an image does not
    // create one. For a picture at the top this makes the pictures folder itself, or does nothing
    // if it is there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(picture.save(path));
    return path;
  }
  // A new home: the program has never asked for the photo library, and asks in its own dialog.
  void neverAskedForPhotos() {
    // Undoes the grant stored by the constructor. The prompt is installed on the test's window, so
    // that the question appears where accessAsked() and answerAlert() look for it.
    platform::foundation::UserDefaults::standard().setInteger(int(platform::photos::AuthorizationStatus::NotDetermined),
                                                              platform::photos::PhotoLibrary::authorizationStatusKey);
    SBAppAccessPrompt::install(window);
  }
  // Choose Photo on a library never asked for: the program asks, the person allows,
  // and the pictures and albums show; the picture chosen from the album "Tour" is taken.
  void chooseFromTheLibraryAskedFor(const std::function<bool()>& chosen) {
    // One picture lies at the top and one in an album, so the checks below can tell the view of
    // everything, which shows both, from the view of "Tour", which shows only "encore".
    writeLibraryPicture();
    writeLibraryPicture("Tour/encore.png");
    ASSERT_NO_FATAL_FAILURE(tap("Choose Photo"));
    ASSERT_TRUE(accessAsked()) << "the library is asked for in the program's own dialog";
    ASSERT_NO_FATAL_FAILURE(answerAlert("Allow"));
    driver.finishAnimations();
    window->layoutIfNeeded();
    EXPECT_TRUE(driver.findByLabel("stage")) << "every picture shows once access is given";
    EXPECT_TRUE(driver.findByLabel("encore"));
    // The picker opens on the pictures; going back one step reaches the list of albums, where "All
    // Photos" stands beside the folder "Tour".
    ASSERT_NO_FATAL_FAILURE(tap("Back"));
    EXPECT_TRUE(driver.findByText("All Photos"));
    ASSERT_NO_FATAL_FAILURE(tap("Tour"));
    EXPECT_FALSE(driver.findByLabel("stage")) << "an album shows its own pictures";
    ASSERT_NO_FATAL_FAILURE(tap("encore"));
    ASSERT_NO_FATAL_FAILURE(tap("Choose"));
    // The wait is the long one because the two editors differ in when `chosen` turns true: the
    // in-feed editor has uploaded the picture by then, which takes a round trip to the server,
    // while the container's editor has only taken it.
    ASSERT_TRUE(testsupport::runLoopUntil(
        [&] {
          driver.finishAnimations();
          return chosen();
        },
        testsupport::patientWaitSeconds));

    ASSERT_NO_FATAL_FAILURE(tap("Choose Photo"));
    // Gives a second question time to appear. Without this pause the check for no alert could pass
    // simply because the alert had not been presented yet.
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
    window->layoutIfNeeded();
    EXPECT_FALSE(dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController()))
        << "the answer is kept: the library is asked for once";
    EXPECT_TRUE(driver.findByLabel("stage"));
  }
  // Waits until an alert is the topmost presented controller. It does not look at the alert's
  // text, so it serves the question for the camera as well as the one for the library, and false
  // means that none came in time.
  bool accessAsked() {
    return testsupport::runLoopUntil([&] {
      driver.finishAnimations();
      return dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController()) != nullptr;
    });
  }

  // Closes the sign-up's level and waits until the root presents nothing, while the new account
  // stays signed in. Tests that then open the editor on `root` need this first, or the sign-up
  // would still cover it.
  void closeSignUp() {
    flows.back()->dismissAll();
    ASSERT_TRUE(testsupport::runLoopUntil([&] {
      driver.finishAnimations();
      return !root->presentedViewController();
    }));
  }

  // Signs up on the login container of the host's sign-in pages; answers the editor it shows.
  std::shared_ptr<SBUserEditProfileController> signUpInContainer() {
    // The host's callback records each outcome instead of setting a flag, so a test can check both
    // that nothing was reported too early (empty) and that the end was reported once (a size of
    // 1).
    container = SBLoginDialog::sharedInstance()->createLoginControllerWithDictionary(
        {{"headerTitleString", "Vocalyne"}}, [&](const SBSonbrixLoginResult& result) { results.push_back(result); });
    root->present(container, false);
    driver.finishAnimations();
    window->layoutIfNeeded();
    auto& form = *container->signInController();
    // The first login type shows the form for a new account. The layout after it matters, because
    // the typing below has to find the Email, Password and Username fields in place.
    form.didPressLoginTypeButton(0);
    window->layoutIfNeeded();
    EXPECT_TRUE(driver.typeInto("Email", "anna@example.com"));
    EXPECT_TRUE(driver.typeInto("Password", QString::fromUtf8(password)));
    EXPECT_TRUE(driver.typeInto("Username", "anna"));
    form.didSelectDate(QDate(1990, 5, 17));
    form.didPressAgreeButton();
    form.didPressLoginButton();
    const bool shown = testsupport::runLoopUntil(
        [&] {
          driver.finishAnimations();
          // Both conditions are needed: the view is unhidden while still transparent, and the
          // editor can be used only when the fade has ended. Finishing the animations on each pass
          // carries the fade to its end.
          return !container->editProfileView().isHidden() && container->editProfileView().alpha() == 1;
        },
        testsupport::patientWaitSeconds);
    // EXPECT and not ASSERT, since this function returns a value and gtest's ASSERT macros work
    // only in functions returning void. Callers assert the returned pointer, which is null if the
    // container holds no such editor.
    EXPECT_TRUE(shown) << "the editor fades in after the sign-up";
    window->layoutIfNeeded();
    return std::dynamic_pointer_cast<SBUserEditProfileController>(container->childEditProfileController());
  }
  // Chooses the library's picture "stage" in the editor's photo step.
  void choosePicture(SBUserEditProfileController& editor) {
    // Needs writeLibraryPicture() to have run and photo access to be granted already; a question
    // for access would cover the picture. Nothing is sent to the server here, as this editor
    // uploads only on Next.
    ASSERT_NO_FATAL_FAILURE(tap("Choose Photo"));
    ASSERT_NO_FATAL_FAILURE(tap("stage"));
    ASSERT_NO_FATAL_FAILURE(tap("Choose"));
    ASSERT_TRUE(testsupport::runLoopUntil([&] {
      driver.finishAnimations();
      return editor.didChoosePhoto();
    }));
  }
  // Looks through the requests received since the fixture was made, whatever their method, and
  // compares whole paths: a request for the profile does not count as one for its picture.
  bool requested(const QString& path) const {
    const auto all = server.requests();
    return std::any_of(all.begin(), all.end(), [&](const auto& request) { return request.path == path; });
  }

  std::shared_ptr<NavigationController> flow;
  std::shared_ptr<SBAuthenticationViewModel> screen;  // held as its screen would hold it
  std::shared_ptr<SBUserLoginController> container;
  // Filled by the callback given to the login container; the in-feed sign-up leaves it empty.
  std::vector<SBSonbrixLoginResult> results;
};

TEST_F(SBAppProfileEditRoadTest, ANewAccountEndsOnTheEditorWhichUploadsItsPictureAndSavesItsProfile) {
  SBAppHostServices::install();
  writeLibraryPicture();
  ASSERT_NO_FATAL_FAILURE(signUp());
  const auto editor = editorOn(*flow);
  ASSERT_TRUE(editor) << "the sign-up pushes the profile editor";
  EXPECT_TRUE(editor->createProfileMode());
  EXPECT_TRUE(editor->isInSelectPhotoMode());

  ASSERT_NO_FATAL_FAILURE(tap("Choose Photo"));
  ASSERT_NO_FATAL_FAILURE(tap("stage"));
  ASSERT_NO_FATAL_FAILURE(tap("Choose"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return editor->didChoosePhoto(); }, testsupport::patientWaitSeconds));
  QByteArray uploaded;
  // The loop does not stop at the first match, so the body kept is that of the last upload. There
  // is no further wait, because in this editor didChoosePhoto() turns true only after the upload.
  for (const auto& request : server.requests())
    if (request.path == picturePath) uploaded = request.body;
  ASSERT_FALSE(uploaded.isEmpty()) << "the picture was uploaded";
  QBuffer buffer(&uploaded);
  QImageReader png(&buffer, "PNG");
  EXPECT_EQ(png.size(), QSize(200, 100)) << "scaled to fit 200 x 200 points";

  ASSERT_NO_FATAL_FAILURE(tap("Next"));
  EXPECT_FALSE(editor->isInSelectPhotoMode());
  ASSERT_NO_FATAL_FAILURE(tapSave(*editor));
  // The profile's path is asked for by other requests too, so the wait ends only on a PATCH that
  // carries "instruments". requestWith() below picks out the request by the same three marks.
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] {
        for (const auto& request : server.requests())
          if (request.method == "PATCH" && request.path == profilePath && request.body.contains("instruments"))
            return true;
        return false;
      },
      testsupport::patientWaitSeconds));
  const QJsonObject patch = requestWith("PATCH", profilePath, "instruments");
  EXPECT_EQ(patch.value("username"), "anna");
  EXPECT_EQ(patch.value("instruments").toArray(), QJsonArray({"Singer"})) << "a new account plays at least this";
  EXPECT_FALSE(patch.contains("dateOfBirth")) << "a new profile does not ask for the birthday";
  EXPECT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    return !flow->presentingViewController();
  })) << "the saved profile closes the sign-up's level";
}

TEST_F(SBAppProfileEditRoadTest, ChoosePhotoAfterTheSignUpAsksOnceForTheLibraryAndShowsItsPicturesAndAlbums) {
  SBAppHostServices::install();
  neverAskedForPhotos();
  ASSERT_NO_FATAL_FAILURE(signUp());
  const auto editor = editorOn(*flow);
  ASSERT_TRUE(editor);
  ASSERT_NO_FATAL_FAILURE(chooseFromTheLibraryAskedFor([&] { return editor->didChoosePhoto(); }));
}

TEST_F(SBAppProfileEditRoadTest, TheLoginContainersChoosePhotoAsksOnceForTheLibraryAndShowsItsPicturesAndAlbums) {
  SBAppHostServices::install();
  neverAskedForPhotos();
  const auto editor = signUpInContainer();
  ASSERT_TRUE(editor);
  ASSERT_NO_FATAL_FAILURE(chooseFromTheLibraryAskedFor([&] { return editor->didChoosePhoto(); }));
}

TEST_F(SBAppProfileEditRoadTest, ARefusedLibrarySaysSoAndLeadsToTheInformationScreensAccessPage) {
  SBAppHostServices::install();
  neverAskedForPhotos();
  // The library holds a picture on purpose: "stage" missing from the screen is then due to the
  // refusal and not to an empty folder.
  writeLibraryPicture();
  ASSERT_NO_FATAL_FAILURE(signUp());
  ASSERT_TRUE(editorOn(*flow));
  ASSERT_NO_FATAL_FAILURE(tap("Choose Photo"));
  ASSERT_TRUE(accessAsked());
  ASSERT_NO_FATAL_FAILURE(answerAlert("Don't Allow"));
  driver.finishAnimations();
  window->layoutIfNeeded();
  EXPECT_FALSE(driver.findByLabel("stage"));
  auto* notice = driver.find("Open Settings");
  ASSERT_TRUE(notice && driver.isVisible(*notice)) << "the refusal is told, with a way to change it";
  ASSERT_NO_FATAL_FAILURE(tap("Open Settings"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    auto* information = dynamic_cast<NavigationController*>(window->topPresentedViewController());
    return information && dynamic_cast<SBAppAccessSettingsController*>(information->topViewController());
  })) << "the information screen opens at its access page";
}

TEST_F(SBAppProfileEditRoadTest, TakePhotoAsksOnceForTheCameraAndKeepsTheAnswer) {
  using namespace platform::capture;
  // A synthetic camera lets the picker open on a machine that has none. The destructor sets the
  // source back to automatic.
  CaptureDeviceDiscovery::setSource(CaptureDeviceDiscovery::Source::Synthetic);
  const auto cameraAccess = [] { return CaptureAuthorization::status(CaptureMediaType::Video); };
  SBAppHostServices::install();
  // Called here for the prompt it installs, which asks for the camera too; the photo status it
  // resets plays no part in this test.
  neverAskedForPhotos();
  ASSERT_EQ(cameraAccess(), AuthorizationStatus::NotDetermined) << "a new home";
  ASSERT_NO_FATAL_FAILURE(signUp());
  ASSERT_TRUE(editorOn(*flow));
  // The same picker class also shows the photo library, so the source type has to be checked as
  // well as the class.
  const auto cameraShown = [&] {
    auto* picker = dynamic_cast<platform::photos::ImagePickerController*>(window->topPresentedViewController());
    return picker && picker->sourceType() == platform::photos::ImagePickerController::SourceType::Camera;
  };
  ASSERT_NO_FATAL_FAILURE(tap("Take Photo"));
  ASSERT_TRUE(accessAsked()) << "the camera is asked for before it opens";
  EXPECT_FALSE(cameraShown());
  ASSERT_NO_FATAL_FAILURE(answerAlert("Allow"));
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return cameraShown(); }));
  EXPECT_EQ(cameraAccess(), AuthorizationStatus::Authorized) << "the answer is kept in the settings";
  ASSERT_NO_FATAL_FAILURE(tap("Cancel"));
  // The first picker must be seen to close. Otherwise the last check could be met by that picker,
  // still on screen, and would say nothing about the second tap.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    return !cameraShown();
  }));

  ASSERT_NO_FATAL_FAILURE(tap("Take Photo"));
  // No alert is answered here, so a second question would stay on top, cameraShown() would stay
  // false and the wait would run out.
  EXPECT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    return cameraShown();
  })) << "asked once: the camera opens at once";
}

// Someone without a camera or pictures goes on past the photo step of either sign-up
// editor, and no picture is uploaded for them.
TEST_F(SBAppProfileEditRoadTest, NextLeavesTheSignUpPhotoStepWithoutAPicture) {
  SBAppHostServices::install();
  ASSERT_NO_FATAL_FAILURE(signUp());
  const auto editor = editorOn(*flow);
  ASSERT_TRUE(editor);
  ASSERT_NO_FATAL_FAILURE(tap("Next"));
  EXPECT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    return !editor->isInSelectPhotoMode();
  }));
  EXPECT_FALSE(requested(picturePath));
}

TEST_F(SBAppProfileEditRoadTest, NextLeavesTheLoginContainersPhotoStepWithoutAPicture) {
  SBAppHostServices::install();
  const auto editor = signUpInContainer();
  ASSERT_TRUE(editor);
  ASSERT_NO_FATAL_FAILURE(tap("Next"));
  EXPECT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    return !editor->isInSelectPhotoMode();
  }));
  EXPECT_FALSE(requested(picturePath)) << "the default picture is never uploaded";
  EXPECT_TRUE(results.empty()) << "the sign-up waits for Done";
}

TEST_F(SBAppProfileEditRoadTest, AFailedSaveOfANewProfileIsToldAndThenTheSignUpGoesOn) {
  SBAppHostServices::install();
  ASSERT_NO_FATAL_FAILURE(signUp());
  const auto editor = editorOn(*flow);
  ASSERT_TRUE(editor);
  // The failure is put in place only after the sign-up, which needs the good answers of the
  // constructor to reach the editor.
  server.serve(profilePath, testsupport::LocalHttpServer::Response{500, R"({"message":"profile store is down"})"});
  // The edit step, reached as after an upload.
  editor->handleTableReloadPhotoMode(false);
  ASSERT_NO_FATAL_FAILURE(tapSave(*editor));
  ASSERT_NO_FATAL_FAILURE(answerAlert("OK"));
  EXPECT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    return !flow->presentingViewController();
  })) << "the person is not kept on a profile the service would not take";
}

TEST_F(SBAppProfileEditRoadTest, TheLoginContainersEditorUploadsThePictureOnNextAndEndsTheSignUpWithDone) {
  // Set before the services are installed and before the editor exists, so whatever reads it finds
  // the test's address. The destructor removes it.
  qputenv("VOCALYNE_SONBRIX_YOUTUBEBASEURL", "youtube.example/");
  SBAppHostServices::install();
  writeLibraryPicture();
  const auto editor = signUpInContainer();
  ASSERT_TRUE(editor) << "the container embeds its own editor";
  EXPECT_TRUE(results.empty()) << "the host waits for the profile";
  EXPECT_EQ(editor->userNameString(), "anna") << "filled from the new account";
  EXPECT_TRUE(driver.findByText("anna")) << "the photo step shows the name under the picture";

  ASSERT_NO_FATAL_FAILURE(choosePicture(*editor));
  // Leaves time for an early upload to reach the server; checked at once, its absence would prove
  // little.
  testsupport::runLoopFor(0.1);
  EXPECT_FALSE(requested(picturePath)) << "a chosen picture waits for Next";

  ASSERT_NO_FATAL_FAILURE(tap("Next"));
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return !editor->isInSelectPhotoMode(); }, testsupport::patientWaitSeconds))
      << "the upload leads to the edit step";
  QByteArray uploaded;
  for (const auto& request : server.requests())
    if (request.path == picturePath) uploaded = request.body;
  QBuffer buffer(&uploaded);
  QImageReader png(&buffer, "PNG");
  EXPECT_EQ(png.size(), QSize(200, 100)) << "the chosen picture, scaled to fit 200 x 200 points";
  EXPECT_FALSE(driver.findByText("Birthday")) << "a new account is not asked again";

  window->layoutIfNeeded();
  ASSERT_TRUE(driver.typeInto("Instagram", "anna.sings"));
  ASSERT_TRUE(driver.typeInto("YouTube", "annasings"));
  auto* youTube = dynamic_cast<platform::ui::TextField*>(driver.findByLabel("YouTube"));
  ASSERT_TRUE(youTube);
  EXPECT_EQ(youTube->text(), "youtube.example/annasings") << "the handle is typed after the address";
  ASSERT_NO_FATAL_FAILURE(tap("Done"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return results.size() == 1; }, testsupport::patientWaitSeconds));
  EXPECT_TRUE(results[0].loginSuccess && results[0].wasNewSignIn && !results[0].loginCanceled);
  EXPECT_EQ(results[0].userProfileName, "anna");
  const QJsonObject patch = requestWith("PATCH", profilePath, "instruments");
  EXPECT_EQ(patch.value("username"), "anna");
  EXPECT_EQ(patch.value("instruments").toArray(), QJsonArray({"Singer"}));
  // The YouTube field reads "youtube.example/annasings", but only the handle "annasings" is sent.
  // The text compare is exact: Qt writes object keys in alphabetical order, and the services come
  // with youtube first although Instagram was typed first.
  EXPECT_EQ(QJsonDocument(patch.value("services").toArray()).toJson(QJsonDocument::Compact).toStdString(),
            R"([{"personID":null,"service":"youtube","username":"annasings"},)"
            R"({"personID":null,"service":"instagramlink","username":"anna.sings"}])");
  EXPECT_FALSE(patch.contains("dateOfBirth"));
}

TEST_F(SBAppProfileEditRoadTest, TheLoginContainersEditorGoesOnToTheEditStepWhenTheUploadFails) {
  SBAppHostServices::install();
  writeLibraryPicture();
  // Can be set before the sign-up, unlike a failing profile, because the picture's address is not
  // needed until Next is tapped.
  server.serve(picturePath, testsupport::LocalHttpServer::Response{500, R"({"message":"picture store is down"})"});
  const auto editor = signUpInContainer();
  ASSERT_TRUE(editor);
  ASSERT_NO_FATAL_FAILURE(choosePicture(*editor));
  ASSERT_NO_FATAL_FAILURE(tap("Next"));
  ASSERT_NO_FATAL_FAILURE(answerAlert("OK"));
  EXPECT_TRUE(requested(picturePath));
  EXPECT_FALSE(editor->isInSelectPhotoMode()) << "the profile can be filled in all the same";
  EXPECT_TRUE(results.empty()) << "the sign-up waits for Done";
}

TEST_F(SBAppProfileEditRoadTest, TheLoginContainersEditorTellsOfAFailedSaveAndThenEndsTheSignUp) {
  SBAppHostServices::install();
  const auto editor = signUpInContainer();
  ASSERT_TRUE(editor);
  server.serve(profilePath, testsupport::LocalHttpServer::Response{500, R"({"message":"profile store is down"})"});
  editor->handleTableReloadPhotoMode(false);
  ASSERT_NO_FATAL_FAILURE(tap("Done"));
  // The alert is waited for without answering it, so the test can look at `results` while the
  // person is still reading.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    return dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController());
  })) << "the person learns that the profile was not saved";
  EXPECT_TRUE(results.empty()) << "not before the alert is answered";
  // The service is back for what the program asks after the sign-up, which would otherwise wait on retries.
  server.serve(profilePath, QByteArray(R"({"profileID":"U1","username":"anna"})"));
  ASSERT_NO_FATAL_FAILURE(answerAlert("OK"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return results.size() == 1; }));
  EXPECT_TRUE(results[0].loginSuccess && results[0].wasNewSignIn) << "the account exists all the same";
}

TEST_F(SBAppProfileEditRoadTest, EditProfileRefusesABirthdayUnderSixteenYearsAgo) {
  SBAppHostServices::install();
  ASSERT_NO_FATAL_FAILURE(signUp());
  ASSERT_NO_FATAL_FAILURE(closeSignUp());
  // The settings are built directly over the signed-in session instead of being opened on screen;
  // running the row's command is what a tap on it does, and it pushes onto `root`.
  const auto settings = std::make_shared<SBUserSettingsViewModel>(
      SBUserModel::withCurrentUserSessionModel(SBSessionModel::create(SBSession::sharedInstance()->registry())),
      manager);
  std::shared_ptr<SBUserSettingsItemViewModel> row = settingsRow(*settings, "Edit Profile");
  ASSERT_TRUE(row);
  ASSERT_NO_FATAL_FAILURE(runToEnd(row->selectCommand()->execute()));
  const auto editor = editorOn(*root);
  ASSERT_TRUE(editor) << "Edit Profile pushes the editor";
  EXPECT_FALSE(editor->createProfileMode());
  const QDate before = editor->birthdayDate();
  EXPECT_FALSE(editor->navigationItem().rightBarButtonItem()) << "nothing changed yet";

  editor->showDatePicker();
  driver.finishAnimations();
  // Counted from today, so the date stays one year short of sixteen whenever the test runs. The
  // date is judged when the picker is hidden, which is why the alert is answered only after
  // hideDatePicker().
  editor->editView().datePickerView().datePicker().setDate(QDate::currentDate().addYears(-15));
  editor->hideDatePicker();
  ASSERT_NO_FATAL_FAILURE(answerAlert("OK"));
  EXPECT_EQ(editor->birthdayDate(), before) << "the earlier birthday stays";
  // A refused date counts as no change, so the save button does not appear.
  EXPECT_FALSE(editor->navigationItem().rightBarButtonItem());
}

TEST_F(SBAppProfileEditRoadTest, TheProfileHeadersBioPromptOpensTheEditorWithTheBioTakingTheKeyboard) {
  SBAppHostServices::install();
  ASSERT_TRUE(SBProfileEditShortcut::isInstalled());
  ASSERT_NO_FATAL_FAILURE(signUp());
  ASSERT_NO_FATAL_FAILURE(closeSignUp());
  SBProfileEditShortcut::open(*root->topViewController(), SBProfileEditShortcut::bio);
  const auto editor = editorOn(*root);
  ASSERT_TRUE(editor);
  EXPECT_FALSE(editor->createProfileMode());
  EXPECT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    window->layoutIfNeeded();
    // The table may not have made this cell yet, in which case the cast gives null and the wait
    // goes round again; the layout on each pass is what lets the cell appear.
    auto* bio = dynamic_cast<SBUserProfileTextViewCell*>(
        editor->editView().editUserTableView().cellForRow({SBUserProfileEditViewController::Bio, 1}));
    return bio && bio->textView().isEditing();
  })) << "the bio takes the keyboard";
}

// Keys as the desktop sends them to the program's window: an emoji typed, the
// clipboard pasted with Ctrl+V and Shift+Insert, a selection copied and cut.
TEST_F(SBAppProfileEditRoadTest, TheEditorsFieldsTakeEmojiAndTheClipboard) {
  SBAppHostServices::install();
  ASSERT_NO_FATAL_FAILURE(signUp());
  ASSERT_NO_FATAL_FAILURE(closeSignUp());
  SBProfileEditShortcut::open(*root->topViewController(), SBProfileEditShortcut::bio);
  const auto editor = editorOn(*root);
  ASSERT_TRUE(editor);
  platform::ui::TextView* bio = nullptr;
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    driver.finishAnimations();
    window->layoutIfNeeded();
    auto* cell = dynamic_cast<SBUserProfileTextViewCell*>(
        editor->editView().editUserTableView().cellForRow({SBUserProfileEditViewController::Bio, 1}));
    bio = cell ? &cell->textView() : nullptr;
    return bio && bio->isEditing();
  }));
  platform::ui::WindowHost host(window);
  // Sends only the key press, straight to the window's host. sendEvent() returns after the event
  // has been handled, so the checks that follow need no wait.
  const auto press = [&](Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&host, &event);
  };
  const QString before = bio->text();
  // An emoji has no key code of its own, so the text of the event carries it. In a QString it
  // takes two UTF-16 units, which must go in together.
  press(Qt::Key_unknown, QStringLiteral("🎸"));
  EXPECT_EQ(bio->text(), before + "🎸") << "an emoji is typed";
  // Tab and the two-character line end test what a paste does to the text: the tab arrives as a
  // space and "\r\n" as a single "\n".
  QGuiApplication::clipboard()->setText(QStringLiteral("plays\tbass\r\nand sings"));
  // With Ctrl held, the event's text is a control character: V is 0x56, and 0x56 - 0x40 = 0x16.
  // The compare below also shows that this character is not typed into the bio.
  press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
  EXPECT_EQ(bio->text(), before + "🎸plays bass\nand sings") << "Ctrl+V pastes the lines";
  EXPECT_EQ(editor->userBioString(), bio->text()) << "the editor takes what was pasted";

  auto* name = dynamic_cast<platform::ui::TextField*>(driver.findByLabel(QStringLiteral("Username")));
  ASSERT_TRUE(name && driver.tap(*name) && name->isEditing());
  press(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
  press(Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "anna") << "Ctrl+X cuts the selection";
  EXPECT_TRUE(name->text().isEmpty());
  // The clipboard still holds the "anna" just cut, so it gets a different text; otherwise the
  // paste could not be told from the cut being undone.
  QGuiApplication::clipboard()->setText(QStringLiteral("anna🎻"));
  press(Qt::Key_Insert, {}, Qt::ShiftModifier);
  EXPECT_EQ(name->text(), "anna🎻") << "Shift+Insert pastes";
  EXPECT_EQ(editor->userNameString(), "anna🎻");
}

}  // namespace
