/*
 * Copies an endpoint through uncachedCopy, passing it as an SBEndpoint.
 */
#include "SonbrixKit/core/SBEndpoint.h"

std::shared_ptr<SBEndpoint> SBEndpoint::copy() const { return uncachedCopy(*this); }
