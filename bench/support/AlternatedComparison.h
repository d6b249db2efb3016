#pragma once

#include "bench/support/ChildProcess.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

namespace benchsupport {

// Our side against ffmpeg's: each run once a round, which of them goes first alternating, so
// that a change of load on the machine falls on both alike. Sets the counters ours_wall_s,
// ours_cpu_s, ours_peak_MiB, the same for ffmpeg, and wall_ratio, cpu_ratio and peak_ratio
// (ours over ffmpeg's) from the medians; returns our medians. A failed run skips `state`
// with an error and returns nothing.
using SideRun = std::function<std::optional<Usage>()>;
std::optional<Usage> compareAlternated(benchmark::State& state, int rounds, const SideRun& ours, const SideRun& ffmpeg);

}  // namespace benchsupport
