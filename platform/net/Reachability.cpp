/*
 * Derives reachability flags from the interfaces and the kernel's route tables, and watches them
 * with a repeating timer per scheduled monitor. A poll asks the current flag source, compares the
 * answer with the last one and calls back only on a difference. The source is shared by the whole
 * process and guarded by a mutex; the list of scheduled monitors has no lock and belongs to the
 * main thread.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/Timer.h"

#include <QFile>
#include <QNetworkInterface>

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::net {

namespace {
std::mutex sourceMutex;
Reachability::FlagSource& flagSource() {
  static Reachability::FlagSource source = Reachability::systemFlags;
  return source;
}

// Interfaces that hold a default route, from the kernel's IPv4 and IPv6 route tables.
QStringList defaultRouteInterfaces() {
  QStringList names;
  QFile ipv4(QStringLiteral("/proc/net/route"));
  if (ipv4.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> lines = ipv4.readAll().split('\n');
    // Starts at 1 because the first line of the table holds the column titles.
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QList<QByteArray> fields = lines[i].simplified().split(' ');
      if (fields.size() > 2 && fields[1] == "00000000") names << QString::fromLatin1(fields[0]);
    }
  }
  QFile ipv6(QStringLiteral("/proc/net/ipv6_route"));
  if (ipv6.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : ipv6.readAll().split('\n')) {
      const QList<QByteArray> fields = line.simplified().split(' ');
      // The first two columns are the destination and its prefix length, so zeros in both mean
      // ::/0; the tenth is the interface. Default entries on loopback lead nowhere and are passed
      // over.
      if (fields.size() > 9 && fields[0] == QByteArray(32, '0') && fields[1] == "00" && fields[9] != "lo") {
        names << QString::fromLatin1(fields[9]);
      }
    }
  }
  return names;
}

// Monitors scheduled on the main loop; touched on the main thread only.
std::vector<Reachability*>& scheduledMonitors() {
  static std::vector<Reachability*> monitors;
  return monitors;
}

bool isUsable(const QNetworkInterface& interface) {
  const auto flags = interface.flags();
  return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
         !flags.testFlag(QNetworkInterface::IsLoopBack);
}

bool onSubnet(const QNetworkInterface& interface, const QHostAddress& address) {
  for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
    if (address.isInSubnet(entry.ip(), entry.prefixLength())) return true;
  }
  return false;
}
}  // namespace

std::optional<Reachability::Flags> Reachability::systemFlags(const QHostAddress& address) {
  if (address.isLoopback()) return Reachable;
  const QStringList routed = defaultRouteInterfaces();
  // The first usable interface with a default route or a matching subnet decides the flags, so the
  // order of the list matters when several qualify.
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    if (!isUsable(interface)) continue;
    if (!routed.contains(interface.name()) && !onSubnet(interface, address)) continue;
    Flags flags = Reachable;
    if (interface.name().startsWith(QLatin1String("wwan"))) flags |= IsWWAN;
    return flags;
  }
  // Zero is a definite "not reachable", distinct from the empty optional that a source gives when
  // it cannot tell.
  return Flags(0);
}

Reachability::Status Reachability::statusForFlags(Flags flags) {
  if (!(flags & Reachable)) return Status::NotReachable;
  if (flags & IsWWAN) return Status::ReachableViaCellular;
  if (!(flags & ConnectionRequired)) return Status::ReachableWithoutCellular;
  // Reachable, ConnectionRequired and ConnectionOnDemand (2 + 4 + 32 = 38) count as reachable,
  // since the link comes up by itself; adding InterventionRequired (54) makes it not reachable.
  const bool automatic = flags & (ConnectionOnDemand | ConnectionOnTraffic);
  return automatic && !(flags & InterventionRequired) ? Status::ReachableWithoutCellular : Status::NotReachable;
}

void Reachability::setFlagSource(FlagSource source) {
  std::lock_guard lock(sourceMutex);
  // An empty source restores the system's.
  flagSource() = source ? std::move(source) : FlagSource(systemFlags);
}

std::unique_ptr<Reachability> Reachability::withAddress(const QHostAddress& address) {
  if (address.isNull()) return nullptr;
  return std::unique_ptr<Reachability>(new Reachability(address));
}

Reachability::Reachability(QHostAddress address) : address_(std::move(address)) {}

Reachability::~Reachability() { unschedule(); }

std::optional<Reachability::Flags> Reachability::flags() const {
  FlagSource source;
  {
    // The source is copied under the lock and called outside it, so a slow source blocks no other
    // thread and one that calls `setFlagSource` does not deadlock.
    std::lock_guard lock(sourceMutex);
    source = flagSource();
  }
  return source(address_);
}

bool Reachability::scheduleOnMainLoop() {
  if (!callback_) return false;
  if (timer_) return true;
  // The flags at this moment are the baseline: the callback hears of later changes, not of the
  // state at the start.
  lastFlags_ = flags();
  timer_ = foundation::Timer::scheduled(pollInterval, true, [this] { poll(); });
  timer_->markAsBackgroundPoll();
  scheduledMonitors().push_back(this);
  return true;
}

void Reachability::unschedule() {
  if (!timer_) return;
  timer_->invalidate();
  timer_.reset();
  // The list holds plain pointers, so a monitor must leave it before it dies; the destructor comes
  // through here.
  std::erase(scheduledMonitors(), this);
}

void Reachability::pollScheduled() {
  // Walks a copy, because a callback may schedule or unschedule monitors and change the list
  // meanwhile.
  for (Reachability* monitor : std::vector(scheduledMonitors())) monitor->poll();
}

void Reachability::poll() {
  const std::optional<Flags> now = flags();
  if (now == lastFlags_) return;
  // Stored before the callback, so that a poll made from inside it does not report the same change
  // again.
  lastFlags_ = now;
  if (callback_) callback_(now.value_or(0));
}

}  // namespace platform::net
