#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "platform/capture/SyntheticCamera.h"
#include "platform/ui/lists/TableViewCell.h"
#include "studio/editor/SBEditorTrimMenuView.h"
#include "studio/editor/SBVideoTimeControl.h"
#include "studio/editor/panels/SBVocalyneWatermarkController.h"
#include "studio/editor/panels/SBVocalyneWatermarkTypeCell.h"
#include "studio/editor/panels/SBVocalyneWatermarkView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/post/SBAppPostShareController.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/recording/SBCameraScreenPreview.h"
#include "studio/share/picker/SBMediaPickerController.h"
#include "studio/share/picker/SBPhotoLibraryAlbumTitleControl.h"
#include "studio/shareoptions/SBAppPostOptionsShareController.h"
#include "tests/SonbrixKit/core/api/ReceivedUploads.h"
#include "tests/SonbrixKit/core/api/StudioPostStandIn.h"
#include "tests/app/StudioRoadTest.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/ServiceStandInSetting.h"
#include "tests/support/TestTlsIdentity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTimer>

#include <cmath>
#include <numbers>

using namespace platform::ui;
using platform::audio::AudioPortType;
using platform::capture::AuthorizationStatus;
using platform::capture::CaptureMediaType;
namespace CaptureAuthorization = platform::capture::CaptureAuthorization;

using roadtest::SBVocalyneStudioRoadTest;
using roadtest::studioRoadTakeSeconds;
using testsupport::LocalHttpServer;

namespace {

// The same road for a person signed in at the service's HTTPS stand-in, whose storage
// stand-in keeps the files a post sends. The program makes its session once per
// process, so the stand-in must be set before any other test's: ctest runs each alone.
class SBVocalyneStudioPostRoadTest : public SBVocalyneStudioRoadTest {
 protected:
  // The members are already built when this body runs, so the identity exists, and its authority
  // is trusted before SetUp makes the first HTTPS request.
  SBVocalyneStudioPostRoadTest() { identity.trustAuthority(); }
  void SetUp() override {
    // The login answer and the post's routes are in place before the base SetUp and before the
    // sign-in below, so no request reaches a server that has nothing to say.
    server.serve("/v1/auth/login", R"({"accessToken":"tok-1","profile":{"profileID":"U1","username":"anna"}})");
    sonbrixtest::serveStudioPost(server, storage, "/v1", "/v1/profiles/U1");
    ASSERT_NO_FATAL_FAILURE(SBVocalyneStudioRoadTest::SetUp());
    // The login answers later, through the event loop. The recorder keeps its outcome while the
    // loop runs, and the wait ends when the recorder reports that it has finished.
    reactivetest::EventRecorder signedIn;
    signedIn.record(SBSession::sharedInstance()->loginWithEmail("anna@example.com", "pa55-word"));
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return signedIn.finished(); }, testsupport::patientWaitSeconds));
    // Finishing does not by itself prove that the login was accepted, so the session is asked as
    // well. Without a registered user, Save & Share would open the share grid and not the post
    // screen.
    ASSERT_TRUE(SBSession::sharedInstance()->userIsRegisterd());
  }

  // The order of these members matters. Both servers take the identity's address, and the members
  // after them take the servers, so each is built after what it uses and destroyed before it.
  testsupport::TestTlsIdentity identity;
  LocalHttpServer server{&identity};
  LocalHttpServer storage{&identity};
  // The home folder belongs to the base class, which is built before these members, so its path
  // can already be used in their initialisers.
  testsupport::ServiceStandInSetting service{server, identity, home.path() + "/pinned"};
  sonbrixtest::ReceivedUploads stored{storage, home.path() + "/stored-uploads"};
  sonbrixtest::ReceivedUploads received{server, home.path() + "/service-uploads"};
};

// Tapping a cell while both kinds of access are undecided leads to two rows, one for each. Each
// row is answered through its own alert before the camera can open.
TEST_F(SBVocalyneStudioRoadTest, CameraAndMicrophoneAreAskedForInTheProgramsOwnDialogOnce) {
  CaptureAuthorization::setStatus(CaptureMediaType::Video, AuthorizationStatus::NotDetermined);
  CaptureAuthorization::setStatus(CaptureMediaType::Audio, AuthorizationStatus::NotDetermined);
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_TRUE(driver.tap(*editorScreen()->recordingVideoViews().at(0)));
  driver.finishAnimations();
  for (const QString& row : {QStringLiteral("Camera Access"), QStringLiteral("Microphone Access")}) {
    ASSERT_TRUE(driver.tap(row)) << row.toStdString();
    // The alert must be gone before the next row is tapped. Otherwise this wait would be met at
    // once by the previous question, still on screen.
    ASSERT_TRUE(settleUntil([&] { return alert() != nullptr; }, 5)) << "no question for " << row.toStdString();
    EXPECT_EQ(alertButtons(), QStringList({QStringLiteral("Don't Allow"), QStringLiteral("Allow")}));
    ASSERT_TRUE(driver.tap(QStringLiteral("Allow")));
    ASSERT_TRUE(settleUntil([&] { return !alert(); }, 5));
  }
  // Both granted: the camera opens for the cell tapped, and the answers outlive the program.
  EXPECT_TRUE(settleUntil([&] { return camera() != nullptr; }, 10));
  // The cell was tapped before the questions came, so the editor has to remember it across both
  // answers.
  EXPECT_EQ(editorScreen()->selectedRecordView(), editorScreen()->recordingVideoViews().at(0).get());
  // After the restart the two statuses have to come from what was stored, not from values left in
  // memory by the answers.
  home.simulateRestart();
  EXPECT_EQ(CaptureAuthorization::status(CaptureMediaType::Video), AuthorizationStatus::Authorized);
  EXPECT_EQ(CaptureAuthorization::status(CaptureMediaType::Audio), AuthorizationStatus::Authorized);
}

