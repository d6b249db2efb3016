/*
 * Runs an export on a serial queue. start resets the state and queues run, which checks the inputs
 * and picks one of three ways: a passthrough copy, an audio-only file, or a movie with rendered
 * video and mixed sound. The two that encode pull from readers and push to a writer, checking
 * cancelled_ on each pass. Errors are stored by fail, whose false result travels back to start,
 * where it becomes the final status before the completion is called. Observer and error have their
 * own mutexes because they can be touched from outside the queue.
 */
#include "platform/media/ExportSession.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AudioMixReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/PassthroughCopier.h"
#include "platform/media/ScalingVideoCompositor.h"
#include "platform/media/VideoCompositing.h"
#include "platform/media/VideoCompositionReader.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace platform::media {

namespace {

// Codec threads pay only over many frames: each brings pictures and tables of its own to
// fill, and an encoder's frame threads hold back as many frames before the first comes
// out. A render of fewer frames (a bridge up to a key frame) decodes and encodes on one
// thread, at about a third of the CPU time of the codecs' own choices.
constexpr int shortRenderFrames = 60;

struct Preset {
  const char* name;
  QSize box;
  long long videoBitRate;
};

// Boxes are given in landscape; presetOutputSize turns them for portrait pictures.
constexpr Preset presets[] = {
    {ExportPreset::preset960x540, {960, 540}, 3'000'000},
    {ExportPreset::preset1280x720, {1280, 720}, 5'000'000},
    {ExportPreset::preset1920x1080, {1920, 1080}, 10'000'000},
};

// Null for a name outside the table, which callers take as no size limit and a bit rate of 0.
const Preset* presetNamed(const QString& name) {
  const auto found = std::find_if(std::begin(presets), std::end(presets),
                                  [&](const Preset& preset) { return name == QLatin1String(preset.name); });
  return found != std::end(presets) ? found : nullptr;
}

// Rounds to the nearest even number by rounding the half: 607.5 gives 303.75, then 304, then 608.
// A side that would vanish becomes 2.
int evenAtLeastTwo(double side) { return std::max(2, static_cast<int>(std::lround(side / 2)) * 2); }

// The mixed audio's format on its way from the reader to the writer.
constexpr double mixRate = 44100;
constexpr int mixChannels = 2;

}  // namespace

// A session has to be owned by a shared_ptr, because start calls shared_from_this to keep it
// alive.
std::shared_ptr<ExportSession> ExportSession::create(std::shared_ptr<const Composition> asset,
                                                     const QString& presetName) {
  return std::shared_ptr<ExportSession>(new ExportSession(std::move(asset), presetName));
}

ExportSession::~ExportSession() = default;

QSize ExportSession::presetOutputSize(const QString& presetName, QSize renderSize) {
  const Preset* preset = presetNamed(presetName);
  if (!preset || renderSize.isEmpty()) return renderSize;
  // The box turns with the picture: a portrait picture fits a portrait box.
  const QSize box = renderSize.height() > renderSize.width() ? preset->box.transposed() : preset->box;
  // The smaller ratio makes both sides fit, and the 1.0 keeps a small picture from being scaled
  // up. 4000x3000 in the 1280x720 box has ratios 0.32 and 0.24, so it becomes 960x720.
  const double scale =
      std::min({1.0, double(box.width()) / renderSize.width(), double(box.height()) / renderSize.height()});
  return {evenAtLeastTwo(renderSize.width() * scale), evenAtLeastTwo(renderSize.height() * scale)};
}

std::shared_ptr<VideoComposition> ExportSession::videoCompositionWithPropertiesOfAsset(const Composition& asset) {
  const auto videoTracks = asset.tracksWithMediaType(MediaType::Video);
  if (videoTracks.empty()) return nullptr;
  const CompositionTrack& track = *videoTracks.front();
  // The bounding box after the turn, of which only the size is used: 1920x1080 turned by 90
  // degrees is shown as 1080x1920.
  const QRectF shown = track.preferredTransform().mapRect(QRectF(QPointF(), track.naturalSize()));
  return VideoComposition::showingTrack(track, asset.duration(),
                                        track.nominalFrameRate() > 0 ? track.nominalFrameRate() : 30,
                                        QSize(evenAtLeastTwo(shown.width()), evenAtLeastTwo(shown.height())));
}

