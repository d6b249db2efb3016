// Whether a take on the faster record path can stand for the composite: the camera view
// and the record preview as the camera screen pairs them, on the program's silent sound
// device and the synthetic camera, everything on real time, record 10 s takes into a
// four-cell project (960 x 960) whose other cells hold a take to the end and one trimmed
// at 6 s, while as many threads as the argument says spin beside them. Counters over the
// takes: in_time, the share of takes whose other cells kept time throughout (the merge
// cuts their camera file; the others it renders from the takes); longest_offset_ms, the
// median of each take's farthest picture of the other cells from its frame's moment;
// in_time_until_s, the median of where the first frame out of time came (the take's
// length when none did); load1, the machine's load average at the end.
#include "app/SBAppHostServices.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBClipAsset.h"
#include "studio/recording/SBOtherCellsTiming.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "tests/studio/preview/CameraWithRecordPreview.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/VideoFixtures.h"

#include "bench/render/FourCellProject.h"
#include "bench/support/BenchmarkMain.h"
#include "bench/support/ChildProcess.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

constexpr double takeSeconds = 10;
constexpr double trimmedAt = 6;
constexpr int takesPerLoad = 3;

double loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').front().toDouble() : 0;
}

// Cell 0 holds a take to the end, cell 1 one trimmed short, and the composite shows them.
std::shared_ptr<SBVocalyneAsset> projectWithATrimmedTake() {
  auto project = benchrender::fourCellProject();
  if (!project) return nullptr;
  project->setOriginalDuration(takeSeconds);
  testsupport::VideoSpec composite;
  composite.size = project->dimension().toSize();
  composite.frameColours = testsupport::distinctColours(int(takeSeconds * 30));
  composite.keyFrameInterval = 30;
  const QUrl compositeURL = project->generateNewVideoURL();
  testsupport::writeVideoFile(compositeURL.toLocalFile(), composite);
  project->setVideoURL(compositeURL);
  project->setDuration(takeSeconds);
  platform::media::AudioWriterSettings sound;
  sound.fileType = platform::media::AudioFileType::M4A;
  sound.codec = platform::media::AudioCodec::AAC;
  sound.sampleRate = 44100;
  sound.channelCount = 2;
  for (const auto& [spot, seconds] : {std::pair(0, takeSeconds), std::pair(1, trimmedAt)}) {
    const auto clip = project->clipAssetAtIndex(spot);
    const QUrl audio = clip->generateNewAudioURL();
    testsupport::writeSineFile(audio.toLocalFile(), sound, (long long)(seconds * sound.sampleRate));
    clip->setAudioURL(audio);
    clip->setDuration(seconds);
  }
  return project;
}

// One take into cell 3 to its end; how its other cells kept time, none when it failed.
std::optional<SBOtherCellsTiming> recordTake(const std::shared_ptr<SBVocalyneAsset>& project) {
  const auto opened = previewtest::openCameraWithRecordPreview(project->dimension());
  const auto& [camera, preview] = opened;
  bool loaded = false, ended = false;
  std::optional<QVariantMap> saved;
  bool savedCalled = false;
  camera->loadWithPreview(preview, project->clipAssetAtIndex(3)->frame(), [&](bool done) { loaded = done; });
  benchsupport::runMainLoopUntil([&] { return loaded; });
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBCameraView::recordDidEndNotification, camera.get(), nullptr, [&](const auto&) { ended = true; });
  camera->startRecording();
  benchsupport::runMainLoopUntil([&] { return ended; });
  camera->saveRecordingWithCompletionHandler([&](const std::optional<QVariantMap>& metadata) {
    saved = metadata;
    savedCalled = true;
  });
  benchsupport::runMainLoopUntil([&] { return savedCalled; });
  previewtest::closeCameraWithRecordPreview(opened);
  if (!saved) return std::nullopt;
  for (const QString& key : {SBRecordingMetadata::videoURLKey, SBRecordingMetadata::audioURLKey})
    QFile::remove(saved->value(key).toUrl().toLocalFile());
  project->setRecordingMetadata(std::nullopt);
  return SBOtherCellsTiming::fromDictionary(saved->value(SBRecordingMetadata::otherCellsTimingKey));
}

const benchsupport::Preparation preparation([] {
  // The program's silent stand-in, whatever sound server the machine has.
  qputenv("PULSE_SERVER", QDir::temp().filePath(QStringLiteral("no-sound-server")).prepend("unix:").toUtf8());
  SBAppHostServices::installSoundDevice();
  SBCameraView::setupAudioSession();
  platform::audio::AudioSession::sharedInstance().setActive(true, nullptr);
  return true;
});

void BM_OtherCellsTimingOfAFastTake(benchmark::State& state) {
  const auto project = projectWithATrimmedTake();
  if (!project) return state.SkipWithError("no four-cell project");
  auto& settings = SBVocalyneSettings::sharedSettings();
  settings.setUseFasterRecordPath(true);
  settings.setMetronomePlayOnRecord(false);
  settings.setUseCountDownTimerForRecord(false);
  settings.setInputMonitorOn(false);
  std::atomic<bool> spinning = true;
  std::vector<std::thread> spinners;
  for (int i = 0; i < state.range(0); ++i)
    spinners.emplace_back([&] {
      while (spinning) {
      }
    });
  std::vector<double> offsets, untils;
  int inTime = 0;
  for (auto _ : state) {
    for (int take = 0; take < takesPerLoad; ++take) {
      const auto timing = recordTake(project);
      if (!timing) {
        spinning = false;
        for (auto& spinner : spinners) spinner.join();
        return state.SkipWithError("a take failed");
      }
      inTime += timing->keptTimeUntil(takeSeconds) ? 1 : 0;
      offsets.push_back(timing->longestOffset() * 1000);
      untils.push_back(timing->offFrom().value_or(takeSeconds));
    }
  }
  spinning = false;
  for (auto& spinner : spinners) spinner.join();
  state.counters["in_time"] = double(inTime) / double(offsets.size());
  state.counters["longest_offset_ms"] = benchsupport::median(offsets);
  state.counters["in_time_until_s"] = benchsupport::median(untils);
  state.counters["load1"] = loadAverage();
}

}  // namespace

BENCHMARK(BM_OtherCellsTimingOfAFastTake)->Arg(0)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond);
