/*
 * Runs audio exports from the editor's share overlay: render, share, reuse, cancel, failure and
 * listening. A test opens the editor with takes and lays the overlay over it, then starts a render
 * by a tap or by calling the controller. Rendering goes on in the background, so the tests wait
 * for the share sheet, an alert or a player before they look at files and events. Finished files
 * stay in the share folder and are used again until something makes them stale.
 */
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "tests/studio/editor/AudioExportTestSupport.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/ZipProbe.h"

using namespace audioexporttest;

namespace {

class SBVocalyneEditorControllerAudioFilesTest : public AudioExportTest {
 protected:
  // The overlay must be attached before it is shown, and the final layout gives its buttons their
  // places so that they can be tapped.
  void openWithOverlay(int takes) {
    openEditorWithTakes(takes);
    overlay = std::make_shared<TestAudioShareOverlay>();
    editorController->setAudioShareView(overlay);
    editorController->mainEditorView().showGetAudioFileView(true, false);
    window->layoutIfNeeded();
  }
  // Scroll view and toolbar are blocked together during a render, so both must be free again.
  bool gridTakesTouches() const {
    SBVocalyneEditorView& host = editorController->mainEditorView();
    return host.mainScrollView().isUserInteractionEnabled() && host.editorToolbar().isUserInteractionEnabled();
  }

