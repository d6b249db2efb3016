#pragma once

#include "SonbrixKit/core/lists/SBActivityUserAction.h"
#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QDateTime>
#include <QString>

#include <memory>

// One row of the activity lists, over the service's entry it was made from. The
// entry's kind, dates and grouped count are copied at creation; rows made without an
// entry (a join offer above a post) leave them empty. Main thread.
class SBActivityModel : public SBBaseModel, public std::enable_shared_from_this<SBActivityModel> {
 public:
  SBActivityModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBActivityUserAction> activity);

  const QString& type() const { return type_; }
  qint64 totalCount() const { return totalCount_; }
  const QDateTime& lastUpdate() const { return lastUpdate_; }
  const QDateTime& createDate() const { return createDate_; }
  // Null for a row made without an entry.
  const std::shared_ptr<SBActivityUserAction>& activity() const { return activity_; }

  // The comment's text with every "@<user id>" of its mentions written "@<user name>".
  static QString comment(const SBMediaPostComment& comment);

 private:
  QString type_;
  qint64 totalCount_ = 0;
  QDateTime lastUpdate_;
  QDateTime createDate_;
  std::shared_ptr<SBActivityUserAction> activity_;
};
