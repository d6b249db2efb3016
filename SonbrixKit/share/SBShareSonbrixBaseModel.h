#pragma once

#include "SonbrixKit/core/records/SBSocialNetworkUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBBaseModel.h"

#include <optional>

#include <memory>

class SBContent;

// The model of a screen that composes a post: the content record the screen edits
// in place (caption, privacy, collaboration, category). Main thread.
class SBShareSonbrixBaseModel : public SBBaseModel {
 public:
  SBShareSonbrixBaseModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBContent> content);

  const std::shared_ptr<SBContent>& content() const { return content_; }

  // Posts the content publicly on the service, credited to `featured` (an outside
  // network's account), signing an anonymous user up when nobody is signed in.
  // Sends one shared result.
  platform::reactive::Signal shareAnonymouslyFeaturing(const std::optional<SBSocialNetworkUser>& featured,
                                                       SBSession::UploadProgress progress) const;

 private:
  std::shared_ptr<SBContent> content_;
};
