/*
 * Keeps the process-wide default output in one slot behind a mutex; a caller gets its own shared
 * pointer, so replacing the default leaves an output still held alive.
 */
#include "platform/media/AudioOutput.h"

#include <mutex>

namespace platform::media {

namespace {
std::mutex defaultMutex;
std::shared_ptr<AudioOutput>& defaultSlot() {
  static std::shared_ptr<AudioOutput> output;
  return output;
}
}  // namespace

std::shared_ptr<AudioOutput> AudioOutput::defaultOutput() {
  std::lock_guard lock(defaultMutex);
  return defaultSlot();
}

void AudioOutput::setDefaultOutput(std::shared_ptr<AudioOutput> output) {
  std::lock_guard lock(defaultMutex);
  defaultSlot() = std::move(output);
}

}  // namespace platform::media
