#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/capture/CaptureSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/photos/AssetExportSession.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/PopTipView.h"
#include "platform/ui/views/ShapeLayer.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/recording/SBCameraBottomBar.h"
#include "studio/recording/SBCameraController.h"
#include "studio/recording/SBCameraControllerDelegate.h"
#include "studio/recording/SBCameraCountDownView.h"
#include "studio/recording/SBCameraHeadPhoneView.h"
#include "studio/recording/SBCameraStopOptionView.h"
#include "studio/recording/SBCameraTimeDisplay.h"
#include "studio/recording/SBCameraTipView.h"
#include "studio/recording/SBCameraTopBar.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMainCameraView.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/studio/recording/ScreenPreviewStandIn.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SyntheticCapture.h"
#include "tests/support/VideoFixtures.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::audio::AudioPortType;
using platform::foundation::DispatchQueue;
using platform::ui::AlertController;

namespace {

// The editor's side: it keeps what it is handed.
class Editor final : public SBCameraControllerDelegate {
 public:
  // Appending instead of overwriting lets a test see a take that was handed back twice.
  void sbCameraControllerDidFinishRecording(SBCameraController&, const QVariantMap& metadata) override {
    takes.push_back(metadata);
  }
  void sbCameraControllerDidFinishSelectingGuideVideo(
      SBCameraController&, const QString& videoID,
      std::shared_ptr<platform::photos::AssetExportSession> session) override {
    // The list shares ownership of the export session, so its preset can still be read after the
    // controller has handed it over.
    guideVideos.emplace_back(videoID, std::move(session));
  }
  void sbCameraControllerDidCancel(SBCameraController&) override { ++cancels; }
  void sbCameraControllerDidChangeRecordVideoView(const std::shared_ptr<SBCameraRecordCell>&) override {}
  std::vector<std::shared_ptr<SBCameraRecordCell>> recordingVideoViews() const override { return cells; }

  std::vector<std::shared_ptr<SBCameraRecordCell>> cells;
  std::vector<QVariantMap> takes;
  std::vector<std::pair<QString, std::shared_ptr<platform::photos::AssetExportSession>>> guideVideos;
  int cancels = 0;
};

// Each test gets a new editor, window and project, and a controller only once open() is called. A
// test with several cases calls close() after each one, so that the next open() starts with a new
// controller.
class SBCameraControllerTest : public testsupport::NullAudioSessionTest {
 protected:
  void SetUp() override {
    project = projecttest::freshClassicProject(8);
    // The lines below use the project, so a failure here has to end the set-up.
    ASSERT_TRUE(project);
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setMetronomePlayOnRecord(false);
    // With the countdown on, a take begins with a count-in, which several tests use to stop before
    // anything is written.
    settings.setUseCountDownTimerForRecord(true);
    settings.setUseFasterRecordPath(false);
    settings.setInputMonitorOn(false);
    // Both hints count as already shown, so they do not lie over the screen; the tip's own test
    // turns its flag back.
    settings.setDidShowCameraTip(true);
    settings.setDidShowAddGuideVideo(true);
    platform::ui::Application::resetShared();
    // On headphones neither the Bluetooth notice nor the headphone panel comes up, so a Record
    // press starts the take at once. Tests of those warnings change the route afterwards.
    route(AudioPortType::Headphones);
    SBCameraView::setupAudioSession();
    session().setActive(true, nullptr);
    // The source is chosen before the camera resources are reloaded, so that the reload works with
    // the synthetic camera.
    platform::capture::CaptureDeviceDiscovery::setSource(platform::capture::CaptureDeviceDiscovery::Source::Synthetic);
    SBCameraView::reloadCameraResources();
    // One cell for each of the first four clips, in clip order; open() records into the one at
    // index 1.
    for (int index = 0; index < 4; ++index) {
      auto cell = std::make_shared<SBRecordedVideoView>(project->clipAssetAtIndex(index)->frame());
      cell->setVideoAsset(project->clipAssetAtIndex(index));
      editor->cells.push_back(cell);
    }
  }
  void TearDown() override {
    // The camera is released first, while the project's objects are still in place; only then is
    // their context reloaded.
    close();
    SBAsset::reloadManagedObjectContext();
  }

  // Releases the camera and takes the screen off the window.
  void close() {
    // TearDown calls this again after a test has closed the screen itself. The controller is null
    // by then, so the teardown is skipped and the rest does no harm when repeated. The view must
    // be loaded because camera() reaches through it.
    if (controller && controller->isViewLoaded()) {
      const testsupport::CompletionFlag torn;
      camera().teardownWithCompletionHandler([torn] { torn.set(); });
      // The teardown answers through a callback, so the controller is kept until that has come.
      torn.wait();
    }
    window->setRootViewController(nullptr);
    controller.reset();
    platform::ui::Application::resetShared();
  }

