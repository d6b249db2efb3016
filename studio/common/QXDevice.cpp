/*
 * Keeps one shared device record, created and filled by `survey`, and answers questions from it or
 * directly from the system and the main screen. The orientation and iPhone or iPod tests only look
 * the record up and never create it, so they answer false until it exists. The mutex covers
 * creating and finding the record; its fields are written after the lock is released.
 */
#include "studio/common/QXDevice.h"

#include "platform/capture/CaptureDevices.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/ui/views/Window.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVersionNumber>

#include <mutex>

namespace {
constexpr qint64 bytesPerMiB = 1'048'576;

std::mutex sharedMutex;
std::unique_ptr<QXDevice>& sharedDevice() {
  static std::unique_ptr<QXDevice> device;
  return device;
}

std::atomic<bool> backgrounded = false;

// Reads digits up to the first other character: "4b2" gives 4, while "beta" or an empty part gives
// 0.
quint64 leadingNumber(const QString& part) {
  qsizetype digits = 0;
  while (digits < part.size() && part[digits].isDigit()) ++digits;
  return part.left(digits).toULongLong();
}

// The pointer stays usable after the lock is released, because the record is never replaced or
// destroyed before the program exits.
QXDevice* existingDevice() {
  std::lock_guard lock(sharedMutex);
  return sharedDevice().get();
}
}  // namespace

QString QXDevice::osVersion() const { return platform::foundation::SystemInfo::systemVersion(); }

bool QXDevice::frontCamera() const { return platform::capture::CaptureDevices::hasFrontCamera(); }

QXDevice& QXDevice::deviceSingleton() {
  // The lookup drops its lock before `survey` runs, which takes the same non-recursive mutex and
  // would otherwise deadlock.
  if (QXDevice* device = existingDevice()) return *device;
  survey();
  return *existingDevice();
}

// A repeated call refreshes the existing object, so references handed out earlier stay valid.
// Orientation is left as it was.
void QXDevice::survey() {
  QXDevice* device = nullptr;
  {
    std::lock_guard lock(sharedMutex);
    if (!sharedDevice()) sharedDevice() = std::make_unique<QXDevice>();
    device = sharedDevice().get();
  }
  // The window stands for a phone unless it is configured as a pad.
  const bool pad = mainScreen().padIdiom;
  device->setIPad(pad);
  device->setIPhone(!pad);
  const QString machine = platform::foundation::SystemInfo::machine();
  // A fact the system cannot supply leaves the field alone, so a first survey keeps the defaults
  // of one processor and 0 MiB. As an example of the division, 8589934592 bytes become 8192 MiB.
  if (const auto count = platform::foundation::SystemInfo::processorCount()) device->setCpuCount(*count);
  if (const auto bytes = platform::foundation::SystemInfo::physicalMemoryBytes())
    device->setPhysicalMem(*bytes / bytesPerMiB);
  if (const auto is64Bit = platform::foundation::SystemInfo::mainExecutableIs64Bit()) device->setIs64Bit(*is64Bit);
  device->setType(machine);
  // Generation 0 means unrecognised and is not stored.
  if (const qint32 generation = generationOf(machine)) device->setVersion(generation);
}

void QXDevice::setMainScreen(const Screen& screen) { Screen::setMain(screen); }

QXDevice::Screen QXDevice::mainScreen() { return Screen::main(); }

// A window of 390 by 844 points at scale 3 yields 1170 by 2532 as the scaled size.
QXDevice::Screen QXDevice::screenOfWindow(const platform::ui::Window& window) {
  const platform::ui::TraitCollection& traits = window.traitCollection();
  const QSizeF bounds = window.bounds().size();
  return {bounds, traits.displayScale, traits.displayScale, bounds * traits.displayScale,
          traits.userInterfaceIdiom == platform::ui::UserInterfaceIdiom::Pad};
}

