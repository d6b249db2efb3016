/*
 * Starts a thread with an event loop, runs work there through a context object that lives on it,
 * and tears both down in order.
 */
#include "platform/audio/AudioStreamThread.h"

#include "platform/foundation/ThreadPriority.h"

#include <QObject>
#include <QThread>

namespace platform::audio {

AudioStreamThread::AudioStreamThread(const QString& name)
    : thread_(std::make_unique<QThread>()), context_(new QObject) {
  thread_->setObjectName(name);
  context_->moveToThread(thread_.get());
  thread_->start();
  QMetaObject::invokeMethod(context_,
                            [kind = name.toStdString()] { foundation::raiseCurrentThreadForAudio(kind.c_str()); });
}

AudioStreamThread::~AudioStreamThread() { close(); }

void AudioStreamThread::runAndWait(const std::function<void()>& work) {
  // Blocks the caller, so calling it from the stream's own thread would deadlock.
  QMetaObject::invokeMethod(context_, work, Qt::BlockingQueuedConnection);
}

void AudioStreamThread::close(const std::function<void()>& last) {
  if (!thread_) return;
  runAndWait([&] {
    if (last) last();
    // Deleted on its own thread, after `last`, which may still need the objects hanging from it.
    delete context_;
  });
  thread_->quit();
  thread_->wait();
  // The null pointer makes later calls, including the destructor's, return at once.
  thread_.reset();
}

}  // namespace platform::audio
