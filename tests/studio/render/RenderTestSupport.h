#pragma once

// Projects with real takes for the merge and render tests: camera files, microphone
// files and composites made by the test, at the smallest project size.

#include "platform/media/Asset.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaTimeCoding.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/render/SBVocalyneAssetMerge.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/VideoFixtures.h"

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
