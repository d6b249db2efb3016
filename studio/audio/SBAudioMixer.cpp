/*
 * Builds one channel per metadata entry on a shared 44.1 kHz stereo controller and forwards live
 * changes to the channel at a given index. Volume and effect changes reach the channel on the
 * calling thread, while voice presets are posted to the controller's render thread. A mix-down
 * stops the controller, rewinds and starts the players on the main queue, then pulls blocks
 * offline on a serial recorder queue. It returns to the main queue to stop the players and restart
 * the controller. Its queued steps hold a shared pointer to the mixer, which keeps it alive until
 * the last completion.
 */
#include "studio/audio/SBAudioMixer.h"

#include "platform/audio/AudioController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AssetWriter.h"
#include "studio/audio/Logging.h"
#include "studio/audio/SBClipChannel.h"
#include "studio/audio/SBClipPlayer.h"
#include "studio/common/SBAppBackgroundTask.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>

using platform::audio::AudioController;
using platform::foundation::DispatchQueue;
using platform::foundation::Error;
using platform::media::PcmFormat;
using platform::media::SampleFormat;

namespace {

constexpr double mixSampleRate = 44100;
constexpr int mixChannels = 2;
// Each block of the mix-down costs one append and one progress call; at 44.1 kHz it holds about 93
// ms of sound.
constexpr int renderBlockFrames = 4096;
constexpr double syncDelaySeconds = 0.1;
// Keeps progress 1 for the final call: after the last block the ratio is 1.0, and the cap reports
// 0.99.
constexpr double lastIntermediateProgress = 0.99;

// One static serial queue serves every mixer, so two mix-downs run one after the other.
DispatchQueue& recorderQueue() {
  static const auto queue = DispatchQueue::serial(SBAudioMixer::recorderQueueLabel);
  return *queue;
}

}  // namespace

std::shared_ptr<SBAudioMixer> SBAudioMixer::create(const QVariantList& metadata) {
  return std::shared_ptr<SBAudioMixer>(new SBAudioMixer(metadata));
}

SBAudioMixer::SBAudioMixer(const QVariantList& metadata)
    : audioController_(
          std::make_shared<AudioController>(PcmFormat{mixSampleRate, mixChannels, SampleFormat::Float32, false})),
      metadata_(metadata) {
  // Without sound hardware the clips are still loaded, and a mix-down still works.
  audioController_->start(nullptr);
  // The channel is stored whether or not loading gives it a player, so positions in inputNodes_
  // keep matching the metadata.
  for (const QVariant& entry : metadata_) {
    auto channel = std::make_shared<SBClipChannel>();
    inputNodes_.push_back(channel);
    channel->loadMetadata(entry.toMap(), audioController_);
  }
}

SBAudioMixer::~SBAudioMixer() = default;

// With no channels left, an index lookup gives null and the loops visit nothing, so later calls
// have no effect on clips. The controller is not stopped here.
void SBAudioMixer::teardown() { inputNodes_.clear(); }

// The range test comes first, as the player test would otherwise read past the vector: with 3
// clips, index 3 gives null. The pointer is borrowed and lasts only while inputNodes_ holds the
// channel.
SBClipChannel* SBAudioMixer::playable(unsigned index) const {
  if (index >= inputNodes_.size() || !inputNodes_[index]->player()) return nullptr;
  return inputNodes_[index].get();
}

void SBAudioMixer::forEachPlayer(const std::function<void(SBClipChannel&)>& action) const {
  for (const auto& channel : inputNodes_)
    if (channel->player()) action(*channel);
}

void SBAudioMixer::adjustVolume(double volume, unsigned index) {
  if (auto* channel = playable(index)) channel->player()->setVolume(volume);
}

void SBAudioMixer::adjustPan(double pan, unsigned index) {
  if (auto* channel = playable(index)) channel->adjustPan(pan);
}

void SBAudioMixer::adjustPitch(double pitch, unsigned index) {
  if (auto* channel = playable(index)) channel->adjustPitch(pitch);
}

void SBAudioMixer::adjustReverb(double reverb, unsigned index) {
  if (auto* channel = playable(index)) channel->adjustReverb(reverb);
}

void SBAudioMixer::adjustAutoTune(double, unsigned) {}

void SBAudioMixer::adjustEcho(double echo, unsigned index) {
  if (auto* channel = playable(index)) channel->adjustEcho(echo);
}

// The message holds its own share of the channel, not the raw pointer from playable(), so the
// channel is still there if teardown() runs before the render thread gets to it.
void SBAudioMixer::presetOnRenderThread(unsigned index, std::function<void(SBClipChannel&)> preset) {
  if (!playable(index)) return;
  audioController_->performOnRealtimeThread(
      [channel = inputNodes_[index], preset = std::move(preset)] { preset(*channel); });
}

void SBAudioMixer::setChipmunkForClipAtIndex(unsigned index) {
  presetOnRenderThread(index, [](SBClipChannel& channel) { channel.setChipmunk(); });
}

void SBAudioMixer::setVaderForClipAtIndex(unsigned index) {
  presetOnRenderThread(index, [](SBClipChannel& channel) { channel.setVader(); });
}

void SBAudioMixer::setRobotForClipAtIndex(unsigned index) {
  presetOnRenderThread(index, [](SBClipChannel& channel) { channel.setRobot(); });
}

void SBAudioMixer::setCustomForClipAtIndex(unsigned index) {
  presetOnRenderThread(index, [](SBClipChannel& channel) { channel.setCustom(true); });
}

