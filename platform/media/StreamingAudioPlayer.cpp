/*
 * Plays a queue of network items in order: each is fetched, decoded to 16-bit samples off the main
 * thread, published into a ring of slots and mixed into the output by the audio thread. The main
 * thread owns the queue and advances published_; render follows with cursor_, which packs an
 * item's running index and a frame position. Polling compares the two threads' progress, retires
 * what was played, reports events and starts the next fetch. The output must be stopped before the
 * main thread moves the cursor or takes back slots the cursor has not passed.
 */
#include "platform/media/StreamingAudioPlayer.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/media/Clock.h"
#include "platform/media/Logging.h"
#include "platform/media/MediaError.h"
#include "platform/media/StreamingSegmentDecoder.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionTask.h"

#include <QTimer>

#include <algorithm>

namespace platform::media {

namespace {
constexpr int pollMilliseconds = 10;
// The low 40 bits of the cursor hold the frame within an item, about 265 days at 48 kHz. The
// item's index sits above it, so one atomic store moves both together.
constexpr long long positionMask = (1LL << 40) - 1;
}  // namespace

// An entry moves through the phases in order, except that one retry may send it back to Waiting.
// As one item at a time is fetched, in queue order, the published entries are always at the front
// of the queue and match the slots from retired_ on.
struct StreamingAudioPlayer::Entry {
  enum class Phase { Waiting, Fetching, Decoding, Published };

