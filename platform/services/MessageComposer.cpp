/*
 * Records a text message in the service log when sending is enabled. Nothing is passed on from
 * here, so true means only that the message was given to the log.
 */
#include "platform/services/MessageComposer.h"

namespace platform::services {

MessageComposer& MessageComposer::shared() {
  static MessageComposer composer;
  return composer;
}

bool MessageComposer::send(const Message& message) {
  if (!canSend_) return false;
  QVariantList attachments;
  for (const Attachment& attachment : message.attachments) {
    // A picture of 2 MB adds three short fields to the entry, not its bytes.
    attachments << QVariantMap{{QStringLiteral("fileName"), attachment.fileName},
                               {QStringLiteral("typeIdentifier"), attachment.typeIdentifier},
                               {QStringLiteral("size"), attachment.data.size()}};
  }
  log_.record(QStringLiteral("send"), {{QStringLiteral("recipients"), message.recipients},
                                       {QStringLiteral("body"), message.body},
                                       {QStringLiteral("attachments"), attachments}});
  return true;
}

}  // namespace platform::services
