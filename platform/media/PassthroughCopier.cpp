/*
 * Copies compressed packets from a composition's sources into an MP4 or MOV file without decoding
 * them. The tracks' segments are first cut to the time range, and a track with something left gets
 * a cursor that reads its segments in turn and shifts packet times onto the output timeline. The
 * main loop picks the cursor with the earliest decode time, takes its packet, advances it and
 * hands the packet to the muxer. Output goes to a ".partial" file, which is renamed after the
 * trailer is written and removed when the copy fails or is cancelled.
 */
#include "platform/media/PassthroughCopier.h"

#include "platform/foundation/FileSync.h"
#include "platform/media/DecoderSetup.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/H264IdrNumbering.h"
#include "platform/media/Logging.h"
#include "platform/media/MediaError.h"
#include "platform/media/StreamProbe.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavutil/mathematics.h>
}

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform::media {

namespace {

using OutputContextPtr = std::unique_ptr<AVFormatContext, ffmpeg::Releaser<avformat_free_context>>;

int64_t inTimeBase(const MediaTime& time, AVRational timeBase) {
  return av_rescale_q_rnd(time.value(), AVRational{1, time.timescale()}, timeBase, AV_ROUND_NEAR_INF);
}

// The packets of one composition track, segment after segment, on the output timeline.
class TrackCursor {
 public:
  // The list must not be empty, since openSegment reads its first element and end its last; copy
  // skips tracks with no segment left.
  TrackCursor(std::vector<CompositionTrackSegment> segments, MediaTime rangeStart)
      : segments_(std::move(segments)), rangeStart_(rangeStart) {}

  // Opens the first segment's source; false with `error` filled when it cannot be read.
  bool open(foundation::Error& error) { return openSegment(error) && advance(error); }
  const AVCodecParameters* parameters() const { return input_->streams[streamIndex_]->codecpar; }
  AVRational timeBase() const { return input_->streams[streamIndex_]->time_base; }
  // The packet to write next, its times in `timeBase()` on the output timeline; null when done.
  AVPacket* packet() { return ended_ ? nullptr : packet_.get(); }
  // Seconds make cursors comparable even when their streams count in different time bases.
  double packetSeconds() const { return packet_->dts * av_q2d(timeBase()); }
  // Where the track ends on the output timeline, in `timeBase()`.
  int64_t end() const { return inTimeBase(segments_.back().target.end() - rangeStart_, timeBase()); }
  // Moves to the next packet; false with `error` filled when a source fails.
  bool advance(foundation::Error& error);

 private:
  bool openSegment(foundation::Error& error);

  std::vector<CompositionTrackSegment> segments_;
  MediaTime rangeStart_;
  std::size_t segment_ = 0;
  ffmpeg::InputContextPtr input_;
  int streamIndex_ = 0;
  // One packet is reused for all reads: advance clears it first, and copy moves its contents out
  // before advancing.
  ffmpeg::PacketPtr packet_{av_packet_alloc()};
  // Added to a source time to get the output time, in the open stream's time base.
  int64_t offset_ = 0;
  // False from the opening of a later segment until its first kept packet has settled offset_.
  bool offsetFixed_ = false;
  int64_t sourceEnd_ = 0;
  // Not reset when another segment opens, so the first packet after a join is still held above it.
  // The starting value lets the very first packet through unchanged.
  int64_t lastDts_ = INT64_MIN;
  bool ended_ = false;
  QByteArray format_;  // of the first segment: every later one must match it
};

bool TrackCursor::openSegment(foundation::Error& error) {
  const CompositionTrackSegment& segment = segments_[segment_];
  const QString name = QFileInfo(segment.sourcePath).fileName();
  AVFormatContext* opened = nullptr;
  int result = avformat_open_input(&opened, ffmpeg::fileName(segment.sourcePath).constData(), nullptr, nullptr);
  // This closes the previous segment's source and takes over the new one, so an error further down
  // releases it too. When opening failed, FFmpeg has left the pointer null.
  input_.reset(opened);
  if (result >= 0) result = ffmpeg::findStreamInfo(opened, segment.sourcePath);
  if (result < 0) {
    error = mediaError(MediaErrorCode::CannotOpen,
                       QStringLiteral("Cannot open “%1”: %2").arg(name, ffmpeg::errorText(result)));
    return false;
  }
  // Track IDs count from 1 and stream indexes from 0, so track 1 is stream 0.
  streamIndex_ = segment.sourceTrackID - 1;
  if (streamIndex_ < 0 || streamIndex_ >= static_cast<int>(input_->nb_streams)) {
    error = mediaError(MediaErrorCode::Unsupported, QStringLiteral("“%1” has no such track.").arg(name));
    return false;
  }
  // The output track has a single set of codec parameters, copied from the first segment, so a
  // later segment with another setup could not be decoded with it.
  const QByteArray format = decoderSetupOf(*input_->streams[streamIndex_]->codecpar);
  if (segment_ == 0) {
    format_ = format;
  } else if (format != format_) {
    error = mediaError(MediaErrorCode::Unsupported,
                       QStringLiteral("“%1” is stored in another format than the track's first part.").arg(name));
    return false;
  }
  const AVRational timeBase = input_->streams[streamIndex_]->time_base;
  const int64_t start = inTimeBase(segment.source.start, timeBase);
  sourceEnd_ = inTimeBase(segment.source.end(), timeBase);
  // Seeking backward lands on a key frame at or before the start; the packets from there on are
  // needed to decode the picture at the start itself.
  av_seek_frame(input_.get(), streamIndex_, start, AVSEEK_FLAG_BACKWARD);
  // The first segment keeps its start where it belongs (the lead before it is cut by the edit list); a later one
  // starts with its key frame at its place.
  offset_ = inTimeBase(segment.target.start - rangeStart_, timeBase) - start;
  // With a time base of 1/1000, a first segment cut from source 2 s and placed at 0 gets the
  // offset -2000. Its key frame at 1.5 s then lands at -500, ahead of the timeline's start, and
  // the picture at 2 s lands at 0.
  offsetFixed_ = segment_ == 0;
  return true;
}

bool TrackCursor::advance(foundation::Error& error) {
  for (;;) {
    av_packet_unref(packet_.get());
    const int read = av_read_frame(input_.get(), packet_.get());
    // The end is judged by decode time, which rises from packet to packet, while presentation
    // times may jump back where pictures are reordered. A failed read is tested first, as the
    // packet then holds nothing to look at.
    const bool segmentOver = read < 0 || (packet_->stream_index == streamIndex_ && packet_->dts != AV_NOPTS_VALUE &&
                                          packet_->dts >= sourceEnd_);
    if (read < 0 && read != AVERROR_EOF) {
      error = mediaError(MediaErrorCode::DecodeFailed, QStringLiteral("Cannot read: %1").arg(ffmpeg::errorText(read)));
      return false;
    }
    // Running out of segments is a success: ended_ makes packet answer null, which is how copy
    // learns that the track is done.
    if (segmentOver) {
      if (++segment_ >= segments_.size()) {
        ended_ = true;
        return true;
      }
      if (!openSegment(error)) return false;
      continue;
    }
    // A packet shown at or after the end is left out without ending the segment, because reordered
    // pictures read after it may be shown earlier.
    if (packet_->stream_index != streamIndex_ || packet_->pts == AV_NOPTS_VALUE || packet_->pts >= sourceEnd_) continue;
    // Moves the first kept packet onto the segment's place. With source start 2000, target 4000
    // and a key frame at 1500, the offset of 2000 grows by 500, and the key frame lands at 1500 +
    // 2500 = 4000.
    if (!offsetFixed_) {
      offset_ += inTimeBase(segments_[segment_].source.start, timeBase()) - packet_->pts;
      offsetFixed_ = true;
    }
    packet_->pts += offset_;
    // A missing decode time takes the presentation time, which already includes the offset.
    packet_->dts = packet_->dts == AV_NOPTS_VALUE ? packet_->pts : packet_->dts + offset_;
    // Muxers want rising decode times and no picture shown before it is decoded. After 4000, a
    // packet with decode time 3990 and presentation time 3995 gets 4001 for both.
    if (packet_->dts <= lastDts_) packet_->dts = lastDts_ + 1;
    packet_->pts = std::max(packet_->pts, packet_->dts);
    lastDts_ = packet_->dts;
    return true;
  }
}

}  // namespace

bool PassthroughCopier::copy(const QString& path, MovieFileType fileType, bool optimizeForNetworkUse,
                             const QVariantMap& tags, const std::atomic<bool>& cancelled,
                             const std::function<void(const MediaTime&)>& progress) {
  const QString partialPath = path + QStringLiteral(".partial");
  const auto failed = [&](MediaErrorCode code, const QString& description) {
    error_ = mediaError(code, description);
    QFile::remove(partialPath);
    return false;
  };

  std::vector<std::unique_ptr<TrackCursor>> cursors;
  for (const auto& track : composition_.tracks()) {
    std::vector<CompositionTrackSegment> segments;
    for (const CompositionTrackSegment& segment : track->segments()) {
      // A segment that merely touches the range is left out: for 2 s to 6 s, one ending at 2 s or
      // starting at 6 s adds nothing.
      if (segment.isEmpty() || segment.target.end() <= timeRange_.start || segment.target.start >= timeRange_.end())
        continue;
      CompositionTrackSegment cut = segment;
      const MediaTime start = std::max(segment.target.start, timeRange_.start);
      const MediaTime end = std::min(segment.target.end(), timeRange_.end());
      // Both ranges are a start and a length. At normal speed, a segment showing source 10 s to 14
      // s at 0 s to 4 s, cut to 1 s to 3 s, reads source 11 s to 13 s.
      cut.source = {segment.sourceTimeForTargetTime(start),
                    segment.sourceTimeForTargetTime(end) - segment.sourceTimeForTargetTime(start)};
      cut.target = {start, end - start};
      segments.push_back(cut);
    }
    if (segments.empty()) continue;
    auto cursor = std::make_unique<TrackCursor>(std::move(segments), timeRange_.start);
    // No output file has been created yet, so there is nothing to remove; the cursor has filled
    // error_ itself.
    if (!cursor->open(error_)) return false;
    cursors.push_back(std::move(cursor));
  }

  AVFormatContext* created = nullptr;
  const QByteArray fileName = ffmpeg::fileName(partialPath);
  int result = avformat_alloc_output_context2(&created, nullptr, fileType == MovieFileType::MPEG4 ? "mp4" : "mov",
                                              fileName.constData());
  OutputContextPtr output(created);
  if (result < 0) return failed(MediaErrorCode::Unsupported, QStringLiteral("Cannot create the container."));
  std::vector<AVStream*> streams;
  // Shares its index with cursors and streams; the entry stays empty for tracks that are not
  // H.264.
  std::vector<std::optional<H264IdrNumbering>> numberings;
  for (const auto& cursor : cursors) {
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    avcodec_parameters_copy(stream->codecpar, cursor->parameters());
    // The source container's tag may not be valid in this one; zero lets the muxer choose its own.
    stream->codecpar->codec_tag = 0;
    // This is a request: writing the header may change the stream's time base, so packets are
    // later rescaled to whatever the stream then holds.
    stream->time_base = cursor->timeBase();
    streams.push_back(stream);
    numberings.emplace_back();
    if (stream->codecpar->codec_id == AV_CODEC_ID_H264) numberings.back().emplace(*stream->codecpar);
  }
  for (auto it = tags.begin(); it != tags.end(); ++it)
    av_dict_set(&output->metadata, it.key().toUtf8().constData(), it.value().toString().toUtf8().constData(), 0);
  result = avio_open(&output->pb, fileName.constData(), AVIO_FLAG_WRITE);
  if (result < 0) return failed(MediaErrorCode::WriteFailed, QStringLiteral("Cannot create “%1”.").arg(path));
  // Freeing the output context does not close its file, so once avio_open has succeeded every
  // failure has to close it before the partial file is removed.
  const auto closeAndFail = [&](MediaErrorCode code, const QString& description) {
    avio_closep(&output->pb);
    return failed(code, description);
  };
  QByteArray movieFlags = optimizeForNetworkUse ? "+faststart" : "";
  if (!tags.isEmpty()) movieFlags += "+use_metadata_tags";  // each tag under its own name
  AVDictionary* options = nullptr;
  if (!movieFlags.isEmpty()) av_dict_set(&options, "movflags", movieFlags.constData(), 0);
  result = avformat_write_header(output.get(), &options);
  av_dict_free(&options);
  if (result < 0)
    return closeAndFail(MediaErrorCode::WriteFailed, QStringLiteral("Cannot write: %1").arg(ffmpeg::errorText(result)));

  foundation::WriteBehind writeBehind(partialPath);
  for (;;) {
    if (cancelled) return closeAndFail(MediaErrorCode::Cancelled, QStringLiteral("The copy was cancelled."));
    // The cursor count stands for "none found". On equal times the earlier track wins, because the
    // comparison is strict.
    std::size_t next = cursors.size();
    for (std::size_t i = 0; i < cursors.size(); ++i) {
      if (cursors[i]->packet() &&
          (next == cursors.size() || cursors[i]->packetSeconds() < cursors[next]->packetSeconds()))
        next = i;
    }
    if (next == cursors.size()) break;
    // The packet is written once the cursor has moved on, which may open its next source.
    TrackCursor& cursor = *cursors[next];
    // Taken before the cursor advances: the next source may count in another time base, but this
    // packet's times are in the current one.
    const AVRational timeBase = cursor.timeBase();
    const ffmpeg::PacketPtr packet(av_packet_alloc());
    av_packet_move_ref(packet.get(), cursor.packet());
    // Packet times count from the start of the range, so that start is added to get composition
    // time.
    if (progress) progress(timeRange_.start + MediaTime::withSeconds(packet->dts * av_q2d(timeBase), 1000));
    foundation::Error error;
    if (!cursor.advance(error)) {
      avio_closep(&output->pb);
      QFile::remove(partialPath);
      error_ = error;
      return false;
    }
    // A packet's own duration may be a mere tick (a fragmented source's are), and only the
    // last one's counts: the track's last frame lasts up to the track's end.
    if (!cursor.packet()) packet->duration = std::max<int64_t>(1, cursor.end() - packet->dts);
    QString why;
    if (numberings[next] && !numberings[next]->renumber(*packet, &why))
      return closeAndFail(MediaErrorCode::Unsupported, QStringLiteral("Cannot join the pieces: %1").arg(why));
    packet->stream_index = streams[next]->index;
    av_packet_rescale_ts(packet.get(), timeBase, streams[next]->time_base);
    // The muxer takes over the packet's data and may hold it back to interleave the tracks; the
    // packet is left blank even on an error.
    result = av_interleaved_write_frame(output.get(), packet.get());
    if (result < 0)
      return closeAndFail(MediaErrorCode::WriteFailed,
                          QStringLiteral("Cannot write: %1").arg(ffmpeg::errorText(result)));
    writeBehind.grewTo(avio_tell(output->pb));
  }
  result = av_write_trailer(output.get());
  // The file is closed even when the trailer failed, and both results are judged afterwards.
  const int closed = avio_closep(&output->pb);
  if (result < 0 || closed < 0)
    return failed(MediaErrorCode::WriteFailed, QStringLiteral("Cannot finish “%1”.").arg(QFileInfo(path).fileName()));
  // Whoever stores the path next relies on the copy being there whole, power cut or not.
  const auto syncStart = std::chrono::steady_clock::now();
  if (const std::error_code error = foundation::renameDurably(partialPath, path)) {
    return failed(
        MediaErrorCode::WriteFailed,
        QStringLiteral("Cannot put the copy “%1” on disk: %2").arg(path, QString::fromStdString(error.message())));
  }
  const std::chrono::duration<double> syncing = std::chrono::steady_clock::now() - syncStart;
  qCInfo(lcAsset).noquote() << QStringLiteral("Putting the copy “%1” on disk took %2 s")
                                   .arg(QFileInfo(path).fileName())
                                   .arg(syncing.count(), 0, 'f', 3);
  return true;
}

}  // namespace platform::media
