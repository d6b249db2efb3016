#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/Signal.h"

// The Discover carousel's banners: the storage bucket's banner list, in file order,
// without the channel, partner-app and unknown banners. Read anew at each call.
class SBDiscoverBannerModel : public SBBaseModel {
 public:
  using SBBaseModel::SBBaseModel;

  // One QList<std::shared_ptr<SBBannerModel>>, or the request's failure.
  platform::reactive::Signal next() const;
};
