#include "app/SBAppHostServices.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/QtAudioDevice.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaTimeCoding.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVocalyneRecordSettingsController.h"
#include "studio/render/SBVocalyneAssetMerge.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/studio/recording/ScreenPreviewStandIn.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/CpuLoad.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using platform::audio::AudioSession;
using platform::media::MediaTime;

namespace {

constexpr double takeSeconds = 3;

// A take recorded on whatever sound device the program's own wiring installs, the
// camera synthetic, everything running in real time: the test only waits for what
// the camera view signals.
class SBAppSoundDeviceTest : public testsupport::TemporaryHomeTest {
 protected:
  void TearDown() override {
    const testsupport::CompletionFlag torn;
    view.teardownWithCompletionHandler([torn] { torn.set(); });
    torn.wait();
    SBAsset::reloadManagedObjectContext();
    AudioSession::setDevice(std::make_shared<platform::audio::NullAudioDevice>());
  }

  // The sound device and the audio session, as the program's launch sets them up.
  static void launchSound() {
    SBAppHostServices::installSoundDevice();
    SBCameraView::setupAudioSession();
  }

  // Records one take of `seconds` into the project's first cell and keeps its metadata.
  void recordTake(double seconds = takeSeconds) {
    project = projecttest::freshClassicProject(seconds);
    ASSERT_TRUE(project);
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setMetronomePlayOnRecord(false);
    settings.setUseCountDownTimerForRecord(false);
    settings.setUseFasterRecordPath(false);
    settings.setInputMonitorOn(false);
    platform::capture::CaptureDeviceDiscovery::setSource(platform::capture::CaptureDeviceDiscovery::Source::Synthetic);
    SBCameraView::reloadCameraResources();

    const testsupport::CompletionLog<bool> loaded;
    const QRectF cell = project->clipAssetAtIndex(0)->frame();
    view.loadWithPreview(std::make_shared<ScreenPreviewStandIn>(cell), cell, [loaded](bool done) { loaded.add(done); });
    ASSERT_TRUE(loaded.waitForSize(1) && loaded.last()) << "the camera never got ready";
    const testsupport::CompletionFlag ended;
    const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
        SBCameraView::recordDidEndNotification, &view, nullptr, [ended](const auto&) { ended.set(); });
    view.startRecording();
    // The take ends by itself once the project's length has been recorded.
    ASSERT_TRUE(ended.wait()) << "the take's time does not move";
    const testsupport::CompletionLog<std::optional<QVariantMap>> saved;
    view.saveRecordingWithCompletionHandler([saved](const auto& result) { saved.add(result); });
    ASSERT_TRUE(saved.waitForSize(1));
    metadata = saved.last();
    ASSERT_TRUE(metadata) << "the take could not be saved";
  }

  static QString fileOf(const QVariantMap& metadata, const QString& key) {
    return metadata.value(key).toUrl().toLocalFile();
  }

  // Merges the whole recorded take into its cell, as the editor's Accept does; the
  // clip then holds the take's sound.
  void acceptTake() {
    QVariantMap accepted = *metadata;
    const MediaTime length = MediaTime::withSeconds(metadata->value(SBRecordingMetadata::durationKey).toDouble(),
                                                    MediaTime::nanosecondScale);
    accepted.insert(SBVocalyneAssetMerge::gridTimeRangeKey,
                    platform::media::dictionaryFromTimeRange({MediaTime::zero(), length}));
    const testsupport::CompletionLog<std::optional<platform::foundation::Error>> merged;
    SBVocalyneAssetMerge::create(project)->applyRecordingMetadata(
        accepted, [merged](const auto& error, const QString&, double progress) {
          if (progress >= 1.0) merged.add(error);
        });
    ASSERT_TRUE(merged.waitForSize(1, 120));
    ASSERT_FALSE(merged.last()) << merged.last()->description().toStdString();
  }

  SBCameraView view;
  std::shared_ptr<SBVocalyneAsset> project;
  std::optional<QVariantMap> metadata;
};

TEST_F(SBAppSoundDeviceTest, WithoutASoundServerATakeIsRecordedInRealTime) {
  qputenv("PULSE_SERVER", QDir(home.path()).filePath(QStringLiteral("no-sound-server")).prepend("unix:").toUtf8());
  launchSound();
  ASSERT_TRUE(std::dynamic_pointer_cast<platform::audio::NullAudioDevice>(AudioSession::sharedInstance().device()));
  // The stand-in says what it is, and the camera screen can tell the person.
  const auto inputs = AudioSession::sharedInstance().device()->availableInputs();
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].portName, QStringLiteral("No Sound Input (silent)"));
  EXPECT_FALSE(SBCameraView::hasSoundInput());

  ASSERT_NO_FATAL_FAILURE(recordTake());
  const auto video = testsupport::probeMediaFile(fileOf(*metadata, SBRecordingMetadata::videoURLKey));
  ASSERT_TRUE(video.readable);
  EXPECT_NEAR(video.duration, takeSeconds, 0.2);
  EXPECT_NEAR(metadata->value(SBRecordingMetadata::durationKey).toDouble(), takeSeconds, 0.2);
}