  // The notice on top answered with OK starts the take; the next Record press in the run shows it no more.
  void okStartsTheTakeAndTheNoticeComesOnce() {
    // A failed ASSERT leaves only this helper, not the test that called it, which is why callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
    driver.finishAnimations();
    EXPECT_TRUE(controller->isInRecordingMode()) << "OK starts the take";
    ASSERT_TRUE(runUntilRecording());
    // The clock has only run as far as the count-in, so this stop drops the take without a review
    // and Record can be pressed again.
    stopAndWaitForSave();
    // This starts a second take that is still on when the helper returns; a test that goes on has
    // to stop it.
    ASSERT_TRUE(driver.tap(recordButton()));
    EXPECT_EQ(alert(), nullptr) << "not twice in a run";
    EXPECT_TRUE(controller->isInRecordingMode());
  }

  void route(AudioPortType output) {
    device->setOutputs({testsupport::port(output, QStringLiteral("Output"), 2)});
    // A short turn of the run loop lets the route change be delivered before the test goes on.
    testsupport::runLoopFor(0.01);
  }

  // Opens the screen on the second cell, as the editor does; true once the camera shows.
  bool open(SBCameraController::PreviewFactory factory = {}, bool wait = true) {
    // Each preview made is also kept in the list, so its size tells how often the camera was set
    // up. The lambda returns a copy of the shared pointer, which stays good when the vector grows.
    if (!factory) factory = [this](const QRectF& frame) { return previews.emplace_back(makePreview(frame, true)); };
    controller = SBCameraController::create(std::move(factory));
    // Cell, project video, delegate and poster are all handed over before the window takes the
    // controller and shows its view.
    controller->setRecordVideoView(editor->cells[1]);
    controller->setVocalyneVideoView(projectVideo);
    controller->setCameraDelegate(editor);
    // A poster that is not null gives meaning to the later check that it is null once the take has
    // been handed over.
    controller->setCameraPosterImage(QImage(8, 8, QImage::Format_RGB32));
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // Without waiting the result is false even when nothing went wrong, so a caller that passes
    // false for wait must ignore it and do its own waiting.
    return wait && waitUntilReady();
  }
  std::shared_ptr<ScreenPreviewStandIn> makePreview(const QRectF& frame, bool plays) {
    return std::make_shared<ScreenPreviewStandIn>(frame, plays);
  }
  bool waitUntilReady() {
    // Both conditions are needed: the loading image must be gone and the session running.
    // Animations are finished on each poll, so that the wait does not hang on a fade.
    return driver.waitFor([&] {
      driver.finishAnimations();
      return controller->loadingImageView() == nullptr && cameraRuns();
    });
  }
  // After a teardown there may be no session at all; the first operand turns that into false
  // before the pointer is used.
  bool cameraRuns() const { return camera().captureSession() && camera().captureSession()->isRunning(); }

  SBCameraView& camera() const { return controller->mainCameraView().cameraView(); }
  platform::ui::Button& recordButton() const {
    return controller->mainCameraView().cameraBottomBarView().recordButton();
  }
  // Looks at the view's own hidden flag and alpha only; a hidden parent is not noticed.
  bool shows(const platform::ui::View& view) const { return !view.isHidden() && view.alpha() > 0; }
  // Null both when nothing is presented and when what is presented is not an alert.
  AlertController* alert() const { return dynamic_cast<AlertController*>(controller->presentedViewController()); }
  // Runs the virtual clock until the take is being written.
  bool runUntilRecording() {
    // isRecording() is already true in the count-in, before the frame writer has started writing.
    // A test that needs recorded seconds has to advance the clock further after this.
    return testsupport::advanceCapture(*device, *camera().captureSession(), 6, 0.01,
                                       [&] { return camera().isRecording(); });
  }
  // Presses record to stop and waits for the save's answer.
  void stopAndWaitForSave() {
    // The same button starts and stops, so this may be called only while a take is on; otherwise
    // the tap would begin one.
    ASSERT_TRUE(driver.tap(recordButton()));
    ASSERT_TRUE(driver.waitFor([&] { return !controller->isInRecordingMode(); }));
    driver.finishAnimations();
  }
  // Recording metadata naming two real files, as a save hands it over.
  QVariantMap takeMetadata(double duration) {
    const QDir folder(platform::foundation::StandardPaths::temporary());
    QVariantMap metadata;
    for (const QString& key : {SBRecordingMetadata::videoURLKey, SBRecordingMetadata::audioURLKey}) {
      // Key and duration are both part of the name, so the two files of a take, and takes of 6 and
      // 5.9 seconds, do not overwrite each other.
      const QString path = folder.filePath(key + QString::number(duration) + QStringLiteral(".mov"));
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      // Four bytes that are no movie: these files serve only to see whether they are kept or
      // deleted.
      file.write("take");
      metadata.insert(key, QUrl::fromLocalFile(path));
    }
    metadata.insert(SBRecordingMetadata::durationKey, duration);
    return metadata;
  }
  static bool filesExist(const QVariantMap& metadata) {
    // True if either file is there. A false result therefore proves that both are gone, while a
    // true one proves only that at least one is left.
    return QFileInfo::exists(metadata.value(SBRecordingMetadata::videoURLKey).toUrl().toLocalFile()) ||
           QFileInfo::exists(metadata.value(SBRecordingMetadata::audioURLKey).toUrl().toLocalFile());
  }

