#pragma once

#include <QSizeF>

namespace platform::ui {

// The screen the program's window stands for, described as a phone or pad screen is:
// its size in points, its scales and its size in pixels. Layout decisions of the
// studio and of the service library read the process-wide main screen, which the
// program sets from its window; the default is a phone-sized window.
struct DeviceScreen {
  QSizeF bounds{375, 667};
  double scale = 2;
  double nativeScale = 2;
  QSizeF nativeBounds{750, 1334};
  bool padIdiom = false;

  // The phone screen classes, whatever the orientation; never on a pad.
  // Wide: a 568-point long side, or 1080 by 2340 pixels (within 2), at a scale above 1.
  bool isWideScreen() const;
  // Large: a short side of 375, 390 or 393 points, or of 1170 pixels (within 2), at a scale above 1.
  bool isWideScreenLarge() const;
  // Plus: a short side of 414, 428 or 430 points, or of 1284 pixels (within 2), at a native scale above 1.
  bool isWideScreenPlus() const;
  // The smallest tall phone: a 480-point long side at a scale above 1.
  bool isTall480() const;

  // The main screen; safe from any thread.
  static DeviceScreen main();
  static void setMain(const DeviceScreen& screen);
};

}  // namespace platform::ui
