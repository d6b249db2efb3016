/*
 * Turns a mail message into an xdg-email command line and starts that program detached.
 * Attachments become files in a folder made for this one message, and their paths join the
 * arguments. A folder or file that cannot be made ends the call before the program starts, so no
 * mail opens with an attachment missing.
 */
#include "platform/services/DesktopMailClient.h"

#include "platform/foundation/ChildProcess.h"
#include "platform/services/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace platform::services {
namespace {

// On a folder the execute right is what allows entering it and reaching the files inside.
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// A folder of the user's only, made anew for one message.
QString makeMessageFolder(const QString& parent) {
  if (!QDir().mkpath(parent) || !QFile::setPermissions(parent, ownerOnlyFolder)) return {};
  // The random name and `mkdir`, which unlike `mkpath` fails on an existing folder, keep two
  // messages from sharing one.
  const QString folder = QDir(parent).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
  if (!QDir().mkdir(folder) || !QFile::setPermissions(folder, ownerOnlyFolder)) return {};
  return folder;
}

// The attachment's own name without any folder part, so a name from a message can
// never place the file elsewhere.
QString attachmentFileName(const MailComposer::Attachment& attachment, int index) {
  // "docs/plan.pdf" gives "plan.pdf", while "docs/" gives an empty name and so, for index 0,
  // "attachment-1".
  const QString name = QFileInfo(attachment.fileName).fileName();
  return name.isEmpty() || name == QLatin1String("..") ? QStringLiteral("attachment-%1").arg(index + 1) : name;
}

}  // namespace

QString DesktopMailClient::findProgram() { return QStandardPaths::findExecutable(QStringLiteral("xdg-email")); }

DesktopMailClient::DesktopMailClient(QString program, QString attachmentFolder)
    : program_(std::move(program)), attachmentFolder_(std::move(attachmentFolder)) {}

bool DesktopMailClient::open(const MailComposer::Message& message) const {
  QStringList arguments{QStringLiteral("--utf8")};
  if (!message.subject.isEmpty()) arguments << QStringLiteral("--subject") << message.subject;
  if (!message.body.isEmpty()) arguments << QStringLiteral("--body") << message.body;
  if (!message.attachments.isEmpty()) {
    const QString folder = makeMessageFolder(attachmentFolder_);
    if (folder.isEmpty()) {
      qCWarning(lcServices) << "No folder for the mail's attachments under" << attachmentFolder_;
      return false;
    }
    for (int index = 0; index < message.attachments.size(); ++index) {
      const MailComposer::Attachment& attachment = message.attachments.at(index);
      QFile file(QDir(folder).filePath(attachmentFileName(attachment, index)));
      // NewOnly refuses a file that exists, so a second attachment of the same name makes the call
      // return false instead of overwriting the first.
      if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
          file.write(attachment.data) != attachment.data.size()) {
        qCWarning(lcServices) << "The mail attachment" << file.fileName() << "was not written:" << file.errorString();
        return false;
      }
      // The file is closed at the end of each pass, so its data is flushed before the program
      // starts.
      arguments << QStringLiteral("--attach") << file.fileName();
    }
  }
  arguments << message.recipients;
  if (foundation::ChildProcess::startDetached(program_, arguments)) return true;
  qCWarning(lcServices) << "The desktop's mail client did not start:" << program_;
  return false;
}

}  // namespace platform::services
