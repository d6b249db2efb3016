#pragma once

#include "platform/reactive/Disposable.h"
#include "platform/reactive/Signal.h"

#include <QVariant>

#include <memory>

namespace platform::reactive {

// A value others can follow. Every assignment notifies, also of an equal value.
// Observers are told on the thread that assigns, while the property is held, so
// an observer sees the assignments in their order and never one twice; an
// observer may assign again from its handler. When the property goes, its signals
// complete.
class ObservableProperty {
 public:
  explicit ObservableProperty(QVariant initial = {});
  ~ObservableProperty();
  ObservableProperty(const ObservableProperty&) = delete;
  ObservableProperty& operator=(const ObservableProperty&) = delete;

  QVariant value() const;
  template <typename T>
  T get() const {
    return value().value<T>();
  }
  void setValue(const QVariant& value);

  // The current value at subscription, then every assignment.
  Signal signal() const;
  // Every later assignment, without the current value.
  Signal changes() const;

  // Assigns every value of `source` until the answer is disposed or the property
  // goes. A later binding does not end an earlier one.
  Disposable bind(const Signal& source);

 private:
  class Core;
  std::shared_ptr<Core> core_;
};

}  // namespace platform::reactive
