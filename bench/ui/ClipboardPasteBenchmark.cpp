// How long a paste waits on the clipboard of another X client, read as the program
// reads it on X, into a field with room for 10 000 units. Run it on a display:
// `xvfb-run -a build/bench/ui/bench_paste`. A hung owner is given up on after the
// reader's bound (1000 ms); owners that answer take a few milliseconds, 1 MiB sent in
// INCR parts no more than the parts that fill the field.
#include "platform/ui/controls/PastedText.h"
#include "platform/ui/controls/XSelectionReader.h"
#include "tests/platform/ui/XClipboardOwner.h"

#include "bench/support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {

using platform::ui::ClipboardReader;
using testsupport::XClipboardOwner;

constexpr qsizetype room = 10000;

// A display left without clients resets, and refuses connections meanwhile: one held
// open for the program's life keeps it up between one owner and the next.
const benchsupport::Preparation keepDisplay([] {
  static xcb_connection_t* const keeper = xcb_connect(nullptr, nullptr);
  return keeper != nullptr;
});

void paste(benchmark::State& state, const XClipboardOwner::Offer& offer) {
  const XClipboardOwner owner(offer);
  if (!owner.ownsClipboard()) return state.SkipWithError("no X display: run it under xvfb-run -a");
  qsizetype characters = 0;
  for (auto _ : state) {
    const QString text = platform::ui::XSelectionReader(ClipboardReader::answerBound).read([](const QString& soFar) {
      return platform::ui::pasteFillsRoom(soFar, room, false);
    });
    characters = text.size();
  }
  state.counters["characters_read"] = double(characters);
}

BENCHMARK_CAPTURE(paste, hung_owner, XClipboardOwner::Offer{.text = "never sent", .silent = true})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(paste, short_text, XClipboardOwner::Offer{.text = "bass 🎸"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(paste, incr_1MiB, XClipboardOwner::Offer{.text = QByteArray(1 << 20, 'x'), .partBytes = 1 << 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
