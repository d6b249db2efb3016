/*
 * Answers questions about the application, system and screen by asking the platform layer, and
 * holds a background flag of its own. The system version is kept after the first read, while the
 * screen is asked again on each call.
 */
#include "SonbrixKit/core/foundation/SBDevice.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/ui/views/DeviceScreen.h"

#include <atomic>

namespace {
// Atomic because the setter and the readers may run on different threads without a lock. It is
// false until the host sets it.
std::atomic<bool> backgrounded = false;

const QString& systemVersion() {
  static const QString version = platform::foundation::SystemInfo::systemVersion();
  return version;
}
}  // namespace

QString SBDevice::applicationVersion() { return platform::foundation::Bundle::main().shortVersionString(); }

quint64 SBDevice::currentSystemVersion() {
  static const quint64 major = versionComponent(systemVersion(), 0);
  return major;
}

quint64 SBDevice::currentSystemMinorVersion() {
  static const quint64 minor = versionComponent(systemVersion(), 1);
  return minor;
}

// For "17.4", index 1 gives 4 and index 2 gives 0, because a missing section is empty text, which
// converts to 0.
quint64 SBDevice::versionComponent(const QString& version, int index) {
  return version.section(QLatin1Char('.'), index, index).toULongLong();
}

bool SBDevice::isWideScreenDevice() { return platform::ui::DeviceScreen::main().isWideScreen(); }
bool SBDevice::isWideScreenDeviceLarge() { return platform::ui::DeviceScreen::main().isWideScreenLarge(); }
bool SBDevice::isWideScreenDevicePlus() { return platform::ui::DeviceScreen::main().isWideScreenPlus(); }
// Also true on a pad, where all three classes are false.
bool SBDevice::isNarrowScreenDevice() {
  return !isWideScreenDevice() && !isWideScreenDeviceLarge() && !isWideScreenDevicePlus();
}
bool SBDevice::isiPhone4() { return platform::ui::DeviceScreen::main().isTall480(); }

QString SBDevice::deviceTypeVersion() { return platform::foundation::SystemInfo::machine(); }

bool SBDevice::isBackgrounded() { return backgrounded; }

void SBDevice::setIsBackgrounded(bool value) { backgrounded = value; }
