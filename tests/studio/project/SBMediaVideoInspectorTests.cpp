/*
 * Runs SBVocalyneAsset against real video files, written by the test support code, to check what
 * the project concludes from its composite video or a waiting take. Each test writes a file, names
 * it in the project with setVideoURL or setRecordingMetadata, and then asks the project; some also
 * ask SBMediaVideoInspector directly. Two of the answers come through callbacks, so those tests
 * run the event loop until one arrives. Damaged files are used throughout to pin down the fallback
 * answers.
 */
#include "studio/project/SBMediaVideoInspector.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/VideoFixtures.h"

#include <QImage>

using projecttest::ProjectTest;
using projecttest::writeFile;
using testsupport::closeTo;
using testsupport::VideoSpec;

namespace {

// The project record as it runs in the studio: its default inspector reads real files.
class SBMediaVideoInspectorTest : public ProjectTest {
 protected:
  // A new file in the project folder holding `spec`.
  static QUrl writeProjectVideo(const std::shared_ptr<SBVocalyneAsset>& project, const VideoSpec& spec) {
    const QUrl video = project->generateNewVideoURL();
    QDir().mkpath(QFileInfo(video.toLocalFile()).path());
    testsupport::writeVideoFile(video.toLocalFile(), spec);
    return video;
  }
  // The file exists and has a size but is no video, which is a different case from a missing file.
  static QUrl writeDamagedProjectVideo(const std::shared_ptr<SBVocalyneAsset>& project) {
    const QUrl video = project->generateNewVideoURL();
    writeFile(video, QByteArray(4096, 'x'));
    return video;
  }
  // Designated initialisers must follow the order in which VideoSpec declares its fields. The
  // default matrix is the identity, so the picture is shown as stored.
  static VideoSpec oneFrame(QSize size, const QTransform& displayMatrix = {}) {
    return {.size = size, .frameColours = {Qt::red}, .displayMatrix = displayMatrix};
  }
  // Naming a sound is what makes a cell count as recorded here; the helper writes no sound file.
  static void record(const std::shared_ptr<SBClipAsset>& clip) { clip->setAudioURL(clip->generateNewAudioURL()); }
};

TEST_F(SBMediaVideoInspectorTest, TheAspectClassComesFromTheCompositeVideo) {
  auto project = createProject(2);
  // The matrix of the upright case maps (x, y) to (72 − y, x), a quarter turn that shows the
  // stored 128 × 72 picture as 72 × 128. The class must therefore come from the displayed size,
  // not the stored one.
  const struct {
    const char* name;
    VideoSpec video;
    int expected;
  } cases[] = {
      {"wide", oneFrame({128, 72}), SBVocalyneAsset::AspectWide},
      {"portrait", oneFrame({64, 80}), SBVocalyneAsset::AspectPortrait},
      {"wide, held upright", oneFrame({128, 72}, QTransform(0, 1, -1, 0, 72, 0)), SBVocalyneAsset::AspectPortrait},
      {"square", oneFrame({96, 96}), SBVocalyneAsset::AspectSquare},
  };
  // One project takes all the videos in turn, so a class remembered from the video before would
  // fail at the second case.
  for (const auto& c : cases) {
    project->setVideoURL(writeProjectVideo(project, c.video));
    EXPECT_EQ(project->aspectRatio(), c.expected) << c.name;
  }
}

TEST_F(SBMediaVideoInspectorTest, TheLastVideoTrackDecidesTheAspectClass) {
  auto project = createProject(2);
  const QString square = home.path() + QStringLiteral("/square.mov");
  const QString wide = home.path() + QStringLiteral("/wide.mov");
  testsupport::writeVideoFile(square, oneFrame({96, 96}));
  testsupport::writeVideoFile(wide, oneFrame({128, 72}));
  const QUrl video = project->generateNewVideoURL();
  ASSERT_TRUE(testsupport::muxTracks({square, wide}, video.toLocalFile(), "mov"));
  project->setVideoURL(video);

  // Asking the inspector directly proves that the square track really comes first in the file.
  // Otherwise a reordering while muxing could make the check below pass for the wrong reason.
  const auto tracks = SBMediaVideoInspector().videoTracks(video);
  ASSERT_EQ(tracks.size(), 2);
  EXPECT_EQ(tracks[0].naturalSize, QSizeF(96, 96));
  EXPECT_EQ(project->aspectRatio(), SBVocalyneAsset::AspectWide);
}

// The project measures 1280 × 1280 from the start, yet a 960 × 960 video still gives no: the
// pixels have to be in the video.
TEST_F(SBMediaVideoInspectorTest, HighDefinitionOutputNeedsACompositeVideoThatHasIt) {
  auto project = createProject(2);
  ASSERT_EQ(project->dimension(), QSizeF(1280, 1280));
  project->setVideoURL(writeProjectVideo(project, oneFrame({960, 960})));
  EXPECT_FALSE(project->canOutput1080p());
  project->setVideoURL(writeProjectVideo(project, oneFrame({1280, 1280})));
  EXPECT_TRUE(project->canOutput1080p());
}

TEST_F(SBMediaVideoInspectorTest, UnreadableVideosGiveEmptyAnswers) {
  auto project = createProject(2);
  const QString voice = home.path() + QStringLiteral("/voice.m4a");
  // A sound file of 4410 samples, a tenth of a second, that reads well but has no video track.
  testsupport::writeSineFile(
      voice, {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, 44100, 1, 128000}, 4410);
  SBMediaVideoInspector inspector;
  for (const QUrl& unreadable : {QUrl::fromLocalFile(home.path() + QStringLiteral("/missing.mov")),
                                 writeDamagedProjectVideo(project), QUrl::fromLocalFile(voice), QUrl()}) {
    EXPECT_TRUE(inspector.videoTracks(unreadable).isEmpty()) << unreadable.toString().toStdString();
    EXPECT_TRUE(inspector.frameAt(unreadable, 0).isNull()) << unreadable.toString().toStdString();
  }
  EXPECT_EQ(inspector.duration(QUrl::fromLocalFile(home.path() + QStringLiteral("/missing.mov"))), 0);

  // The record then falls back on its own size.
  project->setDimension(QSizeF(1920, 1080));
  project->setVideoURL(writeDamagedProjectVideo(project));
  EXPECT_EQ(project->aspectRatio(), SBVocalyneAsset::AspectWide);
  // The project's own 1920 × 1080 is enough for the aspect class but not for the promise of a
  // 1080p output.
  EXPECT_FALSE(project->canOutput1080p());
}

TEST_F(SBMediaVideoInspectorTest, ARecordedCellShowingOneFlatColourIsFoundInTheVideo) {
  auto project = createProject(2);
  // A black frame at the project's size whose marker pictures the top-left quarter, which lies in the first cell only.
  project->setVideoURL(writeProjectVideo(project, {.size = {1280, 1280}, .frameColours = {Qt::black}}));
  // If the wait runs out, value_or gives false, but the expectation above it has failed by then,
  // so a missing answer cannot pass for a real false.
  const auto ask = [&] {
    std::optional<bool> answer;
    project->recordedWithBlackScreen([&](bool black) { answer = black; });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return answer.has_value(); }));
    return answer.value_or(false);
  };
  // The first cell shows the marker on black, so it is not one flat colour. The second lies
  // outside the marker and is plain black, so recording it turns the answer to true.
  record(project->clipAssetAtIndex(0));
  EXPECT_FALSE(ask());
  record(project->clipAssetAtIndex(1));
  EXPECT_TRUE(ask());
  // Both cells still count as recorded, but with no readable frame the answer is false.
  project->setVideoURL(writeDamagedProjectVideo(project));
  EXPECT_FALSE(ask());
}