// A desktop without a microphone: its sound server's only source is the monitor of
// its output. The camera says the takes will be silent, and they are: the take starts,
// runs the project's length on the camera's time, is saved and accepted with silence.
TEST_F(SBAppSoundDeviceTest, ASoundServerWithoutAMicrophoneRecordsASilentTakeThatIsAccepted) {
  testsupport::PulseAudioServer server(home.path(), testsupport::PulseAudioServer::Microphone::None);
  if (!server.waitUntilListening()) GTEST_SKIP() << "pulseaudio cannot start here: " << server.output().toStdString();
  qputenv("PULSE_SERVER", server.address().toUtf8());
  launchSound();
  ASSERT_TRUE(std::dynamic_pointer_cast<platform::audio::QtAudioDevice>(AudioSession::sharedInstance().device()))
      << "the program did not take the sound server";
  EXPECT_TRUE(AudioSession::sharedInstance().availableInputs().empty());
  EXPECT_FALSE(SBCameraView::hasSoundInput());

  ASSERT_NO_FATAL_FAILURE(recordTake());
  const double take = metadata->value(SBRecordingMetadata::durationKey).toDouble();
  EXPECT_NEAR(take, takeSeconds, 0.2);
  const auto video = testsupport::probeMediaFile(fileOf(*metadata, SBRecordingMetadata::videoURLKey));
  ASSERT_TRUE(video.readable);
  EXPECT_NEAR(video.duration, takeSeconds, 0.2);
  const auto recorded = testsupport::readAudioFile(fileOf(*metadata, SBRecordingMetadata::audioURLKey));
  const double start = platform::media::timeFromVariant(metadata->value(SBRecordingMetadata::recordedAudioStartTimeKey))
                           .value_or(MediaTime::zero())
                           .seconds();
  EXPECT_GE(recorded.signal.frames() / recorded.sampleRate - start, take - 0.05) << "the take's sound is short";

  ASSERT_NO_FATAL_FAILURE(acceptTake());
  const auto kept = testsupport::readAudioFile(project->clipAssetAtIndex(0)->audioURL().toLocalFile());
  ASSERT_FALSE(kept.signal.channels.empty());
  EXPECT_NEAR(kept.signal.frames() / kept.sampleRate, take, 0.05);
  EXPECT_EQ(testsupport::firstSoundAt(kept.signal.channels[0]), -1) << "the accepted take is not silent";
}

TEST_F(SBAppSoundDeviceTest, APulseAudioMicrophoneOpensWithItsOwnChannelsAndRecordsItsSound) {
  testsupport::PulseAudioServer server(home.path());
  if (!server.waitUntilListening()) GTEST_SKIP() << "pulseaudio cannot start here: " << server.output().toStdString();
  qputenv("PULSE_SERVER", server.address().toUtf8());
  launchSound();
  const auto device =
      std::dynamic_pointer_cast<platform::audio::QtAudioDevice>(AudioSession::sharedInstance().device());
  ASSERT_TRUE(device) << "the program did not take the sound server";
  const auto inputs = device->availableInputs();
  ASSERT_FALSE(inputs.empty());
  for (const auto& input : inputs) EXPECT_LE(input.channelCount(), 2) << input.portName.toStdString();

  ASSERT_NO_FATAL_FAILURE(recordTake());
  const auto heard = testsupport::readAudioFile(fileOf(*metadata, SBRecordingMetadata::audioURLKey));
  // A loaded machine may drop some of the stream; what was kept is the server's sine.
  ASSERT_GT(heard.signal.frames(), int(heard.sampleRate / 4))
      << "the sound server said: " << server.output().toStdString();
  const std::vector<float>& left = heard.signal.channels[0];
  const int from = heard.signal.frames() / 2;
  EXPECT_NEAR(testsupport::measuredFrequency(left, heard.sampleRate, from), 440, 2);
  EXPECT_GT(testsupport::rmsDb(left, from), -40);
}

