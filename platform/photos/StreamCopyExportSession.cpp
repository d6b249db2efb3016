/*
 * Copies the audio and video packets of one asset into a new file without decoding them. `make`
 * decides up front whether a plain copy can meet the preset; `exportAsynchronously` then runs
 * `copy` on a serial queue, removes a partial file on failure and settles the status before
 * calling back. Status, progress and cancellation cross threads as atomics, the error under its
 * mutex. The worker reads `outputURL_` directly, so it must be set before the export starts.
 */
#include "platform/photos/StreamCopyExportSession.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/photos/PhotosError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform::photos {

using namespace media::ffmpeg;

namespace {
const QString passthroughSuffix = QStringLiteral("Passthrough");

// Maps the natural size through the track's transform, so 1920x1080 footage turned by 90 degrees
// counts as 1080x1920. Without a video track the size is QSizeF's default of -1x-1, which `fits`
// accepts.
QSizeF shownSize(const media::Asset& asset) {
  const auto video = asset.tracksWithMediaType(media::MediaType::Video);
  if (video.empty()) return {};
  return video.front().preferredTransform.mapRect(QRectF(QPointF(), video.front().naturalSize)).size();
}

// A preset's frame holds a picture standing either way up.
bool fits(QSizeF picture, QSize frame) {
  // For a 1280x720 frame, a 720x1280 picture passes the turned test, while 1000x1000 fails both
  // because one side is limited to 720 either way.
  const QSizeF upright = frame, turned = frame.transposed();
  return (picture.width() <= upright.width() && picture.height() <= upright.height()) ||
         (picture.width() <= turned.width() && picture.height() <= turned.height());
}

struct OutputCloser {
  void operator()(AVFormatContext* output) const {
    if (output->pb) avio_closep(&output->pb);
    avformat_free_context(output);
  }
};
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputCloser>;
}  // namespace