TEST_F(SBMediaVideoInspectorTest, AnInterruptedTakeGetsItsFirstFrameAsPoster) {
  auto project = createProject(2);
  const auto poster = [&](const QUrl& take) {
    project->setRecordingMetadata(QVariantMap{{SBVocalyneAsset::videoURLKey, take}});
    std::optional<QVariantMap> answer;
    // The callback may pass an empty optional, which looks the same as no answer yet: the wait
    // then runs out and the test fails.
    project->getUnfinishedRecordingMetadata([&](const std::optional<QVariantMap>& metadata) { answer = metadata; });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer.has_value() && answer->value(SBVocalyneAsset::videoURLKey) == take);
    // A missing poster entry converts to a null QImage, which the last check relies on.
    return answer ? answer->value(SBVocalyneAsset::posterImageKey).value<QImage>() : QImage();
  };
  const QImage first = poster(writeProjectVideo(project, {.size = {64, 48}, .frameColours = {Qt::blue, Qt::green}}));
  ASSERT_EQ(first.size(), QSize(64, 48));
  // This point is three quarters across and down, in the quarter diagonally opposite the marker.
  // Blue there, not green, shows that the poster is the first frame and not the second.
  EXPECT_TRUE(closeTo(first.pixelColor(48, 36), Qt::blue));
  EXPECT_TRUE(closeTo(first.pixelColor(16, 12), Qt::white)) << "the marker stays top left";

  // The take is still reported, as the helper checks, only without a picture.
  EXPECT_TRUE(poster(writeDamagedProjectVideo(project)).isNull());
}

}  // namespace
