#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/QueuedWork.h"
#include "platform/foundation/Timer.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::foundation {

namespace {
thread_local const DispatchQueue* currentQueue = nullptr;

class CurrentQueueScope {
 public:
  explicit CurrentQueueScope(const DispatchQueue* queue) : previous_(currentQueue) { currentQueue = queue; }
  ~CurrentQueueScope() { currentQueue = previous_; }

 private:
  const DispatchQueue* previous_;
};

void postToMainThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  Q_ASSERT_X(app, "DispatchQueue", "the main queue needs a QCoreApplication");
  QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}
}  // namespace

// What a serial queue's thread has to do, and whether it is doing it.
struct SerialQueueWork {
  explicit SerialQueueWork(QString label) : label(std::move(label)) {}

  const QString label;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable settled;  // told when nothing is queued or running
  std::deque<DispatchQueue::Work> items;
  bool running = false;
  bool stopping = false;

  // False when work is still queued or running at `deadline`.
  bool settleBy(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex);
    return settled.wait_until(lock, deadline, [&] { return items.empty() && !running; });
  }
};

namespace {
// Every serial queue's work, for finishQueuedWork. Never destroyed: queues are made and
// ended while the program's statics are destroyed too.
std::mutex& serialQueueWorksMutex() {
  static auto* const mutex = new std::mutex;
  return *mutex;
}
std::vector<std::weak_ptr<SerialQueueWork>>& serialQueueWorks() {
  static auto* const works = new std::vector<std::weak_ptr<SerialQueueWork>>;
  return *works;
}

void enlistSerialQueueWork(const std::shared_ptr<SerialQueueWork>& work) {
  std::lock_guard lock(serialQueueWorksMutex());
  std::erase_if(serialQueueWorks(), [](const auto& enlistedWork) { return enlistedWork.expired(); });
  serialQueueWorks().push_back(work);
}
}  // namespace

QStringList finishQueuedWork(std::chrono::steady_clock::time_point deadline) {
  std::vector<std::shared_ptr<SerialQueueWork>> living;
  {
    std::lock_guard lock(serialQueueWorksMutex());
    for (const auto& work : serialQueueWorks()) {
      if (auto alive = work.lock()) living.push_back(std::move(alive));
    }
  }
  QStringList busy;
  for (const auto& work : living) {
    if (!work->settleBy(deadline)) busy << work->label;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (!QThreadPool::globalInstance()->waitForDone(int(std::max<qint64>(left.count(), 0)))) {
    busy << DispatchQueue::global().label();
  }
  return busy;
}

// The one thread of a serial queue; it drains what is queued before it stops. The
// thread shares this state, and holds its queue while a work item runs, so a work
// item may drop the last reference to its own queue: the queue then goes once the
// item returns, and the thread finishes the queue's remaining items on its own.
struct DispatchQueue::Worker : SerialQueueWork {
  using SerialQueueWork::SerialQueueWork;

  std::weak_ptr<DispatchQueue> owner;  // set once the queue is shared
  std::thread thread;

  static void run(const std::shared_ptr<Worker>& worker, const DispatchQueue* identity) {
    for (;;) {
      Work work;
      std::shared_ptr<DispatchQueue> keepAlive;
      {
        std::unique_lock lock(worker->mutex);
        worker->running = false;
        if (worker->items.empty()) worker->settled.notify_all();
        worker->wake.wait(lock, [&] { return worker->stopping || !worker->items.empty(); });
        if (worker->items.empty()) return;
        work = std::move(worker->items.front());
        worker->items.pop_front();
        worker->running = true;
        keepAlive = worker->owner.lock();
      }
      {
        CurrentQueueScope scope(identity);
        work();
        work = nullptr;
      }
      // When this was the last reference, the queue's destructor runs here, outside the item.
      keepAlive.reset();
    }
  }
};

DispatchQueue::DispatchQueue(Kind kind, QString label) : kind_(kind), label_(std::move(label)) {
  if (kind_ == Kind::Serial) {
    worker_ = std::make_shared<Worker>(label_);
    enlistSerialQueueWork(worker_);
    worker_->thread = std::thread(&Worker::run, worker_, this);
  }
}

DispatchQueue::~DispatchQueue() {
  if (!worker_) return;
  {
    std::lock_guard lock(worker_->mutex);
    worker_->stopping = true;
  }
  worker_->wake.notify_one();
  if (worker_->thread.get_id() == std::this_thread::get_id()) {
    worker_->thread.detach();
  } else {
    worker_->thread.join();
  }
}

DispatchQueue& DispatchQueue::main() {
  static DispatchQueue queue(Kind::Main, QStringLiteral("main"));
  return queue;
}

DispatchQueue& DispatchQueue::global() {
  static DispatchQueue queue(Kind::Global, QStringLiteral("global"));
  return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(const QString& label) {
  std::shared_ptr<DispatchQueue> queue(new DispatchQueue(Kind::Serial, label));
  std::lock_guard lock(queue->worker_->mutex);
  queue->worker_->owner = queue;
  return queue;
}

void DispatchQueue::async(Work work) {
  switch (kind_) {
    case Kind::Main:
      postToMainThread([this, work = std::move(work)] {
        CurrentQueueScope scope(this);
        work();
      });
      break;
    case Kind::Global:
      QThreadPool::globalInstance()->start([this, work = std::move(work)] {
        CurrentQueueScope scope(this);
        work();
      });
      break;
    case Kind::Serial: {
      {
        std::lock_guard lock(worker_->mutex);
        worker_->items.push_back(std::move(work));
      }
      worker_->wake.notify_one();
      break;
    }
  }
}

void DispatchQueue::sync(const Work& work) {
  if (kind_ == Kind::Main && QThread::currentThread() == QCoreApplication::instance()->thread()) {
    CurrentQueueScope scope(this);
    work();
    return;
  }
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  async([&] {
    work();
    std::lock_guard lock(mutex);
    finished = true;
    done.notify_one();
  });
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return finished; });
}

void DispatchQueue::asyncAfter(double seconds, Work work) {
  const int milliseconds = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0 + 0.5);
  // The delay is kept by a timer of the main thread; a serial queue that is gone
  // by then drops the work.
  std::function<void(Work)> deliver;
  if (kind_ == Kind::Serial) {
    deliver = [queue = weak_from_this()](Work item) {
      if (auto strong = queue.lock()) strong->async(std::move(item));
    };
  } else {
    deliver = [this](Work item) { async(std::move(item)); };
  }
  // A test's virtual clock keeps the delays asked for on the main thread; work for
  // the main queue then runs as the clock passes its time.
  if (VirtualTimerClock::isInstalled() && main().isCurrent()) {
    Timer::Action fire = work;
    if (kind_ != Kind::Main) fire = [deliver, work] { deliver(work); };
    Timer::scheduled(milliseconds / 1000.0, false, std::move(fire));
    return;
  }
  postToMainThread([milliseconds, deliver = std::move(deliver), work = std::move(work)]() mutable {
    QTimer::singleShot(milliseconds, QCoreApplication::instance(),
                       [deliver = std::move(deliver), work = std::move(work)]() mutable { deliver(std::move(work)); });
  });
}

bool DispatchQueue::isCurrent() const {
  if (kind_ == Kind::Main) {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  }
  return currentQueue == this;
}

}  // namespace platform::foundation