TEST_F(SBVocalyneStudioRoadTest, TheInformationScreenChangesAccessAndTheAlertsOpenIt) {
  // Only the microphone is refused here. The camera and the photo library keep the access the
  // fixture starts with, which the switch checks below confirm.
  CaptureAuthorization::setStatus(CaptureMediaType::Audio, AuthorizationStatus::Denied);
  // What an alert's OK opens when access was refused: the program's own page.
  Application::shared().openURL(QUrl(Application::openSettingsURLString));
  // The page is presented inside a navigation controller, so both the container and its top screen
  // are checked. While either cast gives null the condition is false and the wait goes on.
  ASSERT_TRUE(settleUntil([&] {
    auto* information = dynamic_cast<NavigationController*>(window->topPresentedViewController());
    return information && dynamic_cast<SBAppAccessSettingsController*>(information->topViewController());
  }));
  // Finds a switch by type and accessibility label together, so a plain text with the same words
  // is not mistaken for it. It gives null when there is none, which is why all three are asserted
  // before their state is read.
  const auto switchOf = [&](const QString& title) -> Switch* {
    const auto found = driver.findAll(
        [&](const View& view) { return dynamic_cast<const Switch*>(&view) && view.accessibilityLabel() == title; });
    return found.empty() ? nullptr : static_cast<Switch*>(found.front());
  };
  Switch* microphone = switchOf(QStringLiteral("Microphone"));
  Switch* photos = switchOf(QStringLiteral("Photo Library"));
  ASSERT_TRUE(microphone && photos && switchOf(QStringLiteral("Camera")));
  EXPECT_TRUE(switchOf(QStringLiteral("Camera"))->isOn());
  EXPECT_FALSE(microphone->isOn());
  EXPECT_TRUE(photos->isOn());
  // One switch goes from off to on and the other from on to off, so the restart below shows that
  // both granting and refusing are kept.
  ASSERT_TRUE(driver.tap(*microphone));
  ASSERT_TRUE(driver.tap(*photos));
  home.simulateRestart();
  EXPECT_EQ(CaptureAuthorization::status(CaptureMediaType::Audio), AuthorizationStatus::Authorized);
  EXPECT_EQ(platform::photos::PhotoLibrary::authorizationStatus(), platform::photos::AuthorizationStatus::Denied);
}

TEST_F(SBVocalyneStudioRoadTest, TheEditorsCancelGoesBackToTheStartMenuWhoseCloseLeavesTheStudio) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_TRUE(driver.tap(QStringLiteral("CANCEL")));
  // Cancel does not dismiss the studio. It stays presented over the root, and only the top screen
  // of its navigation controller changes from the editor to the start menu.
  ASSERT_TRUE(settleUntil([&] {
    const auto* studio = dynamic_cast<NavigationController*>(window->rootViewController()->presentedViewController());
    return studio && dynamic_cast<SBVocalyneProjectMenuController*>(studio->topViewController());
  }));
  EXPECT_TRUE(driver.isVisible(*driver.find(QStringLiteral("Record New"))));
  // The start menu's close goes back to the social root.
  ASSERT_TRUE(driver.tap(QStringLiteral("Close Menu")));
  // Nothing presented over the root any more means that the whole studio has left, not just its
  // top screen.
  EXPECT_TRUE(settleUntil([&] { return !window->rootViewController()->presentedViewController(); }));
}

TEST_F(SBVocalyneStudioRoadTest, ARestartFindsTheProjectAndRecordNewAsksBeforeRemovingIt) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  const QString identifier = project->identifier();
  const QString folder = project->projectURL().toLocalFile();
  // No take is filmed in this test. Giving the first clip a sound file's address is the only
  // change made to the fresh project before the restart.
  project->clipAssetAtIndex(0)->setAudioURL(QUrl::fromLocalFile(folder + QStringLiteral("/take.m4a")));
  // The test lets go of its own reference so that it does not hold the old object across the
  // reload, and the short run of the loop gives queued work a chance to finish first.
  project.reset();
  testsupport::runLoopFor(0.1);

  // A new run of the program: nothing in memory survives.
  window->rootViewController()->dismiss(false);
  // The screens are taken down before the object context is reloaded, so that the old editor is no
  // longer the window's content when its project's context goes.
  driver.finishAnimations();
  window->setRootViewController(nullptr);
  SBAsset::reloadManagedObjectContext();
  home.simulateRestart();
  // Nothing may be found at this point. That makes the project found after the launch one that was
  // read back from storage, and the identifier shows it is the same one and not a fresh
  // replacement.
  ASSERT_FALSE(SBVocalyneAsset::workingVocalyneAsset());
  launch();
  ASSERT_TRUE(SBVocalyneAsset::workingVocalyneAsset());
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset()->identifier(), identifier);

  ASSERT_TRUE(driver.tap(QStringLiteral("Record New")));
  ASSERT_TRUE(settleUntil([&] { return alert() != nullptr; }));
  EXPECT_EQ(alertButtons(), QStringList({QStringLiteral("Delete"), QStringLiteral("Save"), QStringLiteral("Cancel")}));
  // Delete asks once more; its Cancel keeps the project.
  ASSERT_TRUE(driver.tap(QStringLiteral("Delete")));
  // Waiting for any alert would be met by the first question, which may still be closing. Waiting
  // for the YES button makes sure the second one is up.
  ASSERT_TRUE(settleUntil([&] { return alert() && alertButtons().contains(QStringLiteral("YES")); }));
  EXPECT_EQ(alertButtons(), QStringList({QStringLiteral("Cancel"), QStringLiteral("YES")}));
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  ASSERT_TRUE(settleUntil([&] { return !alert(); }));
  // Both halves of the project are checked after the Cancel: its folder on disk and its record
  // with the same identifier.
  EXPECT_TRUE(QFileInfo::exists(folder));
  ASSERT_TRUE(SBVocalyneAsset::workingVocalyneAsset());
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset()->identifier(), identifier);
}