  std::shared_ptr<SBVocalyneAsset> project;
  std::shared_ptr<Editor> editor = std::make_shared<Editor>();
  std::shared_ptr<SBVocalyneVideoView> projectVideo = std::make_shared<SBVocalyneVideoView>();
  // One entry for each set-up of the camera, oldest first. close() leaves the list alone, so after
  // a second open() the current preview is the last one.
  std::vector<std::shared_ptr<ScreenPreviewStandIn>> previews;
  std::shared_ptr<SBCameraController> controller;
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  // Holds a reference to the window, so it has to be declared after it: members are built in this
  // order and destroyed in reverse.
  platform::ui::TestDriver driver{*window};
};

TEST_F(SBCameraControllerTest, AWholeTakeIsOfferedAndContinueHandsItBackOnce) {
  ASSERT_TRUE(open());
  ASSERT_EQ(previews.size(), 1u);
  // The preview holds the metronome weakly; the lock has to give the controller's own player.
  EXPECT_EQ(previews[0]->metronome.lock(), controller->metronomePlayer());
  ASSERT_TRUE(driver.tap(recordButton()));
  // Recording mode begins with the press itself, before the camera reports that it records.
  EXPECT_TRUE(controller->isInRecordingMode());
  ASSERT_TRUE(runUntilRecording());
  // The red dot blinks while the take runs.
  const auto& dot = controller->mainCameraView().cameraTopBarView().recordingView().layer();
  std::vector<double> dotSeen;
  // Sixty samples 25 ms apart cover 1.5 s of the blinking.
  for (int step = 0; step < 60; ++step) {
    testsupport::runLoopFor(0.025);
    dotSeen.push_back(dot.presentationOpacity());
  }
  // Past its 0.2-s fade in, it goes out and comes back.
  const auto blinking = dotSeen.begin() + 15;
  // Skipping 15 samples leaves out 15 x 0.025 = 0.375 s, well past the fade. The limits 0.3 and
  // 0.7 leave room because a sample seldom falls exactly on the darkest or brightest moment.
  EXPECT_LT(*std::min_element(blinking, dotSeen.end()), 0.3);
  EXPECT_GT(*std::max_element(blinking, dotSeen.end()), 0.7);
  // The take runs to the project's 8 s, where the camera view ends it.
  ASSERT_TRUE(testsupport::advanceCapture(*device, *camera().captureSession(), 16, 0.01,
                                          [&] { return !controller->isInRecordingMode(); }));
  ASSERT_TRUE(driver.waitFor([&] { return !controller->isInRecordingMode(); }));
  driver.finishAnimations();

  auto& stopOptions = controller->mainCameraView().cameraStopOptionView();
  ASSERT_TRUE(shows(stopOptions)) << "a take of 8 s is accepted";
  EXPECT_EQ(dot.presentationOpacity(), 0) << "the dot is out and still";
  EXPECT_NE(controller->loadingImageView(), nullptr) << "the review darkens the preview";
  // The tap's result is not asserted: under the cover it may reach no button, and what counts is
  // that the options stay.
  driver.tap(recordButton());
  EXPECT_TRUE(shows(stopOptions)) << "record presses are ignored under the cover";

  ASSERT_TRUE(driver.tap(stopOptions.previewButton()));
  ASSERT_TRUE(driver.waitFor([&] { return !editor->takes.empty(); }));
  // A second hand-back would come through the run loop, so it gets time to arrive before the takes
  // are counted.
  testsupport::runLoopFor(0.1);
  ASSERT_EQ(editor->takes.size(), 1u);
  const QVariantMap& take = editor->takes[0];
  // Compared with the 6 s minimum and not with exactly 8 s, since the recorded length need not
  // match the project's to the frame.
  EXPECT_GE(take.value(SBRecordingMetadata::durationKey).toDouble(), 6.0);
  EXPECT_FALSE(take.value(SBCameraController::blurLoadImageKey).value<QImage>().isNull());
  EXPECT_TRUE(filesExist(take)) << "the accepted take's files stay for the merge";
  EXPECT_FALSE(cameraRuns()) << "the camera is released";
  EXPECT_EQ(previews[0]->teardowns, 1);
  EXPECT_TRUE(controller->cameraPosterImage().isNull());
  EXPECT_FALSE(platform::ui::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(editor->cancels, 0);
  EXPECT_EQ(window->rootViewController(), controller.get()) << "the screen never dismisses itself";
}

// On a slow machine the person's stop can come after the take has reached the project's
// end but before its save answered: the take is saved once and offered, with no alert.
TEST_F(SBCameraControllerTest, AStopPressedAsTheTakeEndsByItselfKeepsTheTake) {
  ASSERT_TRUE(open());
  ASSERT_TRUE(driver.tap(recordButton()));
  ASSERT_TRUE(runUntilRecording());
  // The condition asks the camera, not the controller: the camera stops at the project's end while
  // the controller stays in recording mode until the save answers. The next press falls into that
  // gap.
  ASSERT_TRUE(testsupport::advanceCapture(*device, *camera().captureSession(), 16, 0.01,
                                          [&] { return !camera().isRecording(); }));
  ASSERT_TRUE(controller->isInRecordingMode()) << "the save has not answered yet";
  stopAndWaitForSave();
  // Leaves time for a late second answer or alert, which the checks below would then catch.
  testsupport::runLoopFor(0.1);
  driver.finishAnimations();

  EXPECT_EQ(alert(), nullptr);
  EXPECT_TRUE(shows(controller->mainCameraView().cameraStopOptionView()));
  EXPECT_TRUE(filesExist(controller->dictionaryToPass()));
  EXPECT_TRUE(events(QStringLiteral("SBCameraControllerFailure")).empty());
}

TEST_F(SBCameraControllerTest, ATakeShorterThanSixSecondsIsRejectedAndItsFilesDeleted) {
  struct Case {
    double duration;
    bool accepted;
  };
  // The limit is inclusive: exactly 6.0 s is kept, 5.9 s is not.
  for (const Case& c : {Case{6.0, true}, Case{5.9, false}}) {
    SCOPED_TRACE(c.duration);
    ASSERT_TRUE(open());
    auto& timeDisplay = controller->mainCameraView().cameraTimeDisplay();
    // Opens the segment that a real take would have opened. An accepted take keeps it, so the
    // count is 1; a rejected one removes it, so the count is 0.
    timeDisplay.startNewRecordingSegment();
    const QVariantMap metadata = takeMetadata(c.duration);
    // Stored in the project as well, to see that a rejection clears it there and does not only
    // delete the files.
    project->setRecordingMetadata(metadata);
    // Calling the save's answer directly allows an exact duration without running the camera.
    controller->recordingSaved(metadata);
    driver.finishAnimations();

    EXPECT_EQ(shows(controller->mainCameraView().cameraStopOptionView()), c.accepted);
    EXPECT_EQ(filesExist(metadata), c.accepted);
    EXPECT_EQ(project->recordingMetadata().has_value(), c.accepted);
    const auto* tip = controller->mainCameraView().popTip();
    EXPECT_EQ(tip != nullptr && tip->text() == QStringLiteral("Record at least 6 seconds"), !c.accepted);
    // After a rejection Record must work at once for another try; during the review of an accepted
    // take it is disabled.
    EXPECT_EQ(recordButton().isEnabled(), !c.accepted);
    EXPECT_EQ(timeDisplay.recordingSegmentCount(), c.accepted ? 1 : 0);
    if (!c.accepted) {
      const auto prepared = events(QStringLiteral("PrepareRecordPreview"));
      ASSERT_FALSE(prepared.empty());
      // The latest event is the one to read, since earlier cases may have logged theirs before it.
      EXPECT_TRUE(prepared.back().value(QStringLiteral("metaDataTooShort")).toBool());
      EXPECT_TRUE(prepared.back().value(QStringLiteral("recordDiscarded")).toBool());
    }
    close();
  }
}

// A second take after a first one of 8 s (or a frame less), on a machine whose
// sound runs 70 ms in and out: the count starts at "- 00:08", and stopped as soon
// as it says six seconds are recorded ("- 00:02"), the take is long enough to keep.
TEST_F(SBCameraControllerTest, AStopWhenTheClockShowsSixSecondsKeepsTheTake) {
  // The 0.03 s and 0.04 s add up to the 0.07 s taken off the reference time below.
  device->setLatencies(0.03, 0.04);
  // 7.97 is the tight case: it also reads as 8 seconds, but two seconds before its end only 5.97 s
  // are recorded, less than the 6 s minimum.
  for (const double firstTake : {8.0, 7.97}) {
    SCOPED_TRACE(firstTake);
    // The first clip's recorded length gives the new take its limit, from which the clock counts
    // down.
    const auto first = project->clipAssetAtIndex(0);
    first->setAudioURL(QUrl::fromLocalFile(home.path() + QStringLiteral("/first.m4a")));
    first->setDuration(firstTake);
    ASSERT_TRUE(open());
    const auto& clock = controller->mainCameraView().cameraTopBarView().durationLabel();
    EXPECT_EQ(clock.text(), QStringLiteral("- 00:08"));
    ASSERT_TRUE(driver.tap(recordButton()));
    ASSERT_TRUE(runUntilRecording());
    // The writer's reference time is moved back by the sound's way in and out, which gives the
    // zero point of the progress reported below.
    const double takeStart = camera().videoFrameWriter()->referenceClockTime().seconds() - 0.07;
    // The preview reports its place on the take's timeline every tenth of a second.
    while (clock.text() != QStringLiteral("- 00:02")) {
      ASSERT_TRUE(testsupport::advanceCapture(*device, *camera().captureSession(), 0.1));
      // During the count-in the clock is still before the take's start; the difference is negative
      // then and is reported as 0.
      previews.back()->progress(std::max(device->currentTime() - takeStart, 0.0));
      // Ends the loop if the clock never shows the awaited text, and prints what it showed last.
      ASSERT_LT(device->currentTime() - takeStart, firstTake) << clock.text().toStdString();
    }
    // Had the clock changed to two seconds at 2.5 s before the end of 8, the take would be 5.5 s
    // long and rejected here.
    stopAndWaitForSave();
    EXPECT_TRUE(shows(controller->mainCameraView().cameraStopOptionView()));
    EXPECT_EQ(controller->mainCameraView().popTip(), nullptr);
    close();
  }
}

TEST_F(SBCameraControllerTest, RedoDiscardsTheTakeAndARecordPressStartsAgain) {
  ASSERT_TRUE(open());
  // Seven seconds is over the minimum, so the review opens without a real take.
  const QVariantMap metadata = takeMetadata(7);
  controller->recordingSaved(metadata);
  driver.finishAnimations();
  auto& stopOptions = controller->mainCameraView().cameraStopOptionView();
  ASSERT_TRUE(shows(stopOptions));

  // Discarding has to undo all of the review: the options, the cover, the files and the metadata
  // waiting to be passed on. The camera is not torn down, so the next press needs no new set-up.
  ASSERT_TRUE(driver.tap(stopOptions.discardButton()));
  driver.finishAnimations();
  EXPECT_FALSE(shows(stopOptions));
  EXPECT_FALSE(filesExist(metadata));
  EXPECT_EQ(controller->loadingImageView(), nullptr);
  EXPECT_TRUE(controller->dictionaryToPass().isEmpty());
  EXPECT_TRUE(cameraRuns()) << "the camera keeps running";
  EXPECT_TRUE(editor->takes.empty());

  ASSERT_TRUE(driver.tap(recordButton()));
  EXPECT_TRUE(controller->isInRecordingMode());
  EXPECT_TRUE(runUntilRecording());
}

TEST_F(SBCameraControllerTest, StoppingDuringTheCountInShowsNoAlert) {
  ASSERT_TRUE(open());
  ASSERT_TRUE(driver.tap(recordButton()));
  ASSERT_TRUE(controller->isInRecordingMode());
  ASSERT_TRUE(runUntilRecording());
  // The camera says it records, yet the writer has written nothing, so this stop leaves no take to
  // save.
  ASSERT_FALSE(camera().videoFrameWriter()->startedWriting()) << "still counting in";
  stopAndWaitForSave();
  testsupport::runLoopFor(0.1);

  EXPECT_EQ(alert(), nullptr);
  EXPECT_FALSE(shows(controller->mainCameraView().countDownView()));
  EXPECT_TRUE(recordButton().isEnabled());
  EXPECT_FALSE(recordButton().isSelected());
  EXPECT_TRUE(controller->mainCameraView().cameraTopBarView().closeButton().isEnabled());
  const auto prepared = events(QStringLiteral("PrepareRecordPreview"));
  ASSERT_EQ(prepared.size(), 1u);
  // The event is logged, but the dropped take counts as neither good, too short nor discarded. A
  // key that is absent also reads as false here.
  for (const QString& key :
       {QStringLiteral("metaDataGood"), QStringLiteral("metaDataTooShort"), QStringLiteral("recordDiscarded")})
    EXPECT_FALSE(prepared[0].value(key).toBool()) << key.toStdString();
  EXPECT_TRUE(events(QStringLiteral("SBCameraControllerFailure")).empty());
}

// Both warnings are once per run, so one test goes through them in order.
TEST_F(SBCameraControllerTest, TheBluetoothAndHeadphoneWarningsShowOncePerRun) {
  // Replaces the headphones of the set-up before the screen opens.
  route(AudioPortType::BluetoothA2DP);
  ASSERT_TRUE(open());
  ASSERT_TRUE(driver.tap(recordButton()));
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), QStringLiteral("Using Bluetooth"));
  ASSERT_EQ(alert()->actions().size(), 2u);
  EXPECT_EQ(alert()->actions()[0]->title(), QStringLiteral("Learn More"));
  ASSERT_NO_FATAL_FAILURE(okStartsTheTakeAndTheNoticeComesOnce());
  // The helper left its second take running; it is stopped in the count-in so that Record is free
  // for the panel's part.
  ASSERT_TRUE(runUntilRecording());
  stopAndWaitForSave();
  EXPECT_EQ(alert(), nullptr) << "a take stopped in its count-in is dropped silently";

