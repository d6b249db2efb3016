/*
 * Holds a draft mail and tells a delegate how the composing ended. A screen fills in the fields,
 * sets the delegate and presents the controller; `send()` or `cancel()` then goes through the
 * private `finish()`, which makes the one delegate call.
 */
#pragma once

#include "platform/foundation/Error.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/ViewController.h"

#include <QStringList>

namespace platform::ui {

class MailComposeViewController;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

class MailComposeDelegate {
 public:
  virtual ~MailComposeDelegate() = default;
  // `error` is set only for a failure. The delegate dismisses the composer.
  virtual void mailComposeController(MailComposeViewController& controller, MailComposeResult result,
                                     const foundation::Error* error) = 0;
};

// The mail sheet: shows the message a screen prepared, with Cancel and Send.
// Sending goes through the machine's mail service.
class MailComposeViewController : public ViewController {
 public:
  static bool canSendMail();

  MailComposeViewController();

  MailComposeDelegate* mailComposeDelegate() const { return delegate_; }
  // The pointer is not owned: the delegate must outlive the composer or be reset to null first.
  // With a null delegate no result is reported and nothing here closes the sheet.
  void setMailComposeDelegate(MailComposeDelegate* delegate) { delegate_ = delegate; }
  const QStringList& toRecipients() const { return recipients_; }
  void setToRecipients(const QStringList& recipients) { recipients_ = recipients; }
  const QString& subject() const { return subject_; }
  void setSubject(const QString& subject) { subject_ = subject; }
  const QString& messageBody() const { return body_; }
  // Text and format are set together, since the mail service receives the flag beside the body;
  // the sheet itself lists the body string as given.
  void setMessageBody(const QString& body, bool isHTML);
  bool isHTML() const { return isHTML_; }
  // Appends without checking for empty data or repeated names; attachments keep the order in which
  // they were added.
  void addAttachmentData(const QByteArray& data, const QString& mimeType, const QString& fileName);
  const QList<services::MailComposer::Attachment>& attachments() const { return attachments_; }

  void send();
  void cancel();

  void loadView() override;

 private:
  void finish(MailComposeResult result, const foundation::Error* error);

  MailComposeDelegate* delegate_ = nullptr;
  QStringList recipients_;
  QString subject_;
  QString body_;
  bool isHTML_ = false;
  QList<services::MailComposer::Attachment> attachments_;
};

}  // namespace platform::ui
