// Whether the editor's preview keeps its sound on a busy machine: a 2x2 project's
// looping preview (its composite video and four tone takes, at 220, 330, 440 and
// 550 Hz; with the argument 1 each take through its effects: filter, pitch, reverb
// and echo) plays on a PulseAudio server the benchmark starts, as the program wires
// its sound, while as many threads as the second argument says (4 or 8) spin beside
// it at whatever load the machine has of its own. The server's sink is recorded, and
// over 10 s of each of 10 runs every drop-out of 5 ms or more (a stretch where the
// tones fall silent) is counted. Where the system refuses raised priority (run it
// under `setpriv --bounding-set=-sys_nice --inh-caps=-sys_nice`), the sound rides on
// what is queued ahead at the server alone.
// Counters: clean_runs (runs without a drop-out), dropouts (in all runs), longest_ms
// (the longest drop-out), load1 (the machine's load average at the end). Each
// drop-out is listed on the error output with its run and time.
#include "studio/preview/SBVideoPreviewView.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/CpuLoad.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include "bench/support/BenchmarkMain.h"
#include "bench/support/ProgramSoundServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double rate = 48000;
constexpr int runs = 10;
constexpr double listenedSeconds = 10;
constexpr double dropOutSeconds = 0.005;
// Each run plays long enough for its first sound to come late on a loaded machine and
// still be listened to for the whole time; the media run past a run's end, so that the
// preview does not loop within it.
constexpr double playedSeconds = SBVideoPreviewView::firstPlayDelay + listenedSeconds + 3;
constexpr double mediaSeconds = playedSeconds + 2;

// The program's sound on a PulseAudio server of the benchmark's own, and the preview's
// media, made once for every run.
struct Stage {
  QTemporaryDir folder;
  benchsupport::ProgramSoundServer sound{folder.path()};
  testsupport::PulseAudioServer& server = sound.server();
  QString video = folder.filePath(QStringLiteral("composite.mov"));
  std::string failure = sound.failure();

  Stage() {
    if (!failure.empty()) return;
    testsupport::writeVideoFile(video, {.size = {480, 480},
                                        .frameColours = testsupport::distinctColours(int(mediaSeconds * 30)),
                                        .framesPerSecond = 30});
  }

  // The four takes, each through its effects or plain.
  QList<QVariantMap> takes(bool effects) const {
    QList<QVariantMap> entries;
    for (int i = 0; i < 4; ++i) {
      const QString tone = folder.filePath(QStringLiteral("take-%1.wav").arg(i));
      if (!QFile::exists(tone))
        testsupport::writeAudioFile(tone, testsupport::sine(220 + 110 * i, 0.2, mediaSeconds, rate), rate);
      QVariantMap take{{"url", QUrl::fromLocalFile(tone)}, {"volume", 1.0}, {"pan", 0.5 * (i % 2) - 0.25}};
      if (effects) take.insert({{"filter", true}, {"pitch", 0.1}, {"reverb", 0.2}, {"echo", 0.2}});
      entries.append(take);
    }
    return entries;
  }

  // What the sink played over one run of the preview; empty when it did not play.
  std::vector<float> playOnce(const QList<QVariantMap>& takes, int busyLoops) {
    const auto preview = std::make_shared<SBVideoPreviewView>(QRectF(0, 0, 480, 480));
    bool loaded = false;
    preview->loadVideo(QUrl::fromLocalFile(video), takes, true, [&] { loaded = true; });
    if (!testsupport::runLoopUntil([&] { return loaded; })) return {};
    if (!server.startRecordingOutput(folder.filePath(QStringLiteral("heard.raw")), rate)) return {};
    {
      const testsupport::CpuLoad load(busyLoops);
      preview->play();
      testsupport::runLoopFor(playedSeconds);
    }
    // The recorder catches up with the server before it stops.
    testsupport::runLoopFor(0.5);
    std::vector<float> heard = server.stopRecordingOutput();
    preview->teardown();
    return heard;
  }
};

Stage& stage() {
  static Stage stage;
  return stage;
}

void BM_PreviewSoundWithBusyLoops(benchmark::State& state) {
  if (!stage().failure.empty()) return state.SkipWithError(stage().failure.c_str());
  const QList<QVariantMap> takes = stage().takes(state.range(0) == 1);
  for (auto _ : state) {
    int cleanRuns = 0, dropOuts = 0;
    double longest = 0;
    for (int run = 1; run <= runs; ++run) {
      const std::vector<float> heard = stage().playOnce(takes, int(state.range(1)));
      const int onset = testsupport::firstSoundAt(heard);
      if (onset < 0 || heard.size() - onset < std::size_t(listenedSeconds * rate)) {
        std::fprintf(stderr, "run %d: %.2f s recorded, the first sound at %.2f s; the sound server said: %s\n", run,
                     heard.size() / rate, onset / rate, qPrintable(stage().server.output()));
        return state.SkipWithError("nothing or too little was heard");
      }
      const auto gaps = testsupport::findSilentGaps(heard, rate, dropOutSeconds - 1 / rate, onset, listenedSeconds);
      for (const auto& gap : gaps) {
        std::fprintf(stderr, "run %d: a drop-out of %.1f ms at %.3f s\n", run, gap.seconds * 1000, gap.at);
        longest = std::max(longest, gap.seconds);
      }
      dropOuts += int(gaps.size());
      if (gaps.empty()) ++cleanRuns;
    }
    state.counters["clean_runs"] = cleanRuns;
    state.counters["dropouts"] = dropOuts;
    state.counters["longest_ms"] = longest * 1000;
    state.counters["load1"] = benchsupport::loadAverage();
  }
}

}  // namespace

BENCHMARK(BM_PreviewSoundWithBusyLoops)
    ->ArgsProduct({{0, 1}, {4, 8}})
    ->ArgNames({"effects", "busy_loops"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
