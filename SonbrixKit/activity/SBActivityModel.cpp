/*
 * Copies an entry's fields into the row once, so later changes to the entry do not reach them, and
 * rewrites a comment's mentions as plain text.
 */
#include "SonbrixKit/activity/SBActivityModel.h"

SBActivityModel::SBActivityModel(std::shared_ptr<SBSessionModel> sessionModel,
                                 std::shared_ptr<SBActivityUserAction> activity)
    : SBBaseModel(std::move(sessionModel)), activity_(std::move(activity)) {
  if (!activity_) return;
  type_ = activity_->type;
  totalCount_ = activity_->totalCount;
  lastUpdate_ = activity_->lastUpdate;
  createDate_ = activity_->createDate;
}

QString SBActivityModel::comment(const SBMediaPostComment& comment) {
  QString text = comment.comment;
  for (const auto& mention : comment.mentions) {
    // An empty id would put the name after every bare "@".
    if (!mention || mention->userID().isEmpty()) continue;
    text.replace(QLatin1Char('@') + mention->userID(), QLatin1Char('@') + mention->username());
  }
  return text;
}
