#include "platform/media/StreamProbe.h"

#include <sys/stat.h>

#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace platform::media::ffmpeg {

namespace {

// The probes kept: a take, its sound, the composite and the pieces an accept makes, with room to spare.
constexpr std::size_t keptProbes = 32;

using ParametersPtr = std::unique_ptr<AVCodecParameters, Releaser<avcodec_parameters_free>>;

// A file as it lies on disk: another file under the name, or the same one written since,
// has another identity.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileIdentity& other) const {
    const auto fields = [](const FileIdentity& file) {
      return std::tie(file.device, file.inode, file.size, file.modified.tv_sec, file.modified.tv_nsec,
                      file.changed.tv_sec, file.changed.tv_nsec);
    };
    return fields(*this) == fields(other);
  }
};

std::optional<FileIdentity> identityOf(const QString& path) {
  struct stat status {};
  if (::stat(fileName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

// What a probe writes into one stream.
struct ProbedStream {
  ParametersPtr parameters{avcodec_parameters_alloc()};
  AVRational timeBase{};
  int64_t startTime = AV_NOPTS_VALUE;
  int64_t duration = AV_NOPTS_VALUE;
  int64_t frameCount = 0;
  AVRational averageFrameRate{};
  AVRational realFrameRate{};
  AVRational sampleAspectRatio{};
};

// What a probe wrote into a container, for the streams it was not told to pass over.
struct Probe {
  FileIdentity file;
  std::vector<bool> discarded;
  std::vector<ProbedStream> streams;
  int64_t startTime = AV_NOPTS_VALUE;
  int64_t duration = AV_NOPTS_VALUE;
  int64_t bitRate = 0;
};

std::vector<bool> discardedStreams(const AVFormatContext& container) {
  std::vector<bool> discarded;
  for (unsigned i = 0; i < container.nb_streams; ++i)
    discarded.push_back(container.streams[i]->discard >= AVDISCARD_ALL);
  return discarded;
}

std::shared_ptr<Probe> recorded(const AVFormatContext& container, const FileIdentity& file) {
  auto probe = std::make_shared<Probe>();
  probe->file = file;
  probe->discarded = discardedStreams(container);
  probe->startTime = container.start_time;
  probe->duration = container.duration;
  probe->bitRate = container.bit_rate;
  for (unsigned i = 0; i < container.nb_streams; ++i) {
    const AVStream* stream = container.streams[i];
    ProbedStream& probed = probe->streams.emplace_back();
    if (!probed.parameters || avcodec_parameters_copy(probed.parameters.get(), stream->codecpar) < 0) return nullptr;
    probed.timeBase = stream->time_base;
    probed.startTime = stream->start_time;
    probed.duration = stream->duration;
    probed.frameCount = stream->nb_frames;
    probed.averageFrameRate = stream->avg_frame_rate;
    probed.realFrameRate = stream->r_frame_rate;
    probed.sampleAspectRatio = stream->sample_aspect_ratio;
  }
  return probe;
}

// Whether `probe` was made of this very container as it stands opened: the same streams
// of the same codecs on the same time bases, the same ones passed over.
bool describes(const Probe& probe, const AVFormatContext& container) {
  if (probe.discarded != discardedStreams(container)) return false;
  for (unsigned i = 0; i < container.nb_streams; ++i) {
    const AVStream* stream = container.streams[i];
    const AVCodecParameters& probed = *probe.streams[i].parameters;
    if (probed.codec_type != stream->codecpar->codec_type || probed.codec_id != stream->codecpar->codec_id ||
        av_cmp_q(probe.streams[i].timeBase, stream->time_base) != 0)
      return false;
  }
  return true;
}

int restore(const Probe& probe, AVFormatContext* container) {
  for (unsigned i = 0; i < container->nb_streams; ++i) {
    AVStream* stream = container->streams[i];
    const ProbedStream& probed = probe.streams[i];
    if (const int result = avcodec_parameters_copy(stream->codecpar, probed.parameters.get()); result < 0)
      return result;
    stream->start_time = probed.startTime;
    stream->duration = probed.duration;
    stream->nb_frames = probed.frameCount;
    stream->avg_frame_rate = probed.averageFrameRate;
    stream->r_frame_rate = probed.realFrameRate;
    stream->sample_aspect_ratio = probed.sampleAspectRatio;
  }
  container->start_time = probe.startTime;
  container->duration = probe.duration;
  container->bit_rate = probe.bitRate;
  return 0;
}

// The probes of recent files, the most recently used first.
class ProbeCache {
 public:
  std::shared_ptr<const Probe> find(const FileIdentity& file, const AVFormatContext& container) {
    std::lock_guard guard(mutex_);
    for (auto it = probes_.begin(); it != probes_.end(); ++it) {
      if (!((*it)->file == file) || !describes(**it, container)) continue;
      probes_.splice(probes_.begin(), probes_, it);
      return probes_.front();
    }
    return nullptr;
  }

  void keep(std::shared_ptr<const Probe> probe) {
    std::lock_guard guard(mutex_);
    probes_.push_front(std::move(probe));
    if (probes_.size() > keptProbes) probes_.pop_back();
  }

 private:
  std::mutex mutex_;
  std::list<std::shared_ptr<const Probe>> probes_;
};

ProbeCache& probeCache() {
  static ProbeCache cache;
  return cache;
}

// The movie containers, whose headers describe every sample: what a probe adds there is
// the decoder's view of the same streams, which the same file always gives alike.
bool isMovie(const AVFormatContext& container) {
  return container.iformat && QByteArray(container.iformat->name).split(',').contains("mov");
}

}  // namespace

int findStreamInfo(AVFormatContext* container, const QString& path) {
  auto before = isMovie(*container) ? identityOf(path) : std::nullopt;
  // A file put under the name after the container was opened differs from it, at least in size
  // where the opened file's own size can be read.
  if (before && container->pb && avio_size(container->pb) != before->size) before.reset();
  if (!before) return avformat_find_stream_info(container, nullptr);
  if (const auto probe = probeCache().find(*before, *container)) return restore(*probe, container);
  const int result = avformat_find_stream_info(container, nullptr);
  // A file that changed while it was probed is probed again next time.
  if (result >= 0 && identityOf(path) == before) {
    if (auto probe = recorded(*container, *before)) probeCache().keep(std::move(probe));
  }
  return result;
}

}  // namespace platform::media::ffmpeg
