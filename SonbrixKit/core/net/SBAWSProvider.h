#pragma once

#include "SonbrixKit/core/net/SBProvider.h"

// The provider of the storage bucket's static lists: the plain provider, without
// the service's headers, signing or media types. Its base URL is the storage host.
class SBAWSProvider : public SBProvider {
 public:
  using SBProvider::SBProvider;
};
