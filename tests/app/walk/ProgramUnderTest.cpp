/*
 * Runs a program as a child process and steers it from outside. Questions go over a local socket
 * as single lines of text, and the answers supply the window id and the points that xdotool then
 * uses for the mouse and the keyboard. The constructor only launches the process; waitUntilShown
 * must succeed before anything that asks, clicks, drags or types, because it opens the socket and
 * fills windowId_. Waits on the program's state go through waitUntil, which polls and gives up at
 * a deadline or when the process ends.
 */
#include "tests/app/walk/ProgramUnderTest.h"

#include "app/SBAppRemoteDriver.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

namespace apptest {

namespace {
// How often a wait looks at the screen again.
constexpr unsigned long pollMilliseconds = 100;
// A person's pace: two clicks never fall inside the desktop's double-click interval.
constexpr qint64 clickPauseMilliseconds = 800;
constexpr int patientMilliseconds = int(ProgramUnderTest::patientSeconds * 1000);
}  // namespace

// Returns without waiting for the launch; a program that cannot start shows up as false from
// waitUntilShown.
ProgramUnderTest::ProgramUnderTest(const QString& program, const QString& socketPath, const QProcessEnvironment& extra,
                                   const QStringList& arguments, const QString& workingFolder)
    : socketPath_(socketPath) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Later inserts win: `extra` overrides the inherited environment, and the platform and socket
  // path below override `extra`.
  environment.insert(extra);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QString::fromLatin1(SBAppRemoteDriver::socketVariable), socketPath);
  process_.setProcessEnvironment(environment);
  // Error output joins standard output, so output() returns both in one stream.
  process_.setProcessChannelMode(QProcess::MergedChannels);
  if (!workingFolder.isEmpty()) process_.setWorkingDirectory(workingFolder);
  process_.start(program, arguments);
}

// Kills a program that still runs before its output is read, so the log printed for a failed test
// includes its last lines.
ProgramUnderTest::~ProgramUnderTest() {
  driver_.abort();
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
  // What the program logged (and any sanitizer report) says why a step never came.
  if (::testing::Test::HasFailure()) std::cerr << output().toStdString();
}

// The start of the process has its own bound of patientSeconds; `seconds` counts only from then
// on.
bool ProgramUnderTest::waitUntilShown(double seconds) {
  if (!process_.waitForStarted(patientMilliseconds)) return false;
  QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
  while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
    driver_.connectToServer(socketPath_);
    if (driver_.waitForConnected(500)) {
      windowId_ = ask(QStringLiteral("window"));
      return !windowId_.isEmpty();
    }
    // A socket that does not exist yet refuses at once, so without this pause the loop would spin.
    QThread::msleep(pollMilliseconds);
  }
  return false;
}

// Sends one line and returns one line, trimmed. The result is empty when the socket is not
// connected or the request could not be written. The newline ends the request, so `request` must
// not contain one.
QString ProgramUnderTest::ask(const QString& request) {
  if (driver_.state() != QLocalSocket::ConnectedState) return {};
  driver_.write(request.toUtf8() + '\n');
  if (!driver_.waitForBytesWritten(patientMilliseconds)) return {};
  // The program answers every request, though a busy one late: a missed answer
  // would be read as the next request's.
  QDeadlineTimer deadline(patientMilliseconds);
  while (!driver_.canReadLine() && !deadline.hasExpired()) driver_.waitForReadyRead(100);
  return QString::fromUtf8(driver_.readLine()).trimmed();
}

std::optional<QPoint> ProgramUnderTest::where(const QString& text) {
  const QStringList answer = ask(QStringLiteral("find ") + text).split(QLatin1Char(' '));
  // An answer of "12 40" becomes the point (12, 40); one with another number of parts, or with
  // parts that are not integers, means nothing shows the text.
  if (answer.size() != 2) return std::nullopt;
  bool xRead = false;
  bool yRead = false;
  const QPoint point(answer[0].toInt(&xRead), answer[1].toInt(&yRead));
  if (!xRead || !yRead) return std::nullopt;
  return point;
}

bool ProgramUnderTest::waitUntil(const std::function<bool()>& condition, double seconds) {
  QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
  for (;;) {
    // Tested before the deadline and the process state, so the condition is tried at least once,
    // even with `seconds` at 0.
    if (condition()) return true;
    if (deadline.hasExpired() || process_.state() != QProcess::Running) return false;
    QThread::msleep(pollMilliseconds);
  }
}

