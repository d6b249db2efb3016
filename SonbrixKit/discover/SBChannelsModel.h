#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/Signal.h"

// The service's channels, the last category of its answer first.
class SBChannelsModel : public SBBaseModel {
 public:
  using SBBaseModel::SBBaseModel;

  // One QList<std::shared_ptr<SBChannelModel>>, or the request's failure.
  platform::reactive::Signal next() const;
};
