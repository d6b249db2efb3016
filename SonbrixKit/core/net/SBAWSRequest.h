#pragma once

#include "SonbrixKit/core/net/SBEndpoint.h"

// A request for a static list on the storage bucket.
class SBAWSRequest : public SBEndpoint {
 public:
  SBAWSRequest() = default;

  std::shared_ptr<SBEndpoint> copy() const override;
};
