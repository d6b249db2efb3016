// Takes recorded one after another on the faster record path, each into a cell of its own
// while the camera screen plays the ones before it, its playback slipping a frame now and
// then and, in some takes, stalling past the frames it draws ahead: in every frame of every
// composite an accept makes, each cell recorded before shows the very frame of its take
// that the full merge of the same take shows there. A take whose camera file shows them so
// is cut from it; one that stalled has them drawn from their takes over its span. Each take
// starts at another moment against the camera's frames, so that they fall between the
// merge's frame grid, where a picture of the moment after would show a frame early.
#include "studio/render/SBVocalyneAssetMerge.h"
#include "tests/studio/preview/FastTakeRecording.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaProbe.h"

using namespace rendertest;

namespace {

constexpr double projectSeconds = 3;

// The playback stops for a while, as one starved of the processor does, and plays on
// where the clock says.
struct Slip {
  double at;  // seconds of the project
  double seconds;
};

struct TakeInRow {
  int spot;
  QList<Slip> slips;
  // A slip outlasts the frames the playback draws ahead, so that the camera file holds an
  // old picture of the other cells.
  bool outOfTime;
};

class SBCameraScreenFastTakesInARowTest : public previewtest::FastTakeRecordingTest {
 protected:
  void SetUp() override {
    FastTakeRecordingTest::SetUp();
    project->setOriginalDuration(projectSeconds);
  }

  // The full merge of the take the metadata describes into the project's composite, kept
  // as `name`.
  QString fullMerge(const QVariantMap& metadata, const QString& name) {
    const QUrl video = metadata.value(SBRecordingMetadata::videoURLKey).toUrl();
    const auto clip = project->clipAssetAtIndex(metadata.value(SBRecordingMetadata::spotIDKey).toInt());
    QUrl merged;
    bool ended = false;
    SBVocalyneAssetMerge::create(project)->renderMergeVideo(
        video, MediaTime::zero(), seconds(0, projectSeconds), clip,
        [&](const QUrl& result, const QImage&, const std::optional<platform::foundation::Error>& error,
            double progress) {
          if (progress < 1.0) return;
          EXPECT_FALSE(error) << error->description().toStdString();
          merged = result;
          ended = true;
        });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return ended; }, 120));
    QFile::remove(path(name));
    EXPECT_TRUE(QFile::rename(merged.toLocalFile(), path(name)));
    return path(name);
  }

  // The frame number each of `spots` shows in `picture`: the synthetic camera's counter,
  // read where the camera's wide picture, cut evenly on its long side to fill the square
  // cell, left it (its first bits, zero for the frames of these takes, are cut away).
  std::vector<long long> frameNumbers(const QImage& picture, const QList<int>& spots) const {
    constexpr double cameraAspect = 16.0 / 9;
    std::vector<long long> numbers;
    for (const int spot : spots) {
      const QRectF cell = cellPixels(spot, picture.size());
      const double block = cell.width() * cameraAspect / platform::capture::SyntheticCamera::counterBits * 20 / 32;
      const double cut = (cameraAspect - 1) / 2 * cell.width();
      long long number = 0;
      for (int bit = 0; bit < platform::capture::SyntheticCamera::counterBits && number >= 0; ++bit) {
        const double x = cell.left() + (bit + 0.5) * block - cut;
        if (x < cell.left() + 1) continue;
        const int grey = qGray(picture.pixel(int(x), int(cell.top() + block / 2)));
        number = grey > 64 && grey < 192 ? -1 : number * 2 + (grey >= 192 ? 1 : 0);
      }
      numbers.push_back(number);
    }
    return numbers;
  }
};

TEST_F(SBCameraScreenFastTakesInARowTest, EveryOtherCellShowsTheFullMergesFrameInEveryFrame) {
  constexpr double aFrame = 1.0 / 30;
  const TakeInRow row[] = {
      {0, {{0.5, aFrame}}, false},
      {1, {{0.4, aFrame}, {1.6, aFrame}, {2.2, aFrame}}, false},
      {2, {{0.7, aFrame}, {1.3, 0.5}}, true},
      {3, {{0.3, 0.5}, {1.1, aFrame}, {2.4, 0.5}}, true},
  };
  QList<int> recorded;
  for (const TakeInRow& t : row) {
    SCOPED_TRACE(testing::Message() << "the take into cell " << t.spot);
    // Each take on a camera screen of its own, as the editor opens one for every take.
    previewtest::closeCameraWithRecordPreview({camera, preview});
    std::tie(camera, preview) = previewtest::openCameraWithRecordPreview(project->dimension());
    QList<Slip> slips = t.slips;
    auto metadata = recordTake(
        t.spot, projectSeconds,
        [&](double time, const bool& ended) {
          if (slips.isEmpty() || time < slips.front().at) return;
          holdThePlayback(slips.takeFirst().seconds, ended);
        },
        0.01 * t.spot);
    ASSERT_TRUE(metadata);
    ASSERT_TRUE(slips.isEmpty()) << "every slip made";
    metadata->insert(SBVocalyneAssetMerge::gridTimeRangeKey,
                     platform::media::dictionaryFromTimeRange(seconds(0, projectSeconds)));
    const QString full = fullMerge(*metadata, QStringLiteral("full%1.mov").arg(t.spot));
    testsupport::LogCapture log;
    const MergeResult result = merge(*metadata, 120);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    EXPECT_EQ(log.logged(QStringLiteral("out of time")), t.outOfTime) << log.messages().join('\n').toStdString();
    EXPECT_FALSE(log.logged(QStringLiteral("merged into the whole composite")));

    const QString fast = project->videoURL().toLocalFile();
    const auto fastFrames = platform::media::Asset::open(fast, nullptr);
    const auto fullFrames = platform::media::Asset::open(full, nullptr);
    ASSERT_TRUE(fastFrames && fullFrames);
    platform::media::ImageGenerator fastPictures(fastFrames), fullPictures(fullFrames);
    const auto times = testsupport::probeFrameTimes(fast);
    EXPECT_GE(times.size(), std::size_t(projectSeconds * 30) - 1);
    EXPECT_NEAR(testsupport::probeMediaFile(fast).duration, testsupport::probeMediaFile(full).duration, 1.0 / 30);
    std::set<long long> shownOfFirst;
    for (const double time : times) {
      const MediaTime at = MediaTime::withSeconds(time, MediaTime::nanosecondScale);
      const auto made = frameNumbers(fastPictures.copyImageAtTime(at, nullptr, nullptr), recorded);
      const auto expected = frameNumbers(fullPictures.copyImageAtTime(at, nullptr, nullptr), recorded);
      for (qsizetype i = 0; i < recorded.size(); ++i) {
        EXPECT_GE(expected[i], 0) << "cell " << recorded[i] << " at " << time << " s";
        EXPECT_EQ(made[i], expected[i]) << "cell " << recorded[i] << " at " << time << " s";
      }
      if (!recorded.isEmpty()) shownOfFirst.insert(made.front());
    }
    if (!recorded.isEmpty()) {
      EXPECT_GE(shownOfFirst.size(), times.size() - 1) << "the first take keeps a picture per frame";
    }
    recorded << t.spot;
  }
}

}  // namespace
