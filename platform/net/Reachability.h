#pragma once

#include <QHostAddress>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::foundation {
class Timer;
}

namespace platform::net {

// Whether, and over which kind of link, an address can be reached. The flags are
// worked out from the machine's interfaces and routes, watched by polling on the
// main loop; a change of flags calls the callback there.
class Reachability {
 public:
  enum Flag : std::uint32_t {
    Reachable = 1u << 1,
    ConnectionRequired = 1u << 2,
    ConnectionOnTraffic = 1u << 3,
    InterventionRequired = 1u << 4,
    ConnectionOnDemand = 1u << 5,
    IsWWAN = 1u << 18,
  };
  using Flags = std::uint32_t;
  // How an address with given flags can be reached; the numbers are the ones callers store.
  enum class Status : std::int32_t { NotReachable = 0, ReachableWithoutCellular = 1, ReachableViaCellular = 2 };
  // Answers the flags of an address, or nothing when they cannot be read.
  using FlagSource = std::function<std::optional<Flags>(const QHostAddress&)>;
  using Callback = std::function<void(Flags)>;

  // Seconds between two looks at the interfaces while scheduled.
  static constexpr double pollInterval = 2;

  // Null for an address that is not an address.
  static std::unique_ptr<Reachability> withAddress(const QHostAddress& address);
  // Where flags come from: the machine's interfaces, unless replaced (tests).
  static void setFlagSource(FlagSource source);
  // The machine's view: reachable when an interface that is up and not loopback
  // carries a route to the address; cellular ("wwan") links add IsWWAN.
  static std::optional<Flags> systemFlags(const QHostAddress& address);
  // Cellular whenever the flags say so; otherwise reachable without a connection to
  // make, or with one made on demand or on traffic that needs no user.
  static Status statusForFlags(Flags flags);

  ~Reachability();
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  const QHostAddress& address() const { return address_; }
  std::optional<Flags> flags() const;

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // Starts (or stops) watching on the main loop; returns false when there is no callback.
  bool scheduleOnMainLoop();
  void unschedule();
  bool isScheduled() const { return timer_ != nullptr; }
  // Looks at the flags now and calls the callback when they changed.
  void poll();
  // Polls every scheduled monitor now, as when the system reports a change of route.
  static void pollScheduled();

 private:
  explicit Reachability(QHostAddress address);

  QHostAddress address_;
  Callback callback_;
  std::shared_ptr<foundation::Timer> timer_;
  std::optional<Flags> lastFlags_;
};

}  // namespace platform::net