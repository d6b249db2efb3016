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

struct SoundServerDefaults::State {
  mutable std::mutex mutex;  // the answer is read from any thread
  // Held while `changed` runs, so that an owner going on another thread waits for it;
  // recursive, for an owner that goes from inside it.
  std::recursive_mutex changedMutex;
  Changed changed;  // cleared when the owner goes
  QString answer;
  bool asking = false;
  QElapsedTimer answered;
  std::unique_ptr<QProcess> control;  // main thread only

  // Main thread. `output` is empty when the program failed.
  void take(const QString& output) {
    QString before;
    {
      std::lock_guard lock(mutex);
      before = std::exchange(answer, output);
      asking = false;
      answered.start();
    }
    if (control) control.release()->deleteLater();
    std::lock_guard telling(changedMutex);
    if (const Changed tell = changed; before != output && tell) tell(before, output);
  }

  // Main thread.
  static void ask(const std::shared_ptr<State>& state) {
    auto control = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    control->setProcessEnvironment(environment);
    foundation::ChildProcess::prepare(*control);
    QProcess* process = control.get();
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
    state->control = std::move(control);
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
  if (!application || QThread::currentThread() == application->thread())
    state_->control.reset();
  else
    foundation::DispatchQueue::main().async([state = state_] { state->control.reset(); });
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