std::shared_ptr<VideoComposition> ExportSession::videoCompositionScalingAsset(const Composition& asset, QSize size) {
  const auto videoTracks = asset.tracksWithMediaType(MediaType::Video);
  // Null tells the caller that plain scaling does not apply: there is no video, or the first video
  // track must be turned for display.
  if (videoTracks.empty() || !videoTracks.front()->preferredTransform().isIdentity()) return nullptr;
  auto composition = videoCompositionWithPropertiesOfAsset(asset);
  composition->renderSize = size;
  composition->customVideoCompositor = [] { return std::make_shared<ScalingVideoCompositor>(); };
  return composition;
}

void ExportSession::setFrameObserver(FrameObserver observer) {
  std::lock_guard lock(observerMutex_);
  frameObserver_ = std::move(observer);
}

foundation::Error ExportSession::error() const {
  std::lock_guard lock(errorMutex_);
  return error_;
}

// Returns false so that callers can store the error and leave in one statement.
bool ExportSession::fail(const foundation::Error& error) {
  std::lock_guard lock(errorMutex_);
  error_ = error;
  return false;
}

bool ExportSession::failCancelled() {
  return fail(mediaError(MediaErrorCode::Cancelled, QStringLiteral("The export was cancelled.")));
}

void ExportSession::exportAsynchronously(std::function<void()> completion) { start(false, std::move(completion)); }

void ExportSession::exportAudioOnlyAsynchronously(std::function<void()> completion) {
  start(true, std::move(completion));
}

void ExportSession::start(bool audioOnly, std::function<void()> completion) {
  completion_ = std::move(completion);
  status_ = Status::Exporting;
  progress_ = 0;
  queue_ = foundation::DispatchQueue::serial(inputQueueLabel_);
  // The captured shared pointer keeps the session alive until the completion has returned, even if
  // the caller lets go of it.
  queue_->async([self = shared_from_this(), audioOnly] {
    const bool completed = self->run(audioOnly);
    // Set here because the last frame's time falls short of the range's end, and the audio-only
    // path reports no progress of its own.
    if (completed) self->progress_ = 1;
    // Success is tested first, so a cancel that arrives after the work is done still ends as
    // Completed.
    self->status_ = completed ? Status::Completed : self->cancelled_ ? Status::Cancelled : Status::Failed;
    // The member is emptied before the call, so a completion that holds the session itself does
    // not keep it alive in a cycle.
    if (auto done = std::exchange(self->completion_, nullptr)) done();
  });
}

// Clips the requested range to the asset. 2 s to 12 s of an 8 s asset gives a start of 2 s and a
// duration of 6 s; a range without a valid end runs to the asset's end, and a start past that end
// gives a zero duration.
MediaTimeRange ExportSession::effectiveTimeRange() const {
  const MediaTime start = timeRange_.start.isNumeric() ? timeRange_.start : MediaTime::zero();
  const MediaTime end =
      std::min(timeRange_.end().isValid() ? timeRange_.end() : MediaTime::positiveInfinity(), asset_->duration());
  return {start, std::max(MediaTime::zero(), end - start)};
}

void ExportSession::setProgressAt(const MediaTime& time) {
  const MediaTimeRange range = effectiveTimeRange();
  const double duration = range.duration.seconds();
  // Measured from the range's start, with an empty range counting as done to avoid a division by
  // zero.
  const double done = duration > 0 ? (time - range.start).seconds() / duration : 1.0;
  progress_ = static_cast<float>(std::clamp(done, 0.0, 1.0));
}

bool ExportSession::run(bool audioOnly) {
  if (outputPath_.isEmpty())
    return fail(mediaError(MediaErrorCode::ExportFailed, QStringLiteral("Output path not set.")));
  // Must come before the branches below, which dereference asset_.
  if (!asset_) return fail(mediaError(MediaErrorCode::Unsupported, QStringLiteral("There is nothing to export.")));
  // Audio-only wins over the preset, so a passthrough session asked for audio still mixes and
  // encodes it.
  if (audioOnly) return writeAudioFile();
  if (presetName_ == QLatin1String(ExportPreset::passthrough)) return copyPassthrough();
  return writeMovie();
}