  route(AudioPortType::BuiltInSpeaker);
  device->setOutputVolume(0.5f);
  auto& headphones = controller->mainCameraView().headphoneView();
  ASSERT_TRUE(driver.tap(recordButton()));
  driver.finishAnimations();
  EXPECT_TRUE(shows(headphones));
  EXPECT_TRUE(headphones.headphoneAnimationView().isAnimating());
  EXPECT_FALSE(controller->isInRecordingMode()) << "the panel asks first";
  // Cancel closes the panel without starting a take, yet this counts as its one showing: the next
  // press goes straight into recording.
  ASSERT_TRUE(driver.tap(headphones.cancelButton()));
  driver.finishAnimations();
  EXPECT_FALSE(shows(headphones));
  EXPECT_FALSE(headphones.headphoneAnimationView().isAnimating());

  ASSERT_TRUE(driver.tap(recordButton()));
  driver.finishAnimations();
  EXPECT_FALSE(shows(headphones)) << "once it has appeared it never appears again in the run";
  EXPECT_TRUE(controller->isInRecordingMode());
}

// On a machine without sound input the takes record silence: the person hears so once,
// before the first take, and OK goes on with it.
TEST_F(SBCameraControllerTest, ASilentInputIsToldOnceBeforeTheFirstTake) {
  auto silent = testsupport::port(AudioPortType::BuiltInMic, QStringLiteral("No Sound Input (silent)"));
  silent.silent = true;
  device->setAvailableInputs({silent});
  // SetUp prepared the session with the usual input, so it is prepared again for the silent one to
  // take effect.
  SBCameraView::setupAudioSession();
  ASSERT_FALSE(SBCameraView::hasSoundInput());
  ASSERT_TRUE(open());
  ASSERT_TRUE(driver.tap(recordButton()));
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), QStringLiteral("No Sound Input"));
  EXPECT_TRUE(alert()->message().contains(QStringLiteral("silent")));
  EXPECT_FALSE(controller->isInRecordingMode()) << "the notice comes before the take";
  ASSERT_NO_FATAL_FAILURE(okStartsTheTakeAndTheNoticeComesOnce());
}

