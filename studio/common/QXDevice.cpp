#include "studio/common/QXDevice.h"

#include "platform/capture/CaptureDevices.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/ui/views/Window.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVersionNumber>

#include <cmath>
#include <mutex>

namespace {
constexpr qint64 bytesPerMiB = 1'048'576;
constexpr double nativeTolerance = 2;

std::mutex sharedMutex;
std::unique_ptr<QXDevice>& sharedDevice() {
  static std::unique_ptr<QXDevice> device;
  return device;
}

std::mutex screenMutex;
QXDevice::Screen& screen() {
  static QXDevice::Screen current;
  return current;
}

std::atomic<bool> backgrounded = false;

quint64 leadingNumber(const QString& part) {
  qsizetype digits = 0;
  while (digits < part.size() && part[digits].isDigit()) ++digits;
  return part.left(digits).toULongLong();
}

// The shorter and the longer side, so answers do not depend on the orientation.
std::pair<double, double> sides(const QSizeF& size) { return std::minmax(size.width(), size.height()); }

bool near(double value, double target) { return std::abs(value - target) <= nativeTolerance; }

bool floorIsOneOf(double side, std::initializer_list<double> sizes) {
  const double floored = std::floor(side);
  for (double size : sizes) {
    if (floored == size) return true;
  }
  return false;
}

QXDevice* existingDevice() {
  std::lock_guard lock(sharedMutex);
  return sharedDevice().get();
}
}  // namespace

QString QXDevice::osVersion() const { return platform::foundation::SystemInfo::systemVersion(); }

bool QXDevice::frontCamera() const { return platform::capture::CaptureDevices::hasFrontCamera(); }

QXDevice& QXDevice::deviceSingleton() {
  if (QXDevice* device = existingDevice()) return *device;
  survey();
  return *existingDevice();
}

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
  if (const auto count = platform::foundation::SystemInfo::processorCount()) device->setCpuCount(*count);
  if (const auto bytes = platform::foundation::SystemInfo::physicalMemoryBytes())
    device->setPhysicalMem(*bytes / bytesPerMiB);
  if (const auto is64Bit = platform::foundation::SystemInfo::mainExecutableIs64Bit()) device->setIs64Bit(*is64Bit);
  device->setType(machine);
  if (const qint32 generation = generationOf(machine)) device->setVersion(generation);
}

void QXDevice::setMainScreen(const Screen& newScreen) {
  std::lock_guard lock(screenMutex);
  screen() = newScreen;
}

QXDevice::Screen QXDevice::mainScreen() {
  std::lock_guard lock(screenMutex);
  return screen();
}

QXDevice::Screen QXDevice::screenOfWindow(const platform::ui::Window& window) {
  const platform::ui::TraitCollection& traits = window.traitCollection();
  const QSizeF bounds = window.bounds().size();
  return {bounds, traits.displayScale, traits.displayScale, bounds * traits.displayScale,
          traits.userInterfaceIdiom == platform::ui::UserInterfaceIdiom::Pad};
}

void QXDevice::setSharedOrientation(qint64 orientation) {
  if (QXDevice* device = existingDevice()) device->setOrientation(orientation);
}

qint64 QXDevice::sharedOrientation() {
  const QXDevice* device = existingDevice();
  return device ? device->orientation() : 0;
}

bool QXDevice::isLandscape() { return isLandscapeLeft() || isLandscapeRight(); }
bool QXDevice::isLandscapeLeft() { return sharedOrientation() == LandscapeLeft; }
bool QXDevice::isLandscapeRight() { return sharedOrientation() == LandscapeRight; }
bool QXDevice::isPortrait() { return sharedOrientation() == Portrait; }
bool QXDevice::isPortraitUpsideDown() { return sharedOrientation() == PortraitUpsideDown; }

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

bool QXDevice::isOSVersionNewer(const QString& version) {
  return QVersionNumber::compare(QVersionNumber::fromString(platform::foundation::SystemInfo::systemVersion()),
                                 QVersionNumber::fromString(version)) >= 0;
}

QString QXDevice::applicationVersion() {
  const QString version = QCoreApplication::applicationVersion();
  return version.isEmpty() ? QString() : version;
}

QString QXDevice::deviceTypeVersion() { return platform::foundation::SystemInfo::machine(); }

bool QXDevice::isWideScreenDevice() {
  const Screen current = mainScreen();
  if (current.padIdiom || current.scale <= 1) return false;
  const auto [nativeShort, nativeLong] = sides(current.nativeBounds);
  return std::floor(sides(current.bounds).second) == 568 || (near(nativeShort, 1080) && near(nativeLong, 2340));
}

bool QXDevice::isWideScreenDeviceLarge() {
  const Screen current = mainScreen();
  if (current.padIdiom || current.scale <= 1) return false;
  return floorIsOneOf(sides(current.bounds).first, {375, 390, 393}) || near(sides(current.nativeBounds).first, 1170);
}

bool QXDevice::isWideScreenDevicePlus() {
  const Screen current = mainScreen();
  if (current.padIdiom || current.nativeScale <= 1) return false;
  return floorIsOneOf(sides(current.bounds).first, {414, 428, 430}) || near(sides(current.nativeBounds).first, 1284);
}

bool QXDevice::isBackgrounded() { return backgrounded; }
void QXDevice::setIsBackgrounded(bool value) { backgrounded = value; }

quint64 QXDevice::currentSystemVersion() {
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

quint64 QXDevice::minorVersionOf(const QString& version) {
  const QStringList parts = version.split(QLatin1Char('.'));
  return parts.size() < 2 ? 0 : leadingNumber(parts[1]);
}

qint32 QXDevice::generationOf(const QString& machine) {
  if (machine == QLatin1String("iPhone1,1") || machine == QLatin1String("iPod1,1")) return 1;
  if (machine == QLatin1String("iPod2,1")) return 2;
  if (machine == QLatin1String("iPhone1,2")) return 3;
  return 0;
}
