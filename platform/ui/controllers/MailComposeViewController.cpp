/*
 * Collects a mail through setters, shows it as lines of text on a compose sheet and hands it to
 * the shared mail service on Send. Sending and cancelling both end in `finish()`, which reports
 * the result to the delegate and leaves the closing to it. The lines are built in `loadView()`, so
 * fields changed after that are sent but do not show on the sheet.
 */
#include "platform/ui/controllers/MailComposeViewController.h"
#include "platform/ui/controllers/MailComposeError.h"

#include "platform/foundation/Localization.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/ComposeSheet.h"

namespace platform::ui {

bool MailComposeViewController::canSendMail() { return services::MailComposer::shared().canSendMail(); }

MailComposeViewController::MailComposeViewController() { setModalPresentationStyle(ModalPresentationStyle::FormSheet); }

void MailComposeViewController::setMessageBody(const QString& body, bool isHTML) {
  body_ = body;
  isHTML_ = isHTML;
}

void MailComposeViewController::addAttachmentData(const QByteArray& data, const QString& mimeType,
                                                  const QString& fileName) {
  attachments_.append({data, mimeType, fileName});
}

void MailComposeViewController::send() {
  if (services::MailComposer::shared().send({recipients_, subject_, body_, isHTML_, attachments_})) {
    finish(MailComposeResult::Sent, nullptr);
    return;
  }
  // The error is a local passed by address, so the delegate may use the pointer only during the
  // callback and must copy what it keeps.
  const foundation::Error error =
      mailComposeError(MailComposeErrorCode::SendFailed, QStringLiteral("The message could not be sent."));
  finish(MailComposeResult::Failed, &error);
}

void MailComposeViewController::cancel() { finish(MailComposeResult::Cancelled, nullptr); }

void MailComposeViewController::finish(MailComposeResult result, const foundation::Error* error) {
  // The delegate may release the last owner while dismissing the composer; this reference keeps
  // the object alive until the call returns.
  const auto keepAlive = shared_from_this();
  if (delegate_) delegate_->mailComposeController(*this, result, error);
}

void MailComposeViewController::loadView() {
  // The sheet takes no typing: without recipients it says where they are entered.
  const QString to = recipients_.isEmpty()
                         ? foundation::Localization::localizedString(QStringLiteral("To: chosen in your mail program"))
                         : QStringLiteral("To: ") + recipients_.join(QStringLiteral(", "));
  QStringList lines{to, QStringLiteral("Subject: ") + subject_, body_};
  for (const auto& attachment : attachments_) lines << QStringLiteral("Attachment: ") + attachment.fileName;
  // `shared_from_this()` yields the base type; the cast is needed to pair the pointer with this
  // class's member functions.
  const auto self = std::static_pointer_cast<MailComposeViewController>(shared_from_this());
  setView(composeSheet(lines, composerAction(self, &MailComposeViewController::cancel),
                       composerAction(self, &MailComposeViewController::send)));
}

}  // namespace platform::ui
