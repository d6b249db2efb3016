#include "platform/media/KeyFrameTimes.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"

#include <QFileInfo>

namespace platform::media {

namespace {

std::vector<MediaTime> packetTimes(const QString& path, int trackId, bool keyFramesOnly, foundation::Error* error) {
  const auto fail = [&](MediaErrorCode code, const QString& description) {
    if (error) *error = mediaError(code, description);
    return std::vector<MediaTime>{};
  };
  AVFormatContext* opened = nullptr;
  // The packets' times and key flags come from the container alone: probing its streams
  // would decode frames for nothing.
  int result = avformat_open_input(&opened, ffmpeg::fileName(path).constData(), nullptr, nullptr);
  const ffmpeg::InputContextPtr input(opened);
  const QString name = QFileInfo(path).fileName();
  if (result < 0) {
    return fail(MediaErrorCode::CannotOpen,
                QStringLiteral("Cannot open “%1”: %2").arg(name, ffmpeg::errorText(result)));
  }
  const int streamIndex = trackId - 1;
  if (streamIndex < 0 || streamIndex >= static_cast<int>(input->nb_streams)) {
    return fail(MediaErrorCode::Unsupported, QStringLiteral("“%1” has no such track.").arg(name));
  }
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    if (static_cast<int>(i) != streamIndex) input->streams[i]->discard = AVDISCARD_ALL;
  }
  AVStream* stream = input->streams[streamIndex];
  const AVRational timeBase = stream->time_base;
  std::vector<MediaTime> times;
  // A container with an index (a movie's sample tables) lists its key frames: read there,
  // nothing of the media is read. Its times are decoding times, which are the presentation
  // times only when no frame is reordered; otherwise every packet is read.
  const int entries = avformat_index_get_entries_count(stream);
  if (entries > 0 && stream->codecpar->video_delay == 0) {
    for (int i = 0; i < entries; ++i) {
      const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
      if ((!keyFramesOnly || (entry->flags & AVINDEX_KEYFRAME)) && !(entry->flags & AVINDEX_DISCARD_FRAME))
        times.push_back(MediaTime(entry->timestamp * timeBase.num, timeBase.den));
    }
    return times;
  }
  const ffmpeg::PacketPtr packet(av_packet_alloc());
  while ((result = av_read_frame(opened, packet.get())) >= 0) {
    if (packet->stream_index == streamIndex && (!keyFramesOnly || (packet->flags & AV_PKT_FLAG_KEY)) &&
        packet->pts != AV_NOPTS_VALUE && !(packet->flags & AV_PKT_FLAG_DISCARD)) {
      times.push_back(MediaTime(packet->pts * timeBase.num, timeBase.den));
    }
    av_packet_unref(packet.get());
  }
  if (result != AVERROR_EOF) {
    return fail(MediaErrorCode::DecodeFailed,
                QStringLiteral("Cannot read “%1”: %2").arg(name, ffmpeg::errorText(result)));
  }
  return times;
}

}  // namespace

std::vector<MediaTime> keyFrameTimes(const QString& path, int trackId, foundation::Error* error) {
  return packetTimes(path, trackId, true, error);
}

std::vector<MediaTime> frameTimes(const QString& path, int trackId, foundation::Error* error) {
  return packetTimes(path, trackId, false, error);
}

}  // namespace platform::media
