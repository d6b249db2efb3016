#pragma once

// Shared by the library's operators only.

#include "platform/reactive/Observer.h"
#include "platform/reactive/Subscriber.h"

namespace platform::reactive::detail {

// An observer that passes every event on to `downstream` unchanged; operators
// replace the handlers they change.
inline Observer forwardTo(const Subscriber& downstream) {
  return {[downstream](const QVariant& value) { downstream.sendNext(value); },
          [downstream](const foundation::Error& error) { downstream.sendError(error); },
          [downstream] { downstream.sendCompleted(); }};
}

// A new subscription for `observer` that ends when `downstream` is disposed.
inline Subscriber attach(const Subscriber& downstream, Observer observer) {
  Subscriber upstream = Subscriber::make(std::move(observer));
  downstream.disposable().add(upstream.disposable());
  return upstream;
}

}  // namespace platform::reactive::detail
