/*
 * Wraps downstream in an observer that replaces only the handlers an operator cares about;
 * forwardTo supplies the rest. Counters, last values and lists are created when the lift runs, so
 * subscribing again starts from fresh state. ignoreNone and ignoreValues are filters, and
 * startWith is a concatenation, so they follow the rules of those operators.
 */
#include "platform/reactive/Signal.h"

#include "platform/reactive/Forwarding.h"

#include <QVariantList>

#include <optional>

// Operators that change, drop or add values, or watch events go by. Each
// subscription's state lives in its lift; the source delivers one event at a time,
// so that state needs no lock.

namespace platform::reactive {

using detail::forwardTo;

Signal Signal::map(Transform transform) const {
  return operate([transform](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    observer.next = [downstream, transform](const QVariant& value) { downstream.sendNext(transform(value)); };
    return observer;
  });
}

Signal Signal::filter(Predicate predicate) const {
  return operate([predicate](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    observer.next = [downstream, predicate](const QVariant& value) {
      if (predicate(value)) downstream.sendNext(value);
    };
    return observer;
  });
}

Signal Signal::ignoreNone() const {
  return filter([](const QVariant& value) { return value.isValid(); });
}

// Errors and completion still pass, which is what lets `then` wait for the end of a signal.
Signal Signal::ignoreValues() const {
  return filter([](const QVariant&) { return false; });
}

Signal Signal::take(int count) const {
  // Answers without subscribing to the source, so its work does not run for a count of zero or
  // less.
  if (count <= 0) return empty();
  return operate([count](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    observer.next = [downstream, count, taken = 0](const QVariant& value) mutable {
      downstream.sendNext(value);
      // Completes right after the last wanted value: take(2) ends with the second value and does
      // not wait for a third. A source that completes earlier ends the result with fewer values.
      if (++taken == count) downstream.sendCompleted();
    };
    return observer;
  });
}

Signal Signal::skip(int count) const {
  return operate([count](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    observer.next = [downstream, count, skipped = 0](const QVariant& value) mutable {
      // skip(2) on 1, 2, 3 sends only 3. A count of zero or less lets everything through.
      if (skipped < count) {
        ++skipped;
        return;
      }
      downstream.sendNext(value);
    };
    return observer;
  });
}

Signal Signal::distinctUntilChanged() const {
  return operate([](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    observer.next = [downstream, last = std::optional<QVariant>()](const QVariant& value) mutable {
      // The types are compared as well because QVariant equality converts between numbers: int 1
      // equals double 1.0. So 1, 1, 1.0 sends 1 and 1.0. The first value always passes, as there
      // is no last one yet.
      const bool same = last && last->metaType() == value.metaType() && *last == value;
      if (same) return;
      // Stored before sending, so a value that arrives during the send is compared with this one.
      last = value;
      downstream.sendNext(value);
    };
    return observer;
  });
}

// This signal is subscribed only after the given value has been sent.
Signal Signal::startWith(const QVariant& value) const { return Signal::value(value).concat(*this); }

Signal Signal::collect() const {
  return operate([](const Subscriber& downstream) {
    // Shared by the two handlers below, one filling the list and the other sending it. A source
    // without values gives an empty list; after a failure the values gathered so far are not sent.
    auto values = std::make_shared<QVariantList>();
    Observer observer = forwardTo(downstream);
    observer.next = [values](const QVariant& value) { values->append(value); };
    observer.completed = [downstream, values] {
      downstream.sendNext(*values);
      downstream.sendCompleted();
    };
    return observer;
  });
}

Signal Signal::doNext(std::function<void(const QVariant& value)> action) const {
  return operate([action](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    observer.next = [downstream, action](const QVariant& value) {
      // Runs first, so its effects are in place when downstream sees the value.
      action(value);
      downstream.sendNext(value);
    };
    return observer;
  });
}

Signal Signal::doError(std::function<void(const foundation::Error& error)> action) const {
  return operate([action](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    observer.error = [downstream, action](const foundation::Error& error) {
      action(error);
      downstream.sendError(error);
    };
    return observer;
  });
}

Signal Signal::doCompleted(std::function<void()> action) const {
  return operate([action](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    observer.completed = [downstream, action] {
      action();
      downstream.sendCompleted();
    };
    return observer;
  });
}

Signal Signal::finally(std::function<void()> action) const {
  return operate([action](const Subscriber& downstream) {
    Observer observer = forwardTo(downstream);
    // The action hangs on these two events alone; disposing the subscription early does not itself
    // run it.
    observer.error = [downstream, action](const foundation::Error& error) {
      downstream.sendError(error);
      action();
    };
    observer.completed = [downstream, action] {
      // Sent before the action runs, so downstream has handled the completion by then, unless it
      // passes the event to another thread.
      downstream.sendCompleted();
      action();
    };
    return observer;
  });
}

}  // namespace platform::reactive
