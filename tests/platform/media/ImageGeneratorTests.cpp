/*
 * Checks the pictures taken from a video at given times: which frame is returned, which way up it
 * is and how failures are reported. Each test writes small files into a temporary home, opens them
 * as assets and asks a generator for images. The frames are plain colours with a white marker in
 * one corner, so sampling the centre of each quarter tells both the frame, by its colour, and its
 * orientation, by where the marker lies.
 */
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaError.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QtEndian>

using namespace platform::foundation;
using namespace platform::media;
using testsupport::closeTo;

namespace {

class ImageGeneratorTest : public testsupport::TemporaryHomeTest {
 protected:
  std::shared_ptr<Asset> writeVideo(const testsupport::VideoSpec& spec, const QString& name = QStringLiteral("take")) {
    const QString path = home.path() + QStringLiteral("/%1.mov").arg(name);
    testsupport::writeVideoFile(path, spec);
    return openAsset(path);
  }
  static std::shared_ptr<Asset> openAsset(const QString& path) {
    Error error;
    auto asset = Asset::open(path, &error);
    EXPECT_TRUE(asset) << error.description().toStdString();
    return asset;
  }
  // The frame's colour, read in a quarter the marker leaves free.
  static QColor body(const QImage& picture) {
    // The frame's colour must not be close to white: all four quarters would then count as marked,
    // no free one would be found and the result would be an invalid colour.
    const qsizetype free = markedQuarters(picture).indexOf(false);
    return free < 0 ? QColor() : picture.pixelColor(quarterCentre(picture, static_cast<int>(free)));
  }
  // Whether the marker covers each quarter: top-left, top-right, bottom-left, bottom-right.
  static QList<bool> markedQuarters(const QImage& picture) {
    QList<bool> marked;
    for (int quarter = 0; quarter < 4; ++quarter) {
      marked << closeTo(picture.pixelColor(quarterCentre(picture, quarter)), Qt::white);
    }
    return marked;
  }
  static QPoint quarterCentre(const QImage& picture, int quarter) {
    // Quarters count row by row, and centres lie at one and three fourths of each side. In a 96x64
    // picture quarter 1 gives (72, 16) and quarter 2 gives (24, 48).
    return QPoint((quarter % 2 * 2 + 1) * picture.width() / 4, (quarter / 2 * 2 + 1) * picture.height() / 4);
  }
};

TEST_F(ImageGeneratorTest, EachTimeGivesTheFrameShownThen) {
  const QList<QColor> colours = testsupport::distinctColours(30);
  const auto asset = writeVideo({.size = {96, 64}, .frameColours = colours, .keyFrameInterval = 10});
  ASSERT_TRUE(asset);
  ImageGenerator generator(asset);
  // In request order: forwards, backwards, between frames, into the middle of a
  // group of frames and just before a key frame.
  const struct {
    // Frame n is shown from n/30 up to, but not including, (n+1)/30. So 29/60, which is 14.5
    // frames in, must give 14 where rounding to the nearest could give 15, and 599/600 must give
    // the last frame, 29. One generator serves all the cases, so stepping backwards is tested as
    // well.
    MediaTime requested;
    int frame;
  } cases[] = {
      {MediaTime::zero(), 0},  {MediaTime(1, 30), 1},   {MediaTime(29, 60), 14}, {MediaTime(10, 30), 10},
      {MediaTime(9, 30), 9},   {MediaTime(39, 60), 19}, {MediaTime(3, 30), 3},   {MediaTime(599, 600), 29},
      {MediaTime(25, 60), 12}, {MediaTime(1, 300), 0},
  };
  for (const auto& c : cases) {
    MediaTime actual;
    Error error;
    const QImage picture = generator.copyImageAtTime(c.requested, &actual, &error);
    ASSERT_FALSE(picture.isNull()) << c.requested.seconds() << ": " << error.description().toStdString();
    EXPECT_EQ(picture.size(), QSize(96, 64));
    // The time reported is the start of the frame found, not the time asked for: a request for
    // 29/60 reports 14/30.
    EXPECT_EQ(actual, MediaTime(c.frame, 30)) << c.requested.seconds() << " gave " << actual.seconds();
    EXPECT_TRUE(closeTo(body(picture), colours[c.frame]))
        << c.requested.seconds() << " gave " << body(picture).name().toStdString() << " for "
        << colours[c.frame].name().toStdString();
  }
}

TEST_F(ImageGeneratorTest, TurnsThePictureUprightOnlyWhenAsked) {
  const struct {
    const char* name;
    // Maps x to m11*x + m21*y + dx and y to m12*x + m22*y + dy. For the clockwise turn the
    // marker's centre (24, 16) goes to (64 - 16, 24) = (48, 24), the top right of a 64x96 picture.
    // The offsets bring the turned picture back to coordinates from zero up.
    QTransform matrix;
    QSize upright;
    QList<bool> markedUpright;  // top-left, top-right, bottom-left, bottom-right
  } cases[] = {
      {"as stored", QTransform(), {96, 64}, {true, false, false, false}},
      {"quarter turn clockwise", QTransform(0, 1, -1, 0, 64, 0), {64, 96}, {false, true, false, false}},
      {"half turn", QTransform(-1, 0, 0, -1, 96, 64), {96, 64}, {false, false, false, true}},
      {"quarter turn anticlockwise", QTransform(0, -1, 1, 0, 0, 96), {64, 96}, {false, false, true, false}},
  };
  for (const auto& c : cases) {
    const auto asset = writeVideo({.size = {96, 64}, .frameColours = {Qt::blue}, .displayMatrix = c.matrix}, c.name);
    ASSERT_TRUE(asset);
    ImageGenerator generator(asset);
    const QImage stored = generator.copyImageAtTime(MediaTime::zero(), nullptr, nullptr);
    EXPECT_EQ(stored.size(), QSize(96, 64)) << c.name;
    EXPECT_EQ(markedQuarters(stored), (QList<bool>{true, false, false, false})) << c.name;

    // Switched on after the same generator has already given this frame as stored, so the setting
    // must also take effect for a time asked for before.
    generator.setAppliesPreferredTrackTransform(true);
    const QImage upright = generator.copyImageAtTime(MediaTime::zero(), nullptr, nullptr);
    EXPECT_EQ(upright.size(), c.upright) << c.name;
    EXPECT_EQ(markedQuarters(upright), c.markedUpright) << c.name;
    EXPECT_TRUE(closeTo(body(upright), Qt::blue)) << c.name;
  }
}

// Zeroes every byte of the file's sample data, keeping its description intact.
void eraseSampleData(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  // A box starts with its size in four big-endian bytes, then its four-letter type. If the type is
  // not found, indexOf gives -1 and this becomes -5, which the next check catches.
  const qsizetype box = bytes.indexOf("mdat") - 4;
  ASSERT_GE(box, 0);
  const quint32 size = qFromBigEndian<quint32>(bytes.constData() + box);
  // The size counts the 8 bytes of the box's own header, which stay. The file keeps its length, so
  // positions stored elsewhere in it still hold.
  std::fill(bytes.begin() + box + 8, bytes.begin() + box + size, '\0');
  // Reading everything left the position at the end, where a write would append instead of
  // replace.
  file.seek(0);
  file.write(bytes);
}

TEST_F(ImageGeneratorTest, FailsClearlyWhereThereIsNoFrame) {
  const QString audio = home.path() + QStringLiteral("/voice.m4a");
  testsupport::writeSineFile(audio, {AudioFileType::M4A, AudioCodec::AAC, 44100, 1, 128000}, 4410);
  const auto video = writeVideo({.frameColours = testsupport::distinctColours(30)});
  const auto damaged = writeVideo({.frameColours = testsupport::distinctColours(30)}, QStringLiteral("damaged"));
  // Only the path of this asset is used from here on. The table opens the file afresh, which must
  // succeed because the damage should show only when a frame is decoded, here at half a second,
  // well inside the video.
  eraseSampleData(damaged->path());
  const struct {
    const char* name;
    std::shared_ptr<Asset> asset;
    MediaTime time;
    MediaErrorCode code;
  } cases[] = {
      {"no video track", openAsset(audio), MediaTime::zero(), MediaErrorCode::Unsupported},
      {"at the end", video, MediaTime(1, 1), MediaErrorCode::DecodeFailed},
      {"no time", video, MediaTime::invalid(), MediaErrorCode::DecodeFailed},
      {"damaged frames", openAsset(damaged->path()), MediaTime(1, 2), MediaErrorCode::DecodeFailed},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.asset) << c.name;
    ImageGenerator generator(c.asset);
    Error error;
    EXPECT_TRUE(generator.copyImageAtTime(c.time, nullptr, &error).isNull()) << c.name;
    EXPECT_EQ(error.code, static_cast<int>(c.code)) << c.name;
    EXPECT_TRUE(error.description().contains(QFileInfo(c.asset->path()).fileName())) << c.name;
  }
}

}  // namespace
