#pragma once

#include "platform/net/Reachability.h"

#include <QHostAddress>
#include <QString>

#include <memory>

// Watches the network route to an address and posts
// `reachabilityChangedNotification` (sender: this monitor) on the default
// notification centre whenever it changes. Used on the main thread.
class SBReachability {
 public:
  using NetworkStatus = platform::net::Reachability::Status;

  static inline const QString reachabilityChangedNotification =
      QStringLiteral("com.sonbrix.sbSonbrixkReachabilityChangedNotification");

  // The monitor of the all-zero IPv4 address: any route to the internet.
  static std::unique_ptr<SBReachability> reachabilityForInternetConnection();
  // Null when the address cannot be watched.
  static std::unique_ptr<SBReachability> reachabilityWithAddress(const QHostAddress& address);
  static NetworkStatus networkStatusForFlags(platform::net::Reachability::Flags flags);

  ~SBReachability();
  SBReachability(const SBReachability&) = delete;
  SBReachability& operator=(const SBReachability&) = delete;

  void startNotifer();
  void stopNotifer();
  // Not reachable when the flags cannot be read.
  NetworkStatus currentReachabilityStatus() const;
  bool reachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }
  bool connectionRequired() const;

 private:
  explicit SBReachability(std::unique_ptr<platform::net::Reachability> target);

  std::unique_ptr<platform::net::Reachability> reachabilityRef_;
};
