/*
 * Answers questions about the hardware, the system and the running executable from system files,
 * sysconf and Qt. The functions share no changing state; each one reports a failed lookup as an
 * empty result or falls back to a second source.
 */
#include "platform/foundation/SystemInfo.h"

#include <QFile>
#include <QSysInfo>
#include <QUuid>

#include <unistd.h>

namespace platform::foundation::SystemInfo {

namespace {
constexpr char elfMagic[] = {0x7f, 'E', 'L', 'F'};
constexpr int elfClassOffset = 4;
constexpr char elfClass64 = 2;

QString firstLineOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readLine()).trimmed();
}
}  // namespace

QString machine() {
  const QString model = firstLineOf(QStringLiteral("/sys/class/dmi/id/product_name"));
  // A missing, unreadable or blank file all give an empty model, so one test covers them.
  return model.isEmpty() ? QSysInfo::currentCpuArchitecture() : model;
}

std::optional<qint64> processorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf answers -1 on failure.
  if (count < 1) return std::nullopt;
  return count;
}

std::optional<qint64> physicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages < 1 || pageSize < 1) return std::nullopt;
  // Both factors are widened first, since a 32-bit long would overflow: 4194304 pages of 4096
  // bytes make 17179869184.
  return qint64(pages) * qint64(pageSize);
}

std::optional<bool> mainExecutableIs64Bit() {
  QFile executable(QStringLiteral("/proc/self/exe"));
  if (!executable.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray header = executable.read(elfClassOffset + 1);
  // Five bytes are needed, four of magic and the class byte at offset 4; a shorter read gives no
  // answer.
  if (header.size() <= elfClassOffset || !header.startsWith(QByteArray(elfMagic, sizeof elfMagic))) {
    return std::nullopt;
  }
  return header[elfClassOffset] == elfClass64;
}

QString systemVersion() {
  const QString version = QSysInfo::productVersion();
  return version == QLatin1String("unknown") ? QSysInfo::kernelVersion() : version;
}

QString identifierForVendor() {
  // The maker's namespace; any fixed UUID keeps the identifiers stable.
  static const QUuid vendorNamespace(QStringLiteral("{5d0c1f8e-2b7a-4c36-9f41-7be0a2d4c915}"));
  const QByteArray machineId = QSysInfo::machineUniqueId();
  if (machineId.isEmpty()) return {};
  // A name-based UUID depends on nothing but its two inputs, so changing the namespace would
  // change every identifier.
  return QUuid::createUuidV5(vendorNamespace, machineId).toString(QUuid::WithoutBraces).toUpper();
}

}  // namespace platform::foundation::SystemInfo