// A first take sets its own project's length, never the next project's: the length
// picker offers again what the person chose, showing the custom length it holds, and
// the new project starts at the chosen length.
TEST_F(SBVocalyneStudioRoadTest, ANewProjectStartsAtTheChosenLengthNotAtThePreviousTakes) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  // The take has now replaced the chosen 15 seconds as this project's length. Without that, the
  // check at the end could not tell a kept choice from a carried-over length.
  EXPECT_NEAR(SBVocalyneAsset::workingVocalyneAsset()->duration(), studioRoadTakeSeconds, 0.2);

  ASSERT_TRUE(driver.tap(QStringLiteral("CANCEL")));
  ASSERT_TRUE(settleUntil([&] { return takesInput() && driver.find(QStringLiteral("Record New")) != nullptr; }));
  ASSERT_TRUE(driver.tap(QStringLiteral("Record New")));
  // The two questions come one after the other, and each has its own button name. Waiting for that
  // name keeps the second tap from landing on the first alert.
  for (const QString& answer : {QStringLiteral("Delete"), QStringLiteral("YES")}) {
    ASSERT_TRUE(settleUntil([&] { return alertButtons().contains(answer); })) << answer.toStdString();
    ASSERT_TRUE(driver.tap(answer));
  }
  ASSERT_TRUE(settleUntil([&] { return !alert() && takesInput(); }));
  ASSERT_NO_FATAL_FAILURE(openLengthPicker());
  // A row counts as chosen when its cell carries an accessory view. A missing row, or a view that
  // is not a table cell, gives null from the cast and so counts as not chosen.
  const auto checked = [&](const QString& row) {
    const auto* cell = dynamic_cast<TableViewCell*>(driver.findByLabel(row));
    return cell && cell->accessoryView() != nullptr;
  };
  EXPECT_TRUE(checked(QStringLiteral("15 seconds")));
  EXPECT_NE(driver.findByLabel(QStringLiteral("Custom Time: 1 min 0 sec (Max 10 min)")), nullptr)
      << "the custom row shows the length it holds";
  ASSERT_TRUE(driver.tap(QStringLiteral("NEXT")));
  ASSERT_TRUE(settleUntil([&] { return editorScreen() != nullptr; }));
  // The length is compared exactly, unlike the recorded one above, because no file has been
  // measured yet and the number is the one picked in the list.
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset()->duration(), 15);
}

