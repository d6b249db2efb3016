#pragma once

#include "platform/services/MailComposer.h"

#include <QString>

namespace platform::services {

// The desktop's mail client, reached through xdg-email: it opens a new message with
// the recipients, subject, body and attachments filled in, and the person sends it
// there. xdg-email takes attachments as files, so each message's attachments are
// written first to a folder of their own, readable by the user only, under
// `attachmentFolder`; they stay for the mail client to read.
class DesktopMailClient {
 public:
  // The xdg-email program on the PATH; empty when the desktop has none.
  static QString findProgram();

  DesktopMailClient(QString program, QString attachmentFolder);

  // Starts the program with an argument list, never through a shell; false when an
  // attachment could not be written or the program did not start.
  bool open(const MailComposer::Message& message) const;

 private:
  QString program_;
  QString attachmentFolder_;
};

}  // namespace platform::services