  std::shared_ptr<TestAudioShareOverlay> overlay;
};

TEST_F(SBVocalyneEditorControllerAudioFilesTest, EachFormatIsRenderedIntoTheShareFolderAndShared) {
  openWithOverlay(2);
  struct Case {
    QString title;
    int fileType;
    QString codec;  // empty: the zip
    int sampleRate;
    int bits;
    QString audioType;
  };
  // The zip row carries no codec, rate or depth, and those checks are skipped for it. A depth of 0
  // means it is not checked, as for AAC, a lossy format without a fixed sample depth.
  const Case cases[] = {
      {QStringLiteral("Apple Lossless (ALAC) Multitrack"),
       SBAudioFileExport::MultitrackFileType,
       {},
       0,
       0,
       QStringLiteral("LosslessMulti")},
      {QStringLiteral("Apple Lossless (ALAC)"), SBAudioFileExport::LosslessFileType, QStringLiteral("alac"), 96000, 24,
       QStringLiteral("Lossless")},
      {QStringLiteral("Normal .m4a"), SBAudioFileExport::NormalFileType, QStringLiteral("aac"), 44100, 0,
       QStringLiteral("Normal")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    ASSERT_TRUE(driver.tap(overlay->getAudioButton()));
    ASSERT_TRUE(chooseFormat(c.title));
    EXPECT_EQ(overlay->progressPanel().titleLabel().text(), QStringLiteral("Rendering..."));
    EXPECT_FALSE(gridTakesTouches()) << "the grid is blocked while the render runs";
    // The render started by the choice is still running here. Input and the progress panel are
    // checked only after this wait, when both should be back to normal.
    const QUrl shared = waitForSharedFile();
    ASSERT_EQ(shared.toLocalFile(), shareFile(c.fileType));
    EXPECT_TRUE(gridTakesTouches());
    EXPECT_TRUE(overlay->progressPanel().isHidden());
    if (c.codec.isEmpty()) {
      const testsupport::ProbedZip zip = testsupport::probeZipFile(shared.toLocalFile());
      EXPECT_TRUE(zip.passesTest);
      // Two takes give two entries, one file for each clip, where the other formats mix them into
      // one.
      EXPECT_EQ(zip.entryNames, (QStringList{QStringLiteral("clip1.m4a"), QStringLiteral("clip2.m4a")}));
    } else {
      const testsupport::ProbedFile probed = testsupport::probeMediaFile(shared.toLocalFile());
      const testsupport::ProbedStream* audio = probed.stream(QStringLiteral("audio"));
      ASSERT_TRUE(audio);
      EXPECT_EQ(audio->codecName, c.codec);
      EXPECT_EQ(audio->sampleRate, c.sampleRate);
      EXPECT_EQ(audio->channels, 2);
      if (c.bits) {
        EXPECT_EQ(audio->bitsPerRawSample, c.bits);
      }
      EXPECT_NEAR(probed.duration, takeSeconds, 0.05) << "the project's recorded length";
    }
    ASSERT_FALSE(sharedProjectEvents().empty());
    // Events add up over the loop, so the last one belongs to this format.
    const QVariantMap event = sharedProjectEvents().back();
    EXPECT_EQ(event.value(QStringLiteral("audioProjectType")).toString(), c.audioType);
    EXPECT_EQ(event.value(QStringLiteral("Destination")).toString(), QStringLiteral("iOSMoreActivity"));
    EXPECT_EQ(event.value(QStringLiteral("Success")).toString(), QStringLiteral("YES"));
    // The share sheet would cover the overlay's button that the next round taps.
    dismissPresented();
  }
}

TEST_F(SBVocalyneEditorControllerAudioFilesTest, AKeptFileIsSharedAgainUntilTheSoundChangesOrTheOverlayCloses) {
  openWithOverlay(1);
  // With false as its first argument the call ends in the share sheet, as these waits show.
  editorController->renderAudioForListen(false, SBAudioFileExport::NormalFileType);
  ASSERT_FALSE(waitForSharedFile().isEmpty());
  dismissPresented();
  editorController->renderAudioForListen(false, SBAudioFileExport::MultitrackFileType);
  ASSERT_FALSE(waitForSharedFile().isEmpty());
  dismissPresented();

  // The same kind again: the share sheet at once, no render.
  editorController->renderAudioForListen(false, SBAudioFileExport::NormalFileType);
  // There is no wait before this check: a kept file is offered within the call itself. It still
  // counts as a share, which makes the third event.
  EXPECT_TRUE(presentedAs<platform::ui::ActivityViewController>());
  EXPECT_TRUE(overlay->progressPanel().isHidden());
  EXPECT_EQ(sharedProjectEvents().size(), 3u);
  dismissPresented();

  // A clip's sound changed: the mix is rendered from the new sound.
  project->sortedClips()[0]->setVolume(0.5);
  editorController->renderAudioForListen(false, SBAudioFileExport::NormalFileType);
  // A reused file would already have been presented by now, so an empty screen shows that the kept
  // one was not taken.
  EXPECT_FALSE(presented()) << "rendering anew";
  ASSERT_FALSE(waitForSharedFile().isEmpty());
  dismissPresented();

  // Closing the overlay deletes the two mixes, not the zip.
  ASSERT_TRUE(driver.tap(overlay->cancelButton()));
  driver.finishAnimations();
  EXPECT_FALSE(QFile::exists(shareFile(SBAudioFileExport::NormalFileType)));
  EXPECT_TRUE(QFile::exists(shareFile(SBAudioFileExport::MultitrackFileType)));
  EXPECT_TRUE(overlay->isHidden());
  // The zip has outlived both the volume change and the closing of the overlay, while the mixes
  // have to be rendered again.
  editorController->renderAudioForListen(false, SBAudioFileExport::MultitrackFileType);
  EXPECT_TRUE(presentedAs<platform::ui::ActivityViewController>()) << "the zip is shared again without a render";
}

TEST_F(SBVocalyneEditorControllerAudioFilesTest, CancelStopsTheRenderAndDropsItsResult) {
  openWithOverlay(2);
  editorController->renderAudioForListen(false, SBAudioFileExport::LosslessFileType);
  // Cancelling must hit a render that is under way, so the test waits until it has really begun.
  ASSERT_TRUE(driver.waitFor([&] { return editorController->audioFileExport().isRendering(); }));
  // The second request is neither queued nor run later. The missing file of the normal format
  // shows that further down.
  editorController->renderAudioForListen(false, SBAudioFileExport::NormalFileType);  // dropped: one render at a time
  editorController->didPressCancelAudioRender();
  EXPECT_TRUE(gridTakesTouches()) << "the grid takes touches at once";
  // Cancel frees the grid at once, but the render itself winds down later. Its result must have
  // had the chance to arrive before the test can say that nothing was shared.
  ASSERT_TRUE(driver.waitFor([&] { return !editorController->audioFileExport().isRendering(); }));
  driver.waitFor([&] { return overlay->progressPanel().isHidden(); });
  EXPECT_FALSE(presented());
  EXPECT_TRUE(sharedProjectEvents().empty());
  EXPECT_FALSE(QFile::exists(shareFile(SBAudioFileExport::LosslessFileType)));
  EXPECT_FALSE(QFile::exists(shareFile(SBAudioFileExport::NormalFileType)));
  // No address of a lossless file may be left behind, or a later request could offer a file that
  // does not exist.
  EXPECT_TRUE(editorController->audioFileExport().renderedDocumentAudioLosslessFileURL().isEmpty());

  // The next export proceeds normally.
  editorController->renderAudioForListen(false, SBAudioFileExport::LosslessFileType);
  EXPECT_EQ(waitForSharedFile().toLocalFile(), shareFile(SBAudioFileExport::LosslessFileType));
}

TEST_F(SBVocalyneEditorControllerAudioFilesTest, AFailedRenderReportsItsReasonAndShowsTheAlert) {
  openWithOverlay(2);
  // With each clip silent there is nothing to mix, which makes the render fail without touching
  // any file.
  for (const auto& clip : project->sortedClips()) clip->setVolume(0);
  editorController->renderAudioForListen(false, SBAudioFileExport::NormalFileType);
  ASSERT_TRUE(driver.waitFor([&] { return presented() != nullptr; }));
  auto* alert = presentedAs<platform::ui::AlertController>();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), QStringLiteral("Share"));
  EXPECT_EQ(alert->message(), QStringLiteral("Could not render video, please try again"));
  EXPECT_TRUE(gridTakesTouches());
  // A failed export is reported too, as one event that carries the reason next to the kind of
  // audio.
  ASSERT_EQ(sharedProjectEvents().size(), 1u);
  const QVariantMap event = sharedProjectEvents().front();
  EXPECT_EQ(event.value(QStringLiteral("Success")).toString(), QStringLiteral("NO"));
  EXPECT_EQ(event.value(QStringLiteral("Reason")).toString(), QStringLiteral("co.sonbrix.vocalyne error -1"));
  EXPECT_EQ(event.value(QStringLiteral("audioProjectType")).toString(), QStringLiteral("Normal"));
}

