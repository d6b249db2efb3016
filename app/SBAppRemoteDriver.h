#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace platform::ui {
class WindowHost;
}

// Tells a test that drives the running program from outside, with the desktop's
// own mouse, where things are on the screen. It listens only when the environment
// variable named by `socketVariable` gives a local socket path, reachable by this
// user only, and answers each line asked with one line:
//   "window"     -> the desktop window's id, in decimal
//   "find TEXT"  -> "X Y", the centre in window points of the front-most visible
//                   element with that accessibility identifier, label or text;
//                   "none" when nothing shows it
//   "value TEXT" -> that element's accessibility value ("none" as above)
//   "busy"       -> "yes" while the program ignores input (an overlay that
//                   holds it is still fading, say), else "no"
// Nothing it answers changes the program. Main thread.
class SBAppRemoteDriver : public QObject {
 public:
  static inline const char* const socketVariable = "VOCALYNE_REMOTE_DRIVER";

  // Null when the variable is not set or the socket cannot be opened.
  static std::unique_ptr<SBAppRemoteDriver> startIfAsked(platform::ui::WindowHost& host);
  ~SBAppRemoteDriver() override;

 private:
  SBAppRemoteDriver(platform::ui::WindowHost& host, std::unique_ptr<QLocalServer> server);
  void answer(QLocalSocket& client);
  QString reply(const QString& request) const;

  platform::ui::WindowHost& host_;
  std::unique_ptr<QLocalServer> server_;
};
