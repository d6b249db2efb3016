#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QThread;

namespace platform::audio {

// The thread a Qt sound stream runs on, raised above ordinary work where the
// system allows, with an event loop and an object there for the stream's Qt
// objects to hang from, so that they live, signal and are deleted on that thread.
class AudioStreamThread {
 public:
  explicit AudioStreamThread(const QString& name);
  ~AudioStreamThread();
  AudioStreamThread(const AudioStreamThread&) = delete;
  AudioStreamThread& operator=(const AudioStreamThread&) = delete;

  QObject* context() const { return context_; }
  // Runs `work` on the thread and waits until it has run.
  void runAndWait(const std::function<void()>& work);
  // Runs `last` on the thread, deletes the context with what hangs from it and
  // ends the thread. Only the first call does anything.
  void close(const std::function<void()>& last = {});

 private:
  std::unique_ptr<QThread> thread_;
  QObject* context_ = nullptr;
};

}  // namespace platform::audio
