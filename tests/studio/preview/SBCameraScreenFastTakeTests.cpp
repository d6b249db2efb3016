// A take recorded on the faster record path beside a take trimmed short in another cell,
// the camera screen playing the project for real on the synthetic camera's virtual clock:
// the accepted composite shows the trimmed cell dark after the trim's end, whether the
// camera screen's playback of the other cells kept up or was held up.
#include "studio/recording/SBOtherCellsTiming.h"
#include "studio/render/SBCompositeCells.h"
#include "tests/studio/preview/FastTakeRecording.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaProbe.h"

#include <QPainter>

using namespace rendertest;

namespace fasttaketest {

constexpr double projectSeconds = 4;
constexpr int longSpot = 0, trimmedSpot = 1, recordedSpot = 3;
constexpr double trimEnd = 2;  // of the take in `trimmedSpot`
// When the camera screen's playback stops for a while: across the trim's end.
constexpr double heldFrom = 1.6, heldSeconds = 1.2;
const QColor longColour(Qt::green), trimmedColour(Qt::blue), cameraColour(Qt::red);

struct Load {
  const char* name;
  bool playbackHeld;
};

class SBCameraScreenFastTakeTest : public previewtest::FastTakeRecordingTest, public testing::WithParamInterface<Load> {
 protected:
  void SetUp() override {
    FastTakeRecordingTest::SetUp();
    project->setOriginalDuration(projectSeconds);
    writeEarlierTakes();
    platform::capture::SyntheticCamera::setPlainColour(cameraColour);
  }

  // A take to the project's end in one cell, one trimmed short in another, and their
  // composite as the merges made it: the trimmed cell black after the trim's end.
  void writeEarlierTakes() {
    const QList<std::pair<int, double>> takes{{longSpot, projectSeconds}, {trimmedSpot, trimEnd}};
    SBCompositeCells cells = SBCompositeCells::black({"0", "1", "2", "3"});
    for (const auto& [spot, end] : takes) {
      const auto clip = project->clipAssetAtIndex(spot);
      clip->setAudioURL(writeMicrophone(QStringLiteral("cell%1.m4a").arg(spot), end));
      clip->setDuration(end);
      cells = cells.withTake(QString::number(spot), MediaTime::withSeconds(end, 600));
    }
    const QUrl composite = project->generateNewVideoURL();
    writeAsTheCameraDoes(
        composite.toLocalFile(), projectSeconds, projectSize(),
        [this](QImage& frame, int i) {
          frame.fill(Qt::black);
          QPainter painter(&frame);
          painter.fillRect(cellPixels(longSpot), longColour);
          if (i / 30.0 < trimEnd) painter.fillRect(cellPixels(trimmedSpot), trimmedColour);
        },
        {}, cells.tags(project->identifier()));
    project->setVideoURL(composite);
    project->setDuration(projectSeconds);
    settle();
  }

  // Records a take into `recordedSpot` to its end and saves it, the playback held once when asked.
  std::optional<QVariantMap> recordTake(bool playbackHeld) {
    bool held = false;
    auto metadata =
        FastTakeRecordingTest::recordTake(recordedSpot, projectSeconds, [&](double time, const bool& ended) {
          if (playbackHeld && !held && time >= heldFrom) {
            holdThePlayback(heldSeconds, ended);
            held = true;
          }
        });
    EXPECT_EQ(held, playbackHeld);
    return metadata;
  }
};

TEST_P(SBCameraScreenFastTakeTest, TheTrimmedTakeIsDarkAfterItsEndInTheAcceptedComposite) {
  const bool held = GetParam().playbackHeld;
  std::optional<QVariantMap> metadata = recordTake(held);
  ASSERT_TRUE(metadata);
  ASSERT_TRUE(metadata->value(SBRecordingMetadata::useFasterRecordPathKey).toBool());
  const auto timing = SBOtherCellsTiming::fromDictionary(metadata->value(SBRecordingMetadata::otherCellsTimingKey));
  ASSERT_TRUE(timing) << "the take says how its other cells kept time";
  const QString cameraFile = metadata->value(SBRecordingMetadata::videoURLKey).toUrl().toLocalFile();
  if (held) {
    EXPECT_FALSE(timing->keptTimeUntil(trimEnd + 0.1));
    EXPECT_GT(timing->longestOffset(), 0.5);
    EXPECT_TRUE(testsupport::closeTo(colourAt(cameraFile, trimEnd + 0.4, cellPoint(trimmedSpot)), trimmedColour, 40))
        << "the camera file holds the trimmed take past its end";
  } else {
    EXPECT_TRUE(timing->keptTimeUntil(projectSeconds + 1)) << "out of time from " << timing->offFrom().value_or(-1);
  }

  metadata->insert(SBVocalyneAssetMerge::gridTimeRangeKey,
                   platform::media::dictionaryFromTimeRange(seconds(0, projectSeconds)));
  testsupport::LogCapture log;
  const MergeResult result = merge(*metadata, 120);
  ASSERT_FALSE(result.error) << result.message.toStdString();
  EXPECT_EQ(log.logged(QStringLiteral("the camera file cut to")), !held) << log.messages().join('\n').toStdString();
  EXPECT_EQ(log.logged(QStringLiteral("out of time")), held);

  const QString composite = project->videoURL().toLocalFile();
  const auto asset = platform::media::Asset::open(composite, nullptr);
  ASSERT_TRUE(asset);
  platform::media::ImageGenerator frames(asset);
  int darkFramesChecked = 0;
  for (const double time : testsupport::probeFrameTimes(composite)) {
    if (time <= trimEnd || time > trimEnd + heldSeconds) continue;
    MediaTime shown;
    const QImage frame = frames.copyImageAtTime(MediaTime::withSeconds(time, 600), &shown, nullptr);
    ASSERT_FALSE(frame.isNull()) << time;
    EXPECT_NEAR(shown.seconds(), time, 0.002);
    const QPointF at = cellPoint(trimmedSpot);
    const QColor trimmedCell = frame.pixelColor(int(at.x() * (frame.width() - 1)), int(at.y() * (frame.height() - 1)));
    EXPECT_TRUE(testsupport::closeTo(trimmedCell, Qt::black, 40))
        << "the trimmed cell at " << shown.seconds() << " s shows " << trimmedCell.name().toStdString();
    ++darkFramesChecked;
  }
  EXPECT_GE(darkFramesChecked, int(heldSeconds * 30) - 1);
  EXPECT_TRUE(testsupport::closeTo(colourAt(composite, trimEnd - 0.2, cellPoint(trimmedSpot)), trimmedColour, 40));
  EXPECT_TRUE(testsupport::closeTo(colourAt(composite, trimEnd + 0.4, cellPoint(longSpot)), longColour, 40));
  EXPECT_TRUE(testsupport::closeTo(colourAt(composite, trimEnd + 0.4, cellPoint(recordedSpot)), cameraColour, 40));
}

INSTANTIATE_TEST_SUITE_P(Load, SBCameraScreenFastTakeTest,
                         testing::Values(Load{"KeptUp", false}, Load{"PlaybackHeld", true}),
                         [](const testing::TestParamInfo<Load>& info) { return std::string(info.param.name); });

}  // namespace fasttaketest
