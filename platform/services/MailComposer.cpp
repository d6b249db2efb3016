#include "platform/services/MailComposer.h"

namespace platform::services {

MailComposer& MailComposer::shared() {
  static MailComposer composer;
  return composer;
}

bool MailComposer::send(const Message& message) {
  if (!canSend_) return false;
  log_.record(QStringLiteral("send"), {{QStringLiteral("recipients"), message.recipients},
                                       {QStringLiteral("subject"), message.subject},
                                       {QStringLiteral("body"), message.body},
                                       {QStringLiteral("isHTML"), message.isHTML}});
  return true;
}

}  // namespace platform::services