#pragma once

#include "platform/audio/AudioSession.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"
#include "studio/editor/panels/SBVocalyneVolumeView.h"
#include "studio/preview/SBPreviewPlayerBuilder.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBClipAsset.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QCoreApplication>

#include <memory>

namespace soundpaneltest {

constexpr double soundPanelRate = 48000;

// The sound panel over the editor of a 2x2 project whose first cell holds a
// take of a steady tone: the project loops in a live preview on the null output,
// whose virtual clock moves only when the test advances it, and the panel has
// chosen the take.
class SoundPanelTest : public editortest::EditorControllerTest {
 protected:
  static constexpr double toneFrequency = 100;

  void SetUp() override {
    EditorControllerTest::SetUp();
    device->setLatencies(0.002, 0.005);
    platform::audio::AudioSession::setDevice(device);
    platform::media::AudioOutput::setDefaultOutput(output);
    openEditor();
    clip = project->sortedClips().first();
    clip->setAudioURL(clip->generateNewAudioURL());
    testsupport::writeAudioFile(clip->stereoAudioURL().toLocalFile(),
                                testsupport::sine(toneFrequency, 0.5, 4, soundPanelRate), soundPanelRate);
    clip->setDuration(4);
    const QString video = home.path() + "/composite.mov";
    testsupport::writeVideoFile(
        video, {.size = {32, 32}, .frameColours = testsupport::distinctColours(4 * 10), .framesPerSecond = 10});
    project->setVideoURL(QUrl::fromLocalFile(video));
    settle();

    preview = std::make_shared<SBVideoPreviewView>(QRectF(0, 0, 320, 320));
    bool loaded = false;
    preview->loadVideo(QUrl::fromLocalFile(video),
                       SBPreviewPlayerBuilder::previewAudioEntries(project->sortedClips(), true, true), true,
                       [&] { loaded = true; });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return loaded; }));

    SBVocalyneEditorView& host = editorController->mainEditorView();
    panel = SBVocalyneEditVolumeController::create();
    panel->setMainEditorController(editorController.get());
    panel->setMainEditorView(std::static_pointer_cast<SBVocalyneEditorView>(host.shared_from_this()));
    editorController->addChildViewController(panel);
    panel->view().setFrame(QRectF(0, host.bounds().height() - 300, host.bounds().width(), 300));
    host.addSubview(panel->viewPointer());
    panel->setVideoPreviewView(preview);
    window->layoutIfNeeded();
    driver.finishAnimations();
    // The first play starts a fixed delay after the clip choice.
    advance(SBVideoPreviewView::firstPlayDelay + 0.2);
    driver.finishAnimations();
  }
  void TearDown() override {
    preview->teardown();
    testsupport::runLoopFor(SBVideoPreviewClipAudio::tapReleaseDelay + 0.1);
    platform::media::AudioOutput::setDefaultOutput(nullptr);
    EditorControllerTest::TearDown();
  }

  void advance(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += 0.01) {
      device->advance(0.01);
      QCoreApplication::processEvents();
    }
  }
  // The level (dB) of the left channel heard over `seconds`, once what the player
  // had already buffered before a change has played out.
  double heardLevel(double seconds = 0.5) {
    advance(0.5);
    const size_t from = device->playedOutput().empty() ? 0 : device->playedOutput()[0].size();
    advance(seconds);
    const auto played = device->playedOutput();
    return testsupport::rmsDb(played[0], int(from), int(played[0].size()));
  }
  void showPage(int page) {
    panel->handleVolumeAdjustMode(page);
    window->layoutIfNeeded();
  }
  platform::ui::TableView& pages() { return panel->volumeView().volumeTableView(); }
  platform::ui::TableView& customValues() { return panel->volumeView().volumeEqualizerTableView(); }

  std::shared_ptr<platform::audio::NullAudioDevice> device = std::make_shared<platform::audio::NullAudioDevice>();
  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{soundPanelRate, 2, 480});
  std::shared_ptr<SBClipAsset> clip;
  std::shared_ptr<SBVideoPreviewView> preview;
  std::shared_ptr<SBVocalyneEditVolumeController> panel;
};

}  // namespace soundpaneltest
