/*
 * Shares a batch of numbered pieces between the calling thread and waiting workers. run publishes
 * the job and counters under the mutex and raises the batch number to wake the workers; every
 * thread then claims pieces until none is left, and the last one finished releases the caller.
 */
#include "platform/media/AudioWorkerPool.h"

#include "platform/foundation/ThreadPriority.h"

#include <sched.h>

#include <algorithm>

namespace platform::media {

int AudioWorkerPool::usableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
  return std::max(1u, std::thread::hardware_concurrency());
}

AudioWorkerPool::AudioWorkerPool(int pieces, AudioPace pace) {
  // The caller is the missing thread: 8 pieces on 4 cores start 3 workers, a single piece none.
  const int threads = std::min(pieces, usableCores()) - 1;
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this, pace] { work(pace); });
}

AudioWorkerPool::~AudioWorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void AudioWorkerPool::run(int pieces, const Job& job) {
  if (threads_.empty() || pieces < 2) {
    for (int piece = 0; piece < pieces; ++piece) job(piece);
    return;
  }
  std::unique_lock lock(mutex_);
  job_ = &job;
  pieces_ = pieces;
  next_ = 0;
  finished_ = 0;
  ++batch_;
  wake_.notify_all();
  takePieces(lock);
  // The job belongs to the caller, so run may not return while a piece is still using it.
  done_.wait(lock, [&] { return finished_ == pieces_; });
  job_ = nullptr;
}

void AudioWorkerPool::takePieces(std::unique_lock<std::mutex>& lock) {
  while (next_ < pieces_) {
    const int piece = next_++;
    const Job& job = *job_;
    // Claiming and counting happen under the lock, the job itself outside it, so pieces run in
    // parallel.
    lock.unlock();
    job(piece);
    lock.lock();
    if (++finished_ == pieces_) done_.notify_all();
  }
}

void AudioWorkerPool::work(AudioPace pace) {
  if (pace == AudioPace::Device) {
    foundation::raiseCurrentThreadForAudio("device mix worker");
  } else {
    foundation::noteThreadPriority("offline mix worker", foundation::ThreadPriority::Normal);
  }
  std::unique_lock lock(mutex_);
  unsigned seen = batch_;
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || batch_ != seen; });
    if (stopping_) return;
    seen = batch_;
    // A worker that wakes after the batch has ended finds no job and waits again.
    if (job_) takePieces(lock);
  }
}

}  // namespace platform::media
