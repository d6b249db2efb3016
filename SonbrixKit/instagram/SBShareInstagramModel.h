#pragma once

#include "SonbrixKit/share/SBShareSonbrixBaseModel.h"

#include <memory>

class SBInstagram;

// The model of the Instagram share screen: the content and the Instagram client
// whose account the screen shows. Main thread.
class SBShareInstagramModel : public SBShareSonbrixBaseModel {
 public:
  SBShareInstagramModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBContent> content,
                        std::shared_ptr<SBInstagram> instagram);

  const std::shared_ptr<SBInstagram>& instagram() const { return instagram_; }
  // The signed-in Instagram account's public face; none while signed out.
  std::optional<SBSocialNetworkUser> currentUser() const;
  bool loggedIn() const;
  void logout();

 private:
  std::shared_ptr<SBInstagram> instagram_;
};
