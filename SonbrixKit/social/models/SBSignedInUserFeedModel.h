#pragma once

#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"
#include "SonbrixKit/social/models/SBFeedModel.h"

#include <functional>
#include <optional>

class SBSonbrixManager;

// A list of posts kept for the signed-in user (those they liked, those they asked to
// collaborate on). Every first page makes a fresh request for the user registered at
// that moment, so a refresh starts over; without a registered user the first page
// fails with the session's no-active-session error and a next page completes without
// items.
class SBSignedInUserFeedModel : public SBFeedModel {
 public:
  using MakeRequest = std::function<SBSonbrixManagerRequest(const SBSonbrixManager& manager, const QString& userId)>;

  SBSignedInUserFeedModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& name, MakeRequest makeRequest);

  platform::reactive::Signal loadFirstBatch() override;
  platform::reactive::Signal loadNextBatch(qint64 after) override;

 private:
  MakeRequest makeRequest_;
  // Made by the first page, on the main queue.
  std::optional<SBSonbrixManagerRequest> request_;
};
