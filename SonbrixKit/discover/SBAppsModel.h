#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/Signal.h"

// The partner apps: the storage bucket's "apps/index.json", in file order. Read anew
// at each call.
class SBAppsModel : public SBBaseModel {
 public:
  using SBBaseModel::SBBaseModel;

  // One QList<std::shared_ptr<SBAppModel>>, or the request's failure.
  platform::reactive::Signal next() const;
};
