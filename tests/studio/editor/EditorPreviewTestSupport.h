#pragma once

#include "platform/audio/AudioSession.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/controllers/AlertController.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/preview/SBVideoPreviewClipAudio.h"
#include "studio/project/SBClipAsset.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/VideoFixtures.h"

#include <QCoreApplication>

#include <cmath>

namespace editortest {

// The editor whose previews play on the null output: the virtual clock moves only
// when the test advances it. Media are short files made by the test.
class EditorPreviewTest : public EditorControllerTest {
 protected:
  static constexpr double sampleRate = 48000;

  void SetUp() override {
    EditorControllerTest::SetUp();
    platform::audio::AudioSession::setDevice(device);
    platform::media::AudioOutput::setDefaultOutput(output);
  }
  void TearDown() override {
    if (editorController && editorController->videoPreviewView()) editorController->handlePreviewClose();
    testsupport::runLoopFor(SBVideoPreviewClipAudio::tapReleaseDelay + 0.1);
    platform::media::AudioOutput::setDefaultOutput(nullptr);
    EditorControllerTest::TearDown();
  }

  // A video in the project's folder showing one colour per second, at 10 frames per second.
  QUrl colourVideo(const QString& name, const QList<QColor>& colourPerSecond, QSize size = {48, 48}) {
    QList<QColor> frames;
    for (const QColor& colour : colourPerSecond)
      for (int i = 0; i < 10; ++i) frames << colour;
    const QString path = project->projectURL().toLocalFile() + "/" + name + ".mov";
    testsupport::writeVideoFile(path, {.size = size, .frameColours = frames, .framesPerSecond = 10});
    return QUrl::fromLocalFile(path);
  }
  // A tone in the project's folder, where a take's sound lives.
  QUrl tone(const QString& name, double seconds) {
    const QString path = project->projectURL().toLocalFile() + "/" + name + ".wav";
    testsupport::writeAudioFile(path, testsupport::sine(440, 0.5, seconds, sampleRate), sampleRate);
    return QUrl::fromLocalFile(path);
  }
  // The editor over a 2x2 project whose video shows `colour` for `seconds`; the
  // first `recorded` cells hold a take with a tone.
  void openEditorWithVideo(int recorded, const QColor& colour, int seconds) {
    SBVocalyneAsset::discardExistingProject();
    project = createProject(4);
    project->setVideoURL(colourVideo("project", QList<QColor>(seconds, colour)));
    project->setDuration(seconds);
    const auto clips = project->sortedClips();
    for (int i = 0; i < recorded; ++i) {
      clips[i]->setAudioURL(tone(QStringLiteral("take%1").arg(i), seconds));
      clips[i]->setDuration(seconds);
    }
    settle();
    showEditor();
  }
  void advance(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += 0.01) {
      device->advance(0.01);
      QCoreApplication::processEvents();
    }
    driver.finishAnimations();
  }
  // The colour at the centre of `cell` as the window shows it.
  QColor shownColourOfCell(int cell) {
    const auto view = editorController->recordingVideoViews().at(cell);
    const QPointF centre = view->convertRect(view->bounds(), nullptr).center();
    return driver.screenshot().pixelColor(centre.toPoint());
  }
  platform::ui::AlertController* presentedAlert() const {
    platform::ui::ViewController* shown = navigation->presentedViewController();
    if (!shown) shown = editorController->presentedViewController();
    return dynamic_cast<platform::ui::AlertController*>(shown);
  }

  std::shared_ptr<platform::audio::NullAudioDevice> device = std::make_shared<platform::audio::NullAudioDevice>();
  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{sampleRate, 2, 480});
};

}  // namespace editortest
