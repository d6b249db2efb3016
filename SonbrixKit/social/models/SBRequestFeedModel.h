#pragma once

#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"
#include "SonbrixKit/social/models/SBFeedModel.h"

#include <functional>

class SBSonbrixManager;

// A list of posts that pages through one paged operation of the API manager: its
// first page, then the page after each cursor. Without a session context the list
// is empty.
class SBRequestFeedModel : public SBFeedModel {
 public:
  using MakeRequest = std::function<SBSonbrixManagerRequest(const SBSonbrixManager& manager)>;

  SBRequestFeedModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& name, const MakeRequest& makeRequest);

  platform::reactive::Signal loadFirstBatch() override { return request_.next(); }
  platform::reactive::Signal loadNextBatch(qint64 after) override { return request_.nextAfter(after); }

  const SBSonbrixManagerRequest& request() const { return request_; }

 protected:
  void setRequest(SBSonbrixManagerRequest request) { request_ = std::move(request); }
  // The request `makeRequest` makes with this model's API manager; the empty list without one.
  SBSonbrixManagerRequest requestFrom(const MakeRequest& makeRequest) const;

 private:
  SBSonbrixManagerRequest request_;
};
