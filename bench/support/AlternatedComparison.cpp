/*
 * Gathers the runs of both sides in two vectors, reduces each to its medians, and publishes these
 * and their quotients as counters on the benchmark state.
 */
#include "bench/support/AlternatedComparison.h"

#include <string>
#include <vector>

namespace benchsupport {

namespace {
void reportSide(benchmark::State& state, const std::string& side, const Usage& usage) {
  state.counters[side + "_wall_s"] = usage.wallSeconds;
  state.counters[side + "_cpu_s"] = usage.cpuSeconds;
  state.counters[side + "_peak_MiB"] = usage.peakMiB;
}
}  // namespace

std::optional<Usage> compareAlternated(benchmark::State& state, int rounds, const SideRun& ours,
                                       const SideRun& ffmpeg) {
  std::vector<Usage> oursRuns, ffmpegRuns;
  for (int round = 0; round < rounds; ++round) {
    // Even rounds visit true and then false, so ours goes first; round 1 visits false first and
    // starts with ffmpeg.
    for (const bool oursNow : {round % 2 == 0, round % 2 != 0}) {
      const auto usage = oursNow ? ours() : ffmpeg();
      // One failed run drops everything gathered so far, so no counter is set from a partial
      // comparison.
      if (!usage) {
        state.SkipWithError(oursNow ? "our side failed" : "ffmpeg failed");
        return std::nullopt;
      }
      (oursNow ? oursRuns : ffmpegRuns).push_back(*usage);
    }
  }
  const Usage oursMedian = medianOf(oursRuns);
  const Usage ffmpegMedian = medianOf(ffmpegRuns);
  reportSide(state, "ours", oursMedian);
  reportSide(state, "ffmpeg", ffmpegMedian);
  // Below 1 means that our side needed less: 2 s against 4 s gives 0.5.
  state.counters["wall_ratio"] = oursMedian.wallSeconds / ffmpegMedian.wallSeconds;
  state.counters["cpu_ratio"] = oursMedian.cpuSeconds / ffmpegMedian.cpuSeconds;
  state.counters["peak_ratio"] = oursMedian.peakMiB / ffmpegMedian.peakMiB;
  return oursMedian;
}

}  // namespace benchsupport
