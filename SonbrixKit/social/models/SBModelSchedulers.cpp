/*
 * Picks the scheduler a model runs on: the replacement when one is set, otherwise the platform's
 * main scheduler or a serial paging scheduler made at first use. One mutex guards both
 * replacements, so `replace` swaps the pair in a single step.
 */
#include "SonbrixKit/social/models/SBModelSchedulers.h"

#include <mutex>

namespace {

using platform::reactive::Scheduler;

struct Replacements {
  std::mutex mutex;
  std::shared_ptr<Scheduler> main;
  std::shared_ptr<Scheduler> background;
};

Replacements& replacements() {
  static Replacements shared;
  return shared;
}

}  // namespace

std::shared_ptr<Scheduler> SBModelSchedulers::main() {
  Replacements& r = replacements();
  std::lock_guard lock(r.mutex);
  return r.main ? r.main : Scheduler::main();
}

std::shared_ptr<Scheduler> SBModelSchedulers::background() {
  // Static, so later calls share this one serial scheduler.
  static const std::shared_ptr<Scheduler> paging = Scheduler::serial(QStringLiteral("co.sonbrix.feed.paging"));
  Replacements& r = replacements();
  std::lock_guard lock(r.mutex);
  return r.background ? r.background : paging;
}

void SBModelSchedulers::replace(std::shared_ptr<Scheduler> main, std::shared_ptr<Scheduler> background) {
  Replacements& r = replacements();
  std::lock_guard lock(r.mutex);
  r.main = std::move(main);
  r.background = std::move(background);
}
