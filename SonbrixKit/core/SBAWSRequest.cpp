/*
 * Copies a request through uncachedCopy, passing it as its own type.
 */
#include "SonbrixKit/core/SBAWSRequest.h"

std::shared_ptr<SBEndpoint> SBAWSRequest::copy() const { return uncachedCopy(*this); }