bool ExportSession::copyPassthrough() {
  PassthroughCopier copier(*asset_, effectiveTimeRange());
  const bool copied = copier.copy(outputPath_, outputFileType_, shouldOptimizeForNetworkUse_, metadata_, cancelled_,
                                  [this](const MediaTime& time) { setProgressAt(time); });
  // A false result can mean either a cancel or a real failure; the flag tells which, so that the
  // stored error matches the status start will set.
  if (!copied) return cancelled_ ? failCancelled() : fail(copier.error());
  return true;
}

bool ExportSession::writeMovie() {
  const MediaTimeRange range = effectiveTimeRange();
  const bool hasVideo = !asset_->tracksWithMediaType(MediaType::Video).empty();
  const bool hasAudio = !asset_->tracksWithMediaType(MediaType::Audio).empty();
  const Preset* preset = presetNamed(presetName_);
  foundation::Error error;

  std::unique_ptr<VideoCompositionReader> video;
  MovieWriterSettings settings;
  settings.fileType = outputFileType_;
  settings.shouldOptimizeForNetworkUse = shouldOptimizeForNetworkUse_;
  settings.metadata = metadata_;
  if (hasVideo) {
    // A composition set by the caller wins over one derived from the first video track.
    std::shared_ptr<const VideoComposition> composition = videoComposition_;
    if (!composition) composition = videoCompositionWithPropertiesOfAsset(*asset_);
    video = VideoCompositionReader::create(asset_, composition, range, &error);
    if (!video) return fail(error);
    // The writer takes each frame as soon as it can: on one core, reading ahead could only
    // run in the writer's place, and would hold more pictures for nothing.
    video->setReadsAhead(QThread::idealThreadCount() > 1);
    settings.frameDuration = composition->frameDuration;
    settings.videoInputFormat = video->compositor().requiredPixelBufferAttributesForRenderContext().pixelFormat;
    // The caller's video settings replace the preset as a whole: its size and bit rate are used
    // only when there are none. Settings without a size fall back to the render size.
    VideoEncoderSettings encoder = videoSettings_.value_or(VideoEncoderSettings{});
    if (!videoSettings_) {
      encoder.size = presetOutputSize(presetName_, composition->renderSize);
      encoder.averageBitRate = preset ? preset->videoBitRate : 0;
      encoder.profile = QStringLiteral("high");
    }
    if (encoder.size.isEmpty()) encoder.size = composition->renderSize;
    // At 30 frames a second the limit is 2 s, so a span of 1.5 s runs on one thread. A thread
    // count the caller has chosen is kept for the encoder.
    if (range.duration.seconds() < composition->frameDuration.seconds() * shortRenderFrames) {
      video->setDecoderThreads(VideoFrameDecoder::Threads::One);
      if (encoder.threadCount == 0) encoder.threadCount = 1;
    }
    settings.video = encoder;
  }
  std::unique_ptr<AudioMixReader> audio;
  if (hasAudio) {
    audio = AudioMixReader::create(asset_, audioMix_, range, mixRate, mixChannels, &error);
    if (!audio) return fail(error);
    settings.audio =
        audioSettings_.value_or(AudioWriterSettings{AudioFileType::M4A, AudioCodec::AAC, 44100, 2, 128000});
  }
  // The stream is tagged with the colours the composition's frames carry, which its
  // compositor learns from the first source frame: the first frame is read before the
  // writer is set up, and written first.
  std::optional<VideoSample> firstSample;
  if (video) {
    video->startReading();
    firstSample = video->copyNextSampleBuffer();
    // Colours given by the caller are left alone.
    if (firstSample && settings.video->colorAttachments.isEmpty())
      settings.video->colorAttachments = firstSample->pixelBuffer->colorAttachments();
  }
  // The audio format here has to match the rate and channels given to AudioMixReader above, as its
  // blocks go to the writer unconverted.
  auto writer = MovieWriter::create(outputPath_, settings, {mixRate, mixChannels, SampleFormat::Float32, true}, &error);
  if (!writer) {
    if (video) video->cancelReading();
    return fail(error);
  }

  bool videoDone = !video;
  bool audioDone = !audio;
  // A kind the asset lacks is finished from the start, as the loop will deliver nothing for it.
  if (videoDone) writer->markVideoFinished();
  if (audioDone) writer->markAudioFinished();
  std::vector<float> block(static_cast<std::size_t>(AudioMixReader::maximumFramesPerRead) * mixChannels);
  // Each pass handles at most one video frame or one audio block. Video is asked first; audio gets
  // its turn when video is done or the writer is not ready for more of it.
  while (!videoDone || !audioDone) {
    if (cancelled_) {
      writer->cancel();
      return failCancelled();
    }
    if (!videoDone && writer->isReadyForMoreVideo()) {
      // The frame read ahead for its colours is handed out once; the exchange empties it, so later
      // passes go to the reader.
      std::optional<VideoSample> sample =
          firstSample ? std::exchange(firstSample, std::nullopt) : video->copyNextSampleBuffer();
      if (!sample) {
        // A reader that stopped short fails the export; its partial file goes.
        if (video->status() != VideoCompositionReader::Status::Completed) {
          writer->cancel();
          return cancelled_ ? failCancelled() : fail(video->error());
        }
        videoDone = true;
        writer->markVideoFinished();
        continue;
      }
      setProgressAt(sample->presentationTime);
      FrameObserver observer;
      {
        // The observer is copied under the lock and called outside it, so a slow one does not hold
        // up setFrameObserver, and a replacement takes effect from the next frame.
        std::lock_guard lock(observerMutex_);
        observer = frameObserver_;
      }
      if (observer) observer(*sample->pixelBuffer, sample->presentationTime);
      // The file's timeline starts at zero: with a range from 2 s, the frame at 2.5 s is written
      // at 0.5 s. Progress and the observer get the composition's time instead.
      if (!writer->appendVideo(sample->pixelBuffer, sample->presentationTime - range.start)) {
        video->cancelReading();
        return fail(writer->error());
      }
    } else if (!audioDone && writer->isReadyForMoreAudio()) {
      // A negative count is a failure, zero the end of the mix, and anything else the number of
      // frames now in block.
      const int frames = audio->read(block.data(), AudioMixReader::maximumFramesPerRead);
      if (frames < 0) {
        writer->cancel();
        if (video) video->cancelReading();
        return fail(audio->error());
      }
      if (frames == 0) {
        audioDone = true;
        writer->markAudioFinished();
      } else if (!writer->appendAudio(block.data(), frames)) {
        if (video) video->cancelReading();
        return fail(writer->error());
      }
    }
  }
  // The export counts as completed only if finishing the file succeeds too.
  if (!writer->finish()) return fail(writer->error());
  return true;
}

