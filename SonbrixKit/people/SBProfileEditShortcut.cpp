/*
 * Holds one process-wide opener in a function-local slot, made on first use, so the header can
 * reach the editor without including its package.
 */
#include "SonbrixKit/people/SBProfileEditShortcut.h"

#include "SonbrixKit/feed/SBHookSlot.h"

namespace SBProfileEditShortcut {
namespace {
SBHookSlot<Opener>& slot() {
  static SBHookSlot<Opener> opener;
  return opener;
}
}  // namespace

void install(Opener opener) { slot().install(std::move(opener)); }

bool isInstalled() { return bool(slot().get()); }

void open(platform::ui::ViewController& from, int mode) {
  if (const auto opener = slot().get()) opener(from, mode);
}

}  // namespace SBProfileEditShortcut
