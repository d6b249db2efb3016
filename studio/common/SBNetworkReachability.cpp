/*
 * Wraps the platform's reachability target as a monitor that posts a notification when the route
 * changes. startNotifer() begins the posting, and observers then ask currentReachabilityStatus()
 * for the new state.
 */
#include "studio/common/SBNetworkReachability.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"

using platform::net::Reachability;

std::unique_ptr<SBNetworkReachability> SBNetworkReachability::reachabilityWithAddress(
    const QHostAddress& address, const QString& changeNotification) {
  auto target = Reachability::withAddress(address);
  if (!target) return nullptr;
  return std::unique_ptr<SBNetworkReachability>(new SBNetworkReachability(std::move(target), changeNotification));
}

std::unique_ptr<SBNetworkReachability> SBNetworkReachability::reachabilityForInternetConnection(
    const QString& changeNotification) {
  return reachabilityWithAddress(QHostAddress(QHostAddress::AnyIPv4), changeNotification);
}

SBNetworkReachability::SBNetworkReachability(std::unique_ptr<Reachability> target, QString changeNotification)
    : reachabilityRef_(std::move(target)), changeNotification_(std::move(changeNotification)) {}

// The callback captures `this`, so the target must be off the main loop before the monitor goes
// away.
SBNetworkReachability::~SBNetworkReachability() { stopNotifer(); }

SBNetworkStatus SBNetworkReachability::networkStatusForFlags(std::uint32_t flags) {
  // A plain cast, so the platform's status values have to keep matching those of SBNetworkStatus.
  return SBNetworkStatus(Reachability::statusForFlags(flags));
}

void SBNetworkReachability::startNotifer() {
  // The flags of the change are not passed on: observers read the status afresh.
  reachabilityRef_->setCallback([this](Reachability::Flags) {
    platform::foundation::NotificationCenter::defaultCenter().post(changeNotification_, this);
  });
  reachabilityRef_->scheduleOnMainLoop();
}

void SBNetworkReachability::stopNotifer() {
  if (reachabilityRef_) reachabilityRef_->unschedule();
}

// Flags that cannot be read count as no connection required.
bool SBNetworkReachability::connectionRequired() const {
  const auto flags = reachabilityRef_->flags();
  return flags && (*flags & Reachability::ConnectionRequired);
}

// Flags that cannot be read count as NotReachable, so callers get a definite status and no error.
SBNetworkStatus SBNetworkReachability::currentReachabilityStatus() const {
  const auto flags = reachabilityRef_->flags();
  return flags ? networkStatusForFlags(*flags) : SBNetworkStatus::NotReachable;
}
