/*
 * Exports a project's sound from the Sound mode and checks the file that reaches the share sheet,
 * the progress ring on the way there and the analytics event afterwards. A test opens the panel
 * over some takes, chooses a format and waits for the shared file. Rendering is asynchronous, so
 * what is checked right after choosing is the state during the render, or proof that a kept file
 * was used. The ring belongs to the editor and outlives the panel, which is why several tests
 * check that it is put back as it was.
 */
#include "platform/ui/controls/NavigationItem.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "tests/studio/editor/AudioExportTestSupport.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/ZipProbe.h"

using namespace audioexporttest;

namespace {

// Adds the panel, its wiring and a way to start an export to the shared export fixture. Call
// openSoundPanel before anything that uses the panel or the ring.
class SBVocalyneEditVolumeControllerAudioExportTest : public AudioExportTest {
 protected:
  // The Sound mode with the panel attached as the editor attaches it.
  void openSoundPanel(int takes) {
    openEditorWithTakes(takes);
    editorController->setTopBarForMode(SBVocalyneEditorController::SoundMode);
    SBVocalyneEditorView& host = editorController->mainEditorView();
    // The panel gets its controller, editor view and video view before it joins the hierarchy, so
    // these links exist by the time its view is asked for.
    panel = SBVocalyneEditVolumeController::create();
    panel->setMainEditorController(editorController.get());
    // The editor hands out references while the panel takes shared pointers; shared_from_this
    // gives one that shares the existing ownership instead of starting a second.
    panel->setMainEditorView(std::static_pointer_cast<SBVocalyneEditorView>(host.shared_from_this()));
    panel->setVocalyneVideoView(std::static_pointer_cast<SBVocalyneVideoView>(host.videoView().shared_from_this()));
    editorController->addChildViewController(panel);
    host.setChildVolumeView(panel->viewPointer());
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  SBVocalyneProgressView& ring() const { return editorController->mainEditorView().loadingView(); }
  // Presses the editor's export button and picks a format.
  bool exportFormat(const QString& title) {
    // The press only brings up the sheet of formats; the result tells whether the named format
    // could be chosen there.
    panel->didSelectShareAudioFile();
    return chooseFormat(title);
  }

  // Held by the test so that one case can let go of it in the middle of a render.
  std::shared_ptr<SBVocalyneEditVolumeController> panel;
};

TEST_F(SBVocalyneEditVolumeControllerAudioExportTest, TheMixIsRenderedBehindTheRingAndASecondPressSharesItAtOnce) {
  openSoundPanel(2);
  ASSERT_TRUE(exportFormat(QStringLiteral("Normal .m4a")));
  // Checked before any waiting, while the render is still under way. The ring then offers Cancel
  // in place of its progress label.
  EXPECT_FALSE(ring().isHidden());
  EXPECT_FALSE(ring().cancelButton().isHidden());
  EXPECT_EQ(ring().cancelButton().titleForState(platform::ui::StateNormal), QStringLiteral("Cancel"));
  EXPECT_TRUE(ring().progressLabel().isHidden());

  const QUrl shared = waitForSharedFile();
  // An assertion that stops the test, since what follows reads this file.
  ASSERT_EQ(shared.toLocalFile(), shareFile(SBAudioFileExport::NormalFileType));
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(shared.toLocalFile());
  const testsupport::ProbedStream* audio = probed.stream(QStringLiteral("audio"));
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->codecName, QStringLiteral("aac"));
  EXPECT_EQ(audio->sampleRate, 44100);
  EXPECT_EQ(audio->channels, 2);
  EXPECT_NEAR(probed.duration, takeSeconds, 0.05);
  // Read now, because the later render writes to this same path and the level of both takes would
  // be lost.
  const testsupport::AudioFile mix = testsupport::readAudioFile(shared.toLocalFile());
  const double bothTakesDb = testsupport::rmsDb(mix.signal.channels[0], 4410, 39690);
  // The ring is left as the editor uses it.
  EXPECT_TRUE(ring().isHidden());
  EXPECT_TRUE(ring().cancelButton().isHidden());
  EXPECT_FALSE(ring().progressLabel().isHidden());
  // An action left on the button would still be there for the ring's next user.
  EXPECT_FALSE(ring().cancelButton().hasActions());
  ASSERT_EQ(sharedProjectEvents().size(), 1u);
  const QVariantMap event = sharedProjectEvents().front();
  EXPECT_EQ(event.value(QStringLiteral("Destination")).toString(), QStringLiteral("iOSMoreActivity"));
  EXPECT_EQ(event.value(QStringLiteral("audioProjectShare")).toBool(), true);
  EXPECT_EQ(event.value(QStringLiteral("audioProjectType")).toString(), QStringLiteral("Normal"));
  EXPECT_EQ(event.value(QStringLiteral("Success")).toString(), QStringLiteral("YES"));
  dismissPresented();

