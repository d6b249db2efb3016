/*
 * Takes both page functions by value and moves them into the request; the empty request ignores
 * its cursor.
 */
#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"

using platform::reactive::Signal;

SBSonbrixManagerRequest::SBSonbrixManagerRequest(FirstPage next, PageAfter nextAfter)
    : next_(std::move(next)), nextAfter_(std::move(nextAfter)) {}

SBSonbrixManagerRequest SBSonbrixManagerRequest::empty() {
  return {[] { return Signal::empty(); }, [](qint64) { return Signal::empty(); }};
}
