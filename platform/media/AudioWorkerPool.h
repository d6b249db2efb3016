#pragma once

#include "platform/media/AudioPace.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::media {

// Runs independent pieces of sound work, such as the tracks of a mix, on the
// cores this process may use: a few threads of its own, raised like the sound
// threads they serve when a device waits for the work and at ordinary priority
// otherwise, take pieces while the calling thread takes them too, so the
// work never waits on a thread that has not been scheduled yet and runs alone
// where there is one core. One caller at a time.
class AudioWorkerPool {
 public:
  using Job = std::function<void(int piece)>;

  // Threads for batches of up to `pieces` pieces: one fewer than the pieces or the
  // usable cores, whichever is fewer.
  AudioWorkerPool(int pieces, AudioPace pace);
  ~AudioWorkerPool();
  AudioWorkerPool(const AudioWorkerPool&) = delete;
  AudioWorkerPool& operator=(const AudioWorkerPool&) = delete;

  // Runs `job` once for each piece from 0 to `pieces` - 1 and returns when all have run.
  void run(int pieces, const Job& job);

  // The cores the process may run on.
  static int usableCores();

 private:
  void work(AudioPace pace);
  // Takes pieces of the current batch until none is left.
  void takePieces(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const Job* job_ = nullptr;
  int pieces_ = 0;
  int next_ = 0;
  int finished_ = 0;
  unsigned batch_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace platform::media