  std::shared_ptr<StreamingDataSource> source;
  ItemId item;
  // Names the entry to replies that arrive later. Tickets are not reused, so a reply for a dropped
  // entry finds nothing, even if the same item was queued again.
  long long ticket = 0;
  Phase phase = Phase::Waiting;
  std::shared_ptr<net::URLSessionTask> task;
  std::shared_ptr<const DecodedSegment> audio;
  double startOffset = 0;  // seconds, from a seek before the sound arrived
  bool retried = false;
};

// The clock is followed only once a shared_ptr owns the player, because weak_from_this gives
// nothing usable inside the constructor.
std::shared_ptr<StreamingAudioPlayer> StreamingAudioPlayer::create(Options options,
                                                                   std::shared_ptr<AudioOutput> output) {
  if (!output) output = AudioOutput::defaultOutput();
  std::shared_ptr<StreamingAudioPlayer> player(new StreamingAudioPlayer(options, std::move(output)));
  player->followDrivenClock();
  return player;
}

// scratch_ gets its full size here, so the audio thread never has to allocate it.
StreamingAudioPlayer::StreamingAudioPlayer(Options options, std::shared_ptr<AudioOutput> output)
    : options_(options),
      output_(std::move(output)),
      format_(output_ ? output_->format() : AudioOutputFormat{}),
      pollTimer_(std::make_unique<QTimer>()),
      filters_(std::make_shared<const FilterList>()),
      scratch_(std::size_t(scratchFrames) * format_.channelCount) {
  pollTimer_->setInterval(pollMilliseconds);
  QObject::connect(pollTimer_.get(), &QTimer::timeout, [this] { poll(); });
}

void StreamingAudioPlayer::followDrivenClock() {
  const std::shared_ptr<Clock> clock = output_ ? output_->clock() : nullptr;
  if (!clock || !clock->isDriven()) return;
  // A driven clock moves in steps: following each step keeps the events in step with the sound.
  clockMoves_ = clock->observeMoves([weak = weak_from_this()](double) {
    // poll belongs to the main thread, so the step is handed over there. The weak pointer lets the
    // player go away while a step is still pending.
    foundation::DispatchQueue::main().async([weak] {
      if (const auto self = weak.lock()) self->poll();
    });
  });
}

StreamingAudioPlayer::~StreamingAudioPlayer() {
  // The output goes first: its callback holds a plain pointer to this player and reads the slots.
  stopOutput();
  for (Entry& entry : entries_) {
    if (entry.task) entry.task->cancel();
  }
}

// Main thread: queue and controls.

void StreamingAudioPlayer::queue(std::shared_ptr<StreamingDataSource> source, ItemId item) {
  if (state_ == StreamingPlayerState::Disposed) return;
  Entry& entry = entries_.emplace_back();
  entry.source = std::move(source);
  entry.item = std::move(item);
  entry.ticket = nextTicket_++;
  // The output may run before anything is decoded; render adds no sound until a slot is published.
  if (!paused_) startOutput();
  if (!isRunningState(state_)) setState(paused_ ? StreamingPlayerState::Paused : StreamingPlayerState::Buffering);
  fetchNext();
}

// Dropping everything also stops the output, and queue starts it again unless the player is
// paused.
void StreamingAudioPlayer::setDataSource(std::shared_ptr<StreamingDataSource> source, ItemId item) {
  dropEntriesFrom(0, StreamingFinishReason::Replaced);
  queue(std::move(source), std::move(item));
}

void StreamingAudioPlayer::seekToTime(double seconds) {
  if (entries_.empty()) return;
  lastSeekTime_ = foundation::mainLoopTime();
  const bool wasRunning = stream_ != nullptr;
  stopOutput();
  // The cursor may have passed items since the last poll. Retiring them first makes the front
  // entry the one being heard and retired_ its index, which the cursor store below relies on.
  absorbFinishedItems();
  if (options_.flushQueueOnSeek) dropEntriesFrom(1, StreamingFinishReason::Stopped);
  if (entries_.empty()) return;
  Entry& current = entries_.front();
  const double offset = std::max(seconds, 0.0);
  if (current.phase == Entry::Phase::Published) {
    // At 48 kHz, 2.5 seconds becomes frame 120000. A time past the end is cut to the frame count,
    // which leaves nothing of the item to play.
    const long long frame = std::min(static_cast<long long>(offset * format_.sampleRate), current.audio->frameCount());
    cursor_.store((retired_ << positionBits) | frame);
  } else {
    // There is no sound to position yet, so publish turns the offset into the slot's first frame.
    current.startOffset = offset;
  }
  if (wasRunning) startOutput();
  updatePlayState();
}

// A paused player keeps no sound stream open and polls nothing: the sound server can
// cork the device, and nothing wakes the program while the sound stands still.
void StreamingAudioPlayer::pause() {
  if (!isRunningState(state_)) return;
  paused_ = true;
  stopOutput();
  setState(StreamingPlayerState::Paused);
}

void StreamingAudioPlayer::resume() {
  paused_ = false;
  if (state_ != StreamingPlayerState::Paused) return;
  startOutput();
  updatePlayState();
}

void StreamingAudioPlayer::stop() {
  if (state_ == StreamingPlayerState::Disposed) return;
  dropEntriesFrom(0, StreamingFinishReason::Stopped);
  setState(StreamingPlayerState::Stopped);
}

// The item being heard stays; dropEntriesFrom retires finished ones before it counts, so index 0
// is that item.
void StreamingAudioPlayer::clearQueue() { dropEntriesFrom(1, StreamingFinishReason::Stopped); }

void StreamingAudioPlayer::dispose() {
  stop();
  // The events stop has just queued look at delegate_ when they are delivered, so clearing it here
  // keeps them from the delegate.
  delegate_ = nullptr;
  pollTimer_->stop();
  state_ = StreamingPlayerState::Disposed;
}

double StreamingAudioPlayer::progress() const {
  if (entries_.empty()) return 0;
  const Entry& current = entries_.front();
  if (current.phase != Entry::Phase::Published) return current.startOffset;
  const long long cursor = cursor_.load();
  // The audio thread is already on a later item and poll has not retired this one yet, so it
  // counts as fully played.
  if ((cursor >> positionBits) != retired_) return duration();
  // The cursor enters an item at frame 0 even if a seek gave it a later start. With a start of 3
  // seconds, the larger value reads 3 rather than 0 before the first block.
  return std::max((cursor & positionMask), slots_[retired_ % slotCount].startFrame) / format_.sampleRate;
}

double StreamingAudioPlayer::duration() const {
  if (entries_.empty()) return 0;
  const Entry& current = entries_.front();
  return current.audio ? current.audio->frameCount() / format_.sampleRate : current.source->durationHint();
}

StreamingAudioPlayer::ItemId StreamingAudioPlayer::currentlyPlayingItemId() const {
  return entries_.empty() ? nullptr : entries_.front().item;
}

// Counts published sound not yet heard: two items of 4 seconds, 1 second into the first, give 7.
double StreamingAudioPlayer::bufferedSeconds() const {
  long long frames = 0;
  for (const Entry& entry : entries_) {
    if (entry.phase == Entry::Phase::Published) frames += entry.audio->frameCount();
  }
  if (!entries_.empty() && entries_.front().phase == Entry::Phase::Published) frames -= progress() * format_.sampleRate;
  return std::max(frames, 0LL) / format_.sampleRate;
}

bool StreamingAudioPlayer::hasPendingItems() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const Entry& entry) { return entry.phase != Entry::Phase::Published; });
}

// The audio thread may be walking the current list, so a changed copy replaces it instead.
// filterHistory_ keeps each list stored this way alive, so a replaced one is not freed under the
// audio thread.
void StreamingAudioPlayer::appendFrameFilter(const QString& name, FrameFilter filter) {
  auto list = std::make_shared<FilterList>(*filters_.load());
  list->push_back({name, std::move(filter)});
  filterHistory_.push_back(list);
  filters_.store(list);
}