TEST_F(SBCameraControllerTest, AFailedSetUpIsRetriedOnceSilentlyThenAlerted) {
  struct Case {
    const char* name;
    std::vector<bool> plays;  // per start of the camera
    bool alerts;
  };
  for (const Case& c : {Case{"fails once", {false, true}, false}, Case{"fails twice", {false, false}, true}}) {
    SCOPED_TRACE(c.name);
    // The list's size is the index into plays, so each case has to start from an empty list.
    previews.clear();
    // The case is captured by copy, because the controller keeps the factory and, after a failed
    // ASSERT, is closed only in TearDown, when the loop variable is gone.
    auto factory = [this, c](const QRectF& frame) {
      // The size is read before the new preview is added, so the first start reads plays[0] and
      // the second plays[1]. Starts beyond the list succeed.
      const bool plays = previews.size() < c.plays.size() ? c.plays[previews.size()] : true;
      return previews.emplace_back(makePreview(frame, plays));
    };
    // Waiting for a ready camera would fail in the case that fails twice, so the wait below
    // accepts either outcome.
    open(factory, false);
    ASSERT_TRUE(driver.waitFor([&] {
      driver.finishAnimations();
      // Two previews must have been made before an outcome counts: the first try and its silent
      // repeat.
      return previews.size() == 2 &&
             (alert() != nullptr || (controller->loadingImageView() == nullptr && cameraRuns()));
    }));
    EXPECT_EQ(previews.size(), 2u) << "one retry";
    if (!c.alerts) {
      EXPECT_EQ(alert(), nullptr);
    } else {
      ASSERT_NE(alert(), nullptr);
      EXPECT_EQ(alert()->title(), QStringLiteral("Error"));
      EXPECT_EQ(alert()->message(), QStringLiteral("An error occured, please try again"));
      ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
      // OK on the alert gives up the screen, which reaches the editor as a single cancel.
      EXPECT_TRUE(driver.waitFor([&] { return editor->cancels == 1; }));
    }
    close();
  }
}

