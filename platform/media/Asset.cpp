#include "platform/media/Asset.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/Logging.h"
#include "platform/media/MediaError.h"
#include "platform/media/StreamProbe.h"

#include <QFileInfo>

#include <cmath>

namespace platform::media {

namespace {

MediaType mediaTypeOf(AVMediaType type) {
  switch (type) {
    case AVMEDIA_TYPE_AUDIO:
      return MediaType::Audio;
    case AVMEDIA_TYPE_VIDEO:
      return MediaType::Video;
    default:
      return MediaType::Other;
  }
}

// A transform that turns the picture without moving it back into view (as some
// tools write it) gets the translation that puts the turned picture at the origin.
QTransform keptInView(const QTransform& transform, const QSizeF& naturalSize) {
  if (transform.dx() != 0 || transform.dy() != 0) return transform;
  const QRectF shown = transform.mapRect(QRectF(QPointF(), naturalSize));
  return transform * QTransform::fromTranslate(-shown.x(), -shown.y());
}

// Whether the matrix only turns or mirrors the picture, as a camera's does; any other
// comes from outside and could ask for a picture of any size.
bool turnsOrMirrors(const QTransform& transform) {
  const double entries[] = {transform.m11(), transform.m12(), transform.m21(), transform.m22()};
  for (const double entry : entries) {
    if (std::abs(entry) > 1e-6 && std::abs(std::abs(entry) - 1) > 1e-6) return false;
  }
  return std::abs(std::abs(transform.determinant()) - 1) < 1e-6;
}

// From the track's display matrix; identity when it has none or it does more than
// turn or mirror the picture.
QTransform preferredTransformOf(const AVStream* stream, const QSizeF& naturalSize) {
  size_t size = 0;
  const auto* matrix =
      reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
  if (matrix && size >= 9 * sizeof(int32_t)) {
    // FFmpeg keeps the header's a b u / c d v / tx ty w, the first two columns in 16.16 fixed point.
    const auto fixed = [matrix](int i) { return matrix[i] / 65536.0; };
    const QTransform stored(fixed(0), fixed(1), fixed(3), fixed(4), fixed(6), fixed(7));
    if (turnsOrMirrors(stored)) return keptInView(stored, naturalSize);
    qCWarning(lcAsset) << "A video's display matrix that does more than turn or mirror it is ignored:" << stored;
  }
  return {};
}

double frameRateOf(const AVStream* stream) {
  const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
}

AssetTrack describe(AVFormatContext* container, AVStream* stream) {
  const AVCodecParameters* parameters = stream->codecpar;
  AssetTrack track;
  track.trackId = stream->index + 1;
  // A song's cover art comes as a one-picture video stream; it is no video track.
  const bool attachedPicture = stream->disposition & AV_DISPOSITION_ATTACHED_PIC;
  track.mediaType = attachedPicture ? MediaType::Other : mediaTypeOf(parameters->codec_type);
  track.codecName = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
  track.bitRate = parameters->bit_rate;
  if (track.mediaType == MediaType::Audio && parameters->sample_rate > 0) {
    track.sampleRate = parameters->sample_rate;
    track.channelCount = parameters->ch_layout.nb_channels;
    track.duration =
        MediaTime(ffmpeg::streamFrameCount(container, stream, parameters->sample_rate), parameters->sample_rate);
  } else if (stream->duration != AV_NOPTS_VALUE && stream->time_base.num == 1) {
    track.duration = MediaTime(stream->duration, stream->time_base.den);
  } else if (container->duration != AV_NOPTS_VALUE) {
    track.duration = MediaTime(container->duration, AV_TIME_BASE);
  }
  if (stream->start_time != AV_NOPTS_VALUE && stream->time_base.num == 1) {
    track.timeRange.start = MediaTime(stream->start_time, stream->time_base.den);
  }
  if (track.duration.isNumeric()) track.timeRange.duration = track.duration;
  if (track.mediaType == MediaType::Video) {
    track.naturalSize = QSizeF(parameters->width, parameters->height);
    track.preferredTransform = preferredTransformOf(stream, track.naturalSize);
    track.nominalFrameRate = frameRateOf(stream);
    track.colorAttachments = ffmpeg::colorAttachmentsOf(*parameters);
  }
  return track;
}

// Whether every sample the container's index lists lies inside the file.
bool indexFitsIn(const AVFormatContext& container, qint64 fileSize) {
  for (unsigned i = 0; i < container.nb_streams; ++i) {
    AVStream* stream = container.streams[i];
    for (int entry = avformat_index_get_entries_count(stream) - 1; entry >= 0; --entry) {
      const AVIndexEntry* sample = avformat_index_get_entry(stream, entry);
      if (sample->pos + sample->size > fileSize) return false;
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<Asset> Asset::open(const QString& path, foundation::Error* error) {
  const QString name = QFileInfo(path).fileName();
  const auto failed = [&](MediaErrorCode code, const QString& description) -> std::shared_ptr<Asset> {
    if (error) *error = mediaError(code, description);
    return nullptr;
  };
  if (!QFileInfo(path).isFile())
    return failed(MediaErrorCode::FileNotFound, QStringLiteral("The media file “%1” does not exist.").arg(name));

  AVFormatContext* opened = nullptr;
  int result = avformat_open_input(&opened, ffmpeg::fileName(path).constData(), nullptr, nullptr);
  const ffmpeg::InputContextPtr container(opened);
  if (result >= 0) result = ffmpeg::findStreamInfo(container.get(), path);
  if (result < 0) {
    return failed(MediaErrorCode::CannotOpen,
                  QStringLiteral("Cannot open the media file “%1”: %2").arg(name, ffmpeg::errorText(result)));
  }

  auto asset = std::make_shared<Asset>();
  asset->path_ = path;
  asset->bitRate_ = container->bit_rate;
  asset->holdsAllItsSamples_ = indexFitsIn(*container, QFileInfo(path).size());
  for (unsigned i = 0; i < container->nb_streams; ++i) {
    asset->tracks_.push_back(describe(container.get(), container->streams[i]));
    const MediaTime& trackDuration = asset->tracks_.back().duration;
    if (trackDuration.isNumeric() && (!asset->duration_.isNumeric() || trackDuration > asset->duration_)) {
      asset->duration_ = trackDuration;
    }
  }
  if (!asset->duration_.isNumeric() && container->duration != AV_NOPTS_VALUE) {
    asset->duration_ = MediaTime(container->duration, AV_TIME_BASE);
  }
  return asset;
}

bool Asset::opensWhole(const QString& path) {
  const auto asset = open(path, nullptr);
  return asset && asset->holdsAllItsSamples();
}

std::vector<AssetTrack> Asset::tracksWithMediaType(MediaType type) const {
  std::vector<AssetTrack> matching;
  for (const AssetTrack& track : tracks_) {
    if (track.mediaType == type) matching.push_back(track);
  }
  return matching;
}

}  // namespace platform::media