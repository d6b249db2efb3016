#include "studio/common/SBHostServices.h"

#include <mutex>

namespace {
constexpr double fullInputGain = 1.0;

std::mutex hooksMutex;
SBHostServices::Hooks& installedHooks() {
  static SBHostServices::Hooks hooks;
  return hooks;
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
  const auto source = hooks().signedInUser;
  return source ? source() : QString();
}

bool SBHostServices::singleClipProject() {
  const auto source = hooks().singleClipProject;
  return source && source();
}

double SBHostServices::inputGain() {
  const auto source = hooks().inputGain;
  return source ? source() : fullInputGain;
}