TEST_F(SBCameraControllerTest, GuideVideoImportPicksItsPresetByTheProjectsSize) {
  const QString movie = QDir(platform::foundation::StandardPaths::temporary()).filePath(QStringLiteral("guide.mp4"));
  testsupport::writeVideoFile(movie, {});
  const QString picture = QDir(platform::foundation::StandardPaths::temporary()).filePath(QStringLiteral("still.png"));
  // A real picture file, so the import fails because of what the file holds and not because it is
  // missing.
  ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(picture));

  struct Case {
    QSizeF dimension;
    QString file;
    QString preset;  // empty: the import fails
  };
  // 1280 still fits the smaller preset, while 1281, one more, takes the larger one, here with an
  // upright project.
  for (const Case& c : {Case{{1280, 720}, movie, QStringLiteral("AVAssetExportPreset1280x720")},
                        Case{{720, 1281}, movie, QStringLiteral("AVAssetExportPreset1920x1080")},
                        Case{{1280, 720}, picture, QString()}}) {
    SCOPED_TRACE(c.preset.toStdString() + " " + c.file.toStdString());
    editor->guideVideos.clear();
    project->setDimension(c.dimension);
    ASSERT_TRUE(open());
    std::optional<SBCameraController::PickerCompletion> picked;
    // The completion is kept instead of called, so the test can look at the released camera first
    // and answer as the picker would afterwards. An empty view controller takes the picker's
    // place.
    controller->setPhotoPickerFactory([&](SBCameraController::PickerCompletion completion) {
      picked = std::move(completion);
      return std::make_shared<platform::ui::ViewController>();
    });
    ASSERT_TRUE(driver.tap(controller->mainCameraView().cameraBottomBarView().importVideoButton()));
    ASSERT_TRUE(driver.waitFor([&] {
      driver.finishAnimations();
      return picked.has_value();
    }));
    EXPECT_FALSE(cameraRuns()) << "the camera is released for the picker";
    (*picked)({{QStringLiteral("library-id"), QUrl::fromLocalFile(c.file)}});

    if (c.preset.isEmpty()) {
      ASSERT_TRUE(driver.waitFor([&] {
        driver.finishAnimations();
        return alert() != nullptr;
      }));
      EXPECT_EQ(alert()->message(), QStringLiteral("There was an error importing this item, please try again later"));
      ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
      // A failed import has to set up the camera again, as it was released when the picker opened.
      EXPECT_TRUE(waitUntilReady()) << "the camera comes back";
      EXPECT_TRUE(editor->guideVideos.empty());
    } else {
      ASSERT_TRUE(driver.waitFor([&] { return !editor->guideVideos.empty(); }));
      EXPECT_EQ(editor->guideVideos[0].first, QStringLiteral("library-id"));
      ASSERT_TRUE(editor->guideVideos[0].second);
      EXPECT_EQ(editor->guideVideos[0].second->presetName(), c.preset);
      EXPECT_EQ(camera().loadingCameraView().progressRing().strokeEnd(), 1) << "the ring fills as the file loads";
      // The copy has a fixed base name; only the extension comes from the picked file.
      EXPECT_TRUE(QFileInfo::exists(QDir(platform::foundation::StandardPaths::documents())
                                        .filePath(QStringLiteral("SBAssetImportFileToCopy.mp4"))));
    }
    close();
  }
}