TEST_F(SBVocalyneStudioRoadTest, TwoTakesFromTheStartMenuToA720pRender) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  ASSERT_EQ(project->dimension(), QSizeF(1280, 720));
  EXPECT_EQ(project->originalDuration(), 15);
  SBVocalyneEditorController& editor = *editorScreen();
  EXPECT_EQ(editor.recordingVideoViews().size(), 4u);
  // The share button has to be disabled at this point, since the project holds no take.
  EXPECT_FALSE(editor.navigationItem().rightBarButtonItem()->isEnabled()) << "nothing to share yet";

  ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  // The address of the project's video is read from the project again after each accepted take and
  // not reused from the take before.
  const QString firstMerge = project->videoURL().toLocalFile();
  EXPECT_NEAR(testsupport::probeMediaFile(firstMerge).duration, studioRoadTakeSeconds, 0.2);
  // The list holds one answer per cell in index order, so only the first cell may show the
  // camera's picture after the first take.
  EXPECT_EQ(apptest::cellsShowingTheCamera(firstMerge, 4), std::vector<bool>({true, false, false, false}));
  EXPECT_TRUE(editor.recordingVideoViews().at(0)->isRecorded());

  // The second take goes into cell 2 and skips cell 1. A merge that placed takes in the order they
  // were recorded would give true, true, false, false and fail.
  ASSERT_NO_FATAL_FAILURE(recordTake(2, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  EXPECT_EQ(apptest::cellsShowingTheCamera(project->videoURL().toLocalFile(), 4),
            std::vector<bool>({true, false, true, false}));

  // The whole project plays in the Preview mode, then the mode closes.
  ASSERT_TRUE(driver.tap(QStringLiteral("Preview")));
  // The mode alone is not enough: it could change before playback starts, so the wait also asks
  // that the editor is playing and the window accepts taps.
  ASSERT_TRUE(settleUntil([&] {
    return takesInput() && editor.currentMode() == SBVocalyneEditorController::PreviewMode && editor.isPlaying();
  }));
  ASSERT_TRUE(driver.tap(QStringLiteral("Close Menu")));
  ASSERT_TRUE(
      settleUntil([&] { return takesInput() && editor.currentMode() == SBVocalyneEditorController::CreateMode; }));

  // Save & Share without an account opens the share grid; its photo-library tile
  // renders the project and saves the 720p file.
  ASSERT_TRUE(driver.tap(QStringLiteral("SAVE & SHARE")));
  // The event is read straight after the tap, with no wait, and exactly one is expected.
  // WasLoggedIn is NO because this fixture signs nobody in.
  const auto clicked = events(QStringLiteral("ClickedShare"));
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0].properties.value(QStringLiteral("WasLoggedIn")).toString(), QStringLiteral("NO"));
  ASSERT_TRUE(settleUntil([&] { return driver.find(QStringLiteral("CAMERA ROLL")) != nullptr; }));
  ASSERT_TRUE(driver.tap(QStringLiteral("CAMERA ROLL")));
  // Rendering takes real time, hence the long limit of 180 seconds. The event marks the end of the
  // share, and input has to be back before the test goes on.
  ASSERT_TRUE(settleUntil([&] { return !events(QStringLiteral("SharedProject")).empty() && takesInput(); }, 180));
  EXPECT_EQ(events(QStringLiteral("SharedProject"))[0].properties.value("Destination"), QStringLiteral("CAMERAROLL"));

  // The library is read again before fetching, so that the file just saved is among its assets.
  platform::photos::PhotoLibrary::shared().reload();
  const auto saved = platform::photos::PhotoLibrary::shared().fetchAssets();
  ASSERT_EQ(saved->count(), 1u);
  const QString rendered = saved->objectAtIndex(0)->filePath;
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(rendered);
  const testsupport::ProbedStream* picture = probed.stream(QStringLiteral("video"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(QSize(picture->width, picture->height), QSize(1280, 720));
  EXPECT_TRUE(probed.stream(QStringLiteral("audio")));
  EXPECT_NEAR(probed.duration, studioRoadTakeSeconds, 0.3);
  // An early and a later moment are looked at, so a render whose cells show their takes only at
  // the start would fail.
  for (double seconds : {1.5, 6.5}) {
    EXPECT_EQ(apptest::cellsShowingTheCamera(rendered, 4, seconds), std::vector<bool>({true, false, true, false}))
        << seconds << " s";
  }
}

TEST_F(SBVocalyneStudioRoadTest, AGuideVideoFromTheCamerasPickerOpensItsConfirmationInTheEditor) {
  // A 12-second green video in the photo library, chosen in the studio's picker through its preview.
  writeGuideVideo(QStringLiteral("guide.mov"));
  // Counts the runs of the picker checks. A failed ASSERT inside the lambda leaves only the
  // lambda, and the count goes up after it, so the comparisons below also show that the checks
  // were reached.
  int pickerShown = 0;
  const auto inPicker = [&] {
    auto* picker = dynamic_cast<NavigationController*>(window->topPresentedViewController());
    const auto* shownPicker = picker ? dynamic_cast<SBMediaPickerController*>(picker->topViewController()) : nullptr;
    ASSERT_TRUE(shownPicker && shownPicker->albumTitleControl());
    ++pickerShown;
    // Its title reads on its bar.
    window->layoutIfNeeded();
    // The title's rectangle is converted to window coordinates, because the screenshot is of the
    // window. The contrast is then measured on that part of the picture alone.
    const View& title = *shownPicker->albumTitleControl();
    EXPECT_GT(
        testsupport::contrastWithin(driver.screenshot(), title.convertRect(title.bounds(), nullptr).toAlignedRect()),
        4.5);
  };
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  SBVocalyneEditorController& editor = *editorScreen();

  ASSERT_TRUE(driver.tap(*editor.recordingVideoViews().at(0)));
  ASSERT_NO_FATAL_FAILURE(pickGuideVideo(QStringLiteral("guide.mov"), inPicker));
  EXPECT_EQ(pickerShown, 1);
  EXPECT_EQ(editor.guideVideoPlayView()->superview(), editor.recordingVideoViews().at(0).get())
      << "the placement view lies in the cell";
  // The guide video is 12 seconds long, so an untouched trim range runs from 00:00.0 to 00:12.0.
  EXPECT_EQ(editor.trimMenu().trimClipTimeControl().startTimeButton().currentTitle(), "START: 00:00.0");
  EXPECT_EQ(editor.trimMenu().trimClipTimeControl().endTimeButton().currentTitle(), "END: 00:12.0")
      << "the trim menu holds the whole guide";

  // Back to Camera opens the camera on the same cell; a second pick comes back here.
  ASSERT_TRUE(driver.tap(QStringLiteral("Back to Camera")));
  // The camera opens on the same cell without a new tap on it, so picking again needs nothing in
  // between. The count of 2 shows that the picker really came up a second time.
  ASSERT_NO_FATAL_FAILURE(pickGuideVideo(QStringLiteral("guide.mov"), inPicker));
  EXPECT_EQ(pickerShown, 2);

  ASSERT_TRUE(driver.tap(QStringLiteral("Accept Video")));
  // Accepting can take much longer than a change of screen, so this wait has a limit of 120
  // seconds.
  ASSERT_TRUE(
      settleUntil([&] { return takesInput() && editor.currentMode() == SBVocalyneEditorController::CreateMode; }, 120));
  EXPECT_TRUE(editor.recordingVideoViews().at(0)->isRecorded());
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  // A new project starts at 15 seconds, so a merged file of about 12 shows that the guide video
  // set the length.
  EXPECT_NEAR(testsupport::probeMediaFile(project->videoURL().toLocalFile()).duration, 12, 0.3);
}

// The watermark's Choose Image opens the studio's picker on the library's pictures;
// the picture tapped there becomes the watermark.
TEST_F(SBVocalyneStudioRoadTest, AWatermarkPictureIsChosenInTheStudiosPicker) {
  // Picture and video go into the folders named by the environment, so that the library finds one
  // of each kind and the picker has something to leave out.
  const QString picture = qEnvironmentVariable("XDG_PICTURES_DIR") + "/logo.png";
  QDir().mkpath(QFileInfo(picture).path());
  QImage green(120, 60, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(picture));
  const QString video = qEnvironmentVariable("XDG_VIDEOS_DIR") + "/clip.mov";
  QDir().mkpath(QFileInfo(video).path());
  // Seventy frames at ten per second make a plain red clip of 7 seconds.
  testsupport::writeVideoFile(video,
                              {.size = {160, 90}, .frameColours = QList<QColor>(70, Qt::red), .framesPerSecond = 10});
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  SBVocalyneEditorController& editor = *editorScreen();
  editor.showWatemarkMenu(true);
  ASSERT_TRUE(settleUntil([&] { return editor.watermarkPanel() != nullptr; }));
  SBVocalyneWatermarkController& panel = *editor.watermarkPanel();
  TableView& rows = panel.watermarkView().watermarkTableView();
  // The table is laid out before a cell is asked for, since a row that is not on screen may have
  // no cell to return.
  window->layoutIfNeeded();
  auto* type =
      dynamic_cast<SBVocalyneWatermarkTypeCell*>(rows.cellForRow({SBVocalyneWatermarkController::TypeSection, 0}));
  ASSERT_NE(type, nullptr);
  // Tapping the image button makes the picture rows the ones to work with. Their section is used
  // only after the animations have ended.
  ASSERT_TRUE(driver.tap(type->imageButton()));
  driver.finishAnimations();
  const IndexPath choose{SBVocalyneWatermarkController::ImageSection, SBVocalyneWatermarkController::ImageChooseRow};
  // The row is brought into view without animation and laid out, so that its cell exists and the
  // tap lands on it.
  rows.scrollToRow(choose, TableView::ScrollPosition::Middle, false);
  window->layoutIfNeeded();
  ASSERT_NE(rows.cellForRow(choose), nullptr);
  ASSERT_TRUE(driver.tap(*rows.cellForRow(choose)));

  ASSERT_TRUE(settleUntil([&] { return driver.find(QStringLiteral("logo.png")) != nullptr; }));
  // The absence of the clip means something only because the picture was found first, which shows
  // that the list is filled.
  EXPECT_EQ(driver.find(QStringLiteral("clip.mov")), nullptr) << "the watermark picker lists pictures only";
  ASSERT_TRUE(driver.tap(QStringLiteral("logo.png")));
  // Three things must hold together: taps are accepted, the picker has closed, and the watermark's
  // layer in the editor holds a picture.
  ASSERT_TRUE(settleUntil([&] {
    return takesInput() && !editor.presentedViewController() &&
           !editor.gridView().watermarkView()->imageLayer()->contents().isNull();
  }));
  // The stored file is opened as well, so the picture is checked both on screen and on disk. The
  // source is plain green, so one pixel well inside its 120 by 60 area is enough.
  EXPECT_EQ(QImage(SBWatermark::watermarkPictureURL().toLocalFile()).pixelColor(10, 10), QColor(Qt::green));
}

TEST_F(SBVocalyneStudioRoadTest, ATakeShowsInItsOwnCellFromItsReviewThroughThePreview) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  // This sets the measure for the later checks: the empty cell has more than 50 pixels of its
  // plus, so a count of 0 after the take means that the plus has gone.
  ASSERT_GT(plusPixels(driver.screenshot(), 1), 50) << "an empty cell shows its plus";

  // The top-right cell: the review plays the take there, over the project.
  ASSERT_NO_FATAL_FAILURE(recordTake(1, studioRoadTakeSeconds));
  // Playback runs on for a moment before the screenshot, so the picture is taken from the middle
  // of the review and not from its first frame.
  play(1.5);
  QImage shown = driver.screenshot();
  EXPECT_TRUE(apptest::showsTheCamera(shown, cellOnScreen(1))) << "the review";
  EXPECT_FALSE(apptest::showsTheCamera(shown, cellOnScreen(0)));

  ASSERT_NO_FATAL_FAILURE(acceptTake());
  shown = driver.screenshot();
  EXPECT_TRUE(apptest::showsTheCamera(shown, cellOnScreen(1))) << "the editor";
  EXPECT_EQ(plusPixels(shown, 1), 0) << "the editor";
  // Only the recorded cell loses its plus. Hiding it in every cell would pass the check above but
  // fail here.
  EXPECT_GT(plusPixels(shown, 0), 50) << "the empty cells keep theirs";

  ASSERT_TRUE(driver.tap(QStringLiteral("Preview")));
  ASSERT_TRUE(settleUntil(
      [&] { return takesInput() && editorScreen()->currentMode() == SBVocalyneEditorController::PreviewMode; }));
  play(1.5);
  shown = driver.screenshot();
  EXPECT_TRUE(apptest::showsTheCamera(shown, cellOnScreen(1))) << "the preview";
  EXPECT_EQ(plusPixels(shown, 1), 0) << "the preview";
}

