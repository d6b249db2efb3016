/*
 * Turns a platform reachability target into a status that can be polled or watched. Status calls
 * read the target's flags at that moment, whether or not the notifier runs. After startNotifer(),
 * a change posts a notification without a status, and the receiver asks the monitor for it.
 */
#include "SonbrixKit/core/foundation/SBReachability.h"

#include "platform/foundation/NotificationCenter.h"

using platform::net::Reachability;

std::unique_ptr<SBReachability> SBReachability::reachabilityForInternetConnection() {
  return reachabilityWithAddress(QHostAddress(QHostAddress::AnyIPv4));
}

std::unique_ptr<SBReachability> SBReachability::reachabilityWithAddress(const QHostAddress& address) {
  auto target = Reachability::withAddress(address);
  if (!target) return nullptr;
  return std::unique_ptr<SBReachability>(new SBReachability(std::move(target)));
}

SBReachability::NetworkStatus SBReachability::networkStatusForFlags(Reachability::Flags flags) {
  return Reachability::statusForFlags(flags);
}

SBReachability::SBReachability(std::unique_ptr<Reachability> target) : reachabilityRef_(std::move(target)) {}

SBReachability::~SBReachability() { stopNotifer(); }

void SBReachability::startNotifer() {
  // Observers read the status afresh; the flags of the change are not passed on.
  reachabilityRef_->setCallback([this](Reachability::Flags) {
    // The captured `this` is valid only while the monitor lives, which is why the destructor
    // unschedules the target.
    platform::foundation::NotificationCenter::defaultCenter().post(reachabilityChangedNotification, this);
  });
  reachabilityRef_->scheduleOnMainLoop();
}

void SBReachability::stopNotifer() { reachabilityRef_->unschedule(); }

SBReachability::NetworkStatus SBReachability::currentReachabilityStatus() const {
  const auto flags = reachabilityRef_->flags();
  return flags ? networkStatusForFlags(*flags) : NetworkStatus::NotReachable;
}

bool SBReachability::connectionRequired() const {
  const auto flags = reachabilityRef_->flags();
  // Unreadable flags give false here too, so false alone does not mean that a route exists.
  return flags && (*flags & Reachability::ConnectionRequired);
}
