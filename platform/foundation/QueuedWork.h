#pragma once

#include <QStringList>

#include <chrono>

namespace platform::foundation {

// Waits, until `deadline` at most, for everything handed so far to the serial queues
// (`DispatchQueue::serial`, those whose queue is gone too) to have run, and for the
// global queue's pool to be idle. Returns the labels of the queues still busy at the
// deadline ("global" for the pool), none when all finished.
// The application's teardown waits so: work that outlives it runs while the program
// ends, among statics being destroyed. Main thread; work that waits for the main
// thread holds the wait to its deadline.
QStringList finishQueuedWork(std::chrono::steady_clock::time_point deadline);

}  // namespace platform::foundation
