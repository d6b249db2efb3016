// What ten minutes of the radio cost in memory on a machine without a sound server:
// a post's stream of ten minutes of a tone (AAC, 2 s segments, served over HTTPS on
// 127.0.0.1) played by the radio's stream player into the null sound device as the
// program makes it, on the device's virtual clock (as fast as the stream arrives).
// Counters, from the end of the first ten seconds to the end of the ten minutes:
//   rss_growth_mb   growth of the process's resident memory
//   heap_growth_mb  growth of the heap's bytes in use
// A device that kept what it played would grow by about 220 MB (ten minutes of two
// channels of floats at 48 kHz).
#include "SonbrixKit/radio/SBAudioStreamingPlayer.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "tests/support/HlsFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TestTlsIdentity.h"

#include "bench/support/BenchmarkMain.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr double sampleRate = 48000;
constexpr double playedSeconds = 600;
constexpr double settledSeconds = 10;
constexpr double step = 0.01;

void BM_TenMinutesOfRadioWithoutASoundServer(benchmark::State& state) {
  testsupport::TestTlsIdentity identity;
  identity.trustAuthority();
  testsupport::LocalHttpServer server{&identity};
  const testsupport::HlsFixture stream = testsupport::HlsFixture::cutTone({playedSeconds, 440, 0.5}, 2);
  if (stream.files.isEmpty()) return state.SkipWithError("ffmpeg could not make the stream");
  stream.serve(server, QStringLiteral("/post"));
  for (auto _ : state) {
    const auto device = std::make_shared<platform::audio::NullAudioDevice>();
    const auto output = std::make_shared<platform::audio::DeviceAudioOutput>(
        device, platform::media::AudioOutputFormat{sampleRate, 2, 480});
    const auto player = std::make_shared<SBAudioStreamingPlayer>(output);
    bool ready = false;
    player->setPerformBlockOnReadyToPlay([&ready](bool answer) { ready = answer; });
    player->loadStreamURL(testsupport::HlsFixture::masterURL(server, QStringLiteral("/post")));
    if (!testsupport::runLoopUntil([&] { return ready; })) return state.SkipWithError("the stream never got ready");
    player->play();
    qint64 residentAtStart = 0, heapAtStart = 0;
    for (double played = 0; played < playedSeconds; played += step) {
      const auto& queue = player->player();
      const bool arrived =
          testsupport::runLoopUntil([&] { return queue->bufferedSeconds() > 0.02 || !queue->hasPendingItems(); });
      if (!arrived) return state.SkipWithError("the stream stopped arriving");
      device->advance(step);
      QCoreApplication::processEvents();
      if (residentAtStart == 0 && played >= settledSeconds) {
        residentAtStart = testsupport::residentBytes();
        heapAtStart = testsupport::heapBytesInUse();
      }
    }
    state.counters["rss_growth_mb"] = double(testsupport::residentBytes() - residentAtStart) / (1024 * 1024);
    state.counters["heap_growth_mb"] = double(testsupport::heapBytesInUse() - heapAtStart) / (1024 * 1024);
    player->teardown();
  }
}
BENCHMARK(BM_TenMinutesOfRadioWithoutASoundServer)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
