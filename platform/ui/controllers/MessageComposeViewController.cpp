/*
 * Collects a text message and its attachments, lists them on a compose sheet and hands them to the
 * shared message service on Send. Both buttons end in `finish()`, which passes one result to the
 * delegate. Attachments given by URL are read into memory and join the same list as those given as
 * data.
 */
#include "platform/ui/controllers/MessageComposeViewController.h"

#include "platform/ui/controllers/ComposeSheet.h"

#include <QFile>
#include <QMimeDatabase>

namespace platform::ui {

bool MessageComposeViewController::canSendText() { return services::MessageComposer::shared().canSendText(); }

bool MessageComposeViewController::addAttachmentData(const QByteArray& data, const QString& typeIdentifier,
                                                     const QString& fileName) {
  if (data.isEmpty() || fileName.isEmpty()) return false;
  attachments_.append({data, typeIdentifier, fileName});
  return true;
}

bool MessageComposeViewController::addAttachmentURL(const QUrl& fileURL, const QString& alternateFileName) {
  if (!fileURL.isLocalFile() || alternateFileName.isEmpty()) return false;
  QFile file(fileURL.toLocalFile());
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The type is taken from the file on disk, not from the alternate name, and is a MIME name such
  // as image/png.
  const QString type = QMimeDatabase().mimeTypeForFile(file.fileName()).name();
  // The whole file is read now, so later changes to it do not affect the message. An empty file is
  // refused by the data check.
  return addAttachmentData(file.readAll(), type, alternateFileName);
}

void MessageComposeViewController::send() {
  finish(services::MessageComposer::shared().send({{}, body_, attachments_}) ? MessageComposeResult::Sent
                                                                             : MessageComposeResult::Failed);
}

void MessageComposeViewController::cancel() { finish(MessageComposeResult::Cancelled); }

void MessageComposeViewController::finish(MessageComposeResult result) {
  // Keeps the composer alive through the callback, in which the delegate may drop the last other
  // reference to it.
  const auto keepAlive = shared_from_this();
  if (delegate_) delegate_->messageComposeViewController(*this, result);
}

void MessageComposeViewController::loadView() {
  QStringList lines{body_};
  for (const auto& attachment : attachments_) lines << QStringLiteral("Attachment: ") + attachment.fileName;
  const auto self = std::static_pointer_cast<MessageComposeViewController>(shared_from_this());
  setView(composeSheet(lines, composerAction(self, &MessageComposeViewController::cancel),
                       composerAction(self, &MessageComposeViewController::send)));
}

}  // namespace platform::ui
