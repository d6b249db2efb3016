/*
 * Keeps one process-wide set of hooks behind a mutex. Questions copy the single hook they need
 * under the lock and call it afterwards, falling back to a fixed answer when it is empty.
 */
#include "studio/common/SBHostServices.h"

#include <mutex>

namespace {
constexpr double fullInputGain = 1.0;

std::mutex hooksMutex;
SBHostServices::Hooks& installedHooks() {
  static SBHostServices::Hooks hooks;
  return hooks;
}

// One hook, copied under the lock; the others stay where they are.
template <typename Member>
Member installedHook(Member SBHostServices::Hooks::*member) {
  std::lock_guard lock(hooksMutex);
  return installedHooks().*member;
}
}  // namespace

void SBHostServices::install(Hooks hooks) {
  std::lock_guard lock(hooksMutex);
  installedHooks() = std::move(hooks);
}

SBHostServices::Hooks SBHostServices::hooks() {
  std::lock_guard lock(hooksMutex);
  return installedHooks();
}

QString SBHostServices::signedInUser() {
  // The lock is already released when the hook runs, so a hook may call back into this class
  // without deadlocking, and a copy taken before an install still runs.
  const auto source = installedHook(&Hooks::signedInUser);
  return source ? source() : QString();
}

bool SBHostServices::singleClipProject() {
  const auto source = installedHook(&Hooks::singleClipProject);
  return source && source();
}

double SBHostServices::inputGain() {
  const auto source = installedHook(&Hooks::inputGain);
  return source ? source() : fullInputGain;
}
