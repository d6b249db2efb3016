/*
 * Records a message in the service log and then gives it to the installed hand-over, whose result
 * becomes the result of the send. With no hand-over, recording alone counts as success.
 */
#include "platform/services/MailComposer.h"

namespace platform::services {

MailComposer& MailComposer::shared() {
  static MailComposer composer;
  return composer;
}

bool MailComposer::send(const Message& message) {
  if (!canSend_) return false;
  QVariantList attachments;
  for (const Attachment& attachment : message.attachments) {
    // The log gets the size in place of the data, so large attachments do not swell it.
    attachments << QVariantMap{{QStringLiteral("fileName"), attachment.fileName},
                               {QStringLiteral("mimeType"), attachment.mimeType},
                               {QStringLiteral("size"), attachment.data.size()}};
  }
  log_.record(QStringLiteral("send"), {{QStringLiteral("recipients"), message.recipients},
                                       {QStringLiteral("subject"), message.subject},
                                       {QStringLiteral("body"), message.body},
                                       {QStringLiteral("isHTML"), message.isHTML},
                                       {QStringLiteral("attachments"), attachments}});
  // The entry is already recorded here and stays even when the hand-over returns false.
  return !handOver_ || handOver_(message);
}

}  // namespace platform::services
