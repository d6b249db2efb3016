#pragma once

#include "platform/services/ServiceLog.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace platform::services {

// The text-message service: whether the machine can send messages, and sending one
// with its attachments. Messages are recorded in "messages.jsonl", nothing leaves
// the machine.
class MessageComposer {
 public:
  struct Attachment {
    QByteArray data;
    QString typeIdentifier;
    QString fileName;
  };
  struct Message {
    QStringList recipients;
    QString body;
    QList<Attachment> attachments = {};
  };

  static MessageComposer& shared();

  // No messaging until it is set up; `setCanSendText` stands for setting it up.
  bool canSendText() const { return canSend_; }
  void setCanSendText(bool canSend) { canSend_ = canSend; }

  // Returns false (and records nothing) when messages cannot be sent.
  bool send(const Message& message);
  ServiceLog& log() { return log_; }

 private:
  bool canSend_ = false;
  ServiceLog log_{QStringLiteral("messages.jsonl")};
};

}  // namespace platform::services
