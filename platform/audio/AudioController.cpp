/*
 * Mixes channel groups into one output, from the device's callback or offline, with both paths
 * going through `render`. A change to the graph is posted as a block on `pending_`; the next
 * render runs the waiting blocks, then mixes in slices. Slow work that may fail, such as decoding
 * files, is done on the calling thread before the block is posted. Messages that have run come
 * back through `done_` and are deleted at a later post, by `processPendingMainThreadMessages` or
 * in the destructor.
 */
#include "platform/audio/AudioController.h"

#include "platform/audio/AudioChannelGroup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFilePlayer.h"
#include "platform/audio/AudioFilter.h"
#include "platform/audio/AudioSession.h"

#include <algorithm>

namespace platform::audio {

namespace {
// The controller whose render (or message) the calling thread is running.
thread_local const AudioController* renderingController = nullptr;

// Restores the previous controller rather than null, so a render nested inside another
// controller's leaves the outer one marked.
class RenderScope {
 public:
  explicit RenderScope(const AudioController* controller) : previous_(renderingController) {
    renderingController = controller;
  }
  ~RenderScope() { renderingController = previous_; }

 private:
  const AudioController* previous_;
};
}  // namespace

// Messages form lock-free stacks: the main thread pushes onto `pending_`, the
// render thread takes the whole stack, runs it oldest first and hands the
// messages back on `done_`, so that their captures are freed on the main thread.
struct AudioController::Message {
  std::function<void()> block;
  Message* next = nullptr;
};

AudioController::AudioController(const media::PcmFormat& format)
    : format_{format.sampleRate, format.channelCount, media::SampleFormat::Float32, false} {
  // Groups are appended on the render thread; up to 16 of them fit without `push_back` allocating
  // there.
  groups_.reserve(16);
  slice_.resize(format_.channelCount);
}

AudioController::~AudioController() {
  // The stream goes first, since its callback uses `this` and both stacks. Messages still pending
  // are then deleted without being run.
  stop();
  release(pending_.exchange(nullptr));
  release(done_.exchange(nullptr));
}

bool AudioController::start(foundation::Error* error) {
  if (stream_) return true;
  AudioStreamConfiguration configuration;
  configuration.sampleRate = format_.sampleRate;
  configuration.framesPerBuffer = std::min(AudioSession::sharedInstance().framesPerBuffer(), maxFramesPerSlice);
  configuration.outputChannels = format_.channelCount;
  stream_ = AudioSession::sharedInstance().device()->openStream(
      configuration, [this](const AudioIOCycle& cycle) { render(cycle.output, cycle.frames, cycle.hostTime); }, error);
  return stream_ != nullptr;
}

void AudioController::stop() { stream_.reset(); }

double AudioController::currentHostTime() { return AudioSession::sharedInstance().device()->currentTime(); }

std::shared_ptr<AudioChannelGroup> AudioController::createChannelGroup() {
  auto group = std::make_shared<AudioChannelGroup>();
  // Prepared before it is posted, so the render thread meets a ready group. The caller may use it
  // at once, as later messages run after this one.
  group->prepare(format_.sampleRate, format_.channelCount, maxFramesPerSlice);
  performOnRealtimeThread([this, group] { groups_.push_back(group); });
  return group;
}

bool AudioController::addChannels(const std::vector<std::shared_ptr<AudioFilePlayer>>& channels,
                                  const std::shared_ptr<AudioChannelGroup>& group, foundation::Error* error) {
  // Nothing is posted until the whole list has loaded, so a failure leaves the group as it was,
  // though players before the failed one stay loaded.
  for (const auto& channel : channels)
    if (!channel->load(format_, maxFramesPerSlice, error)) return false;
  performOnRealtimeThread([channels, group] {
    for (const auto& channel : channels) group->addChannel(channel);
  });
  return true;
}

void AudioController::addFilter(const std::shared_ptr<AudioFilter>& filter,
                                const std::shared_ptr<AudioChannelGroup>& group) {
  AudioUnit& unit = filter->audioUnit();
  if (!unit.isPrepared()) unit.prepare(format_.sampleRate, format_.channelCount, maxFramesPerSlice);
  performOnRealtimeThread([filter, group] { group->addFilter(filter); });
}

void AudioController::removeFilter(const std::shared_ptr<AudioFilter>& filter,
                                   const std::shared_ptr<AudioChannelGroup>& group) {
  performOnRealtimeThread([filter, group] { group->removeFilter(filter); });
}

void AudioController::setPan(double pan, const std::shared_ptr<AudioChannelGroup>& group) { group->setPan(pan); }

void AudioController::performOnRealtimeThread(std::function<void()> block) {
  // A block posted from inside this controller's own render runs in place; queueing it would delay
  // it to the next render.
  if (renderingController == this) {
    block();
    return;
  }
  processPendingMainThreadMessages();
  auto* message = new Message{std::move(block)};
  push(pending_, message, message);
}

void AudioController::processPendingMainThreadMessages() {
  release(done_.exchange(nullptr, std::memory_order_acquire));
}

void AudioController::renderOffline(float* const* output, int frames, long long sampleTime) {
  // Players add into the output, so it has to start silent; a device cycle's buffers already do.
  for (int c = 0; c < format_.channelCount; ++c) std::fill_n(output[c], frames, 0.0f);
  render(output, frames, double(sampleTime) / format_.sampleRate);
}

void AudioController::render(float* const* output, int frames, double hostTime) {
  RenderScope scope(this);
  runPendingMessages();
  // 10000 frames become slices of 4096, 4096 and 1808, within the block size the groups and
  // players were prepared for.
  for (int done = 0; done < frames; done += maxFramesPerSlice) {
    const int slice = std::min(frames - done, maxFramesPerSlice);
    for (int c = 0; c < format_.channelCount; ++c) slice_[c] = output[c] + done;
    const double sliceTime = hostTime + done / format_.sampleRate;
    for (const auto& group : groups_) group->render(slice_.data(), slice, sliceTime);
  }
}

void AudioController::runPendingMessages() {
  Message* newestFirst = pending_.exchange(nullptr, std::memory_order_acquire);
  if (!newestFirst) return;
  Message* oldestFirst = nullptr;
  Message* last = newestFirst;
  // Messages posted as A, B, C arrive as C, B, A and are relinked as A, B, C; `last` stays on C,
  // the tail that `push` needs.
  while (newestFirst) {
    Message* next = newestFirst->next;
    newestFirst->next = oldestFirst;
    oldestFirst = newestFirst;
    newestFirst = next;
  }
  for (Message* message = oldestFirst; message; message = message->next) message->block();
  // From here on the main thread may delete the messages, so the list must not be touched again.
  push(done_, oldestFirst, last);
}

void AudioController::push(std::atomic<Message*>& stack, Message* first, Message* last) {
  last->next = stack.load(std::memory_order_relaxed);
  // A failed exchange stores the current head in `last->next`, so the retry needs no body. Release
  // order makes the messages' contents visible to the thread that takes the stack.
  while (!stack.compare_exchange_weak(last->next, first, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

void AudioController::release(Message* list) {
  while (list) {
    Message* next = list->next;
    delete list;
    list = next;
  }
}

}  // namespace platform::audio
