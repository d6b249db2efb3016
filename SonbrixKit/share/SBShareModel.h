#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QUrl>

#include <memory>

class SBMediaPost;

// A post already on the service, to be passed on: the post and its page link.
class SBShareModel : public SBBaseModel {
 public:
  SBShareModel(std::shared_ptr<SBMediaPost> mediaPost, std::shared_ptr<SBSessionModel> sessionModel);

  const std::shared_ptr<SBMediaPost>& mediaPost() const { return mediaPost_; }
  const QUrl& shareURL() const { return shareURL_; }

 private:
  std::shared_ptr<SBMediaPost> mediaPost_;
  QUrl shareURL_;
};