// Two microphones, the second one the desktop's default: each take records from the
// desktop's default as it is when the take's camera comes up, however often the
// person switches it between takes, not from the first listed nor from the one of
// the start; until the person picks one in the microphone settings, which keep the pick.
TEST_F(SBAppSoundDeviceTest, TakesRecordTheDesktopsDefaultMicrophoneOfTheMomentUntilThePersonPicksAnother) {
  testsupport::PulseAudioServer server(home.path());
  if (!server.waitUntilListening()) GTEST_SKIP() << "pulseaudio cannot start here: " << server.output().toStdString();
  ASSERT_TRUE(server.addMicrophone(QStringLiteral("second"), 660));
  ASSERT_TRUE(server.setDefaultMicrophone(QStringLiteral("second")));
  qputenv("PULSE_SERVER", server.address().toUtf8());
  launchSound();
  ASSERT_TRUE(std::dynamic_pointer_cast<platform::audio::QtAudioDevice>(AudioSession::sharedInstance().device()));
  const auto listedDefault = [] {
    const auto inputs = AudioSession::sharedInstance().availableInputs();
    const auto found = std::ranges::find_if(inputs, [](const auto& input) { return input.isDefault; });
    return found == inputs.end() ? QString() : found->uid;
  };
  // The program asks the server for its default as it takes the server, without waiting
  // for the answer; the person records once it has come.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return listedDefault() == QLatin1String("second"); }))
      << "the server's default is never listed";
  int routeChanges = 0;
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      AudioSession::routeChangeNotification, nullptr, &platform::foundation::DispatchQueue::main(),
      [&](const auto&) { ++routeChanges; });
  const auto toneHeard = [&] {
    const auto heard = testsupport::readAudioFile(fileOf(*metadata, SBRecordingMetadata::audioURLKey));
    return heard.signal.frames() > heard.sampleRate / 4
               ? testsupport::measuredFrequency(heard.signal.channels[0], heard.sampleRate, heard.signal.frames() / 2)
               : 0.0;
  };
  const auto endTake = [&] {
    const testsupport::CompletionFlag torn;
    view.teardownWithCompletionHandler([torn] { torn.set(); });
    ASSERT_TRUE(torn.wait());
  };

  ASSERT_NO_FATAL_FAILURE(recordTake());
  EXPECT_NEAR(toneHeard(), 660, 2) << "the take records the desktop's default microphone";
  ASSERT_NO_FATAL_FAILURE(endTake());

  // The desktop's settings switch the default between takes; the server reports it and
  // the program takes note by itself, with nothing asking for the inputs meanwhile.
  for (const auto& [source, frequency] : {std::pair{"tone", 440.0}, std::pair{"second", 660.0}}) {
    SCOPED_TRACE(source);
    routeChanges = 0;
    ASSERT_TRUE(server.setDefaultMicrophone(QLatin1String(source)));
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return routeChanges > 0; })) << "the new default is never noticed";
    EXPECT_EQ(listedDefault(), QLatin1String(source));
    ASSERT_NO_FATAL_FAILURE(recordTake());
    EXPECT_NEAR(toneHeard(), frequency, 2) << "the take records the default of the moment";
    ASSERT_NO_FATAL_FAILURE(endTake());
  }

  // The microphone settings list both by their desktop names; the person picks the first.
  const auto settings = SBVocalyneRecordSettingsController::create();
  platform::ui::TableView& table = settings->recordSettingsView().recordSettingsTableView();
  const int section = SBVocalyneRecordSettingsController::inputSection;
  QStringList listed;
  int first = -1;
  for (int row = 1; row < settings->numberOfRows(table, section); ++row) {
    listed << settings->cellForRow(table, {section, row})->accessibilityLabel();
    if (AudioSession::sharedInstance().availableInputs()[std::size_t(row - 1)].uid == QLatin1String("tone"))
      first = row;
  }
  EXPECT_EQ(listed.size(), 2) << listed.join(QLatin1Char('|')).toStdString();
  ASSERT_GT(first, 0) << listed.join(QLatin1Char('|')).toStdString();
  settings->didSelectRow(table, {section, first});
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().chosenInputUID(), QStringLiteral("tone"));

  ASSERT_NO_FATAL_FAILURE(recordTake());
  EXPECT_NEAR(toneHeard(), 440, 2) << "the take records the microphone the person picked";
  SBVocalyneSettings::sharedSettings().setChosenInputUID({});
}