bool ExportSession::writeAudioFile() {
  if (asset_->tracksWithMediaType(MediaType::Audio).empty())
    return fail(mediaError(MediaErrorCode::NoAudioTrack, QStringLiteral("The asset has no audio to export.")));
  const MediaTimeRange range = effectiveTimeRange();
  foundation::Error error;
  const AudioWriterSettings settings =
      audioSettings_.value_or(AudioWriterSettings{AudioFileType::M4A, AudioCodec::AAC, 44100, 2, 128000});
  // Mixed at the file's own rate: resampling to a fixed rate first would cost a lossless file its exactness.
  const double fileRate = settings.sampleRate > 0 ? settings.sampleRate : mixRate;
  auto audio = AudioMixReader::create(asset_, audioMix_, range, fileRate, mixChannels, &error);
  if (!audio) return fail(error);
  auto writer =
      AssetWriter::createAudio(outputPath_, settings, {fileRate, mixChannels, SampleFormat::Float32, true}, &error);
  if (!writer) return fail(error);
  std::vector<float> block(static_cast<std::size_t>(AudioMixReader::maximumFramesPerRead) * mixChannels);
  for (;;) {
    if (cancelled_) {
      writer->cancel();
      return failCancelled();
    }
    const int frames = audio->read(block.data(), AudioMixReader::maximumFramesPerRead);
    if (frames < 0) {
      writer->cancel();
      return fail(audio->error());
    }
    // The end of the mix leaves the loop for finish below, which still has to succeed.
    if (frames == 0) break;
    if (!writer->append(block.data(), frames)) return fail(writer->error());
  }
  if (!writer->finish()) return fail(writer->error());
  return true;
}

}  // namespace platform::media
