#pragma once

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace apptest {

// The real program binary on the virtual display of the test ($DISPLAY), driven as
// a person would: the desktop's mouse (xdotool) clicks where the program's remote
// driver says a text or label shows, and the screen is photographed from the display
// itself (ffmpeg's X11 grab). The program inherits the test's environment (its
// temporary home) plus `extra`.
class ProgramUnderTest {
 public:
  // How long a wait lasts at most: room for a loaded machine. Every wait ends as soon
  // as what it waits for shows, so a passing walk never waits it out.
  static constexpr double patientSeconds = 120;

  // `arguments` as a command line would give them, relative names against `workingFolder`.
  ProgramUnderTest(const QString& program, const QString& socketPath, const QProcessEnvironment& extra,
                   const QStringList& arguments = {}, const QString& workingFolder = {});
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // Waits (bounded) for the program's window and its driver; false when it never came.
  bool waitUntilShown(double seconds = patientSeconds);
  // Where `text` shows now, in window points; none when nothing shows it.
  std::optional<QPoint> where(const QString& text);
  // Polls until `condition` holds; false after `seconds` or once the program has ended.
  bool waitUntil(const std::function<bool()>& condition, double seconds = patientSeconds);
  // Polls until `text` shows; false after `seconds`.
  bool waitFor(const QString& text, double seconds = patientSeconds);
  // The accessibility value of what shows `text` ("none" when nothing does).
  QString valueOf(const QString& text) { return ask(QStringLiteral("value ") + text); }
  // Polls until one of `texts` shows; which one, or none after `seconds`.
  std::optional<QString> waitForAny(const QStringList& texts, double seconds = patientSeconds);
  bool waitUntilGone(const QString& text, double seconds = patientSeconds);
  // Waits for `text` and clicks its centre with the desktop's mouse.
  bool click(const QString& text, double seconds = patientSeconds);
  // Clicks at `point` once the program takes input again: a person waits out the
  // overlay that holds the screen rather than click into it.
  bool clickAt(const QPoint& point);
  // Presses on `text`, moves the mouse by `delta` points and lets go: a swipe.
  bool drag(const QString& text, const QPoint& delta, double seconds = patientSeconds);
  // A picture of the whole virtual display as a PNG file.
  // Types `text` as keystrokes into the window, a short pause between keys.
  bool type(const QString& text);
  bool screenshot(const QString& path);
  // Asks the program to end as the desktop would and waits for it.
  bool quit();
  // Whether the program has ended by now, and then its exit status.
  std::optional<int> exitStatus();
  QString output();

 private:
  QString ask(const QString& request);
  bool waitUntilTakingInput();
  static bool run(const QString& tool, const QStringList& arguments);

  QProcess process_;
  QLocalSocket driver_;
  QString socketPath_;
  QString windowId_;
  QElapsedTimer sinceLastClick_;
};

}  // namespace apptest
