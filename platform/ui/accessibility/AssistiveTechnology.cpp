/*
 * Answers from the fixed value when one is set, otherwise by reading a bus property during the
 * call; no answer is cached, so a change on the desktop shows at the next call.
 */
#include "platform/ui/accessibility/AssistiveTechnology.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QVariant>

namespace platform::ui {

namespace {
std::optional<bool> screenReaderSet;
std::optional<bool> switchControlSet;

bool statusProperty(const char* name) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusInterface status(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                        QStringLiteral("org.a11y.Status"), bus);
  // A property that cannot be read comes back as an invalid QVariant, which converts to false.
  return status.isValid() && status.property(name).toBool();
}
}  // namespace

bool AssistiveTechnology::isScreenReaderRunning() {
  return screenReaderSet ? *screenReaderSet : statusProperty("ScreenReaderEnabled");
}

bool AssistiveTechnology::isSwitchControlRunning() {
  if (switchControlSet) return *switchControlSet;
  // A fixed reader answer counts here too: setRunning(true, std::nullopt) makes this false without
  // asking the bus.
  return !isScreenReaderRunning() && statusProperty("IsEnabled");
}

void AssistiveTechnology::setRunning(std::optional<bool> screenReader, std::optional<bool> switchControl) {
  screenReaderSet = screenReader;
  switchControlSet = switchControl;
}

}  // namespace platform::ui
