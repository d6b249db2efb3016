#pragma once

#include <QString>
#include <QStringList>

class QProcess;
class QUrl;

// Every program this one starts goes through here, so that it runs under the limits
// this process started with, not those it set for its own sound threads.
namespace platform::foundation::ChildProcess {

// Sets up `process` (before it starts) to put the starting limits back in the child.
// Prepared and started on the main thread, which lives as long as the program, the
// child also ends with the program however the program ends (a kill, a crash), so
// that no helper outlives it; a child of another thread, which may end first, is not
// tied to it.
void prepare(QProcess& process);
// Starts `program` on its own, not waited for; false when it cannot start.
bool startDetached(const QString& program, const QStringList& arguments);
// Opens `url` with the desktop's handler for it (xdg-open): a page in the browser, a
// folder in the file manager; false when the opener cannot start.
bool openURL(const QUrl& url);

}  // namespace platform::foundation::ChildProcess