// A take joining a recorded one shows in its own colour in its cell from the review's
// first picture on, through the wait before the review's playback starts on the sound
// device's clock, while the recorded take plays beside it: never a black cell.
TEST_F(SBVocalyneStudioRoadTest, ANewTakeShowsInItsCellFromTheReviewsFirstPicture) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  // This take is filmed before the plain colour is set, so it keeps the camera's usual picture.
  // The two cells can then be told apart: one by that picture, the other by its colour.
  ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  const QColor filmed(40, 180, 90);
  platform::capture::SyntheticCamera::setPlainColour(filmed);
  // The colour is a setting of the camera as a whole, not of this test. The guard clears it on
  // every way out, including an ASSERT that returns early.
  const auto ramp = qScopeGuard([] { platform::capture::SyntheticCamera::setPlainColour({}); });
  ASSERT_NO_FATAL_FAILURE(recordTake(1, studioRoadTakeSeconds));

  // Eleven pictures are taken, from 0.0 to 2.0 seconds in steps of 0.2. The screenshot comes
  // before the play call, so the first one shows the review before it has been run on at all.
  for (int step = 0; step <= 10; ++step) {
    const double played = 0.2 * step;
    const QImage shown = driver.screenshot();
    // Rounding the cell outwards to whole pixels can reach past the window's edge, so it is cut to
    // the screenshot before its pixels are counted.
    const QRect cell = cellOnScreen(1).toAlignedRect() & shown.rect();
    // More than nine tenths of the cell must be near the filmed colour. For a cell of 100 by 50
    // pixels that means more than 4500 of 5000.
    EXPECT_GT(testsupport::countWhere(shown.copy(cell), testsupport::near(filmed)),
              cell.width() * cell.height() * 9 / 10)
        << "the take's cell " << played << " s into the review";
    EXPECT_TRUE(apptest::showsTheCamera(shown, cellOnScreen(0))) << "the recorded take " << played << " s in";
    play(0.2);
  }
}

