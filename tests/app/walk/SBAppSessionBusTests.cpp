// The program as any client of its session bus meets it: the real program, on the
// virtual display of the test ($DISPLAY) and a session bus of the test's own.
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using testsupport::PrivateSessionBus;

// The connection of the process `pid` on the bus; empty while it has none.
QString connectionOf(const QDBusConnection& client, qint64 pid) {
  // Calls a method of the bus daemon itself and returns the first value of the reply. A reply
  // without values gives an invalid QVariant, which converts to an empty list or to 0.
  const auto ask = [&](const QString& member, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), member);
    message.setArguments(arguments);
    return PrivateSessionBus::call(client, message).arguments().value(0);
  };
  for (const QString& name : ask(QStringLiteral("ListNames"), {}).toStringList()) {
    // Unique connection names start with a colon; well-known names are skipped before the daemon
    // is asked for their process.
    if (name.startsWith(u':') && ask(QStringLiteral("GetConnectionUnixProcessID"), {name}).toLongLong() == pid) {
      return name;
    }
  }
  return {};
}

TEST(SBAppSessionBusTest, WhatTheProgramShowsOnTheSessionBusAnswersOrRefusesOddCallsAndTheProgramGoesOn) {
  const testsupport::TemporaryHome home;
  // Declared before the program, so it is destroyed after it and the bus outlives its client.
  PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
  const QDBusConnection client = bus.connect(QStringLiteral("client"));
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Points the program at the private bus instead of the one the test inherited.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(QStringLiteral(VOCALYNE_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted());
  QString name;
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    name = connectionOf(client, program.processId());
    // Also stops when the program has ended, so an early exit fails at the name check below with
    // its output, not as a timeout.
    return !name.isEmpty() || program.state() == QProcess::NotRunning;
  }));
  ASSERT_FALSE(name.isEmpty()) << "the program never reached the bus: " << program.readAll().toStdString();

  const testsupport::OddCallsReport report = testsupport::callEverythingOddly(client, name);
  EXPECT_TRUE(report.unanswered.isEmpty()) << report.unanswered.join('\n').toStdString();
  // Without this, a run that found nothing to call would pass, since its list of unanswered calls
  // is empty too.
  EXPECT_GT(report.calls, 0);
  // An ordinary call after the odd ones: the connection must still give a proper reply, as an
  // error reply has another message type.
  const QDBusMessage ping = PrivateSessionBus::call(
      client, QDBusMessage::createMethodCall(name, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
                                             QStringLiteral("Ping")));
  EXPECT_EQ(ping.type(), QDBusMessage::ReplyMessage) << ping.errorMessage().toStdString();
  ASSERT_EQ(program.state(), QProcess::Running) << "the program ended: " << program.readAll().toStdString();
  program.terminate();
  // How the program exits is not checked here; the kill only keeps it from outliving the test when
  // it ignores the request for 30 seconds.
  if (!program.waitForFinished(30000)) program.kill();
}

}  // namespace
