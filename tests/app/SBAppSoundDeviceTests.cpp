#include "app/SBAppHostServices.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/QtAudioDevice.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/foundation/NotificationCenter.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/studio/recording/ScreenPreviewStandIn.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using platform::audio::AudioSession;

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

  // Records one take into the project's first cell and keeps its metadata.
  void recordTake() {
    const auto project = projecttest::freshClassicProject(takeSeconds);
    ASSERT_TRUE(project);
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setMetronomePlayOnRecord(false);
    settings.setUseCountDownTimerForRecord(false);
    settings.setUseFasterRecordPath(false);
    settings.setInputMonitorOn(false);
    SBCameraView::setupAudioSession();
    AudioSession::sharedInstance().setActive(true, nullptr);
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

  SBCameraView view;
  std::optional<QVariantMap> metadata;
};

TEST_F(SBAppSoundDeviceTest, WithoutASoundServerATakeIsRecordedInRealTime) {
  qputenv("PULSE_SERVER", QDir(home.path()).filePath(QStringLiteral("no-sound-server")).prepend("unix:").toUtf8());
  SBAppHostServices::installSoundDevice();
  ASSERT_TRUE(std::dynamic_pointer_cast<platform::audio::NullAudioDevice>(AudioSession::sharedInstance().device()));

  ASSERT_NO_FATAL_FAILURE(recordTake());
  const auto video = testsupport::probeMediaFile(fileOf(*metadata, SBRecordingMetadata::videoURLKey));
  ASSERT_TRUE(video.readable);
  EXPECT_NEAR(video.duration, takeSeconds, 0.2);
  EXPECT_NEAR(metadata->value(SBRecordingMetadata::durationKey).toDouble(), takeSeconds, 0.2);
}

// A PulseAudio server of the test's own, on its own socket, with a silent sink and
// a 440 Hz sine as its only microphone. Skips the test when it cannot start.
class PulseAudioServer {
 public:
  explicit PulseAudioServer(const QString& folder) : folder_(folder) {
    QDir().mkpath(runtimePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtimePath());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimePath());
    environment.insert(QStringLiteral("HOME"), folder);
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // -n: no configuration file, only the modules named here; runs as root too.
    process_.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"),
                    QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socketPath()),
                    QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=quiet"), QStringLiteral("-L"),
                    QStringLiteral("module-sine-source source_name=tone frequency=440")});
  }
  ~PulseAudioServer() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }

  // Whether the server listens, waiting a bounded while for its socket.
  bool waitUntilListening() {
    if (!process_.waitForStarted(5000)) return false;
    return testsupport::runLoopUntil(
               [&] { return QFileInfo::exists(socketPath()) || process_.state() == QProcess::NotRunning; }) &&
           process_.state() == QProcess::Running;
  }
  QString address() const { return QStringLiteral("unix:") + socketPath(); }
  QString output() { return QString::fromLocal8Bit(process_.readAll()); }

 private:
  QString runtimePath() const { return folder_ + QStringLiteral("/pulse-runtime"); }
  QString socketPath() const { return folder_ + QStringLiteral("/pulse-native"); }

  QString folder_;
  QProcess process_;
};

TEST_F(SBAppSoundDeviceTest, APulseAudioMicrophoneOpensWithItsOwnChannelsAndRecordsItsSound) {
  PulseAudioServer server(home.path());
  if (!server.waitUntilListening()) GTEST_SKIP() << "pulseaudio cannot start here: " << server.output().toStdString();
  qputenv("PULSE_SERVER", server.address().toUtf8());
  SBAppHostServices::installSoundDevice();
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

}  // namespace
