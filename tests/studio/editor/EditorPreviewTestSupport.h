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
  static constexpr double smallSide = 96;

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

  // A video in the project's folder showing one colour per second (with a white
  // top-left quarter), at 10 frames per second.
  QUrl colourVideo(const QString& name, const QList<QColor>& colourPerSecond, QSize size = {96, 96}) {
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
  // The editor over a 2x2 project of 96 by 96 pixels whose video, when `colour` is
  // valid, shows it for `seconds`; the first `recorded` cells hold a take with a tone.
  void openEditorWithVideo(int recorded, const QColor& colour, int seconds) {
    SBVocalyneAsset::discardExistingProject();
    project = createProject(4);
    const double scale = smallSide / project->dimension().width();
    project->setDimension(QSizeF(smallSide, smallSide));
    for (const auto& clip : project->sortedClips())
      clip->setFrame(QRectF(clip->frame().topLeft() * scale, clip->frame().size() * scale));
    if (colour.isValid()) project->setVideoURL(colourVideo("project", QList<QColor>(seconds, colour)));
    project->setDuration(seconds);
    const auto clips = project->sortedClips();
    for (int i = 0; i < recorded; ++i) {
      clips[i]->setAudioURL(tone(QStringLiteral("take%1").arg(i), seconds));
      clips[i]->setDuration(seconds);
    }
    settle();
    showEditor();
  }
  // A take of `seconds` in `cell`, recorded from the project's start, as the camera hands it back.
  QVariantMap take(int cell, const QColor& colour, int seconds) {
    const auto clip = project->sortedClips().at(cell);
    return {{"spotID", clip->spotID()},
            {"videoURL", colourVideo(QStringLiteral("takevideo%1").arg(cell), QList<QColor>(seconds, colour))},
            {"audioURL", tone(QStringLiteral("takeaudio%1").arg(cell), seconds)},
            {"startTime", 0.0},
            {"duration", double(seconds)},
            {"recordedVideoStartTime", 0.0}};
  }
  // Opens the Record confirmation of `metadata` in `cell` and waits until it plays.
  void confirmTake(int cell, const QVariantMap& metadata) {
    editorController->sbCameraControllerDidChangeRecordVideoView(editorController->recordingVideoViews().at(cell));
    editorController->setUnfinishedRecordingDictionary(metadata);
    editorController->checkUnfinishedRecording();
    ASSERT_TRUE(driver.waitFor([&] { return editorController->isPlaying(); }));
    driver.finishAnimations();
  }
  void advance(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += 0.01) {
      device->advance(0.01);
      QCoreApplication::processEvents();
    }
    driver.finishAnimations();
  }
  // The colour the window shows near the top-left corner of `cell`, clear of an
  // empty cell's centred sign.
  QColor shownColourOfCell(int cell) {
    const auto view = editorController->recordingVideoViews().at(cell);
    const QRectF shown = view->convertRect(view->bounds(), nullptr);
    return driver.screenshot().pixelColor((shown.topLeft() + QPointF(shown.width(), shown.height()) * 0.12).toPoint());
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
