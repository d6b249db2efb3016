#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/Signal.h"

// The trending hashtags: one page of at most 5, in the service's order.
class SBTagsModel : public SBBaseModel {
 public:
  using SBBaseModel::SBBaseModel;

  // One QList<std::shared_ptr<SBTagModel>>, or the request's failure.
  platform::reactive::Signal next() const;
};
