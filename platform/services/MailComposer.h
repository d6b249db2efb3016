#pragma once

#include "platform/services/ServiceLog.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

namespace platform::services {

// The mail service: whether the user has a mail account, and sending a message
// through it. Messages are recorded in "mail.jsonl"; they leave the machine only
// through the hand-over the program installs (the desktop's mail client).
class MailComposer {
 public:
  struct Attachment {
    QByteArray data;
    QString mimeType;
    QString fileName;
  };
  struct Message {
    QStringList recipients;
    QString subject;
    QString body;
    bool isHTML = false;
    QList<Attachment> attachments = {};
  };

  static MailComposer& shared();

  // No account until one is set up; `setCanSendMail` stands for setting one up.
  bool canSendMail() const { return canSend_; }
  void setCanSendMail(bool canSend) { canSend_ = canSend; }

  // Where a recorded message goes next; false when it could not be handed over.
  using HandOver = std::function<bool(const Message& message)>;
  void setHandOver(HandOver handOver) { handOver_ = std::move(handOver); }

  // Returns false (and records nothing) when no account can send.
  bool send(const Message& message);
  ServiceLog& log() { return log_; }

 private:
  bool canSend_ = false;
  HandOver handOver_;
  ServiceLog log_{QStringLiteral("mail.jsonl")};
};

}  // namespace platform::services