void SBAudioMixer::loadAudioFiles() {
  forEachPlayer([](SBClipChannel& channel) {
    channel.player()->setCurrentTime(0);
    channel.player()->setPlaying(false);
  });
}

void SBAudioMixer::playMixedAudioWithHostTime(double hostTime, double) {
  forEachPlayer([hostTime](SBClipChannel& channel) { channel.player()->playAtTime(hostTime); });
}

void SBAudioMixer::pauseMixedAudio() {
  qCDebug(lcAudioMixer) << "pauseMixedAudio";
  forEachPlayer([](SBClipChannel& channel) { channel.player()->setPlaying(false); });
}

void SBAudioMixer::resumeMixedAudioFromTime(double seconds, double referenceHostTime) {
  forEachPlayer([&](SBClipChannel& channel) {
    qCDebug(lcAudioMixer, "seek %f current %f", seconds, channel.player()->currentTime());
    // The seek comes before the start is scheduled, so each clip begins at the same position when
    // the shared host time arrives.
    channel.player()->setCurrentTime(seconds);
    channel.player()->playAtTime(referenceHostTime);
  });
}

double SBAudioMixer::audioSyncTime() const { return AudioController::currentHostTime() + syncDelaySeconds; }

void SBAudioMixer::recordAudioToURL(const QUrl& url, int bitRate, RecordCompletion completion) {
  if (!completion) return;
  recorderQueue();
  const QString path = url.toLocalFile();
  QFile::remove(path);
  // Live rendering stops before the players are rewound, so the device does not pull sound from
  // them while the offline render does.
  audioController_->stop();
  audioController_->processPendingMainThreadMessages();
  auto self = shared_from_this();
  // The longest clip sets the length of the mix. With no playable clip it stays 0, and the render
  // loop writes no block.
  DispatchQueue::main().async([self, path, bitRate, completion] {
    double longest = 0;
    self->forEachPlayer([&longest](SBClipChannel& channel) {
      channel.player()->setCurrentTime(0);
      channel.player()->setPlaying(true);
      longest = std::max(longest, channel.player()->duration());
    });
    recorderQueue().async([self, path, bitRate, completion, longest] {
      const auto error = self->renderMixDown(path, bitRate, longest, completion);
      // This wait holds up the recorder queue, not the main queue; playback restarts only after it
      // returns.
      SBAppBackgroundTask::waitUntilApplicationActive();
      DispatchQueue::main().async([self, completion, error] {
        self->forEachPlayer([](SBClipChannel& channel) { channel.player()->setPlaying(false); });
        self->audioController_->start(nullptr);
        self->audioController_->processPendingMainThreadMessages();
        // Comes last, on success and failure alike. The progress calls were put on the same main
        // queue earlier, so they have run by now.
        completion(error, 1.0);
      });
    });
  });
}

// Runs on the recorder queue and returns nothing on success, otherwise the first failure met.
std::optional<Error> SBAudioMixer::renderMixDown(const QString& path, int bitRate, double seconds,
                                                 const RecordCompletion& completion) {
  QElapsedTimer timer;
  timer.start();
  const double sampleRate = audioController_->audioDescription().sampleRate;
  platform::media::AudioWriterSettings settings;
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.sampleRate = sampleRate;
  settings.channelCount = mixChannels;
  settings.bitRate = bitRate;
  Error error;
  auto writer = platform::media::AssetWriter::createAudio(
      path, settings, {sampleRate, mixChannels, SampleFormat::Float32, true}, &error);
  // Puts the cause's code and text under the mixer's own error domain, so callers see a single
  // domain.
  auto failure = [](const Error& cause) {
    qCWarning(lcAudioMixer, "ERROR: %d", cause.code);
    return Error::make(errorDomain, cause.code, cause.description());
  };
  if (!writer) return failure(error);

  // For example, 10.5 s at 44100 Hz gives 463050 frames: 113 full blocks and a last one of 202
  // frames.
  const long long total = std::llround(seconds * sampleRate);
  std::vector<std::vector<float>> planar(mixChannels, std::vector<float>(renderBlockFrames));
  // The two planes are named one by one, so this line has to change together with mixChannels.
  float* channels[mixChannels] = {planar[0].data(), planar[1].data()};
  std::vector<float> interleaved(static_cast<size_t>(renderBlockFrames) * mixChannels);
  std::optional<Error> result;
  for (long long rendered = 0; rendered < total;) {
    audioController_->renderOffline(channels, renderBlockFrames, rendered);
    // The last block is cut where the longest clip ends, so the file has the mix's own length.
    const int frames = int(std::min<long long>(renderBlockFrames, total - rendered));
    // Weaves the planes together frame by frame: frame 5 of the right channel lands at index 5 * 2
    // + 1 = 11.
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < mixChannels; ++c) interleaved[size_t(i) * mixChannels + c] = planar[c][i];
    if (!writer->append(interleaved.data(), frames)) {
      result = failure(writer->error());
      break;
    }
    rendered += frames;
    const double progress = std::min(double(rendered) / double(total), lastIntermediateProgress);
    DispatchQueue::main().async([completion, progress] { completion(std::nullopt, progress); });
  }
  // The writer is finished after a failed append too, but its error counts only when no earlier
  // one is held.
  if (!writer->finish() && !result) result = failure(writer->error());
  qCDebug(lcAudioMixer, "Finished************************** %f", timer.elapsed() / 1000.0);
  return result;
}
