// The stereo conversion class operations of SBClipAsset: every take is mixed,
// previewed and rendered from a stereo file at the studio's recording rate.

#include "studio/project/Logging.h"
#include "studio/project/SBClipAsset.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSystemSpace.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <vector>

namespace {

const QString conversionFailedEvent = QStringLiteral("convertIMA4AudioFromFailed");
const QString reasonKey = QStringLiteral("reason");
const QString operationKey = QStringLiteral("operation");
const QString renderOperation = QStringLiteral("renderOffline");
const QString writeOperation = QStringLiteral("writeFromBuffer");

// Uncompressed output needs room: below this much free space the conversion keeps files small.
constexpr qint64 spaceForUncompressedAudio = 2048000000;
constexpr int framesPerRender = 4096;
constexpr double lastProgressBeforeEnd = 0.99;
constexpr int outputChannels = 2;

using Progress = std::function<void(double)>;

platform::media::AudioFileType fileTypeForExtension(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == QLatin1String("wav")) return platform::media::AudioFileType::WAV;
  if (extension == QLatin1String("m4a") || extension == QLatin1String("mp4"))
    return platform::media::AudioFileType::M4A;
  return platform::media::AudioFileType::CAF;
}

void reportFailure(const QString& reason, const QString& operation) {
  QVariantMap properties{{reasonKey, reason}};
  if (!operation.isEmpty()) properties.insert(operationKey, operation);
  platform::foundation::DispatchQueue::main().async(
      [properties] { SBAppAnalytics::sharedInstance().track(conversionFailedEvent, properties); });
}

void reportProgressOnMain(const Progress& completion, double progress) {
  platform::foundation::DispatchQueue::main().async([completion, progress] { completion(progress); });
}

// Pulls the source through the reader (which resamples and spreads mono to both
// channels) into the writer in blocks, on a background queue, until the source's
// length scaled to the output rate is written. Any failed step ends the run:
// the partial file is removed and the failure reported; the final 1.0 follows.
void render(std::shared_ptr<platform::media::AssetReader> reader, std::shared_ptr<platform::media::AssetWriter> writer,
            long long targetFrames, Progress completion) {
  platform::foundation::DispatchQueue::global().async([reader, writer, targetFrames, completion] {
    std::vector<float> block(static_cast<size_t>(framesPerRender) * outputChannels);
    long long written = 0;
    bool succeeded = true;
    while (written < targetFrames) {
      const int wanted = static_cast<int>(std::min<long long>(framesPerRender, targetFrames - written));
      int frames = reader->read(block.data(), wanted);
      if (frames < 0) {
        reportFailure(reader->error().description(), renderOperation);
        succeeded = false;
        break;
      }
      if (frames == 0) {
        // The source ended before its stated length: the rest is silence, as a player past its file's end gives.
        std::fill(block.begin(), block.begin() + static_cast<long>(wanted) * outputChannels, 0.0f);
        frames = wanted;
      }
      if (!writer->append(block.data(), frames)) {
        reportFailure(writer->error().description(), writeOperation);
        succeeded = false;
        break;
      }
      written += frames;
      reportProgressOnMain(completion, std::min(static_cast<double>(written) / targetFrames, lastProgressBeforeEnd));
    }
    if (succeeded && !writer->finish()) reportFailure(writer->error().description(), writeOperation);
    if (!succeeded) writer->cancel();
    reportProgressOnMain(completion, 1.0);
  });
}

}  // namespace

bool SBClipAsset::availableDiskSpace() { return availableDiskSpace(QDir::homePath()); }

bool SBClipAsset::availableDiskSpace(const QString& path) {
  const std::optional<qint64> bytes = platform::foundation::FileSystemSpace::availableBytes(path);
  return bytes && *bytes > spaceForUncompressedAudio;
}

