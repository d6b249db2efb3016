#include "studio/render/SBOtherCellsExactness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr double frame = 1.0 / 30;

// A composite of `seconds` at 30 frames a second, each frame starting on the merge's grid,
// as a merge renders it.
std::vector<double> onTheGrid(double seconds = 2) {
  std::vector<double> starts;
  for (int i = 0; i < std::lround(seconds * 30); ++i) starts.push_back(i * frame);
  return starts;
}

struct ExactnessCase {
  const char* name;
  std::vector<double> compositeFrames;
  // The camera frames' moments: 30 a second from `cameraPhase`.
  double cameraPhase;
  // The preview frame's moment the playback drew into the camera frame at `time`.
  std::function<std::optional<double>(double time)> picture;
  std::optional<double> firstInexact;
};

// The camera frames of a take of 1.5 s, each over a picture of the other cells, judged
// against what the full merge draws at each of their moments.
TEST(SBOtherCellsExactnessTest, OnlyTheVeryFrameTheMergeDrawsIsExact) {
  const auto onScreen = [](double t) { return std::floor(t / frame + 1e-6) * frame; };
  // A composite cut from a camera of 24 frames a second, so that some frames show twice on the grid.
  std::vector<double> slowCamera;
  for (int i = 0; i < 48; ++i) slowCamera.push_back(i / 24.0);
  const ExactnessCase cases[] = {
      {"the frame on screen at each moment", onTheGrid(), 0.012, onScreen, std::nullopt},
      {"on the grid to the nanosecond", onTheGrid(), -1e-9 + 1e-12, onScreen, std::nullopt},
      {"the next frame, as the first one at or after the moment", onTheGrid(), 0.012,
       [&](double t) { return onScreen(t) + frame; }, 0.012},
      {"one frame late from 0.5 s", onTheGrid(), 0.012,
       [&](double t) { return t > 0.5 ? onScreen(t) - frame : onScreen(t); }, 0.512},
      {"held at 0.7 s", onTheGrid(), 0.012, [&](double t) { return std::min(onScreen(t), 0.7); }, 0.7 + frame + 0.012},
      {"none drawn at 1 s", onTheGrid(), 0.012,
       [&](double t) { return std::abs(t - 1.012) < 0.001 ? std::nullopt : std::optional(onScreen(t)); }, 1.012},
      // Grid moments apart but the same frame of a slower composite: the same picture.
      {"a late grid frame of a slower composite showing the same frame", slowCamera, 0.012,
       [&](double t) {
         const double shown = onScreen(t);
         const bool sameFrameBefore = std::floor(shown * 24 + 1e-6) == std::floor((shown - frame) * 24 + 1e-6);
         return sameFrameBefore ? shown - frame : shown;
       },
       std::nullopt},
      // Past the composite's end both the playback and the merge show its cells black.
      {"past the composite's end", onTheGrid(1), 0.012,
       [&](double t) { return t > 1.2 ? onScreen(t) + frame : onScreen(t); }, std::nullopt},
  };
  for (const ExactnessCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double end = c.compositeFrames.back() + 1.0 / 30;
    std::vector<SBOtherCellsTiming::Frame> frames;
    for (int i = 0; i < 45; ++i) {
      const double t = std::max(0.0, c.cameraPhase + i * frame);
      frames.push_back({t, c.picture(t)});
    }
    const auto found = SBOtherCellsExactness(c.compositeFrames, end).firstInexactFrame(frames, 0);
    ASSERT_EQ(found.has_value(), c.firstInexact.has_value()) << found.value_or(-1);
    if (found) {
      EXPECT_NEAR(*found, *c.firstInexact, 1e-6);
    }
  }
}

}  // namespace
