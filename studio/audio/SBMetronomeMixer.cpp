/*
 * Builds a metronome from two click samples in two ways. play lays one bar out in memory with
 * barBuffer and loops it from the render callback, which writes nothing until a delayed flag opens
 * it. generateMetronomeLoopWithCompletionHandler snapshots its settings, then writes whole bars to
 * a file on a background queue, and reports success or the failed step on the main queue. Both
 * place each click at a multiple of the beat's whole frame count, so a click's own length does not
 * shift the beats after it.
 */
#include "studio/audio/SBMetronomeMixer.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"
#include "studio/audio/Logging.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>

using platform::foundation::DispatchQueue;
using platform::foundation::Error;
using Click = SBMetronomeMixer::Click;

namespace {

bool fortyEightKilohertz() { return SBVocalyneSettings::sharedSettings().inputRecordFortyEightkHz(); }

// Reads a whole click file; `opened` tells a file that could not be opened from one that could not be read.
std::optional<Click> loadClick(const QUrl& url, bool* opened, Error* error) {
  *opened = false;
  auto reader = platform::media::AssetReader::openAudio(url.toLocalFile(), {}, error);
  if (!reader) return std::nullopt;
  *opened = true;
  const int channels = reader->format().channelCount;
  std::vector<float> interleaved;
  std::vector<float> block(4096 * static_cast<size_t>(channels));
  // read returns 0 at the end of the file and a negative count on failure; a block may be only
  // partly filled, so just the frames read are kept.
  for (int frames; (frames = reader->read(block.data(), 4096)) != 0;) {
    if (frames < 0) {
      *error = reader->error();
      return std::nullopt;
    }
    interleaved.insert(interleaved.end(), block.begin(), block.begin() + static_cast<long>(frames) * channels);
  }
  Click click;
  click.sampleRate = reader->format().sampleRate;
  click.channels.assign(channels, std::vector<float>(interleaved.size() / channels));
  // Splits the frames into one buffer per channel: in stereo, sample 5 is channel 5 % 2 = 1, frame
  // 5 / 2 = 2.
  for (size_t i = 0; i < interleaved.size(); ++i) click.channels[i % channels][i / channels] = interleaved[i];
  return click;
}

// Writes the loop file run by run and names the step that failed.
class LoopFileWriter {
 public:
  // The accented click's format sets the file's sample rate and channel count. Samples are handed
  // over as floats and stored as 16-bit PCM.
  LoopFileWriter(const QString& path, const Click& format)
      : path_(path), channels_(static_cast<int>(format.channels.size())) {
    platform::media::AudioWriterSettings settings;
    settings.fileType = platform::media::AudioFileType::CAF;
    settings.codec = platform::media::AudioCodec::LinearPCM;
    settings.sampleRate = format.sampleRate;
    settings.channelCount = channels_;
    settings.bitDepth = 16;
    writer_ = platform::media::AssetWriter::createAudio(
        path, settings, {format.sampleRate, channels_, platform::media::SampleFormat::Float32}, &error_);
  }

  bool isOpen() const { return writer_ != nullptr; }
  const Error& error() const { return writer_ ? writer_->error() : error_; }
  long long written() const { return written_; }

  // The click's first `frames` frames (the rest of a click longer than its beat is cut).
  bool writeClick(const Click& click, long long frames) {
    frames = std::min<long long>(frames, click.frames());
    interleaved_.resize(static_cast<size_t>(frames) * channels_);
    const int clickChannels = static_cast<int>(click.channels.size());
    for (int c = 0; c < channels_; ++c) {
      // A click with fewer channels than the file repeats its last one, so a mono tock fills both
      // sides of a stereo file.
      const std::vector<float>& source = click.channels[std::min(c, clickChannels - 1)];
      for (long long i = 0; i < frames; ++i) interleaved_[i * channels_ + c] = source[i];
    }
    return append(frames);
  }

  // Reuses one zeroed block of at most 65536 frames: 150000 frames go out as 65536, 65536 and
  // 18928.
  bool writeSilence(long long frames) {
    constexpr long long block = 1 << 16;
    interleaved_.assign(static_cast<size_t>(std::min(frames, block)) * channels_, 0.0f);
    for (long long left = frames; left > 0; left -= block) {
      if (!append(std::min(left, block))) return false;
    }
    return true;
  }

  bool finish() { return writer_->finish(); }
  void discard() {
    if (writer_) writer_->cancel();
    QFile::remove(path_);
  }

 private:
  // An empty run counts as success, which lets a click that fills its beat ask for 0 frames of
  // silence. written_ grows only after a successful append, because writeLoopFile works out the
  // padding from it.
  bool append(long long frames) {
    if (frames <= 0) return true;
    if (!writer_->append(interleaved_.data(), static_cast<int>(frames))) return false;
    written_ += frames;
    return true;
  }