  // The same format again: the kept file is shared at once, without the ring.
  ASSERT_TRUE(exportFormat(QStringLiteral("Normal .m4a")));
  // No wait comes between choosing and this check, so the sheet can only be there if the kept file
  // was reused.
  ASSERT_TRUE(presentedAs<platform::ui::ActivityViewController>());
  EXPECT_TRUE(ring().isHidden());
  EXPECT_EQ(waitForSharedFile(), shared);
  // Sharing a kept file is reported as well, so the count goes from one to two.
  ASSERT_EQ(sharedProjectEvents().size(), 2u);
  EXPECT_EQ(sharedProjectEvents().back().value(QStringLiteral("Success")).toString(), QStringLiteral("YES"));
  dismissPresented();

  // A take's sound changed since: the mix is rendered again, from the new sound.
  project->sortedClips()[1]->setVolume(0);
  ASSERT_TRUE(exportFormat(QStringLiteral("Normal .m4a")));
  // With a take's volume changed, the kept mix no longer matches the project, so nothing may be
  // presented at once.
  EXPECT_FALSE(presented()) << "rendering anew";
  ASSERT_EQ(waitForSharedFile(), shared);
  const testsupport::AudioFile alone = testsupport::readAudioFile(shared.toLocalFile());
  // The first take's tone is 440 Hz. Finding that frequency in the new file shows that the second
  // take is gone from it.
  EXPECT_NEAR(testsupport::measuredFrequency(alone.signal.channels[0], alone.sampleRate, 4410, 39690), 440, 2)
      << "only the first take is heard now";
  // Tones of different pitch add in power, so two of equal level give 10 * log10(2), about 3.01
  // dB, more than one. Both readings use the same frame bounds.
  EXPECT_NEAR(bothTakesDb - testsupport::rmsDb(alone.signal.channels[0], 4410, 39690), 3, 0.5)
      << "two takes of one level sum 3 dB above one";
}

// Renders two formats in a row and checks that each result is kept under its own URL, while the
// format that was not chosen has none.
TEST_F(SBVocalyneEditVolumeControllerAudioExportTest, EachFormatHasItsOwnFile) {
  openSoundPanel(2);
  ASSERT_TRUE(exportFormat(QStringLiteral("Apple Lossless (ALAC)")));
  const QUrl lossless = waitForSharedFile();
  ASSERT_EQ(lossless.toLocalFile(), shareFile(SBAudioFileExport::LosslessFileType));
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(lossless.toLocalFile());
  const testsupport::ProbedStream* audio = probed.stream(QStringLiteral("audio"));
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->codecName, QStringLiteral("alac"));
  EXPECT_EQ(audio->sampleRate, 96000);
  EXPECT_EQ(audio->bitsPerRawSample, 24);
  EXPECT_EQ(audio->channels, 2);
  EXPECT_NEAR(probed.duration, takeSeconds, 0.05);
  dismissPresented();

  // A lossless file kept does not stand for the multitrack archive.
  ASSERT_TRUE(exportFormat(QStringLiteral("Apple Lossless (ALAC) Multitrack")));
  // Had the lossless file been taken for the archive, a share sheet would already be up here.
  EXPECT_FALSE(presented()) << "the zip is rendered";
  const QUrl zip = waitForSharedFile();
  ASSERT_EQ(zip.toLocalFile(), shareFile(SBAudioFileExport::MultitrackFileType));
  const testsupport::ProbedZip probedZip = testsupport::probeZipFile(zip.toLocalFile());
  EXPECT_TRUE(probedZip.passesTest);
  EXPECT_EQ(probedZip.entryNames, (QStringList{QStringLiteral("clip1.m4a"), QStringLiteral("clip2.m4a")}));
  // The entry is compared byte for byte with the take's own file, so a take that was encoded again
  // would fail. If the file cannot be opened the lambda gives an empty array, which does not match
  // a recorded entry.
  EXPECT_EQ(testsupport::zipEntryContents(zip.toLocalFile(), QStringLiteral("clip2.m4a")), [&] {
    QFile take(project->sortedClips()[1]->audioURL().toLocalFile());
    return take.open(QIODevice::ReadOnly) ? take.readAll() : QByteArray();
  }()) << "the take as recorded";
  EXPECT_EQ(sharedProjectEvents().back().value(QStringLiteral("audioProjectType")).toString(),
            QStringLiteral("LosslessMulti"));
  EXPECT_EQ(panel->renderedDocumentAudioLosslessFileURL(), lossless);
  EXPECT_EQ(panel->renderedDocumentAudioLosslessMutiFileURL(), zip);
  // The normal mix was not exported, so its URL stays empty.
  EXPECT_TRUE(panel->renderedDocumentAudioFileURL().isEmpty());
}

