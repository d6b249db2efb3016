#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testsupport {

// A session bus of the test's own (a dbus-daemon of its own), so that no desktop's bus
// is touched and nothing on it answers but what the test puts there.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Empty when no bus could be started.
  const QString& address() const { return address_; }
  // A connection to the bus under `name`, closed when the bus goes.
  QDBusConnection connect(const QString& name);
  // Calls through `caller` while the test's own event loop goes on (the side that
  // answers may be in this process); the reply or error, after a bounded wait.
  static QDBusMessage call(const QDBusConnection& caller, const QDBusMessage& message);

 private:
  QProcess daemon_;
  QString address_;
  QStringList connections_;
};

// The signals a desktop's player applet hears from the owner of `name` on `bus`, one
// line each as gdbus writes them, e.g. "... PropertiesChanged ('org.mpris.MediaPlayer2.Player',
// {'PlaybackStatus': <'Paused'>}, @as [])".
class BusSignalListener {
 public:
  BusSignalListener(const PrivateSessionBus& bus, const QString& name);
  ~BusSignalListener();
  BusSignalListener(const BusSignalListener&) = delete;
  BusSignalListener& operator=(const BusSignalListener&) = delete;

  // Runs the loop until the listener hears `owner`, the connection that took the name.
  bool following(const QDBusConnection& owner);
  // Runs the loop until a line heard since the last `forget` holds every one of `parts`.
  bool hears(const QStringList& parts);
  const QStringList& heard();
  void forget() { heard_.clear(); }

 private:
  void read();

  QProcess monitor_;
  QStringList heard_;
};

// What a client of the bus that sends anything at all gets from `service`: every method
// of every object it shows (found by introspection from "/"), and every property through
// Get, GetAll and Set, called with arguments of wrong types, counts and values, and with
// names that are not there.
struct OddCallsReport {
  QStringList objects;
  int calls = 0;
  // The calls that got neither a reply nor an error: "object interface.member(signature)".
  QStringList unanswered;
};
OddCallsReport callEverythingOddly(const QDBusConnection& caller, const QString& service);

}  // namespace testsupport