  QString path_;
  int channels_;
  Error error_;
  std::unique_ptr<platform::media::AssetWriter> writer_;
  std::vector<float> interleaved_;
  long long written_ = 0;
};

// Called from the background queue; both the event and completion run on the main queue, with an
// empty URL as the sign of failure.
void reportFailure(const QString& operation, const Error& error, std::function<void(const QUrl&)> completion) {
  DispatchQueue::main().async([operation, error, completion = std::move(completion)] {
    SBAppAnalytics::sharedInstance().track(SBMetronomeMixer::errorEvent,
                                           {{QStringLiteral("operation"), operation},
                                            {QStringLiteral("reason"), error.description()},
                                            {QStringLiteral("code"), error.code}});
    completion(QUrl());
  });
}

// The whole generation on a background queue; returns the failing step, or none.
struct LoopRequest {
  QString path;
  QUrl tick;
  QUrl tock;
  double beatSeconds;
  int beatsPerBar;
};

std::optional<QString> writeLoopFile(const LoopRequest& request, Error* error) {
  const QString& path = request.path;
  const double beatSeconds = request.beatSeconds;
  const int beatsPerBar = request.beatsPerBar;
  bool opened = false;
  const std::optional<Click> tick = loadClick(request.tick, &opened, error);
  if (!tick)
    return opened ? QStringLiteral("Failed AVAudioPCMBuffer read tick") : QStringLiteral("Failed AVAudioFile tick");
  const std::optional<Click> tock = loadClick(request.tock, &opened, error);
  if (!tock)
    return opened ? QStringLiteral("Failed AVAudioPCMBuffer read tock") : QStringLiteral("Failed AVAudioFile tock");

  // The old loop goes only after both clicks have loaded, so a failed load leaves an earlier file
  // in place.
  QFile::remove(path);
  LoopFileWriter file(path, *tick);
  if (!file.isOpen()) {
    *error = file.error();
    return QStringLiteral("Failed AVAudioFile metronomeFile");
  }
  // Turns a failed write into the function's result: the writer's error is copied out before
  // discard cancels the writer and deletes the partial file.
  const auto step = [&](bool done, const char* operation) -> std::optional<QString> {
    if (done) return std::nullopt;
    *error = file.error();
    file.discard();
    return QString::fromLatin1(operation);
  };
  const auto total = static_cast<long long>(SBMetronomeMixer::loopFileSeconds * tick->sampleRate);
  // Cut to whole frames: 120 BPM at 48000 Hz gives 24000.
  const auto beat = static_cast<long long>(tick->sampleRate * beatSeconds);
  // Only whole bars are written, so the file repeats on a bar line. At 120 BPM with 7 beats a bar
  // lasts 3.5 s, and 18 bars make 63 s, the first whole count past 60 s.
  for (long long barStart = 0; file.written() < total; barStart += beatsPerBar * beat) {
    if (auto failed = step(file.writeClick(*tick, beat), "Failed AVAudioPCMBuffer write1 metronomeFile")) return failed;
    // Padding runs to the beat's absolute end, counted from barStart, rather than by the click's
    // length, so short and cut clicks alike leave the next beat on time.
    if (auto failed =
            step(file.writeSilence(barStart + beat - file.written()), "Failed AVAudioPCMBuffer write2 metronomeFile"))
      return failed;
    for (int k = 2; k <= beatsPerBar; ++k) {
      if (auto failed = step(file.writeClick(*tock, beat), "Failed AVAudioPCMBuffer write3 metronomeFile"))
        return failed;
      if (auto failed = step(file.writeSilence(barStart + k * beat - file.written()),
                             "Failed AVAudioPCMBuffer write4 metronomeFile"))
        return failed;
    }
  }
  return step(file.finish(), "Failed close metronomeFile");
}

}  // namespace

SBMetronomeMixer::SBMetronomeMixer() {
  bool opened = false;
  Error error;
  // If this load fails, tick_ stays empty with a rate of 0, and play falls back to the session's
  // rate.
  if (auto tick = loadClick(urlForTick(), &opened, &error)) {
    tick_ = std::move(*tick);
  } else {
    qCWarning(lcMetronome) << "Cannot load the accented click:" << error.description();
  }
  if (auto tock = loadClick(urlForTock(), &opened, &error)) {
    tock_ = std::move(*tock);
  } else {
    qCWarning(lcMetronome) << "Cannot load the plain click:" << error.description();
  }
}

SBMetronomeMixer::~SBMetronomeMixer() { stop(); }

QUrl SBMetronomeMixer::urlForTick() {
  return platform::foundation::Bundle::main().urlForResource(
      fortyEightKilohertz() ? QStringLiteral("tick") : QStringLiteral("tick_44100"), QStringLiteral("caf"));
}

