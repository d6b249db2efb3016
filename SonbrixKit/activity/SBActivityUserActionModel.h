#pragma once

#include "SonbrixKit/activity/SBActivityModel.h"

#include <QList>
#include <QUrl>

class SBUserModel;

// A row about users acting on the viewer or a post: the acting users as user models,
// the first post's id, thumbnail and video, and the localised message that follows
// the names ("liked your post"). The message speaks of the viewer's own posts; rows
// of followed users take theirs from SBActivityFollowUserActionModel.
class SBActivityUserActionModel : public SBActivityModel {
 public:
  SBActivityUserActionModel(std::shared_ptr<SBSessionModel> sessionModel,
                            std::shared_ptr<SBActivityUserAction> activity);

  // The first acting user; null when the entry names none.
  const std::shared_ptr<SBUserModel>& userModel() const { return userModel_; }
  const QList<std::shared_ptr<SBUserModel>>& userModels() const { return userModels_; }
  const QString& postId() const { return postId_; }
  const QUrl& thumbnailUrl() const { return thumbnailUrl_; }
  const QUrl& videoUrl() const { return videoUrl_; }
  const QString& message() const { return message_; }

 protected:
  // A row with no entry: the given users and message.
  SBActivityUserActionModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBUserModel> user,
                            QString message);
  void setMessage(QString message) { message_ = std::move(message); }

 private:
  std::shared_ptr<SBUserModel> userModel_;
  QList<std::shared_ptr<SBUserModel>> userModels_;
  QString postId_;
  QUrl thumbnailUrl_;
  QUrl videoUrl_;
  QString message_;
};
