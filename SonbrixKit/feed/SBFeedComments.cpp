/*
 * Keeps the installed maker of comment threads in one slot shared by the whole program, so feed
 * code can ask for a thread without knowing its class.
 */
#include "SonbrixKit/feed/SBFeedComments.h"

#include "SonbrixKit/feed/SBHookSlot.h"

namespace {
SBHookSlot<SBFeedComments::Maker>& maker() {
  static SBHookSlot<SBFeedComments::Maker> slot;
  return slot;
}
}  // namespace

void SBFeedComments::installMaker(Maker make) { maker().install(std::move(make)); }

SBFeedComments::Thread SBFeedComments::make(const std::shared_ptr<SBFeedPostModel>& post,
                                            const std::shared_ptr<SBViewManager>& viewManager) {
  const auto make = maker().get();
  return make ? make(post, viewManager) : nullptr;
}