QUrl SBMetronomeMixer::urlForTock() {
  return platform::foundation::Bundle::main().urlForResource(
      fortyEightKilohertz() ? QStringLiteral("tock") : QStringLiteral("tock_44100"), QStringLiteral("caf"));
}

double SBMetronomeMixer::duration() const { return bpm_ == 0 ? 0.0 : 60.0 / bpm_; }

Click SBMetronomeMixer::barBuffer(const Click& tick, const Click& tock, long beatFrames, int beatsPerBar) {
  Click bar;
  bar.sampleRate = tick.sampleRate;
  // At least one channel, so a bar without a loaded tick still has room for the tocks.
  const size_t channels = std::max<size_t>(tick.channels.size(), 1);
  bar.channels.assign(channels, std::vector<float>(static_cast<size_t>(beatFrames) * beatsPerBar, 0.0f));
  for (int beat = 0; beat < beatsPerBar; ++beat) {
    const Click& click = beat == 0 ? tick : tock;
    const long start = beat * beatFrames;
    const long frames = std::min<long>(click.frames(), beatFrames);
    for (size_t c = 0; c < channels && c < click.channels.size(); ++c)
      std::copy_n(click.channels[c].begin(), frames, bar.channels[c].begin() + start);
  }
  // Runs after the clicks are copied, so the silence between them carries the offset as well.
  for (auto& channel : bar.channels)
    for (float& sample : channel) sample += offset;
  return bar;
}

// The bar is built once from the current tempo and signature; a change to either is heard only
// after stop and another play.
void SBMetronomeMixer::play() {
  if (stream_ || bpm_ == 0) return;
  auto& session = platform::audio::AudioSession::sharedInstance();
  const double rate = tick_.sampleRate > 0 ? tick_.sampleRate : session.sampleRate();
  const auto beatFrames = static_cast<long>(rate * duration());
  auto bar = std::make_shared<const Click>(barBuffer(tick_, tock_, beatFrames, std::max(timeSignature_, 1)));
  auto playing = std::make_shared<std::atomic<bool>>(false);
  platform::audio::AudioStreamConfiguration configuration;
  configuration.sampleRate = rate;
  configuration.framesPerBuffer = session.framesPerBuffer();
  configuration.outputChannels = 2;
  const long length = bar->frames();
  long position = 0;
  // position lives inside the callback and moves only once the flag is set, so the first sound is
  // the accented beat. The length test also keeps the modulo below from dividing by zero.
  auto render = [bar, playing, length, position](const platform::audio::AudioIOCycle& cycle) mutable {
    if (!*playing || length == 0) return;
    const size_t channels = bar->channels.size();
    for (int i = 0; i < cycle.frames; ++i) {
      for (int c = 0; c < cycle.outputChannels; ++c)
        cycle.output[c][i] = bar->channels[std::min<size_t>(c, channels - 1)][position];
      position = (position + 1) % length;
    }
  };
  Error error;
  stream_ = session.device()->openStream(configuration, std::move(render), &error);
  if (!stream_) {
    qCWarning(lcMetronome) << "Cannot start the metronome:" << error.description();
    return;
  }
  playing_ = playing;
  // The weak pointer ends with the stream: if stop comes within the delay, the block finds no
  // flag, and a new play has a flag of its own to wait for.
  DispatchQueue::main().asyncAfter(playDelay, [weak = std::weak_ptr<std::atomic<bool>>(playing)] {
    if (auto flag = weak.lock()) *flag = true;
  });
}

void SBMetronomeMixer::stop() {
  stream_.reset();
  playing_.reset();
}

void SBMetronomeMixer::generateMetronomeLoopWithCompletionHandler(std::function<void(const QUrl&)> completion) {
  if (!completion) return;
  // Everything read from the settings and the mixer is read here, on the calling thread.
  const LoopRequest request{QDir(platform::foundation::StandardPaths::documents()).filePath(loopFileName), urlForTick(),
                            urlForTock(), duration(), std::max(timeSignature_, 1)};
  DispatchQueue::global().async([request, completion = std::move(completion)]() mutable {
    Error error;
    // A tempo of 0 ends here, before writeLoopFile, where a beat of 0 frames would keep its loop
    // from ever ending.
    if (request.beatSeconds <= 0) {
      error = Error::make(QStringLiteral("co.sonbrix.vocalyne"), -1, QStringLiteral("A tempo of 0 has no beat."));
      reportFailure(QStringLiteral("Failed bpm"), error, std::move(completion));
      return;
    }
    if (const std::optional<QString> failed = writeLoopFile(request, &error)) {
      reportFailure(*failed, error, std::move(completion));
      return;
    }
    DispatchQueue::main().async(
        [path = request.path, completion = std::move(completion)] { completion(QUrl::fromLocalFile(path)); });
  });
}
