#pragma once

#include <QString>

// Facts about the device and the application for the service library.
class SBDevice {
 public:
  // The application's version for people; empty when the program set none.
  static QString applicationVersion();
  // The major and minor operating-system version, read once per process.
  static quint64 currentSystemVersion();
  static quint64 currentSystemMinorVersion();
  // The integer value of the `index`-th "."-separated part of `version`; 0 when absent.
  static quint64 versionComponent(const QString& version, int index);
  // The phone screen classes of the main screen the program set from its window; all
  // false on a pad.
  static bool isWideScreenDevice();
  static bool isWideScreenDeviceLarge();
  static bool isWideScreenDevicePlus();
  // None of the three wide classes: the forms use their compact row heights.
  static bool isNarrowScreenDevice();
  static bool isiPhone4();
  // The machine model identifier.
  static QString deviceTypeVersion();
  // Whether the application is in the background; the host sets it as it resigns and
  // regains the foreground. Safe from any thread.
  static bool isBackgrounded();
  static void setIsBackgrounded(bool backgrounded);
};