// Each toolbar menu opened over a take under review closes back to that review: Accept
// and Redo on the bar and the take playing in its cell; Accept then keeps the take.
TEST_F(SBVocalyneStudioRoadTest, EveryMenuOpenedInATakesReviewClosesBackToTheReview) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(1, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(expectEveryMenuClosesBackToTheReview(1));

  ASSERT_NO_FATAL_FAILURE(acceptTake());
  const QImage shown = driver.screenshot();
  // Opening and closing the menus must neither accept the take early nor drop it, so exactly one
  // clip is counted after Accept.
  EXPECT_EQ(editorScreen()->gridView().currentNumberOfClipsRecorded(), 1);
  EXPECT_TRUE(apptest::showsTheCamera(shown, cellOnScreen(1)));
  EXPECT_EQ(plusPixels(shown, 1), 0);
}

// The same for a take recorded over a guide video the project already holds.
TEST_F(SBVocalyneStudioRoadTest, EveryMenuOpenedInTheReviewOfATakeOverAGuideVideoClosesBackToTheReview) {
  writeGuideVideo(QStringLiteral("guide.mov"));
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  SBVocalyneEditorController& editor = *editorScreen();
  ASSERT_TRUE(driver.tap(*editor.recordingVideoViews().at(0)));
  ASSERT_NO_FATAL_FAILURE(pickGuideVideo(QStringLiteral("guide.mov")));
  ASSERT_TRUE(driver.tap(QStringLiteral("Accept Video")));
  ASSERT_TRUE(
      settleUntil([&] { return takesInput() && editor.currentMode() == SBVocalyneEditorController::CreateMode; }, 120));
  ASSERT_NO_FATAL_FAILURE(recordTake(1, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(expectEveryMenuClosesBackToTheReview(1));

  ASSERT_NO_FATAL_FAILURE(acceptTake());
  // The guide video in the first cell counts as a recorded clip too, so together with the take
  // there are two.
  EXPECT_EQ(editor.gridView().currentNumberOfClipsRecorded(), 2);
  EXPECT_TRUE(apptest::showsTheCamera(driver.screenshot(), cellOnScreen(1)));
}

// Each toolbar menu opened over a guide video being placed, and the trim's own alert,
// close back to its confirmation: Accept and Back to Camera on the bar, the same placement
// playing in its cell and taking taps, the kept range as it was set; Accept then keeps
// the guide video from that range.
TEST_F(SBVocalyneStudioRoadTest, EveryMenuOpenedInAGuideVideosConfirmationClosesBackToIt) {
  using Editor = SBVocalyneEditorController;
  writeGuideVideo(QStringLiteral("guide.mov"));
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  SBVocalyneEditorController& editor = *editorScreen();
  ASSERT_TRUE(driver.tap(*editor.recordingVideoViews().at(0)));
  ASSERT_NO_FATAL_FAILURE(pickGuideVideo(QStringLiteral("guide.mov")));
  SBVocalyneEditorTrimClipMenu& clipTrim = editor.trimMenu().trimClipTimeControl();
  // A closed alert is not enough to go on. The window must accept taps and the editor must still
  // be in the confirmation mode.
  const auto awaitsDecision = [&] {
    return takesInput() && editor.currentMode() == Editor::GuideVideoConfirmationMode;
  };
  play(2.5);
  ASSERT_TRUE(driver.tap(clipTrim.startTimeButton()));
  const double start = clipTrim.timeControl().startTimeValue();
  // The start is taken from the playhead, so after 2.5 seconds of playing it should lie near 2.5.
  // The bound of 1.5 leaves room for playback that begins late.
  ASSERT_GT(start, 1.5) << "the playhead follows the guide video, which Start takes";
  play(1.5);
  // Only about 1.5 more seconds have played since Start, so an End here would keep far less than
  // the 6 seconds required. The trim answers with its alert and the end stays where it was.
  ASSERT_TRUE(driver.tap(clipTrim.endTimeButton()));
  ASSERT_TRUE(settleUntil([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->message(), QStringLiteral("Video must be 6 seconds or more"));
  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  ASSERT_TRUE(settleUntil([&] { return !alert() && awaitsDecision(); }));

  // The placement's address and both titles are noted before any menu opens. Comparing with them
  // later shows that the same view came back, not a new one with a reset range.
  const SBVocalyneClipVideoPlayerView* placed = editor.guideVideoPlayView();
  const QString startTitle = clipTrim.startTimeButton().currentTitle();
  const QString endTitle = clipTrim.endTimeButton().currentTitle();
  ASSERT_NO_FATAL_FAILURE(closeEveryMenuBackTo(Editor::GuideVideoConfirmationMode, [&] {
    EXPECT_TRUE(driver.findByLabel(QStringLiteral("Accept Video")));
    EXPECT_TRUE(driver.findByLabel(QStringLiteral("Back to Camera")));
    EXPECT_EQ(editor.guideVideoPlayView(), placed) << "the placement as it was left";
    EXPECT_TRUE(driver.isVisible(clipTrim));
    EXPECT_EQ(clipTrim.startTimeButton().currentTitle(), startTitle);
    EXPECT_EQ(clipTrim.endTimeButton().currentTitle(), endTitle);
    play(0.5);
    const QImage shown = driver.screenshot();
    // Four pixels are taken off each side to keep clear of the cell's border, then more than half
    // of the rest must be green. A cell of 100 by 50 becomes 92 by 42, so more than 1932 of 3864
    // pixels.
    const QRect cell = cellOnScreen(0).toAlignedRect().adjusted(4, 4, -4, -4) & shown.rect();
    EXPECT_GT(testsupport::countWhere(shown.copy(cell), testsupport::near(Qt::green)), cell.width() * cell.height() / 2)
        << "the guide video in its cell";
    ASSERT_TRUE(editor.guideVideoPlayView());
    EXPECT_TRUE(editor.guideVideoPlayView()->playing());
    ASSERT_TRUE(driver.tap(*editor.guideVideoPlayView()));
    EXPECT_FALSE(editor.guideVideoPlayView()->playing()) << "a tap on the placement pauses it";
    // The second tap sets the guide video playing again, which the playing check expects when
    // these checks run for the next menu.
    ASSERT_TRUE(driver.tap(*editor.guideVideoPlayView()));
  }));

  ASSERT_TRUE(driver.tap(QStringLiteral("Accept Video")));
  ASSERT_TRUE(settleUntil([&] { return takesInput() && editor.currentMode() == Editor::CreateMode; }, 120));
  EXPECT_TRUE(editor.recordingVideoViews().at(0)->isRecorded());
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  // The refused End left the range's end at 12 seconds, so the kept length is 12 minus the start.
  // A start of 2.5 gives a file of about 9.5 seconds.
  EXPECT_NEAR(testsupport::probeMediaFile(project->videoURL().toLocalFile()).duration, 12 - start, 0.3);
}

// Without an account, the service's tile of the editor's share grid opens the
// editor's own sign-in, which offers Skip & Save: the project goes into the photo
// library without signing in.
TEST_F(SBVocalyneStudioRoadTest, SkipAndSaveBesideTheSignInSavesTheProjectWithoutAnAccount) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());

  ASSERT_TRUE(driver.tap(QStringLiteral("SAVE & SHARE")));
  ASSERT_TRUE(settleUntil([&] { return takesInput() && driver.find(QStringLiteral("VOCALYNE")) != nullptr; }));
  ASSERT_TRUE(driver.tap(QStringLiteral("VOCALYNE")));
  ASSERT_TRUE(settleUntil([&] { return takesInput() && driver.find(QStringLiteral("Skip & Save")) != nullptr; }))
      << "the sign-in offers Skip & Save";
  ASSERT_TRUE(driver.tap(QStringLiteral("Skip & Save")));
  // The question about the video's size may or may not come. It gets two seconds to appear and is
  // answered if it does; otherwise the test goes straight on to waiting for the file.
  if (settleUntil([&] { return driver.find(QStringLiteral("720p Video")) != nullptr; }, 2)) {
    ASSERT_TRUE(driver.tap(QStringLiteral("720p Video")));
  }
  ASSERT_TRUE(settleUntil(
      [&] {
        // The library is read again on each round of the wait, so a file saved since the last look
        // is counted.
        platform::photos::PhotoLibrary::shared().reload();
        return platform::photos::PhotoLibrary::shared().fetchAssets()->count() == 1;
      },
      180));
  const QString saved = platform::photos::PhotoLibrary::shared().fetchAssets()->objectAtIndex(0)->filePath;
  EXPECT_NEAR(testsupport::probeMediaFile(saved).duration, studioRoadTakeSeconds, 0.3);
  // The saved file must hold the project as the editor showed it, with the take in the first cell
  // and the other three without the camera's picture.
  EXPECT_EQ(apptest::cellsShowingTheCamera(saved, 4, 1.5), std::vector<bool>({true, false, false, false}));
}

// Closing a settings screen reloads the camera; the project's picture comes back at
// the size it had, the camera still in its own cell.
TEST_F(SBVocalyneStudioRoadTest, TheCameraComesBackInPlaceAfterEitherSettingsScreen) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_TRUE(driver.tap(*editorScreen()->recordingVideoViews().at(0)));
  ASSERT_NO_FATAL_FAILURE(waitForCameraControl(&SBCameraBottomBar::recordButton));
  // The reference is kept across both settings screens, so the test relies on the same camera
  // screen staying in place underneath them.
  SBMainCameraView& screen = camera()->mainCameraView();
  // The preview view is fetched on each call and not kept, because reloading the camera may put
  // another in its place. The result is in window coordinates, so a shift of any parent view shows
  // up too.
  const auto placed = [&] {
    const auto view = screen.videoPreview()->previewView();
    return view->convertRect(view->bounds(), nullptr);
  };
  const QRectF opened = placed();
  for (Button* settings : {&screen.inputButton(), &screen.cameraBottomBarView().metronomeButton()}) {
    ASSERT_TRUE(driver.tap(*settings));
    ASSERT_TRUE(settleUntil([&] { return dynamic_cast<NavigationController*>(window->topPresentedViewController()); }));
    ASSERT_TRUE(driver.tap(QStringLiteral("Close Menu")));
    // The place is measured only once the record button can be used again, which is the same state
    // in which the first measurement was made.
    ASSERT_NO_FATAL_FAILURE(waitForCameraControl(&SBCameraBottomBar::recordButton));
    EXPECT_EQ(placed(), opened) << settings->accessibilityLabel().toStdString();
  }
}

// Save & Share opens the post screen; its service tile renders the project and posts
// it, and the stand-ins receive the video, its picture and the takes' sound.
TEST_F(SBVocalyneStudioPostRoadTest, ATakeFromTheStartMenuIsPostedToTheService) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);

  ASSERT_TRUE(driver.tap(QStringLiteral("SAVE & SHARE")));
  // With a signed-in user, the same button leads to the post screen and not to the share grid that
  // the tests without an account meet.
  ASSERT_TRUE(settleUntil([&] { return dynamic_cast<SBAppPostShareController*>(stack().topViewController()); }));
  auto& screen = dynamic_cast<SBAppPostShareController&>(*stack().topViewController());
  window->layoutIfNeeded();
  ASSERT_TRUE(settleUntil([&] { return driver.find(QStringLiteral("VOCALYNE")) != nullptr; }));
  ASSERT_TRUE(driver.tap(QStringLiteral("VOCALYNE")));
  // The wait ends on success or on an alert, so a failed post is reported at once with the alert's
  // own words and does not use up the 180 seconds. The message is read only if the assertion
  // fails, when there is an alert to ask.
  ASSERT_TRUE(settleUntil([&] { return !project->sonbrixURL().isEmpty() || alert(); }, 180));
  ASSERT_FALSE(alert()) << alert()->message().toStdString();

  const auto& content = *screen.sonbrixVideoContent();
  sonbrixtest::expectStudioPostReceived(server, "/v1", "/v1/profiles/U1", stored, received, content);
  const testsupport::ProbedFile video = testsupport::probeMediaFile(content.videoUrl.toLocalFile());
  const testsupport::ProbedStream* picture = video.stream(QStringLiteral("video"));
  ASSERT_TRUE(picture);
  EXPECT_TRUE(video.stream(QStringLiteral("audio")));
  EXPECT_NEAR(video.duration, studioRoadTakeSeconds, 0.3);
  EXPECT_EQ(project->sonbrixURL().path(), QStringLiteral("/p/v77"));
  EXPECT_FALSE(QImage(content.thumbnailUrl.toLocalFile()).isNull());

  // The post's app data: the render's own, with the place of the takes' sound.
  QJsonObject appData;
  // The request that carries the app data may arrive after the project has its address, so the
  // received requests are searched again on each round. The app data is a JSON text inside the
  // JSON body and is therefore parsed twice. If several requests match, the last one counts.
  ASSERT_TRUE(settleUntil([&] {
    for (const auto& request : server.requests()) {
      const QJsonObject body = QJsonDocument::fromJson(request.body).object();
      if (request.method == "PATCH" && request.path == "/v1/videos/v77" && body.contains("appData"))
        appData = QJsonDocument::fromJson(body.value("appData").toString().toUtf8()).object();
    }
    return !appData.isEmpty();
  }));
  EXPECT_TRUE(QJsonDocument(appData).toJson().contains("https://cdn.test/v77.sound"));
  // The posted data holds more than the render's own, since the sound's address is added, so the
  // two are not compared as wholes. Each entry of the render must be there with the same value.
  for (const auto& [key, value] : content.appData.asKeyValueRange()) {
    EXPECT_EQ(appData.value(key).toVariant(), value) << key.toStdString();
  }
  // With no entries the loop above would pass without checking anything, so the render's data must
  // not be empty.
  EXPECT_FALSE(content.appData.isEmpty()) << "the render's metadata rides on the post";
}

}  // namespace
