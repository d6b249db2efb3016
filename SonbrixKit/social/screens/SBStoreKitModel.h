#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QtGlobal>

#include <optional>

class SBMediaPostAppLinks;

// The store page of the app a post was made with.
class SBStoreKitModel : public SBBaseModel {
 public:
  SBStoreKitModel(const SBMediaPostAppLinks* appLinks, std::shared_ptr<SBSessionModel> sessionModel);

  // None when the app links name no store identifier.
  const std::optional<qint64>& itunesAppId() const { return itunesAppId_; }

 private:
  std::optional<qint64> itunesAppId_;
};