TEST_F(SBCameraControllerTest, TheGuideVideoCopyIsNamedOnlyByItsExtensionsLettersAndDigits) {
  struct Case {
    QString picked;
    QString copy;
  };
  // Everything outside letters and digits is dropped from what follows the last dot, so no
  // separator gets into the copy's name: "m p 4" becomes "mp4". Upper case is kept, and a name
  // without an extension gets "mov".
  for (const Case& c : {Case{QStringLiteral("clip.MOV"), QStringLiteral("SBAssetImportFileToCopy.MOV")},
                        Case{QStringLiteral("clip"), QStringLiteral("SBAssetImportFileToCopy.mov")},
                        Case{QStringLiteral("clip.m\\..\\v"), QStringLiteral("SBAssetImportFileToCopy.v")},
                        Case{QStringLiteral("a.m p 4"), QStringLiteral("SBAssetImportFileToCopy.mp4")},
                        Case{QStringLiteral("a.mp4:x"), QStringLiteral("SBAssetImportFileToCopy.mp4x")}})
    EXPECT_EQ(SBCameraController::guideVideoCopyName(c.picked), c.copy) << c.picked.toStdString();
}

TEST_F(SBCameraControllerTest, TheInputSettingsOpenedFromTheCameraNameTheCurrentPorts) {
  ASSERT_TRUE(open());
  ASSERT_TRUE(driver.tap(controller->mainCameraView().inputButton()));
  // The settings come in with animations, so each poll finishes them before looking for the title.
  ASSERT_TRUE(driver.waitFor(
      [&] {
        driver.finishAnimations();
        return driver.findByText(QStringLiteral("INPUT/OUTPUT")) != nullptr;
      },
      10));
  EXPECT_NE(driver.findByText(QStringLiteral("Microphone Input: Built-In Microphone")), nullptr);
  EXPECT_EQ(driver.findByText(QStringLiteral("Microphone Input: Disconnected")), nullptr);
}

