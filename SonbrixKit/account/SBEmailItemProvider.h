#pragma once

#include "platform/ui/controllers/ActivityItemSource.h"

// A mail's subject and body for the share sheet, when the device has no mail account.
class SBEmailItemProvider : public platform::ui::ActivityItemSource {
 public:
  SBEmailItemProvider(QString subject, QString body) : subject_(std::move(subject)), body_(std::move(body)) {}

  QVariant placeholderItem() const override { return body_; }
  QVariant item(const QString&) const override { return body_; }
  QString subject(const QString&) const override { return subject_; }

 private:
  QString subject_;
  QString body_;
};
