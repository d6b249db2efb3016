#include "tests/studio/render/RenderTestSupport.h"

using namespace rendertest;

namespace {

using SBVocalyneAssetMergePosterTest = RenderTest;

QImage comparable(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

}  // namespace

// A fast take hands over its camera file's first picture, as the camera screen decoded it
// when it saved the take. The project's poster is the new composite's first picture either
// way: the handed one where the composite begins with that very frame, the composite's own
// where the take begins later in the camera file.
TEST_F(SBVocalyneAssetMergePosterTest, TheProjectPosterIsTheCompositesFirstPicture) {
  const struct {
    const char* name;
    double takeStart;  // seconds into the camera file
  } cases[] = {
      {"a take from the camera's first frame", 0},
      {"a take from a second into the camera file", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(project = createProject(4));
    testsupport::VideoSpec spec;
    spec.size = projectSize();
    spec.frameColours = QList<QColor>(30, Qt::red) + QList<QColor>(60, Qt::green);
    spec.keyFrameInterval = 30;
    const QString camera = path(QStringLiteral("camera.mov"));
    testsupport::writeVideoFile(camera, spec);
    QVariantMap metadata = take(1, QUrl::fromLocalFile(camera), writeMicrophone(QStringLiteral("mic.m4a"), 3), true,
                                seconds(c.takeStart, 3 - c.takeStart));
    const QImage handed = frameAt(camera, 0);
    ASSERT_FALSE(handed.isNull());
    metadata.insert(SBRecordingMetadata::posterImageKey, handed);

    const MergeResult result = merge(metadata);
    ASSERT_FALSE(result.error) << result.message.toStdString();
    const QImage first = frameAt(project->videoURL().toLocalFile(), 0);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.pixelColor(first.width() - 1, first.height() - 1).green() > 128, c.takeStart > 0);
    EXPECT_TRUE(comparable(project->posterImage().uprightBitmap()) == comparable(first));
  }
}