void QXDevice::setSharedOrientation(qint64 orientation) {
  if (QXDevice* device = existingDevice()) device->setOrientation(orientation);
}

// The 0 returned without a record matches no `Orientation` value, so every orientation test is
// then false.
qint64 QXDevice::sharedOrientation() {
  const QXDevice* device = existingDevice();
  return device ? device->orientation() : 0;
}

bool QXDevice::isLandscape() { return isLandscapeLeft() || isLandscapeRight(); }
bool QXDevice::isLandscapeLeft() { return sharedOrientation() == LandscapeLeft; }
bool QXDevice::isLandscapeRight() { return sharedOrientation() == LandscapeRight; }
bool QXDevice::isPortrait() { return sharedOrientation() == Portrait; }
bool QXDevice::isPortraitUpsideDown() { return sharedOrientation() == PortraitUpsideDown; }

// A generation equal to the recorded one is answered from the surveyed flag. Otherwise only
// `anyGeneration` can succeed, and it reads the current screen, so it works even before a survey.
bool QXDevice::isIpad(qint32 generation) {
  const QXDevice* device = existingDevice();
  if (device && generation == device->version()) return device->iPad();
  return generation == anyGeneration && mainScreen().padIdiom;
}

bool QXDevice::isIphone(qint32 generation) {
  const QXDevice* device = existingDevice();
  return device && (generation == anyGeneration || generation == device->version()) && device->iPhone();
}

bool QXDevice::isIpod(qint32 generation) {
  const QXDevice* device = existingDevice();
  return device && (generation == anyGeneration || generation == device->version()) && device->iPod();
}

// An equal version counts too. Numeric comparison puts 10.0 above 9.3, which comparing the strings
// would not.
bool QXDevice::isOSVersionNewer(const QString& version) {
  return QVersionNumber::compare(QVersionNumber::fromString(platform::foundation::SystemInfo::systemVersion()),
                                 QVersionNumber::fromString(version)) >= 0;
}

QString QXDevice::applicationVersion() {
  const QString version = QCoreApplication::applicationVersion();
  return version.isEmpty() ? QString() : version;
}

QString QXDevice::deviceTypeVersion() { return platform::foundation::SystemInfo::machine(); }

bool QXDevice::isWideScreenDevice() { return Screen::main().isWideScreen(); }
bool QXDevice::isWideScreenDeviceLarge() { return Screen::main().isWideScreenLarge(); }
bool QXDevice::isWideScreenDevicePlus() { return Screen::main().isWideScreenPlus(); }

bool QXDevice::isBackgrounded() { return backgrounded; }
void QXDevice::setIsBackgrounded(bool value) { backgrounded = value; }

quint64 QXDevice::currentSystemVersion() {
  // Parsed on the first call and kept for the life of the process.
  static const quint64 major = majorVersionOf(platform::foundation::SystemInfo::systemVersion());
  return major;
}

quint64 QXDevice::currentSystemMinorVersion() {
  static const quint64 minor = minorVersionOf(platform::foundation::SystemInfo::systemVersion());
  return minor;
}

quint64 QXDevice::majorVersionOf(const QString& version) {
  return leadingNumber(version.section(QLatin1Char('.'), 0, 0));
}

// "17.4.1" gives 4, and "17" gives 0 because it has no second part.
quint64 QXDevice::minorVersionOf(const QString& version) {
  const QStringList parts = version.split(QLatin1Char('.'));
  return parts.size() < 2 ? 0 : leadingNumber(parts[1]);
}

// Only these exact identifiers are recognised. No result equals `anyGeneration` (4), so a surveyed
// generation cannot be mistaken for the wildcard.
qint32 QXDevice::generationOf(const QString& machine) {
  if (machine == QLatin1String("iPhone1,1") || machine == QLatin1String("iPod1,1")) return 1;
  if (machine == QLatin1String("iPod2,1")) return 2;
  if (machine == QLatin1String("iPhone1,2")) return 3;
  return 0;
}
