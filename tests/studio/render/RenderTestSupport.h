#pragma once

// Projects with real takes for the merge and render tests: camera files, microphone
// files and composites made by the test, at the smallest project size.

#include "platform/media/Asset.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaTimeCoding.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "studio/recording/SBOtherCellsTiming.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/render/SBVocalyneAssetMerge.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/VideoFixtures.h"

#include <QPainter>

#include <cstring>
#include <functional>

namespace rendertest {

using platform::media::MediaTime;
using platform::media::MediaTimeRange;

inline MediaTimeRange seconds(double start, double duration) {
  return {MediaTime::withSeconds(start, 1000000000), MediaTime::withSeconds(duration, 1000000000)};
}

// The picture shown at `seconds` in a video file; null when there is none.
inline QImage frameAt(const QString& path, double seconds) {
  const auto asset = platform::media::Asset::open(path, nullptr);
  if (!asset) return {};
  platform::media::ImageGenerator generator(asset);
  generator.setAppliesPreferredTrackTransform(true);
  return generator.copyImageAtTime(MediaTime::withSeconds(seconds, 600), nullptr, nullptr);
}

// The colour shown at `seconds` in a video file, at a point given as fractions of the picture.
inline QColor colourAt(const QString& path, double seconds, QPointF fraction) {
  const QImage image = frameAt(path, seconds);
  if (image.isNull()) return {};
  return image.pixelColor(int(fraction.x() * (image.width() - 1)), int(fraction.y() * (image.height() - 1)));
}

inline platform::media::AudioWriterSettings takeAudioSettings(double rate = 44100) {
  platform::media::AudioWriterSettings settings;
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.sampleRate = rate;
  settings.channelCount = 2;
  return settings;
}

// A recorded clip in `spot` and a composite of `seconds` in one colour, as earlier
// merges leave them; `compositeSize` empty: the project's size.
inline void recordEarlierTake(SBVocalyneAsset& project, int spot, double seconds, const QColor& colour,
                              QSize compositeSize = {}, double audioRate = 44100) {
  const QUrl composite = project.generateNewVideoURL();
  testsupport::VideoSpec spec;
  spec.size = compositeSize.isEmpty() ? project.dimension().toSize() : compositeSize;
  spec.frameColours = QList<QColor>(int(seconds * 30), colour);
  spec.keyFrameInterval = 30;
  testsupport::writeVideoFile(composite.toLocalFile(), spec);
  project.setVideoURL(composite);
  const auto clip = project.clipAssetAtIndex(spot);
  const QUrl audio = clip->generateNewAudioURL();
  testsupport::writeSineFile(audio.toLocalFile(), takeAudioSettings(audioRate), (long long)(seconds * audioRate));
  clip->setAudioURL(audio);
  clip->setDuration(seconds);
}

// A video as the camera screen writes it: the camera's encoder settings, 4:2:0 frames,
// fragments, the stream tagged with `colours` (empty fields: BT.709, "unknown": untagged)
// and the movie with `tags`; frame `i` of `seconds` at 30 fps drawn by `paint`.
inline QUrl writeAsTheCameraDoes(const QString& path, double seconds, QSize size,
                                 const std::function<void(QImage& frame, int i)>& paint,
                                 const platform::media::ColorAttachments& colours = {}, const QVariantMap& tags = {}) {
  platform::media::MovieWriterSettings settings;
  settings.fileType = platform::media::MovieFileType::QuickTimeMovie;
  settings.frameDuration = platform::media::MediaTime(1, 600);
  settings.video = SBVideoFrameWriter::cameraEncoderSettings(size);
  settings.video->colorAttachments = colours;
  settings.movieFragmentInterval = 1.0;
  settings.videoInputFormat = platform::media::PixelFormat::YCbCr420BiPlanarVideoRange;
  settings.metadata = tags;
  auto writer = platform::media::MovieWriter::create(path, settings, {}, nullptr);
  EXPECT_TRUE(writer);
  if (!writer) return {};
  const auto frame = platform::media::PixelBuffer::create(size, platform::media::PixelFormat::BGRA32);
  for (int i = 0; i < int(std::lround(seconds * 30)); ++i) {
    QImage drawn(size, QImage::Format_ARGB32);
    paint(drawn, i);
    {
      platform::media::PixelBuffer::ScopedLock lock(*frame, platform::media::PixelBuffer::LockMode::ReadWrite);
      for (int y = 0; y < size.height(); ++y)
        std::memcpy(frame->baseAddress(0) + y * frame->bytesPerRow(0), drawn.constScanLine(y), size.width() * 4);
    }
    EXPECT_TRUE(writer->appendVideo(frame, platform::media::MediaTime(i * 20, 600)));
  }
  writer->markVideoFinished();
  EXPECT_TRUE(writer->finish());
  return QUrl::fromLocalFile(path);
}

// Frames of one colour with `blackCell` black, as the camera writes them.
inline QUrl writeCameraAsTheCameraDoes(const QString& path, double seconds, const QColor& colour, QSize size,
                                       const platform::media::ColorAttachments& colours = {},
                                       const QRect& blackCell = {}, const QVariantMap& tags = {}) {
  return writeAsTheCameraDoes(
      path, seconds, size,
      [&](QImage& drawn, int i) {
        // A picture that changes every frame, so each encode of it differs a little.
        drawn.fill(colour);
        for (int x = 0; x < size.width(); x += 7)
          drawn.setPixelColor(x, (i * 3) % size.height(), QColor(i % 255, 40, 90));
        if (!blackCell.isEmpty()) QPainter(&drawn).fillRect(blackCell, Qt::black);
      },
      colours, tags);
}

class RenderTest : public projecttest::ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    // The smaller square project size, so every file of a test stays small.
    QXDevice::deviceSingleton().setPhysicalMem(1024);
    project = createProject(4);
    ASSERT_TRUE(project);
  }

  QString path(const QString& name) const { return home.path() + QLatin1Char('/') + name; }
  QSize projectSize() const { return project->dimension().toSize(); }
  // A point of a cell's picture clear of the white marker over each test frame's top-left quarter.
  QPointF cellPoint(int spot, double fraction = 0.75) const {
    const QRectF cell = project->clipAssetAtIndex(spot)->frame();
    const QPointF point = cell.topLeft() + QPointF(cell.width() * fraction, cell.height() * fraction);
    return {point.x() / project->dimension().width(), point.y() / project->dimension().height()};
  }
  // A cell in the pixels of a composite of `size` (empty: the project's size).
  QRect cellPixels(int spot, QSize size = {}) const {
    const QSizeF scale = size.isEmpty() ? QSizeF(1, 1)
                                        : QSizeF(size.width() / project->dimension().width(),
                                                 size.height() / project->dimension().height());
    const QRectF frame = project->clipAssetAtIndex(spot)->frame();
    return QRectF(frame.x() * scale.width(), frame.y() * scale.height(), frame.width() * scale.width(),
                  frame.height() * scale.height())
        .toAlignedRect();
  }

  // A camera file of one colour; `size` empty: whole grid frames of the project.
  QUrl writeCamera(const QString& name, double seconds, const QColor& colour, QSize size = {}) {
    testsupport::VideoSpec spec;
    spec.size = size.isEmpty() ? projectSize() : size;
    spec.frameColours = QList<QColor>(int(seconds * 30), colour);
    spec.keyFrameInterval = 30;
    testsupport::writeVideoFile(path(name), spec);
    return QUrl::fromLocalFile(path(name));
  }
  // A microphone file: `lead` seconds of silence, then a tone.
  QUrl writeMicrophone(const QString& name, double seconds, double lead = 0, double rate = 44100) {
    testsupport::Signal signal(2, int(std::lround(seconds * rate)));
    const testsupport::Signal tone = testsupport::sine(440, 0.5, seconds - lead, rate);
    const int offset = int(std::lround(lead * rate));
    for (int c = 0; c < 2; ++c)
      std::copy(tone.channels[c].begin(), tone.channels[c].end(), signal.channels[c].begin() + offset);
    testsupport::writeAudioFile(path(name), signal, takeAudioSettings(rate));
    return QUrl::fromLocalFile(path(name));
  }
  QVariantMap take(int spot, const QUrl& video, const QUrl& audio, bool fast, std::optional<MediaTimeRange> span = {}) {
    QVariantMap metadata{{SBRecordingMetadata::spotIDKey, QString::number(spot)},
                         {SBRecordingMetadata::videoURLKey, video},
                         {SBRecordingMetadata::audioURLKey, audio},
                         {SBRecordingMetadata::useFasterRecordPathKey, fast}};
    // A fast take's camera file as the camera screen writes it on a machine that keeps up.
    if (fast) metadata.insert(SBRecordingMetadata::otherCellsTimingKey, SBOtherCellsTiming().toDictionary());
    if (span) metadata.insert(SBVocalyneAssetMerge::gridTimeRangeKey, platform::media::dictionaryFromTimeRange(*span));
    return metadata;
  }

  struct MergeResult {
    std::optional<platform::foundation::Error> error;
    QString message;
    QList<double> progress;
  };
  MergeResult merge(const QVariantMap& metadata, double timeout = 60) {
    MergeResult result;
    bool ended = false;
    SBVocalyneAssetMerge::create(project)->applyRecordingMetadata(
        metadata,
        [&](const std::optional<platform::foundation::Error>& error, const QString& message, double progress) {
          result.progress << progress;
          if (progress < 1.0) return;
          result.error = error;
          result.message = message;
          ended = true;
        });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return ended; }, timeout));
    settle();
    return result;
  }
  // The same for this fixture's project.
  void recordEarlierTake(int spot, double seconds, const QColor& colour, QSize compositeSize = {}) {
    rendertest::recordEarlierTake(*project, spot, seconds, colour, compositeSize, audioRate);
    settle();
  }

  std::shared_ptr<SBVocalyneAsset> project;
  double audioRate = 44100;  // of the takes recordEarlierTake makes
};

}  // namespace rendertest
