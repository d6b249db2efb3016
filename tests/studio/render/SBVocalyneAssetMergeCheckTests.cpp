#include "tests/studio/render/RenderTestSupport.h"

#include <vector>

using namespace rendertest;

namespace {

using SBVocalyneAssetMergeCheckTest = RenderTest;

// A composite the accept might have made, one frame at each of `times` (seconds): its
// frames' number and their times are what the movie holds, and the last frame lasts as
// long as the gap before it.
QUrl writeComposite(const QString& path, const std::vector<double>& times) {
  platform::media::MovieWriterSettings settings;
  settings.fileType = platform::media::MovieFileType::QuickTimeMovie;
  settings.video = platform::media::VideoEncoderSettings{};
  settings.video->size = QSize(64, 64);
  settings.video->encoderPreset = QStringLiteral("ultrafast");
  settings.video->timescale = 600;
  auto writer = platform::media::MovieWriter::create(path, settings, {}, nullptr);
  const auto frame = platform::media::PixelBuffer::create(QSize(64, 64), platform::media::PixelFormat::BGRA32);
  if (!writer || !frame) return {};
  for (const double time : times) {
    if (!writer->appendVideo(frame, MediaTime::withSeconds(time, 600))) return {};
  }
  writer->markVideoFinished();
  return writer->finish() ? QUrl::fromLocalFile(path) : QUrl();
}

// `count` frames a 30th of a second apart, the last one moved `lastShift` seconds.
std::vector<double> gridFrames(int count, double lastShift = 0) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) times.push_back(i / 30.0);
  times.back() += lastShift;
  return times;
}

}  // namespace

// The check reads the new composite's own length and frames against what the plan makes:
// a movie with every frame but the wrong length is turned down as surely as one with frames
// missing, and one off by less than a frame is kept.
TEST_F(SBVocalyneAssetMergeCheckTest, ACompositeIsKeptOnlyWithThePlansFramesAndLength) {
  SBAcceptPlan plan;
  plan.path = SBAcceptPlan::Path::FullMerge;
  plan.take = seconds(0, 1);
  plan.end = MediaTime(1, 1);
  const auto merge = SBVocalyneAssetMerge::create(project);
  const struct {
    const char* name;
    std::vector<double> times;
    bool kept;
  } cases[] = {
      {"every frame, the plan's length", gridFrames(30), true},
      // The last two frames a 600th apart: 30 frames over 0.937 s.
      {"every frame, two frames short", gridFrames(30, -1 / 30.0 + 1 / 600.0), false},
      // The last frame 0.1 s late and lasting as long: 30 frames over 1.2 s.
      {"every frame, six frames long", gridFrames(30, 0.1), false},
      {"two frames missing at the end", gridFrames(28), false},
      {"frames missing over the whole length",
       [] {
         std::vector<double> times;
         for (int i = 0; i < 20; ++i) times.push_back(i * 0.05);
         return times;
       }(),
       false},
      // The last frame a quarter of a frame late and lasting as long: 1.017 s.
      {"every frame, long by half a frame", gridFrames(30, 1 / 120.0), true},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QUrl merged = writeComposite(path(QStringLiteral("merged%1.mov").arg(index++)), c.times);
    ASSERT_FALSE(merged.isEmpty());
    const auto why = merge->shortfall(plan, SBVocalyneAssetMerge::Frames::Rendered, QUrl(), MediaTime::zero(), merged);
    EXPECT_EQ(!why.has_value(), c.kept) << (why ? why->toStdString() : std::string("kept"));
  }
}