// Takes out every filter of that name. A block already being rendered may still call one after
// this returns.
void StreamingAudioPlayer::removeFrameFilter(const QString& name) {
  auto list = std::make_shared<FilterList>(*filters_.load());
  std::erase_if(*list, [&](const NamedFilter& filter) { return filter.name == name; });
  filterHistory_.push_back(list);
  filters_.store(list);
}

// Main thread: fetching and decoding, one item at a time, in queue order.

void StreamingAudioPlayer::fetchNext() {
  const bool busy = std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) {
    return entry.phase == Entry::Phase::Fetching || entry.phase == Entry::Phase::Decoding;
  });
  // With one item in flight at most, the buffer target is overshot by no more than that item. The
  // slot limit keeps publish from writing over a slot that is not yet retired.
  if (busy || bufferedSeconds() >= options_.bufferSeconds || published_.load() - retired_ >= slotCount - 1) return;
  const auto next = std::find_if(entries_.begin(), entries_.end(),
                                 [](const Entry& entry) { return entry.phase == Entry::Phase::Waiting; });
  if (next == entries_.end()) return;
  net::URLRequest request(next->source->url());
  request.deadlineSeconds = options_.fetchDeadlineSeconds;
  request.timeoutSeconds = std::min(request.timeoutSeconds, options_.fetchDeadlineSeconds);
  next->phase = Entry::Phase::Fetching;
  // The reply carries the ticket, not a pointer to the entry, which may be gone by the time it
  // arrives.
  const long long ticket = next->ticket;
  std::weak_ptr<StreamingAudioPlayer> weak = weak_from_this();
  next->task = net::URLSession::shared().dataTask(
      request, nullptr,
      [weak, ticket](const net::URLResult& result) {
        const auto self = weak.lock();
        if (!self) return;
        if (result.error) return self->failed(ticket, *result.error);
        self->fetched(ticket, result.data);
      },
      options_.maximumItemBytes);
}

void StreamingAudioPlayer::fetched(long long ticket, const QByteArray& bytes) {
  Entry* entry = entryWithTicket(ticket);
  if (!entry) return;
  entry->task.reset();
  entry->phase = Entry::Phase::Decoding;
  // One decoder serves successive items, so the stream continues across their borders. The
  // background job holds its own reference, and decoder_ can be reset while it runs.
  if (!decoder_) decoder_ = std::make_shared<StreamingSegmentDecoder>(format_.sampleRate, format_.channelCount);
  // The queue's last item ends the stream as far as anyone knows: the decoder gives out all it holds.
  const bool last = entry == &entries_.back();
  const double announced = entry->source->durationHint();
  std::weak_ptr<StreamingAudioPlayer> weak = weak_from_this();
  foundation::DispatchQueue::global().async([weak, ticket, bytes, decoder = decoder_, announced, last] {
    foundation::Error error;
    std::shared_ptr<const DecodedSegment> audio = decoder->decode(bytes, announced, last, &error);
    foundation::DispatchQueue::main().async([weak, ticket, audio, error] {
      if (const auto self = weak.lock()) self->decoded(ticket, audio, error);
    });
  });
}

void StreamingAudioPlayer::decoded(long long ticket, std::shared_ptr<const DecodedSegment> audio,
                                   const foundation::Error& error) {
  if (!audio) return failed(ticket, error);
  Entry* entry = entryWithTicket(ticket);
  if (!entry) return;
  entry->audio = std::move(audio);
  // Publishing comes first, because the play state depends on the new phase and fetchNext counts
  // the new sound as buffered.
  publish(*entry);
  notify([item = entry->item](StreamingAudioPlayerDelegate& delegate) { delegate.didFinishBuffering(item); });
  updatePlayState();
  fetchNext();
}

