// Whether a looping video keeps its sound on a busy machine: a 6 s video (a picture of
// its own each frame over an unbroken 440 Hz tone) loops as the program wires its
// sound, on a PulseAudio server the benchmark starts, beside as many spinning threads
// as the second argument says. The first argument picks what loops it: 0 a player that
// seeks to zero when the item reports its end (as the login page's movie and the
// editor's looping preview once did), 1 a player looper (as a post's inline player
// does), 2 the editor's looping preview of the video with a 440 Hz take through its
// live effects, 3 the login page's movie player with its sound on (the page mutes it;
// its sound shows its timeline). The server's sink is recorded over 20 s of each of 3
// runs (the recording may begin a second or two after the first sound): every silence
// of 5 ms or more is a gap.
// Counters: gaps (in all runs), longest_ms (the longest gap), load1 (the machine's
// load average at the end). Each gap is listed on the error output with its run and time.
#include "SonbrixKit/account/SBLoginVideoPreviewPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLooper.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/CpuLoad.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include "bench/support/BenchmarkMain.h"
#include "bench/support/ProgramSoundServer.h"

#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>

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

enum class Looping { SeekAtEnd, PlayerLooper, EditorPreview, LoginMovie };

// A loop of the video ready to play: what plays and what stops it; `owner` keeps it.
struct Loop {
  std::function<void()> play;
  std::function<void()> stop;
  std::shared_ptr<void> owner;
};

// The program's sound on a PulseAudio server of the benchmark's own, and the post's
// video, made once for every run.
struct Stage {
  QTemporaryDir folder;
  benchsupport::ProgramSoundServer sound{folder.path()};
  testsupport::PulseAudioServer& server = sound.server();
  QString video = folder.filePath(QStringLiteral("post.mov"));
  QString take = folder.filePath(QStringLiteral("take.wav"));
  std::string failure = sound.failure();

  Stage() {
    if (!failure.empty()) return;
    const testsupport::VideoSpec spec{
        .size = {256, 256}, .frameColours = testsupport::distinctColours(int(postSeconds * 24)), .framesPerSecond = 24};
    if (!testsupport::writeVideoWithTone(video, spec, rate)) failure = "the video cannot be made";
    testsupport::writeAudioFile(take, testsupport::sine(toneFrequency, 0.4, postSeconds, rate), rate);
  }

  // A loop of the video as `looping` says, once it is ready; empty when it cannot be had.
  Loop loop(Looping looping) {
    switch (looping) {
      case Looping::SeekAtEnd:
      case Looping::PlayerLooper:
        return playerLoop(looping == Looping::PlayerLooper);
      case Looping::EditorPreview:
        return editorPreviewLoop();
      case Looping::LoginMovie:
        return loginMovieLoop();
    }
    return {};
  }

  Loop playerLoop(bool looper) {
    struct Looped {
      std::shared_ptr<Player> player;
      std::unique_ptr<platform::media::PlayerLooper> looper;
      platform::foundation::Observation ended;
    };
    platform::foundation::Error error;
    const auto asset = platform::media::Asset::open(video, &error);
    if (!asset) return {};
    const auto item = PlayerItem::create(platform::media::Composition::withAsset(*asset));
    auto looped = std::make_shared<Looped>();
    looped->player = Player::create(looper ? nullptr : item);
    const auto player = looped->player;
    if (looper) {
      looped->looper = platform::media::PlayerLooper::create(player, item);
    } else {
      player->setActionAtItemEnd(Player::ActionAtItemEnd::None);
      looped->ended = platform::foundation::NotificationCenter::defaultCenter().addObserver(
          PlayerItem::didPlayToEndTimeNotification, item.get(), nullptr,
          [player](const auto&) { player->seekToTime(MediaTime::zero()); });
    }
    if (!testsupport::runLoopUntil([&] { return item->status() != PlayerItem::Status::Unknown; })) return {};
    return {[player] { player->play(); }, [player] { player->pause(); }, looped};
  }

  // The sound menu's preview: the take through its live chain, the video unfiltered.
  Loop editorPreviewLoop() {
    const auto preview = std::make_shared<SBVideoPreviewView>(QRectF(0, 0, 256, 256));
    bool loaded = false;
    preview->loadVideo(QUrl::fromLocalFile(video),
                       {{{"url", QUrl::fromLocalFile(take)}, {"volume", 1.0}, {"filter", true}}}, true,
                       [&] { loaded = true; });
    if (!testsupport::runLoopUntil([&] { return loaded; })) return {};
    return {[preview] { preview->play(); }, [preview] { preview->teardown(); }, preview};
  }

  Loop loginMovieLoop() {
    const auto movie = std::make_shared<SBLoginVideoPreviewPlayer>(QRectF(0, 0, 256, 256));
    bool ready = false;
    movie->loadVideoFromURL(QUrl::fromLocalFile(video),
                            [&] { movie->performBlockWhenReadyToDisplay([&] { ready = true; }); });
    if (!testsupport::runLoopUntil([&] { return ready; })) return {};
    return {[movie] {
              movie->loop = true;
              movie->play();
            },
            [movie] { movie->pause(); }, movie};
  }

  // What the sink played while the video looped; empty when it did not play.
  std::vector<float> playOnce(Looping looping, int busyLoops) {
    const Loop looped = loop(looping);
    if (!looped.play) return {};
    if (!server.startRecordingOutput(folder.filePath(QStringLiteral("heard.raw")), rate)) return {};
    {
      const testsupport::CpuLoad load(busyLoops);
      // Played on past the stretch listened to, however late the recording and a
      // preview's first play begin.
      looped.play();
      testsupport::runLoopFor(listenedSeconds + SBVideoPreviewView::firstPlayDelay + 2);
      looped.stop();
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

void BM_LoopingVideoSoundWithBusyLoops(benchmark::State& state) {
  if (!stage().failure.empty()) return state.SkipWithError(stage().failure.c_str());
  for (auto _ : state) {
    int gapCount = 0;
    double longest = 0;
    for (int run = 1; run <= runs; ++run) {
      const std::vector<float> heard = stage().playOnce(Looping(state.range(0)), int(state.range(1)));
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

BENCHMARK(BM_LoopingVideoSoundWithBusyLoops)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 8}})
    ->ArgNames({"loop", "busy_loops"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