void SBClipAsset::convertIMA4AudioFrom(const QUrl& source, const QUrl& destination,
                                       std::function<void(double progress)> completion) {
  if (!completion) completion = [](double) {};
  const QString sourcePath = source.toLocalFile();
  const QString destinationPath = destination.toLocalFile();
  const auto stop = [&](const QString& why) {
    qCWarning(lcProject).noquote() << "Audio conversion of" << QFileInfo(sourcePath).fileName() << "stopped:" << why;
    completion(1.0);
  };

  platform::foundation::Error error;
  const auto asset = platform::media::Asset::open(sourcePath, &error);
  const auto audioTracks = asset ? asset->tracksWithMediaType(platform::media::MediaType::Audio)
                                 : std::vector<platform::media::AssetTrack>{};
  // A conversion in place must not delete its own source; the writer replaces the file only once it is complete.
  const bool inPlace = QFileInfo(sourcePath).canonicalFilePath() == QFileInfo(destinationPath).canonicalFilePath();
  if (!inPlace) QFile::remove(destinationPath);
  if (!asset) return stop(error.description());
  if (audioTracks.empty()) return stop(QStringLiteral("the file has no audio"));
  const platform::media::AssetTrack& sourceTrack = audioTracks.front();

  // The uncompressed file is written where the destination lies, which need not be the home volume.
  const bool uncompressed = availableDiskSpace(QFileInfo(destinationPath).absolutePath());
  if (!uncompressed && sourceTrack.channelCount >= outputChannels) {
    if (!inPlace && !QFile::copy(sourcePath, destinationPath)) {
      QFile::remove(destinationPath);
      reportFailure(QStringLiteral("Cannot copy “%1”.").arg(QFileInfo(sourcePath).fileName()), QString());
    }
    completion(1.0);
    return;
  }

  platform::media::AudioWriterSettings settings;
  settings.sampleRate = SBVocalyneSettings::sharedSettings().inputRecordFortyEightkHz() ? 48000 : 44100;
  settings.channelCount = outputChannels;
  if (uncompressed) {
    settings.fileType = fileTypeForExtension(destinationPath);
    settings.codec = platform::media::AudioCodec::LinearPCM;
    settings.bitDepth = 16;
  } else {
    // AAC is stored in an MPEG-4 audio container whatever the name says; every reader here goes by the content.
    settings.fileType = platform::media::AudioFileType::M4A;
    settings.codec = platform::media::AudioCodec::AAC;
  }

  const platform::media::PcmFormat renderFormat{settings.sampleRate, outputChannels,
                                                platform::media::SampleFormat::Float32};
  std::shared_ptr<platform::media::AssetReader> reader =
      platform::media::AssetReader::openAudioTrack(sourcePath, sourceTrack.trackId, renderFormat, &error);
  if (!reader) return stop(error.description());
  const long long sourceFrames = sourceTrack.duration.isNumeric() ? sourceTrack.duration.value() : 0;
  if (sourceFrames <= 0) return stop(QStringLiteral("the file has no audio frames"));
  std::shared_ptr<platform::media::AssetWriter> writer =
      platform::media::AssetWriter::createAudio(destinationPath, settings, renderFormat, &error);
  if (!writer) return stop(error.description());

  // Output length = output rate × source frames ÷ source rate, truncated.
  const long long targetFrames =
      static_cast<long long>(settings.sampleRate) * sourceFrames / static_cast<long long>(sourceTrack.sampleRate);
  render(std::move(reader), std::move(writer), targetFrames, std::move(completion));
}

int SBClipAsset::getAudioBitRate(const QUrl& file) {
  const auto asset = platform::media::Asset::open(file.toLocalFile(), nullptr);
  if (!asset) return 64000;
  const auto audioTracks = asset->tracksWithMediaType(platform::media::MediaType::Audio);
  const long long bitRate =
      !audioTracks.empty() && audioTracks.front().bitRate > 0 ? audioTracks.front().bitRate : asset->bitRate();
  if (bitRate <= 0) return 64000;
  if (bitRate < 60000) return 32000;
  if (bitRate < 100000) return 64000;
  if (bitRate < 200000) return 128000;
  return 256000;
}
