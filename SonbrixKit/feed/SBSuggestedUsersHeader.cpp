/*
 * Keeps the installed maker in one slot and builds the strip through it on request; install has to
 * come before make, which otherwise returns null.
 */
#include "SonbrixKit/feed/SBSuggestedUsersHeader.h"

#include "SonbrixKit/feed/SBHookSlot.h"

namespace {
// Built on first use, so an install during static initialization finds it ready.
SBHookSlot<SBSuggestedUsersHeader::Maker>& makerSlot() {
  static SBHookSlot<SBSuggestedUsersHeader::Maker> slot;
  return slot;
}
}  // namespace

void SBSuggestedUsersHeader::install(Maker maker) { makerSlot().install(std::move(maker)); }

std::shared_ptr<SBSuggestedUsersHeader> SBSuggestedUsersHeader::make(
    const std::shared_ptr<SBSessionModel>& sessionModel, const std::shared_ptr<SBViewManager>& viewManager) {
  const Maker maker = makerSlot().get();
  return maker ? maker(sessionModel, viewManager) : nullptr;
}