TEST_F(SBCameraControllerTest, TheZoomShowsTheCurrentCellFullScreenAndBackTheWholeGrid) {
  ASSERT_TRUE(open());
  auto& zoomButton = controller->mainCameraView().cameraBottomBarView().zoomButton();
  const auto preview = controller->mainCameraView().videoPreview()->previewView();
  const QRectF screen = window->bounds();
  // Worked out anew at each call, since the zoom changes how the preview maps to the window; the
  // null target stands for window coordinates.
  const auto cellOnScreen = [&] { return preview->convertRect(editor->cells[1]->recordingFrame(), nullptr); };
  const auto settle = [&] {
    driver.finishAnimations();
    window->layoutIfNeeded();
  };
  // The unzoomed frame is kept as the measure: each zoom out below has to return to exactly this
  // rectangle.
  const QRectF grid = preview->convertRect(preview->bounds(), nullptr);
  EXPECT_LE(grid.width(), screen.width()) << "the whole grid shows";
  EXPECT_NEAR(grid.center().x(), screen.center().x(), 1);

  ASSERT_TRUE(driver.tap(zoomButton));
  settle();
  const QRectF zoomed = cellOnScreen();
  // The margins are 5 points on each side in the preview's own scale, so they grow with the cell.
  // A cell 100 wide shown at 300 is scaled by 3, and its 10 points become 30, making 330 in all.
  EXPECT_NEAR(zoomed.width() + 10 * zoomed.width() / editor->cells[1]->recordingFrame().width(), screen.width(), 1)
      << "the cell and its 5-point margin fill the width";
  EXPECT_NEAR(zoomed.center().x(), screen.center().x(), 1);
  EXPECT_NEAR(zoomed.center().y(), screen.center().y(), 1);
  EXPECT_TRUE(zoomButton.isSelected());
  EXPECT_EQ(zoomButton.accessibilityLabel(), QStringLiteral("Zoom out to show all grids"));

  ASSERT_TRUE(driver.tap(zoomButton));
  settle();
  EXPECT_EQ(preview->convertRect(preview->bounds(), nullptr), grid);
  EXPECT_EQ(zoomButton.accessibilityLabel(), QStringLiteral("Zoom on current grid"));

  // A double tap on the picture zooms in; one on a bar does not.
  const auto doubleTap = [&](const QPointF& at) {
    // Both taps go to the same point with nothing in between, so they count as one double tap;
    // only then is the layout settled.
    driver.tapAt(at);
    driver.tapAt(at);
    settle();
  };
  // A point just inside the bar's corner, converted to window coordinates because the driver taps
  // there.
  doubleTap(controller->mainCameraView().cameraBottomBarView().convertPoint({2, 2}, nullptr));
  EXPECT_EQ(preview->convertRect(preview->bounds(), nullptr), grid);
  doubleTap(screen.center());
  EXPECT_GT(cellOnScreen().width(), grid.width() / 2);
  doubleTap(screen.center());
  EXPECT_EQ(preview->convertRect(preview->bounds(), nullptr), grid);
}

TEST_F(SBCameraControllerTest, TheFirstCameraShowsTheTipWithItsTimerRunningUntilOK) {
  // Set before the screen opens, undoing the flag from SetUp, so that the tip is due.
  SBVocalyneSettings::sharedSettings().setDidShowCameraTip(false);
  ASSERT_TRUE(open());
  driver.finishAnimations();
  auto& tip = controller->mainCameraView().cameraTipView();
  EXPECT_TRUE(shows(tip));
  EXPECT_TRUE(tip.timerAnimationView().isAnimating());
  EXPECT_EQ(tip.timerAnimationView().animationImages().size(), 5u);
  ASSERT_TRUE(driver.tap(tip.continueButton()));
  driver.finishAnimations();
  EXPECT_FALSE(shows(tip));
  EXPECT_FALSE(tip.timerAnimationView().isAnimating());
  // OK also stores that the tip was seen, so the shared settings hold it back the next time.
  EXPECT_TRUE(SBVocalyneSettings::sharedSettings().didShowCameraTip());
}

}  // namespace
