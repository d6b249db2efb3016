#pragma once

#include "platform/ui/views/DeviceScreen.h"

#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>

// Facts about the device the studio runs on: surveyed once into the shared instance,
// plus class operations that read the screen and the system afresh.
namespace platform::ui {
class Window;
}

class QXDevice {
 public:
  using Screen = platform::ui::DeviceScreen;

  // Interface orientations as the platform numbers them.
  enum Orientation : qint64 { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
  // Passed to the generation tests, it stands for every generation.
  static constexpr qint32 anyGeneration = 4;

  QXDevice() = default;

  bool iPad() const { return iPad_; }
  void setIPad(bool value) { iPad_ = value; }
  bool iPhone() const { return iPhone_; }
  void setIPhone(bool value) { iPhone_ = value; }
  bool iPod() const { return iPod_; }
  void setIPod(bool value) { iPod_ = value; }
  qint64 cpuCount() const { return cpuCount_; }
  void setCpuCount(qint64 value) { cpuCount_ = value; }
  // Physical memory in MiB.
  qint64 physicalMem() const { return physicalMem_; }
  void setPhysicalMem(qint64 value) { physicalMem_ = value; }
  // Legacy generation code of the machine identifier; 0 for any recent machine.
  qint32 version() const { return version_; }
  void setVersion(qint32 value) { version_ = value; }
  const QString& type() const { return type_; }
  void setType(const QString& value) { type_ = value; }
  qint64 orientation() const { return orientation_; }
  void setOrientation(qint64 value) { orientation_ = value; }
  bool is64Bit() const { return is64Bit_; }
  void setIs64Bit(bool value) { is64Bit_ = value; }
  QString osVersion() const;
  // Whether a camera facing the user is there to record with.
  bool frontCamera() const;

  // The shared instance, surveyed on first use.
  static QXDevice& deviceSingleton();
  static void survey();

  static void setMainScreen(const Screen& screen);
  static Screen mainScreen();
  // The screen a window stands for: its size in points, its traits' scale and idiom.
  static Screen screenOfWindow(const platform::ui::Window& window);

  // The shared instance's orientation; a store before it exists is ignored.
  static void setSharedOrientation(qint64 orientation);
  static qint64 sharedOrientation();
  static bool isLandscape();
  static bool isLandscapeLeft();
  static bool isLandscapeRight();
  static bool isPortrait();
  static bool isPortraitUpsideDown();

  static bool isIpad(qint32 generation);
  static bool isIphone(qint32 generation);
  static bool isIpod(qint32 generation);
  // Whether the system version is `version` or later, comparing number by number.
  static bool isOSVersionNewer(const QString& version);

  // The program's build number; null when it has none.
  static QString applicationVersion();
  static QString deviceTypeVersion();

  static bool isWideScreenDevice();
  static bool isWideScreenDeviceLarge();
  static bool isWideScreenDevicePlus();

  static bool isBackgrounded();
  static void setIsBackgrounded(bool backgrounded);

  static quint64 currentSystemVersion();
  static quint64 currentSystemMinorVersion();

  // The leading number of the first and second "."-separated parts (0 when absent).
  static quint64 majorVersionOf(const QString& version);
  static quint64 minorVersionOf(const QString& version);
  // The legacy generation of a machine identifier, 0 when it has none.
  static qint32 generationOf(const QString& machine);

 private:
  bool iPad_ = false;
  bool iPhone_ = false;
  bool iPod_ = false;
  qint64 cpuCount_ = 1;
  qint64 physicalMem_ = 0;
  qint32 version_ = 0;
  QString type_;
  qint64 orientation_ = 0;
  bool is64Bit_ = false;
};