// Takes of 7 s and more on a sound server while the machine is busy: each keeps its
// whole sound, the server's tone from the take's first instant to its last, and the
// accepted take's sound in the project runs the take's length.
TEST_F(SBAppSoundDeviceTest, APulseAudioTakeOnABusyMachineKeepsItsWholeSound) {
  testsupport::PulseAudioServer server(home.path());
  if (!server.waitUntilListening()) GTEST_SKIP() << "pulseaudio cannot start here: " << server.output().toStdString();
  qputenv("PULSE_SERVER", server.address().toUtf8());
  launchSound();
  ASSERT_TRUE(std::dynamic_pointer_cast<platform::audio::QtAudioDevice>(AudioSession::sharedInstance().device()));

  for (const double seconds : {7.0, 8.5}) {
    SCOPED_TRACE(seconds);
    {
      const testsupport::CpuLoad load(int(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)));
      ASSERT_NO_FATAL_FAILURE(recordTake(seconds));
    }
    const double take = metadata->value(SBRecordingMetadata::durationKey).toDouble();
    const QString sound = fileOf(*metadata, SBRecordingMetadata::audioURLKey);
    const auto heard = testsupport::readAudioFile(sound);
    const double start =
        platform::media::timeFromVariant(metadata->value(SBRecordingMetadata::recordedAudioStartTimeKey))
            .value_or(MediaTime::zero())
            .seconds();
    EXPECT_GE(heard.signal.frames() / heard.sampleRate - start, take - 0.05)
        << "the sound server said: " << server.output().toStdString();
    EXPECT_EQ(testsupport::whereNotATone(heard.signal.channels[0], heard.sampleRate, 440,
                                         int(std::lround(start * heard.sampleRate)), take - 0.05),
              "");

    ASSERT_NO_FATAL_FAILURE(acceptTake());
    const auto kept = testsupport::readAudioFile(project->clipAssetAtIndex(0)->audioURL().toLocalFile());
    EXPECT_NEAR(kept.signal.frames() / kept.sampleRate, take, 0.05);
    EXPECT_EQ(testsupport::whereNotATone(kept.signal.channels[0], kept.sampleRate, 440, 0, take - 0.05), "");
    // The next take records into a project of its own.
    const testsupport::CompletionFlag torn;
    view.teardownWithCompletionHandler([torn] { torn.set(); });
    torn.wait();
  }
}

// The editor's looping preview of a pitched tone take on a sound server, while as
// many threads as the machine has cores spin beside it and the main thread is held
// up again and again, as drawing a heavy picture holds it: what the server's sink
// plays holds the tone without a break of more than 2 ms for 10 s.
TEST_F(SBAppSoundDeviceTest, APreviewOnABusyMachinePlaysWithoutABreak) {
  testsupport::PulseAudioServer server(home.path());
  if (!server.waitUntilListening()) GTEST_SKIP() << "pulseaudio cannot start here: " << server.output().toStdString();
  qputenv("PULSE_SERVER", server.address().toUtf8());
  launchSound();
  SBAppHostServices::installSoundOutput();
  ASSERT_TRUE(std::dynamic_pointer_cast<platform::audio::QtAudioDevice>(AudioSession::sharedInstance().device()));

  constexpr double rate = 48000, seconds = 12, listened = 10;
  const QString video = QDir(home.path()).filePath(QStringLiteral("preview.mov"));
  testsupport::writeVideoFile(
      video,
      {.size = {64, 64}, .frameColours = testsupport::distinctColours(int(seconds * 30)), .framesPerSecond = 30});
  const QString tone = QDir(home.path()).filePath(QStringLiteral("tone.wav"));
  testsupport::writeAudioFile(tone, testsupport::sine(440, 0.5, seconds, rate), rate);
  const auto preview = std::make_shared<SBVideoPreviewView>(QRectF(0, 0, 320, 320));
  const testsupport::CompletionFlag loaded;
  preview->loadVideo(
      QUrl::fromLocalFile(video),
      {{{"url", QUrl::fromLocalFile(tone)}, {"volume", 1.0}, {"filter", true}, {"pitch", 0.1}, {"reverb", 0.2}}}, true,
      [loaded] { loaded.set(); });
  ASSERT_TRUE(loaded.wait());

  ASSERT_TRUE(server.startRecordingOutput(QDir(home.path()).filePath(QStringLiteral("heard.raw")), rate));
  {
    const testsupport::CpuLoad load(int(std::max(std::thread::hardware_concurrency(), 2u)));
    preview->play();
    QElapsedTimer playing;
    playing.start();
    while (playing.elapsed() < (SBVideoPreviewView::firstPlayDelay + listened + 1) * 1000) {
      testsupport::runLoopFor(0.05);
      QElapsedTimer held;
      held.start();
      while (held.elapsed() < 100) {
      }
    }
  }
  // The recorder, held back by the load too, catches up with the server before it stops.
  testsupport::runLoopFor(1.0);
  const std::vector<float> heard = server.stopRecordingOutput();
  preview->teardown();
  const int onset = testsupport::firstSoundAt(heard);
  ASSERT_GE(onset, 0) << "nothing was heard; the sound server said: " << server.output().toStdString();
  ASSERT_GE(heard.size() - onset, std::size_t(listened * rate))
      << "the recording is short: " << heard.size() / rate << " s, the first sound at " << onset / rate << " s";
  EXPECT_EQ(testsupport::silentGaps(heard, rate, 0.002, onset, listened), "");
}

}  // namespace
