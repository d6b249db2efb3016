/*
 * Records what a signal sends so that tests can compare it afterwards. An observer's three
 * handlers write values, an error or completion into a shared state, and the getters return copies
 * from it. One mutex guards both sides, so events may arrive on another thread while the test
 * reads.
 */
#pragma once

#include "platform/foundation/Error.h"
#include "platform/reactive/Observer.h"
#include "platform/reactive/Signal.h"

#include <QDebug>
#include <QVariantList>

#include <memory>
#include <mutex>
#include <optional>
#include <ostream>

namespace reactivetest {

// Everything one subscription was told, in order; safe to fill from any thread.
class EventRecorder {
 public:
  platform::reactive::Observer observer() {
    // The handlers hold the shared state and not the recorder, so an event that arrives after the
    // recorder is gone still has somewhere to go.
    auto state = state_;
    return {[state](const QVariant& value) {
              std::lock_guard lock(state->mutex);
              state->values.append(value);
            },
            [state](const platform::foundation::Error& error) {
              std::lock_guard lock(state->mutex);
              state->error = error;
            },
            [state] {
              std::lock_guard lock(state->mutex);
              state->completed = true;
            }};
  }
  platform::reactive::Disposable record(const platform::reactive::Signal& signal) {
    return signal.subscribe(observer());
  }

  QVariantList values() const {
    std::lock_guard lock(state_->mutex);
    return state_->values;
  }
  std::optional<platform::foundation::Error> error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }
  bool completed() const {
    std::lock_guard lock(state_->mutex);
    return state_->completed;
  }
  // Takes the lock twice, one call after the other; holding it across both would deadlock, as the
  // mutex is not recursive.
  bool finished() const { return completed() || error().has_value(); }

 private:
  struct State {
    std::mutex mutex;
    QVariantList values;
    std::optional<platform::foundation::Error> error;
    bool completed = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

inline QVariantList list(std::initializer_list<QVariant> values) { return QVariantList(values); }

}  // namespace reactivetest

// Shows values as Qt's debug stream writes them when a comparison fails.
inline void PrintTo(const QVariant& value, std::ostream* out) {
  QString text;
  // The temporary debug stream has written everything into the string by the end of this
  // statement, so the text is complete when it is used below.
  QDebug(&text).nospace() << value;
  *out << text.toStdString();
}
