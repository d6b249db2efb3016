#include "platform/audio/SoundServerDefaults.h"

#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <mutex>
#include <utility>

namespace platform::audio {

namespace {
constexpr qint64 answerFreshMs = 1000;
}  // namespace

struct SoundServerDefaults::State : std::enable_shared_from_this<State> {
  mutable std::mutex mutex;  // the answer is read from any thread
  // Held while `changed` runs, so that an owner going on another thread waits for it;
  // recursive, for an owner that goes from inside it.
  std::recursive_mutex changedMutex;
  Changed changed;  // cleared when the owner goes
  QString answer;
  bool asking = false;
  bool askAgain = false;  // the server changed while a question was out
  QElapsedTimer answered;
  std::unique_ptr<QProcess> control;  // main thread only
  std::unique_ptr<QProcess> watcher;  // main thread only

  // Main thread. `output` is empty when the program failed.
  void take(const QString& output) {
    QString before;
    bool again = false;
    {
      std::lock_guard lock(mutex);
      before = std::exchange(answer, output);
      again = std::exchange(askAgain, false);
      asking = again;
      answered.start();
    }
    if (control) control.release()->deleteLater();
    {
      std::lock_guard telling(changedMutex);
      if (const Changed tell = changed; before != output && tell) tell(before, output);
    }
    if (again) ask(shared_from_this());
  }

  // Main thread: the server said it changed, which is how a new default shows.
  void serverChanged() {
    {
      std::lock_guard lock(mutex);
      if (asking) {
        askAgain = true;
        return;
      }
      asking = true;
    }
    ask(shared_from_this());
  }

  // Not started yet: a program that cannot start says so from within `start`.
  static std::unique_ptr<QProcess> controlProgram() {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process->setProcessEnvironment(environment);
    foundation::ChildProcess::prepare(*process);
    return process;
  }

  // Main thread. The server's own report of its changes, read as they come, so that a
  // new default is known before anyone asks for the ports. A watcher that ends (no
  // such program, no server) starts again with the next question.
  static void watch(const std::shared_ptr<State>& state) {
    if (state->watcher) return;
    state->watcher = controlProgram();
    QProcess* process = state->watcher.get();
    const std::weak_ptr<State> weakState = state;
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [weakState, process] {
      bool serverChanged = false;
      while (process->canReadLine()) serverChanged |= process->readLine().contains("on server");
      const auto self = weakState.lock();
      if (self && serverChanged) self->serverChanged();
    });
    const auto ended = [weakState, process] {
      const auto self = weakState.lock();
      if (self && self->watcher.get() == process) self->watcher.release()->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, ended);
    QObject::connect(process, &QProcess::errorOccurred, process, [ended](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) ended();
    });
    process->start(QStringLiteral("pactl"), {QStringLiteral("subscribe")});
  }

  // Main thread.
  static void ask(const std::shared_ptr<State>& state) {
    watch(state);
    state->control = controlProgram();
    QProcess* process = state->control.get();
    const std::weak_ptr<State> weakState = state;
    QObject::connect(process, &QProcess::finished, process,
                     [weakState, process](int code, QProcess::ExitStatus status) {
                       const auto self = weakState.lock();
                       if (!self || self->control.get() != process) return;
                       const bool answered = status == QProcess::NormalExit && code == 0;
                       self->take(answered ? QString::fromUtf8(process->readAllStandardOutput()).trimmed() : QString());
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [weakState, process](QProcess::ProcessError error) {
      const auto self = weakState.lock();
      if (self && self->control.get() == process && error == QProcess::FailedToStart) self->take({});
    });
    process->start(QStringLiteral("pactl"), {QStringLiteral("get-default-source")});
  }
};

SoundServerDefaults::SoundServerDefaults(Changed changed) : state_(std::make_shared<State>()) {
  state_->changed = std::move(changed);
}

SoundServerDefaults::~SoundServerDefaults() {
  {
    std::lock_guard lock(state_->changedMutex);
    state_->changed = nullptr;
  }
  // The program belongs to the main thread, which ends it.
  const QCoreApplication* application = QCoreApplication::instance();
  const auto end = [state = state_] {
    state->control.reset();
    state->watcher.reset();
  };
  if (!application || QThread::currentThread() == application->thread())
    end();
  else
    foundation::DispatchQueue::main().async(end);
}

QString SoundServerDefaults::defaultInput() const {
  std::lock_guard lock(state_->mutex);
  return state_->answer;
}

void SoundServerDefaults::refresh() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->asking || (state_->answered.isValid() && !state_->answered.hasExpired(answerFreshMs))) return;
    state_->asking = true;
  }
  foundation::DispatchQueue::main().async([weakState = std::weak_ptr<State>(state_)] {
    if (const auto state = weakState.lock()) State::ask(state);
  });
}

}  // namespace platform::audio