// Takes both fetch and decode errors. With a grace period of 5 seconds, a failure 2 seconds after
// a seek is tried once more; a second failure of that item is final.
void StreamingAudioPlayer::failed(long long ticket, const foundation::Error& error) {
  Entry* entry = entryWithTicket(ticket);
  if (!entry) return;
  entry->task.reset();
  if (!entry->retried && foundation::mainLoopTime() - lastSeekTime_ < options_.gracePeriodAfterSeek) {
    entry->retried = true;
    entry->phase = Entry::Phase::Waiting;
    return fetchNext();
  }
  qCWarning(lcPlayer) << "A stream item failed:" << entry->source->url().toString() << error.description();
  // The lost item leaves a gap in the stream, so the next one starts with a new decoder.
  decoder_.reset();
  // Copied because the erase below destroys the entry. An entry that fails was never published, so
  // the slots and their indexes stay as they are.
  const ItemId item = entry->item;
  std::erase_if(entries_, [ticket](const Entry& candidate) { return candidate.ticket == ticket; });
  notify([error](StreamingAudioPlayerDelegate& delegate) { delegate.unexpectedError(error); });
  notify([item](StreamingAudioPlayerDelegate& delegate) {
    delegate.didFinishPlaying(item, StreamingFinishReason::Error, 0, 0);
  });
  if (entries_.empty()) {
    stopOutput();
    setState(StreamingPlayerState::Error);
    return;
  }
  updatePlayState();
  fetchNext();
}

// The slot is filled before the release store of published_. render loads that count with acquire,
// so it never sees a half-written slot.
void StreamingAudioPlayer::publish(Entry& entry) {
  const long long index = published_.load();
  RenderSlot& slot = slots_[index % slotCount];
  slot.audio = entry.audio;
  slot.item = entry.item.get();
  // A start past the end is cut to the frame count, and render then goes straight on to the next
  // item.
  slot.startFrame = std::min(static_cast<long long>(entry.startOffset * format_.sampleRate), entry.audio->frameCount());
  entry.phase = Entry::Phase::Published;
  published_.store(index + 1, std::memory_order_release);
}

// Null means the entry was dropped in the meantime, and callers then ignore the reply. The pointer
// must not be used after its entry is erased.
StreamingAudioPlayer::Entry* StreamingAudioPlayer::entryWithTicket(long long ticket) {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [ticket](const Entry& entry) { return entry.ticket == ticket; });
  return found == entries_.end() ? nullptr : &*found;
}

// Drops the entries from this position on, counted after finished items are retired. The output is
// stopped meanwhile, so slots and cursor can be changed, and it starts again if it was running and
// something is left.
void StreamingAudioPlayer::dropEntriesFrom(std::size_t first, StreamingFinishReason reason) {
  const bool wasRunning = stream_ != nullptr;
  stopOutput();
  absorbFinishedItems();
  if (first >= entries_.size()) {
    if (wasRunning && !entries_.empty()) startOutput();
    return;
  }
  // Finds the index after the last slot to keep. With retired_ at 5, three items published and
  // first at 1, it becomes 6: slots 6 and 7 are emptied and published_ goes back to 6.
  long long stillPublished = retired_;
  for (std::size_t i = 0; i < first; ++i) {
    if (entries_[i].phase == Entry::Phase::Published) ++stillPublished;
  }
  for (long long index = stillPublished; index < published_.load(); ++index) slots_[index % slotCount] = {};
  published_.store(stillPublished);
  if (first == 0) {
    // The next item published will take index retired_, so the cursor waits at its first frame.
    cursor_.store(retired_ << positionBits);
    announcedItem_ = nullptr;
  }
  // What is queued next no longer continues the decoded stream.
  decoder_.reset();
  std::vector<ItemId> dropped;
  for (std::size_t i = first; i < entries_.size(); ++i) {
    if (entries_[i].task) entries_[i].task->cancel();
    dropped.push_back(entries_[i].item);
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end());
  for (const ItemId& item : dropped) {
    notify([item, reason](StreamingAudioPlayerDelegate& delegate) { delegate.didFinishPlaying(item, reason, 0, 0); });
  }
  if (wasRunning && !entries_.empty()) startOutput();
}

// Main thread: following what the output played.

void StreamingAudioPlayer::startOutput() {
  if (stream_ || !output_) return;
  foundation::Error error;
  stream_ = output_->start(
      [this](float* const* channels, int channelCount, int frames, double) { render(channels, channelCount, frames); },
      &error);
  if (!stream_) {
    qCWarning(lcPlayer) << "The stream player cannot start its sound output:" << error.description();
    notify([error](StreamingAudioPlayerDelegate& delegate) { delegate.unexpectedError(error); });
  }
  pollTimer_->start();
}

// Cursor and slots stay untouched, so a later startOutput goes on from the same frame.
void StreamingAudioPlayer::stopOutput() {
  stream_.reset();
  pollTimer_->stop();
}

void StreamingAudioPlayer::poll() {
  if (state_ == StreamingPlayerState::Disposed) return;
  absorbFinishedItems();
  updatePlayState();
  fetchNext();
}