TEST_F(SBVocalyneEditVolumeControllerAudioExportTest, TheRingsCancelDropsTheRenderAndTheNextExportProceeds) {
  openSoundPanel(2);
  ASSERT_TRUE(exportFormat(QStringLiteral("Apple Lossless (ALAC)")));
  ASSERT_TRUE(driver.tap(ring().cancelButton()));
  // The panel remembers the cancel until the next export starts, which the check further down
  // shows by expecting false.
  EXPECT_TRUE(panel->didPressCancel());
  // The ring goes away when the cancelled render winds down, not at the tap, so this has to wait.
  ASSERT_TRUE(driver.waitFor([&] { return ring().isHidden(); }));
  EXPECT_FALSE(presented());
  EXPECT_TRUE(sharedProjectEvents().empty());
  EXPECT_TRUE(panel->renderedDocumentAudioLosslessFileURL().isEmpty());
  // Neither a remembered URL nor a file on disk may remain, or the next export could share a file
  // that was never finished.
  EXPECT_FALSE(QFile::exists(shareFile(SBAudioFileExport::LosslessFileType)));
  EXPECT_FALSE(ring().cancelButton().hasActions());

  ASSERT_TRUE(exportFormat(QStringLiteral("Apple Lossless (ALAC)")));
  EXPECT_FALSE(panel->didPressCancel());
  EXPECT_EQ(waitForSharedFile().toLocalFile(), shareFile(SBAudioFileExport::LosslessFileType));
  // The single event belongs to the second export; the cancelled one reports nothing.
  EXPECT_EQ(sharedProjectEvents().size(), 1u);
}

TEST_F(SBVocalyneEditVolumeControllerAudioExportTest, AMixOfSilentTakesFailsWithItsReason) {
  openSoundPanel(2);
  // With the volume of each take at 0 there is nothing to mix, which the export treats as a
  // failure and not as a silent file.
  for (const auto& clip : project->sortedClips()) clip->setVolume(0);
  ASSERT_TRUE(exportFormat(QStringLiteral("Normal .m4a")));
  // The failure arrives from the render, so the alert is waited for. The user sees a general
  // message, while the event carries the error's domain and code.
  ASSERT_TRUE(driver.waitFor([&] { return presentedAs<platform::ui::AlertController>() != nullptr; }));
  EXPECT_EQ(presented()->title(), QStringLiteral("Share"));
  EXPECT_EQ(presentedAs<platform::ui::AlertController>()->message(),
            QStringLiteral("Could not render video, please try again"));
  EXPECT_TRUE(ring().isHidden());
  ASSERT_EQ(sharedProjectEvents().size(), 1u);
  const QVariantMap event = sharedProjectEvents().front();
  EXPECT_EQ(event.value(QStringLiteral("Success")).toString(), QStringLiteral("NO"));
  EXPECT_EQ(event.value(QStringLiteral("audioProjectType")).toString(), QStringLiteral("Normal"));
  EXPECT_EQ(event.value(QStringLiteral("Reason")).toString(), QStringLiteral("co.sonbrix.vocalyne error -1"));
  EXPECT_TRUE(panel->renderedDocumentAudioFileURL().isEmpty()) << "choosing it again renders again";
}

TEST_F(SBVocalyneEditVolumeControllerAudioExportTest, ARenderThatEndsAfterTheSoundModeClosedPresentsNothing) {
  openSoundPanel(2);
  ASSERT_TRUE(exportFormat(QStringLiteral("Normal .m4a")));
  // The Sound mode closes while the ring is up.
  panel->view().removeFromSuperview();
  // The panel leaves the view tree and its parent controller, and then the test drops its own
  // pointer, as when the mode is closed with a render still running.
  panel->removeFromParentViewController();
  panel.reset();
  ASSERT_TRUE(driver.waitFor([&] { return ring().isHidden(); }));
  // Lets any presentation that had begun finish, so that the check for none is not made too early.
  driver.finishAnimations();
  EXPECT_FALSE(presented());
  EXPECT_TRUE(sharedProjectEvents().empty());
  // The editor's ring must return to its normal look even though the panel that changed it has
  // been closed.
  EXPECT_TRUE(ring().cancelButton().isHidden());
  EXPECT_FALSE(ring().progressLabel().isHidden());
}

TEST_F(SBVocalyneEditVolumeControllerAudioExportTest, OnATabletBothSheetsPointAtTheExportButton) {
  // Set before the panel opens, so the sheets are presented under tablet traits from the start.
  window->setTraitCollection(platform::ui::TraitCollection::pad());
  openSoundPanel(1);
  const auto button = editorController->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(button && button->view());
  panel->didSelectShareAudioFile();
  auto* sheet = presentedAs<platform::ui::AlertController>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->modalPresentationStyle(), platform::ui::ModalPresentationStyle::Popover);
  // The anchor holds its view weakly, so it is locked for the comparison. The popover has to point
  // at the view inside the bar button.
  EXPECT_EQ(sheet->popoverAnchor().sourceView.lock(), button->view());
  ASSERT_TRUE(chooseFormat(QStringLiteral("Normal .m4a")));
  // Waiting for the file also makes sure that the share sheet has replaced the format sheet before
  // it is examined.
  ASSERT_FALSE(waitForSharedFile().isEmpty());
  auto* share = presentedAs<platform::ui::ActivityViewController>();
  EXPECT_EQ(share->modalPresentationStyle(), platform::ui::ModalPresentationStyle::Popover);
  EXPECT_EQ(share->popoverAnchor().sourceView.lock(), button->view());
}

}  // namespace
