/*
 * Stores a value and sends each assignment to its followers through a Subject, under one recursive
 * lock. Signals hold the core strongly, so it can outlive the property; the destructor therefore
 * completes them through `end` instead of leaving that to the core's own destruction.
 */
#include "platform/reactive/ObservableProperty.h"

#include "platform/reactive/CompoundDisposable.h"
#include "platform/reactive/Subject.h"

#include <mutex>

namespace platform::reactive {

// The lock is held while observers are told, so a subscriber's current value and
// the assignments after it cannot cross.
class ObservableProperty::Core {
 public:
  explicit Core(QVariant value) : value_(std::move(value)) {}

  QVariant value() {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void setValue(const QVariant& value) {
    std::lock_guard lock(mutex_);
    // Stored before it is sent, so an observer that reads the property from its handler gets the
    // new value.
    value_ = value;
    changes_.sendNext(value);
  }
  Disposable follow(const Subscriber& subscriber, bool withCurrent) {
    std::lock_guard lock(mutex_);
    if (withCurrent) subscriber.sendNext(value_);
    changes_.signal().subscribe(subscriber);
    return Disposable();
  }
  void end() {
    // Bindings stop first, so their sources are cut off before completion is sent.
    bindings.dispose();
    std::lock_guard lock(mutex_);
    changes_.sendCompleted();
  }

  CompoundDisposable bindings;

 private:
  std::recursive_mutex mutex_;
  QVariant value_;
  Subject changes_;
};

ObservableProperty::ObservableProperty(QVariant initial) : core_(std::make_shared<Core>(std::move(initial))) {}

ObservableProperty::~ObservableProperty() { core_->end(); }

QVariant ObservableProperty::value() const { return core_->value(); }

void ObservableProperty::setValue(const QVariant& value) { core_->setValue(value); }

Signal ObservableProperty::signal() const {
  return Signal::create([core = core_](const Subscriber& subscriber) { return core->follow(subscriber, true); });
}

Signal ObservableProperty::changes() const {
  return Signal::create([core = core_](const Subscriber& subscriber) { return core->follow(subscriber, false); });
}

Disposable ObservableProperty::bind(const Signal& source) {
  // The weak reference lets a source outlive the property: values that arrive once the core is
  // gone are dropped.
  Disposable binding = source.subscribeNext([weak = std::weak_ptr<Core>(core_)](const QVariant& value) {
    if (auto core = weak.lock()) core->setValue(value);
  });
  core_->bindings.add(binding);
  return binding;
}

}  // namespace platform::reactive
