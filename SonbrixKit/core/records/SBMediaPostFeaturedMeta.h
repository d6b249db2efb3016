#pragma once

#include "SonbrixKit/core/records/SBSocialNetworkUser.h"
#include "platform/mapping/JsonMap.h"

#include <QString>
#include <QUrl>

#include <memory>

// Where a post was featured: the network and the account there. In JSON the
// network is a name: "Vine", "Vinev2", "Instagram", and "Sonbrix" for the service.
class SBMediaPostFeaturedMeta {
 public:
  enum Network : qint64 { sonbrix = 0, vine = 1, vineV2 = 2, instagram = 3 };

  QString username;  // "userName"
  QUrl userProfileUrl;
  QUrl userProfileImageUrl;  // "userProfileImage"
  bool limitFeature = false;

  // The first version of Vine reads as the second.
  qint64 socialNetwork() const { return socialNetwork_ == vine ? vineV2 : socialNetwork_; }
  void setSocialNetwork(qint64 network) { socialNetwork_ = network; }

  // The featured data of a new upload.
  static std::shared_ptr<SBMediaPostFeaturedMeta> from(const SBSocialNetworkUser& user);

  static const platform::mapping::JsonMap<SBMediaPostFeaturedMeta>& jsonMap();

 private:
  qint64 socialNetwork_ = sonbrix;
};
