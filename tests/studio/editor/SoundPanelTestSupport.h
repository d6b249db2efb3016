#pragma once

#include "platform/audio/AudioSession.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/lists/TableView.h"
#include "studio/audio/SBAudioExportMixer.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"
#include "studio/editor/panels/SBVocalyneVolumeView.h"
#include "studio/preview/SBPreviewPlayerBuilder.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBClipAsset.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>

namespace editortest {

// The editor over a project whose takes are tones, heard through a looping preview
// with every take's live sound on the null output; its clock moves only when the
// test advances it.
class SoundPanelTest : public EditorControllerTest {
 protected:
  static constexpr double rate = 48000;
  static constexpr double takeSeconds = 8;

  // A take's tone: `frequency` Hz on the channels `left` and `right`.
  struct Take {
    double frequency;
    bool left = true;
    bool right = true;
  };

  void SetUp() override {
    EditorControllerTest::SetUp();
    hooks.clipAudioRenderer = [](const QVariantMap& item, const QUrl& destination, int bitRate,
                                 SBHostServices::AudioRenderCompletion completion) {
      SBAudioExportMixer(item).recordAudioToURL(destination, bitRate, std::move(completion));
    };
    SBHostServices::install(hooks);
    device->setLatencies(0.002, 0.005);
    platform::audio::AudioSession::setDevice(device);
    platform::media::AudioOutput::setDefaultOutput(output);
  }
  void TearDown() override {
    if (editorController) editorController->showVolumeMenu(false);
    if (preview) preview->teardown();
    testsupport::runLoopFor(SBVideoPreviewClipAudio::tapReleaseDelay + 0.1);
    platform::media::AudioOutput::setDefaultOutput(nullptr);
    EditorControllerTest::TearDown();
  }

  // The editor over a 2x2 project whose cells in `takes` hold those tones.
  void openEditorWithTakes(const std::map<int, Take>& takes) {
    SBVocalyneAsset::discardExistingProject();
    project = createProject(4);
    const QUrl video = project->generateNewVideoURL();
    testsupport::writeVideoFile(
        video.toLocalFile(),
        {.size = {32, 32}, .frameColours = QList<QColor>(int(takeSeconds * 10), Qt::darkGray), .framesPerSecond = 10});
    project->setVideoURL(video);
    project->setDuration(takeSeconds);
    const auto clips = project->sortedClips();
    for (const auto& [cell, take] : takes) {
      testsupport::Signal tone = testsupport::sine(take.frequency, 0.25, takeSeconds, rate);
      if (!take.left) std::fill(tone.channels[0].begin(), tone.channels[0].end(), 0.0f);
      if (!take.right) std::fill(tone.channels[1].begin(), tone.channels[1].end(), 0.0f);
      // A wave file in the project's folder: its length is exact.
      const QFileInfo place(clips[cell]->generateNewCAFAudioURL().toLocalFile());
      const QUrl file = QUrl::fromLocalFile(place.absolutePath() + "/" + place.completeBaseName() + ".wav");
      testsupport::writeAudioFile(file.toLocalFile(), tone, rate);
      clips[cell]->setAudioURL(file);
      clips[cell]->setDuration(takeSeconds);
    }
    settle();
    showEditor();
  }
  // A looping preview with every take live, like the one the Sound mode builds.
  std::shared_ptr<SBVideoPreviewView> loopingPreview() {
    auto built = std::make_shared<SBVideoPreviewView>(QRectF(0, 0, 320, 320));
    QList<QVariantMap> entries;
    for (const auto& clip : project->sortedClips()) entries << SBPreviewPlayerBuilder::clipAudioEntry(*clip, true);
    const testsupport::CompletionFlag loaded;
    built->loadVideo(project->videoURL(), entries, true, [loaded] { loaded.set(); });
    EXPECT_TRUE(loaded.wait());
    return built;
  }
  // Opens the Sound mode; returns once its looping preview is built and the panel has chosen its first clip.
  SBVocalyneEditVolumeController& openSoundPanel() {
    editorController->showVolumeMenu(true);
    auto& panel = soundPanel();
    EXPECT_TRUE(driver.waitFor([&] { return panel.videoPreviewView() != nullptr; }, testsupport::patientWaitSeconds));
    waitForInput();
    return panel;
  }
  SBVocalyneEditVolumeController& soundPanel() const {
    return dynamic_cast<SBVocalyneEditVolumeController&>(*editorController->childViewControllers().front());
  }
  void waitForInput() {
    EXPECT_TRUE(driver.waitFor([] { return !platform::ui::Application::shared().isIgnoringInteractionEvents(); },
                               testsupport::patientWaitSeconds));
    driver.finishAnimations();
  }
  void advance(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += 0.01) {
      device->advance(0.01);
      QCoreApplication::processEvents();
    }
  }
  // What the next `seconds` of playback sound like, after a quarter second for the
  // effects' own latency. The device keeps what it played by its own time, so the
  // last `seconds` of each channel are what was heard.
  std::vector<std::vector<float>> listen(double seconds = 0.5) {
    advance(0.25);
    device->clearPlayedOutput();
    advance(seconds);
    std::vector<std::vector<float>> heard = device->playedOutput();
    const size_t frames = size_t(seconds * rate);
    for (auto& channel : heard) {
      if (channel.size() > frames) channel.erase(channel.begin(), channel.end() - long(frames));
    }
    return heard;
  }

  // The level (dB) of the left channel over the next `seconds` of playback.
  double heardLevel(double seconds = 0.5) { return testsupport::rmsDb(listen(seconds)[0]); }

  std::shared_ptr<platform::audio::NullAudioDevice> device =
      std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
  std::shared_ptr<platform::audio::DeviceAudioOutput> output =
      std::make_shared<platform::audio::DeviceAudioOutput>(device, platform::media::AudioOutputFormat{rate, 2, 480});
  std::shared_ptr<SBVideoPreviewView> preview;
};

// The sound panel over a take of a steady low tone in the first cell, playing.
class TonePanelTest : public SoundPanelTest {
 protected:
  static constexpr double toneFrequency = 100;

  void SetUp() override {
    SoundPanelTest::SetUp();
    // No first-time tip over the panel.
    SBVocalyneSettings::sharedSettings().setDidShowMuteButtonOnboard(true);
    openEditorWithTakes({{0, Take{toneFrequency}}});
    panel = &openSoundPanel();
    clip = project->sortedClips().first();
    // The first play starts a fixed delay after the clip choice.
    advance(SBVideoPreviewView::firstPlayDelay + 0.2);
  }
  void showPage(int page) {
    panel->handleVolumeAdjustMode(page);
    window->layoutIfNeeded();
  }
  platform::ui::TableView& pages() { return panel->volumeView().volumeTableView(); }
  platform::ui::TableView& customValues() { return panel->volumeView().volumeEqualizerTableView(); }

  SBVocalyneEditVolumeController* panel = nullptr;
  std::shared_ptr<SBClipAsset> clip;
};

}  // namespace editortest