// Entries below the cursor's index have been played: with the cursor at item 7 and retired_ at 5,
// two are retired. render does not return to a slot once the cursor has left it, so these can be
// emptied while the output runs.
void StreamingAudioPlayer::absorbFinishedItems() {
  const long long playing = cursor_.load() >> positionBits;
  while (retired_ < playing && !entries_.empty()) {
    const Entry finished = std::move(entries_.front());
    entries_.pop_front();
    slots_[retired_ % slotCount] = {};
    ++retired_;
    const double length = finished.audio->frameCount() / format_.sampleRate;
    notify([item = finished.item, length](StreamingAudioPlayerDelegate& delegate) {
      delegate.didFinishPlaying(item, StreamingFinishReason::Ended, length, length);
    });
  }
  if (entries_.empty() && isRunningState(state_)) {
    stopOutput();
    setState(StreamingPlayerState::Stopped);
  }
}

void StreamingAudioPlayer::updatePlayState() {
  if (entries_.empty() || !isRunningState(state_)) return;
  const Entry& current = entries_.front();
  const bool ready = current.phase == Entry::Phase::Published;
  // poll comes here again and again; announcedItem_ keeps the start from being reported each time.
  if (ready && announcedItem_ != current.item.get()) {
    announcedItem_ = current.item.get();
    notify([item = current.item](StreamingAudioPlayerDelegate& delegate) { delegate.didStartPlaying(item); });
  }
  if (paused_) return setState(StreamingPlayerState::Paused);
  setState(ready ? StreamingPlayerState::Playing : StreamingPlayerState::Buffering);
}

void StreamingAudioPlayer::setState(StreamingPlayerState state) {
  if (state == state_) return;
  const StreamingPlayerState previous = std::exchange(state_, state);
  notify([state, previous](StreamingAudioPlayerDelegate& delegate) { delegate.stateChanged(state, previous); });
}

// Delivery waits for a later turn of the main loop, so a delegate that calls back into the player
// cannot change the queue in the middle of the method that sent the event. The delegate is the one
// set at delivery.
void StreamingAudioPlayer::notify(std::function<void(StreamingAudioPlayerDelegate&)> event) {
  std::weak_ptr<StreamingAudioPlayer> weak = weak_from_this();
  foundation::DispatchQueue::main().async([weak, event = std::move(event)] {
    const auto self = weak.lock();
    if (self && self->delegate_) event(*self->delegate_);
  });
}

// Audio thread.

void StreamingAudioPlayer::render(float* const* channels, int channelCount, int frames) {
  // Sound is only ever added to the channels, so returning early leaves them as they came.
  if (paused_.load() || channelCount < format_.channelCount) return;
  int done = 0;
  while (done < frames) {
    const long long cursor = cursor_.load();
    const long long index = cursor >> positionBits;
    // The cursor stays on the unpublished index, so playback picks up there as soon as the item
    // arrives.
    if (index >= published_.load(std::memory_order_acquire)) return;
    const RenderSlot& slot = slots_[index % slotCount];
    const long long position = std::max(cursor & positionMask, slot.startFrame);
    // Limited by the room left in the output, the rest of the item and the scratch buffer. If 512
    // frames are wanted and the item has 100 left, one pass renders 100, the next finds none and
    // moves the cursor on, and the following item supplies the other 412 without a gap.
    const int count =
        static_cast<int>(std::min<long long>({frames - done, slot.audio->frameCount() - position, scratchFrames}));
    if (count <= 0) {
      cursor_.store((index + 1) << positionBits);
      continue;
    }
    renderSlot(slot, position, count, channels, done);
    cursor_.store((index << positionBits) | (position + count));
    done += count;
  }
}

void StreamingAudioPlayer::renderSlot(const RenderSlot& slot, long long position, int frames, float* const* channels,
                                      int offset) {
  const int channelCount = format_.channelCount;
  const int16_t* source = slot.audio->samples.data() + position * channelCount;
  // Filters work on a copy, because the decoded sound is shared and read-only.
  std::copy_n(source, std::size_t(frames) * channelCount, scratch_.data());
  const FrameFilterBlock block{channelCount,
                               static_cast<int>(sizeof(int16_t)) * channelCount,
                               frames,
                               scratch_.data(),
                               slot.item,
                               position / format_.sampleRate,
                               slot.audio->frameCount() / format_.sampleRate};
  for (const NamedFilter& filter : *filters_.load()) filter.filter(block);
  // Dividing by 32768 brings 16-bit samples into the range from -1 to just under 1: at volume 1,
  // 16384 becomes 0.5. Volume comes after the filters, so they see the samples at their decoded
  // level.
  const float scale = volume_.load() / 32768.0f;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channelCount; ++c)
      channels[c][offset + i] += scratch_[std::size_t(i) * channelCount + c] * scale;
  }
}

}  // namespace platform::media
