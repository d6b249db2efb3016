/*
 * Holds the single profile screen factory for the whole process; installing again replaces it, and
 * installing an empty one removes it.
 */
#include "SonbrixKit/account/SBProfileCreation.h"

namespace {
SBProfileCreation::Factory& installed() {
  static SBProfileCreation::Factory factory;
  return factory;
}
}  // namespace

void SBProfileCreation::install(Factory factory) { installed() = std::move(factory); }

std::shared_ptr<platform::ui::ViewController> SBProfileCreation::make(Done done) {
  return installed() ? installed()(std::move(done)) : nullptr;
}