std::optional<QSize> StreamCopyExportSession::presetFrame(const QString& presetName) {
  static const QRegularExpression sized(QStringLiteral("(\\d+)x(\\d+)$"));
  const QRegularExpressionMatch match = sized.match(presetName);
  if (!match.hasMatch()) return std::nullopt;
  return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

std::shared_ptr<AssetExportSession> StreamCopyExportSession::make(std::shared_ptr<const media::Asset> asset,
                                                                  const QString& presetName) {
  if (!asset) return nullptr;
  const auto frame = presetFrame(presetName);
  // A sized preset is judged by its frame alone; the suffix matters only for names without one. A
  // 1920x1080 video is thus refused for 1280x720 but accepted for pass-through.
  if (frame ? !fits(shownSize(*asset), *frame) : !presetName.endsWith(passthroughSuffix)) return nullptr;
  return std::shared_ptr<StreamCopyExportSession>(new StreamCopyExportSession(std::move(asset), presetName));
}

foundation::Error StreamCopyExportSession::error() const {
  std::lock_guard lock(errorMutex_);
  return error_;
}

bool StreamCopyExportSession::fail(const foundation::Error& error) {
  std::lock_guard lock(errorMutex_);
  error_ = error;
  return false;
}

void StreamCopyExportSession::exportAsynchronously(std::function<void()> completion) {
  status_ = Status::Exporting;
  queue_ = foundation::DispatchQueue::serial(QStringLiteral("platform.photos.export"));
  // The captured `self` keeps the session alive until the work is done, even if the caller drops
  // it; `completion` runs on this queue, not on the caller's thread.
  queue_->async([self = shared_from_this(), completion = std::move(completion)] {
    const QString output = self->outputURL_.toLocalFile();
    // Noted before copying, because `copy` refuses an existing file and that file must survive the
    // cleanup below.
    const bool existed = QFileInfo::exists(output);
    const bool copied = self->copy();
    if (!copied && !existed) QFile::remove(output);
    // The result of `copy` comes first: a cancel that arrives after the last packet was checked
    // still ends as Completed.
    self->status_ = copied ? Status::Completed : (self->cancelled_ ? Status::Cancelled : Status::Failed);
    if (copied) self->progress_ = 1;
    if (completion) completion();
  });
}

bool StreamCopyExportSession::copy() {
  const QString output = outputURL_.toLocalFile();
  if (output.isEmpty()) return fail(photosError(PhotosErrorCode::WriteFailed, QStringLiteral("No output file")));
  if (QFileInfo::exists(output)) {
    return fail(photosError(PhotosErrorCode::WriteFailed, QStringLiteral("The output file exists: ") + output));
  }
  const auto failed = [this](const QString& what, int code) {
    return fail(photosError(PhotosErrorCode::WriteFailed, what + QStringLiteral(": ") + errorText(code)));
  };
  AVFormatContext* opened = nullptr;
  int result = avformat_open_input(&opened, fileName(asset_->path()).constData(), nullptr, nullptr);
  if (result < 0) return failed(QStringLiteral("Cannot open the video"), result);
  const InputContextPtr input(opened);
  if ((result = avformat_find_stream_info(input.get(), nullptr)) < 0)
    return failed(QStringLiteral("Cannot read the video"), result);

  const char* container = QFileInfo(output).suffix().toLower() == QStringLiteral("mov") ? "mov" : "mp4";
  AVFormatContext* created = nullptr;
  result = avformat_alloc_output_context2(&created, nullptr, container, fileName(output).constData());
  if (result < 0) return failed(QStringLiteral("Cannot make the output"), result);
  const OutputContextPtr copy(created);

  // Maps input to output stream numbers, with -1 for streams left out: video, data, audio becomes
  // 0, -1, 1.
  std::vector<int> outputIndex(input->nb_streams, -1);
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* source = input->streams[i];
    const AVMediaType type = source->codecpar->codec_type;
    if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) ||
        (source->disposition & AV_DISPOSITION_ATTACHED_PIC))
      continue;
    AVStream* target = avformat_new_stream(copy.get(), nullptr);
    if (!target || avcodec_parameters_copy(target->codecpar, source->codecpar) < 0) {
      return fail(photosError(PhotosErrorCode::WriteFailed, QStringLiteral("Cannot copy a track")));
    }
    // Zero lets the muxer pick the tag its container expects; the source container's tag may not
    // be valid here.
    target->codecpar->codec_tag = 0;
    target->time_base = source->time_base;
    // The matrix that turns the picture upright travels with it.
    size_t matrixSize = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(source, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
      if (uint8_t* kept = av_stream_new_side_data(target, AV_PKT_DATA_DISPLAYMATRIX, matrixSize)) {
        std::copy(matrix, matrix + matrixSize, kept);
      }
    }
    outputIndex[i] = target->index;
  }
  if ((result = avio_open(&copy->pb, fileName(output).constData(), AVIO_FLAG_WRITE)) < 0) {
    return failed(QStringLiteral("Cannot write ") + output, result);
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "movflags", "+faststart", 0);
  result = avformat_write_header(copy.get(), &options);
  av_dict_free(&options);
  if (result < 0) return failed(QStringLiteral("Cannot write ") + output, result);

  // The input duration counts in microseconds, so 12500000 gives 12.5 seconds. An unknown one
  // gives 0, and progress then stays at 0 until the export succeeds.
  const double duration = input->duration > 0 ? static_cast<double>(input->duration) / AV_TIME_BASE : 0;
  PacketPtr packet(av_packet_alloc());
  while ((result = av_read_frame(input.get(), packet.get())) >= 0) {
    if (cancelled_) {
      return fail(photosError(PhotosErrorCode::Cancelled, QStringLiteral("The export was cancelled")));
    }
    const AVStream* source = input->streams[packet->stream_index];
    const int target = outputIndex[static_cast<size_t>(packet->stream_index)];
    if (target < 0) {
      // A skipped packet must give up its data here, since the next read overwrites the packet
      // without freeing it.
      av_packet_unref(packet.get());
      continue;
    }
    if (duration > 0 && packet->pts != AV_NOPTS_VALUE) {
      // In a 12.5 second video, pts 450000 with a 1/90000 time base is 5 seconds, or 0.4. The cap
      // of 0.99 keeps 1 for a finished file.
      progress_ = static_cast<float>(std::clamp(packet->pts * av_q2d(source->time_base) / duration, 0.0, 0.99));
    }
    // Writing the header may have replaced the time base asked for above, so the target's current
    // one is read here.
    av_packet_rescale_ts(packet.get(), source->time_base, copy->streams[target]->time_base);
    packet->stream_index = target;
    packet->pos = -1;
    // The muxer takes over the packet's data even on failure, leaving the packet blank for the
    // next read.
    if ((result = av_interleaved_write_frame(copy.get(), packet.get())) < 0) {
      return failed(QStringLiteral("Cannot write ") + output, result);
    }
  }
  if (result != AVERROR_EOF) return failed(QStringLiteral("Cannot read the video"), result);
  if ((result = av_write_trailer(copy.get())) < 0) return failed(QStringLiteral("Cannot finish ") + output, result);
  return true;
}

}  // namespace platform::photos
