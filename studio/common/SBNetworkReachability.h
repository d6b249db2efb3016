#pragma once

#include <QHostAddress>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform::net {
class Reachability;
}

inline const QString kSBNetworkAppReachabilityChangedNotification =
    QStringLiteral("kSBNetworkAppReachabilityChangedNotification");

// How the internet can be reached; the values are the ones screens store and compare.
enum class SBNetworkStatus : std::int32_t {
  NotReachable = 0,
  ReachableWithoutCellular = 1,  // Wi-Fi or wired
  ReachableViaCellular = 2,
};

// Watches the route to an address and posts its change notification (by default
// kSBNetworkAppReachabilityChangedNotification; sender: this monitor, no user
// information) on the main loop whenever it changes.
class SBNetworkReachability {
 public:
  // Null when the address cannot be watched.
  static std::unique_ptr<SBNetworkReachability> reachabilityWithAddress(
      const QHostAddress& address, const QString& changeNotification = kSBNetworkAppReachabilityChangedNotification);
  // The monitor of the all-zero IPv4 address: any route to the internet.
  static std::unique_ptr<SBNetworkReachability> reachabilityForInternetConnection(
      const QString& changeNotification = kSBNetworkAppReachabilityChangedNotification);
  static SBNetworkStatus networkStatusForFlags(std::uint32_t flags);

  ~SBNetworkReachability();
  SBNetworkReachability(const SBNetworkReachability&) = delete;
  SBNetworkReachability& operator=(const SBNetworkReachability&) = delete;

  void startNotifer();
  void stopNotifer();
  bool connectionRequired() const;
  SBNetworkStatus currentReachabilityStatus() const;

 private:
  SBNetworkReachability(std::unique_ptr<platform::net::Reachability> target, QString changeNotification);

  std::unique_ptr<platform::net::Reachability> reachabilityRef_;
  const QString changeNotification_;
};
