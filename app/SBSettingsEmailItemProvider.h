#pragma once

#include "platform/ui/controllers/ActivityItemSource.h"

// The question e-mail handed to the share sheet when the device cannot send mail:
// the body for every destination, with its subject.
class SBSettingsEmailItemProvider : public platform::ui::ActivityItemSource {
 public:
  const QString& subject() const { return subject_; }
  void setSubject(const QString& subject) { subject_ = subject; }
  const QString& body() const { return body_; }
  void setBody(const QString& body) { body_ = body; }

  QVariant placeholderItem() const override { return body_; }
  QVariant item(const QString&) const override { return body_; }
  QString subject(const QString&) const override { return subject_; }

 private:
  QString subject_;
  QString body_;
};
