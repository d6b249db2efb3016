#pragma once

#include <QString>

#include <optional>

namespace platform::foundation {

// Facts about the machine and the running program, read afresh on every call.
namespace SystemInfo {
// The hardware model ("Standard PC (Q35 + ICH9, 2009)"), else the machine architecture.
QString machine();
std::optional<qint64> processorCount();
std::optional<qint64> physicalMemoryBytes();
// Whether the running executable is a 64-bit image; none when it cannot be read.
std::optional<bool> mainExecutableIs64Bit();
// The operating system's version ("12", "24.04"), else the kernel's.
QString systemVersion();
// This machine's identifier for the application's maker, as UUID text: the same on
// every run on this machine, derived one way from the machine's id so the id itself
// is never handed out. Null when the machine has no id.
QString identifierForVendor();
}  // namespace SystemInfo

}  // namespace platform::foundation