bool ProgramUnderTest::waitFor(const QString& text, double seconds) {
  return waitUntil([&] { return where(text).has_value(); }, seconds);
}

std::optional<QString> ProgramUnderTest::waitForAny(const QStringList& texts, double seconds) {
  std::optional<QString> shown;
  waitUntil(
      [&] {
        // The loop does not stop at the first match: when several texts show in the same poll, the
        // last one in the list is returned.
        for (const QString& text : texts)
          if (where(text)) shown = text;
        return shown.has_value();
      },
      seconds);
  return shown;
}

bool ProgramUnderTest::waitUntilGone(const QString& text, double seconds) {
  return waitUntil([&] { return !where(text); }, seconds);
}

bool ProgramUnderTest::click(const QString& text, double seconds) {
  if (!waitFor(text, seconds)) return false;
  // Asked again because waitFor reports only that the text showed; if it has vanished since, the
  // click fails.
  const auto point = where(text);
  return point && clickAt(*point);
}

bool ProgramUnderTest::drag(const QString& text, const QPoint& delta, double seconds) {
  if (!waitFor(text, seconds)) return false;
  // Comes before the position is asked for, so the press uses the place the text has once input is
  // taken.
  if (!waitUntilTakingInput()) return false;
  const auto point = where(text);
  if (!point) return false;
  // Kept inside the window: xdotool reads a negative coordinate as an option.
  const QPoint end(std::max(1, point->x() + delta.x()), std::max(1, point->y() + delta.y()));
  // One xdotool call carries press, move and release in order. With a start of (40, 300) and a
  // delta of (-200, 0), the mouse lets go at (1, 300).
  return run(
      QStringLiteral("xdotool"),
      {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), windowId_,
       QString::number(point->x()), QString::number(point->y()), QStringLiteral("mousedown"), QStringLiteral("1"),
       QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), windowId_,
       QString::number(end.x()), QString::number(end.y()), QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool ProgramUnderTest::waitUntilTakingInput() {
  // Any answer other than "no", an empty one included, keeps the wait going.
  return waitUntil([this] { return ask(QStringLiteral("busy")) == QLatin1String("no"); });
}

bool ProgramUnderTest::clickAt(const QPoint& point) {
  if (!waitUntilTakingInput()) return false;
  // The timer is invalid until the first click, which therefore never pauses. If 300 ms have
  // passed since the last click, this sleeps for the other 500.
  if (sinceLastClick_.isValid() && sinceLastClick_.elapsed() < clickPauseMilliseconds)
    QThread::msleep(static_cast<unsigned long>(clickPauseMilliseconds - sinceLastClick_.elapsed()));
  sinceLastClick_.start();
  return run(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), windowId_,
              QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool ProgramUnderTest::type(const QString& text) {
  if (!waitUntilTakingInput()) return false;
  // The delay is in milliseconds between keystrokes.
  return run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--window"), windowId_,
                                         QStringLiteral("--delay"), QStringLiteral("60"), text});
}

bool ProgramUnderTest::screenshot(const QString& path) {
  return run(QStringLiteral("ffmpeg"),
             {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
              QStringLiteral("x11grab"), QStringLiteral("-i"), qEnvironmentVariable("DISPLAY"),
              QStringLiteral("-frames:v"), QStringLiteral("1"), path});
}

// Returns false if the program has not ended in time, and leaves it running for the destructor to
// kill.
bool ProgramUnderTest::quit() {
  driver_.abort();
  process_.terminate();
  return process_.waitForFinished(patientMilliseconds);
}

std::optional<int> ProgramUnderTest::exitStatus() {
  // A zero timeout does not block, but lets QProcess notice an exit without a running event loop.
  process_.waitForFinished(0);
  if (process_.state() != QProcess::NotRunning) return std::nullopt;
  // A crash gives -1, since the exit code means something only after a normal exit.
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

// Reading drains the buffer: each call returns only what arrived since the one before.
QString ProgramUnderTest::output() { return QString::fromLocal8Bit(process_.readAll()); }

// Blocks until the tool ends; a tool that cannot start, times out, crashes or exits with a code
// other than 0 gives false.
bool ProgramUnderTest::run(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  return process.waitForFinished(patientMilliseconds) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

}  // namespace apptest
