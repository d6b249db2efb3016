// Whether a looping post keeps its sound on a busy machine: a 6 s post video (a
// picture of its own each frame over an unbroken 440 Hz tone) loops in a player as the
// program wires its sound, on a PulseAudio server the benchmark starts, beside as many
// spinning threads as the second argument says. The first argument picks how the
// player loops: 0 seeks to zero when the item reports its end (as the login screen's
// and the studio preview's loops do), 1 loops through a player looper (as a post's
// inline player does). The server's sink is recorded over 20 s of each of 3 runs (the
// recording may begin a second or two after the first sound): every silence of 5 ms
// or more is a gap.
// Counters: gaps (in all runs), longest_ms (the longest gap), load1 (the machine's
// load average at the end). Each gap is listed on the error output with its run and time.
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLooper.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/CpuLoad.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include "bench/support/BenchmarkMain.h"
#include "bench/support/ProgramSoundServer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

using platform::media::MediaTime;
using platform::media::Player;
using platform::media::PlayerItem;

constexpr double rate = 48000;
constexpr int runs = 3;
constexpr double postSeconds = 6;
constexpr double toneFrequency = 440;
constexpr double listenedSeconds = 20;
constexpr double gapSeconds = 0.005;

// The program's sound on a PulseAudio server of the benchmark's own, and the post's
// video, made once for every run.
struct Stage {
  QTemporaryDir folder;
  benchsupport::ProgramSoundServer sound{folder.path()};
  testsupport::PulseAudioServer& server = sound.server();
  QString video = folder.filePath(QStringLiteral("post.mov"));
  std::string failure = sound.failure();

  Stage() {
    if (!failure.empty()) return;
    const QString picture = folder.filePath(QStringLiteral("picture.mov"));
    testsupport::writeVideoFile(picture, {.size = {256, 256},
                                          .frameColours = testsupport::distinctColours(int(postSeconds * 24)),
                                          .framesPerSecond = 24});
    const QString tone = folder.filePath(QStringLiteral("tone.m4a"));
    testsupport::writeAudioFile(tone, testsupport::sine(toneFrequency, 0.4, postSeconds, rate),
                                {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, rate, 2});
    if (!testsupport::muxTracks({picture, tone}, video, "mov")) failure = "the post's video cannot be made";
  }

  // What the sink played while the post looped; empty when it did not play.
  std::vector<float> playOnce(bool looper, int busyLoops) {
    platform::foundation::Error error;
    const auto asset = platform::media::Asset::open(video, &error);
    if (!asset) return {};
    const auto item = PlayerItem::create(platform::media::Composition::withAsset(*asset));
    const auto player = Player::create(looper ? nullptr : item);
    std::unique_ptr<platform::media::PlayerLooper> looping;
    platform::foundation::Observation ended;
    if (looper) {
      looping = platform::media::PlayerLooper::create(player, item);
    } else {
      player->setActionAtItemEnd(Player::ActionAtItemEnd::None);
      ended = platform::foundation::NotificationCenter::defaultCenter().addObserver(
          PlayerItem::didPlayToEndTimeNotification, item.get(), nullptr,
          [&](const auto&) { player->seekToTime(MediaTime::zero()); });
    }
    if (!testsupport::runLoopUntil([&] { return item->status() != PlayerItem::Status::Unknown; })) return {};
    if (!server.startRecordingOutput(folder.filePath(QStringLiteral("heard.raw")), rate)) return {};
    {
      const testsupport::CpuLoad load(busyLoops);
      // Played on past the stretch listened to, however late the recording begins.
      player->play();
      testsupport::runLoopFor(listenedSeconds + 2);
      player->pause();
    }
    // The recorder catches up with the server before it stops.
    testsupport::runLoopFor(0.5);
    return server.stopRecordingOutput();
  }
};

Stage& stage() {
  static Stage stage;
  return stage;
}

void BM_LoopingPostSoundWithBusyLoops(benchmark::State& state) {
  if (!stage().failure.empty()) return state.SkipWithError(stage().failure.c_str());
  for (auto _ : state) {
    int gapCount = 0;
    double longest = 0;
    for (int run = 1; run <= runs; ++run) {
      const std::vector<float> heard = stage().playOnce(state.range(0) == 1, int(state.range(1)));
      const int onset = testsupport::firstSoundAt(heard);
      if (onset < 0 || heard.size() - onset < std::size_t(listenedSeconds * rate)) {
        std::fprintf(stderr, "run %d: %.2f s recorded, the first sound at %.2f s; the sound server said: %s\n", run,
                     heard.size() / rate, onset / rate, qPrintable(stage().server.output()));
        return state.SkipWithError("nothing or too little was heard");
      }
      const auto gaps = testsupport::findSilentGaps(heard, rate, gapSeconds - 1 / rate, onset, listenedSeconds);
      for (const auto& gap : gaps) {
        std::fprintf(stderr, "run %d: a gap of %.1f ms at %.3f s\n", run, gap.seconds * 1000, gap.at);
        longest = std::max(longest, gap.seconds);
      }
      gapCount += int(gaps.size());
    }
    state.counters["gaps"] = gapCount;
    state.counters["longest_ms"] = longest * 1000;
    state.counters["load1"] = benchsupport::loadAverage();
  }
}

}  // namespace

BENCHMARK(BM_LoopingPostSoundWithBusyLoops)
    ->ArgsProduct({{0, 1}, {0, 8}})
    ->ArgNames({"looper", "busy_loops"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
