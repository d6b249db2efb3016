#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileSync.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/render/Logging.h"
#include "studio/render/SBRenderError.h"
#include "studio/render/SBVocalyneAssetMerge.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using platform::foundation::DispatchQueue;
using platform::media::AudioCodec;
using platform::media::AudioFileType;
using platform::media::AudioWriterSettings;

namespace {

constexpr int framesPerBlock = 4096;
const QString failureEvent = QStringLiteral("SBVocalyneVideoViewFailure");

// The source's own file format: container, codec, rate, channels and bit rate; and whether
// that codec is the source's own, as it is for all but the codecs a cut turns into linear PCM.
struct SourceFormat {
  AudioWriterSettings settings;
  bool ownCodec = false;
};

std::optional<SourceFormat> fileFormatOf(const QString& path) {
  const auto asset = platform::media::Asset::open(path, nullptr);
  if (!asset) return std::nullopt;
  const auto tracks = asset->tracksWithMediaType(platform::media::MediaType::Audio);
  if (tracks.empty()) return std::nullopt;
  const auto& track = tracks.front();
  AudioWriterSettings settings;
  const QString suffix = QFileInfo(path).suffix().toLower();
  settings.fileType = suffix == QLatin1String("caf")   ? AudioFileType::CAF
                      : suffix == QLatin1String("wav") ? AudioFileType::WAV
                                                       : AudioFileType::M4A;
  settings.codec = track.codecName == QLatin1String("aac")    ? AudioCodec::AAC
                   : track.codecName == QLatin1String("alac") ? AudioCodec::ALAC
                                                              : AudioCodec::LinearPCM;
  if (settings.codec == AudioCodec::LinearPCM && settings.fileType == AudioFileType::M4A) {
    settings.fileType = AudioFileType::CAF;  // M4A holds no linear PCM
  }
  settings.sampleRate = track.sampleRate;
  settings.channelCount = track.channelCount;
  settings.bitRate = settings.codec == AudioCodec::AAC ? static_cast<int>(track.bitRate) : 0;
  return SourceFormat{settings,
                      settings.codec != AudioCodec::LinearPCM || track.codecName.startsWith(QLatin1String("pcm_"))};
}

// A second name for the take's sound, on disk before the save that stores it (its data
// went to disk as the take was written). False, leaving nothing, when either step fails.
bool linkDurably(const QString& source, const QString& link) {
  if (::link(QFile::encodeName(source).constData(), QFile::encodeName(link).constData()) != 0) return false;
  const std::error_code error = platform::foundation::syncFolderEntry(link);
  if (!error) return true;
  qCWarning(lcRender) << "The take's sound is encoded again, its link cannot be put on disk:"
                      << QString::fromStdString(error.message());
  QFile::remove(link);
  return false;
}

void reportWriteFailure(const platform::foundation::Error& error) {
  static std::atomic<bool> reported = false;
  if (reported.exchange(true)) return;
  SBAppAnalytics::sharedInstance().track(failureEvent,
                                         {{QStringLiteral("reason"), QStringLiteral("%1").arg(error.description())},
                                          {QStringLiteral("operation"), QStringLiteral("writeFromBuffer")}});
}

}  // namespace

void SBVocalyneAssetMerge::trimAudio(const QUrl& audio, const platform::media::MediaTimeRange& timeRange,
                                     AudioTrimCompletion completion) {
  if (!completion) return;
  const QString source = audio.toLocalFile();
  const auto handBackSource = [audio, completion] { completion(audio, std::nullopt); };
  platform::foundation::Error error;
  std::shared_ptr<platform::media::AssetReader> reader = platform::media::AssetReader::openAudio(source, {}, &error);
  const auto clips = project_->clips();
  const auto format = reader ? fileFormatOf(source) : std::nullopt;
  const QUrl output = clips.isEmpty() ? QUrl() : clips.front()->generateNewAudioURL();
  if (!reader || !format || output.isEmpty()) return handBackSource();
  // Cut from the waiting take, the cut takes the place of the take's own sound once stored.
  const auto pending = project_->recordingMetadata();
  if (pending && pending->value(SBVocalyneAsset::audioURLKey).toUrl().fileName() == audio.fileName()) {
    SBMediaJournal::willWriteTake(output, SBMediaJournal::Kind::TakeSoundCut,
                                  pending->value(SBVocalyneAsset::spotIDKey).toString());
  } else {
    SBMediaJournal::willWrite(output);
  }

  const double rate = reader->format().sampleRate;
  const long long length = std::max(0LL, reader->frameCount());
  const long long startFrame = std::clamp<long long>(std::llround(rate * timeRange.start.seconds()), 0, length);
  // The span is counted from its start, so it can never reach past the end of the source.
  const long long target =
      std::clamp<long long>(std::llround(rate * timeRange.duration.seconds()), 0, length - startFrame);
  // Nothing to cut: the source's own packets, linked as they are under the new name, keep
  // their sound and its timing, and the source's name stays whole for whoever stores the new one.
  if (format->ownCodec && length > 0 && startFrame == 0 && target == length &&
      linkDurably(source, output.toLocalFile())) {
    return DispatchQueue::main().async([output, completion] { completion(output, std::nullopt); });
  }
  std::shared_ptr<platform::media::AssetWriter> writer =
      platform::media::AssetWriter::createAudio(output.toLocalFile(), format->settings, reader->format(), &error);
  if (!writer) return handBackSource();
  DispatchQueue::global().async([reader, writer, startFrame, target, audio, output, completion] {
    const int channels = reader->format().channelCount;
    std::vector<float> buffer(static_cast<size_t>(framesPerBlock) * channels);
    const auto finishOnMain = [](std::function<void()> work) { DispatchQueue::main().async(std::move(work)); };
    if (startFrame > 0 && !reader->seekToFrame(startFrame)) {
      writer->cancel();
      return finishOnMain([audio, completion] { completion(audio, std::nullopt); });
    }
    long long written = 0;
    while (written < target) {
      const long long missing = target - written;
      const int read = reader->read(buffer.data(), static_cast<int>(std::min<long long>(framesPerBlock, missing)));
      if (read == 0 && missing < framesPerBlock) break;  // the source ends a little early
      if (read <= 0) {
        qCWarning(lcRender) << "Cannot read the take's audio:" << reader->error().description();
        writer->cancel();
        return finishOnMain([audio, completion] { completion(audio, std::nullopt); });
      }
      if (!writer->append(buffer.data(), read)) {
        // A lost block would shift everything after it against the picture: stop, keep nothing.
        const platform::foundation::Error failure = writer->error();
        reportWriteFailure(failure);
        writer->cancel();
        return finishOnMain([completion, failure] {
          completion({}, renderError(SBRenderErrorCode::AudioWriteFailed, failure.description()));
        });
      }
      written += read;
    }
    if (!writer->finish()) {
      const platform::foundation::Error failure = writer->error();
      reportWriteFailure(failure);
      return finishOnMain([completion, failure] {
        completion({}, renderError(SBRenderErrorCode::AudioWriteFailed, failure.description()));
      });
    }
    finishOnMain([output, completion] { completion(output, std::nullopt); });
  });
}