TEST_F(SBVocalyneEditorControllerAudioFilesTest, ThePlayButtonRendersTheMixAndPlaysItToTheEnd) {
  const auto device =
      std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
  // The device is put in place before the editor opens, so that the player made later plays into
  // it. It keeps the output and moves on only when the test advances it.
  platform::audio::AudioSession::setDevice(device);
  openWithOverlay(1);
  ASSERT_TRUE(driver.tap(overlay->playButton()));
  ASSERT_TRUE(driver.waitFor([&] { return editorController->currentAudioPlayer() != nullptr; }));
  // The reference is good only until the overlay closes, when the controller lets go of the
  // player.
  SBMusicAudioPlayer& player = *editorController->currentAudioPlayer();
  EXPECT_TRUE(editorController->isAudioPlaying());
  EXPECT_NEAR(overlay->timeSlider().maximumValue(), takeSeconds, 0.05);
  EXPECT_FALSE(presented()) << "listening shares nothing";
  EXPECT_TRUE(sharedProjectEvents().empty());

  // One second of playback passes without real waiting. The output has two channels, and the
  // measurement skips the first 4800 samples to stay clear of the start.
  device->advance(1.0);
  const auto played = device->playedOutput();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_NEAR(testsupport::measuredFrequency(played[0], platform::audio::AudioSession::defaultSampleRate, 4800, 40000),
              440, 2)
      << "the take's mix is heard";

  // The play button pauses and plays again.
  ASSERT_TRUE(driver.tap(overlay->playButton()));
  EXPECT_FALSE(editorController->isAudioPlaying());
  EXPECT_FALSE(player.isPlaying());
  ASSERT_TRUE(driver.tap(overlay->playButton()));
  EXPECT_TRUE(player.isPlaying());

  // At the end the player stops and goes back to the start, with the whole length left.
  device->advance(1.5);
  ASSERT_TRUE(driver.waitFor([&] { return !editorController->isAudioPlaying(); }));
  EXPECT_FALSE(player.isPlaying());
  // The label counts down what is left, so the whole length shows again after the jump to the
  // start.
  EXPECT_TRUE(driver.waitFor([&] { return overlay->currentTimeLabel().text() == QStringLiteral("-00:02"); }));
  EXPECT_EQ(player.progressTime(), 0);

  // Closing the overlay drops the player.
  editorController->didSelectGetAudioCancel();
  driver.finishAnimations();
  EXPECT_EQ(editorController->currentAudioPlayer(), nullptr);
}

}  // namespace
