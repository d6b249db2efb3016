/*
 * Copies as a plain SBEndpoint; a subclass must override copy() to keep its kind.
 */
#include "SonbrixKit/core/net/SBEndpoint.h"

std::shared_ptr<SBEndpoint> SBEndpoint::copy() const { return uncachedCopy(*this); }
