/*
 * Passes its own type to uncachedCopy, so the copy stays an SBAWSRequest.
 */
#include "SonbrixKit/core/net/SBAWSRequest.h"

std::shared_ptr<SBEndpoint> SBAWSRequest::copy() const { return uncachedCopy(*this); }
