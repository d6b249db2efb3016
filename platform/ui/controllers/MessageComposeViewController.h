#pragma once

#include "platform/services/MessageComposer.h"
#include "platform/ui/controllers/ViewController.h"

#include <QUrl>

namespace platform::ui {

class MessageComposeViewController;

enum class MessageComposeResult { Cancelled, Sent, Failed };

class MessageComposeDelegate {
 public:
  virtual ~MessageComposeDelegate() = default;
  // The delegate dismisses the composer.
  virtual void messageComposeViewController(MessageComposeViewController& controller, MessageComposeResult result) = 0;
};

// The text-message sheet: shows the message a screen prepared, with Cancel and Send.
// Sending goes through the machine's message service.
class MessageComposeViewController : public ViewController {
 public:
  static bool canSendText();

  MessageComposeViewController() = default;

  MessageComposeDelegate* messageComposeDelegate() const { return delegate_; }
  void setMessageComposeDelegate(MessageComposeDelegate* delegate) { delegate_ = delegate; }
  const QString& body() const { return body_; }
  void setBody(const QString& body) { body_ = body; }
  // False (and nothing attached) without data or a file name.
  bool addAttachmentData(const QByteArray& data, const QString& typeIdentifier, const QString& fileName);
  // False (and nothing attached) when the file cannot be read or no name is given.
  bool addAttachmentURL(const QUrl& fileURL, const QString& alternateFileName);
  const QList<services::MessageComposer::Attachment>& attachments() const { return attachments_; }

  void send();
  void cancel();

  void loadView() override;

 private:
  void finish(MessageComposeResult result);

  MessageComposeDelegate* delegate_ = nullptr;
  QString body_;
  QList<services::MessageComposer::Attachment> attachments_;
};

}  // namespace platform::ui
