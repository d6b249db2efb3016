/*
 * Keeps a process-wide table of factories, plus one sign-in function, so that feed code can open
 * screens it does not link to. Code elsewhere installs the entries first; make and signIn look
 * them up at the moment of use and have a defined answer when nothing is installed.
 */
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"

#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/feed/SBHookSlot.h"
#include "SonbrixKit/social/models/SBModelServices.h"

#include <map>

namespace {
SBHookSlot<std::map<SBPostNeighbourViewModels::Kind, SBPostNeighbourViewModels::Maker>>& makers() {
  // A function-local static is built on first use, so installing works even during start-up
  // initialisation.
  static SBHookSlot<std::map<SBPostNeighbourViewModels::Kind, SBPostNeighbourViewModels::Maker>> slot;
  return slot;
}

SBHookSlot<SBPostNeighbourViewModels::SignIn>& signInSlot() {
  static SBHookSlot<SBPostNeighbourViewModels::SignIn> slot;
  return slot;
}
}  // namespace

void SBPostNeighbourViewModels::install(Kind kind, Maker maker) {
  // Copies the table, changes one entry and installs the whole table again. Other kinds keep their
  // makers, and a second install for the same kind replaces the first. Installs must run one after
  // another, or one could drop the other's entry.
  auto all = makers().get();
  all[kind] = std::move(maker);
  makers().install(std::move(all));
}

std::shared_ptr<SBBaseViewModel> SBPostNeighbourViewModels::make(Kind kind,
                                                                 const std::shared_ptr<SBFeedPostModel>& post,
                                                                 const std::shared_ptr<SBViewManager>& viewManager) {
  const auto all = makers().get();
  const auto found = all.find(kind);
  // An empty function counts as missing, because calling it would throw. Callers must expect null;
  // a missing Share maker, for example, logs action 3.
  if (found == all.end() || !found->second) {
    SBLog("WARN", QStringLiteral("No view model installed for post action %1").arg(static_cast<int>(kind)));
    return nullptr;
  }
  return found->second(post, viewManager);
}

void SBPostNeighbourViewModels::installSignIn(SignIn signIn) { signInSlot().install(std::move(signIn)); }

platform::reactive::Signal SBPostNeighbourViewModels::signIn(const std::shared_ptr<SBFeedPostModel>& post,
                                                             const std::shared_ptr<SBViewManager>& viewManager) {
  const SignIn signIn = signInSlot().get();
  if (!signIn) return platform::reactive::Signal::error(SBModelServices::noActiveSession());
  return signIn(post, viewManager);
}
