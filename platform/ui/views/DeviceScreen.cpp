/*
 * Sorts a screen into phone classes by its sides in points or pixels, and keeps one process-wide
 * screen behind a mutex. The class tests rule out pads and low scales and compare sides ordered by
 * length, so portrait and landscape give the same answer. Sides in points are rounded down and
 * matched exactly, sides in pixels within a tolerance.
 */
#include "platform/ui/views/DeviceScreen.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>
#include <utility>

namespace platform::ui {

namespace {
constexpr double nativeTolerance = 2;

std::mutex mainMutex;
DeviceScreen& mainScreen() {
  static DeviceScreen screen;
  return screen;
}

// The shorter and the longer side, so answers do not depend on the orientation.
std::pair<double, double> sides(const QSizeF& size) { return std::minmax(size.width(), size.height()); }

bool near(double value, double target) { return std::abs(value - target) <= nativeTolerance; }

// A side of 390.6 points counts as 390, while 389.9 does not.
bool floorIsOneOf(double side, std::initializer_list<double> sizes) {
  return std::find(sizes.begin(), sizes.end(), std::floor(side)) != sizes.end();
}
}  // namespace

bool DeviceScreen::isWideScreen() const {
  if (padIdiom || scale <= 1) return false;
  const auto [nativeShort, nativeLong] = sides(nativeBounds);
  return std::floor(sides(bounds).second) == 568 || (near(nativeShort, 1080) && near(nativeLong, 2340));
}

bool DeviceScreen::isWideScreenLarge() const {
  if (padIdiom || scale <= 1) return false;
  // The default screen matches by its 375-point side, though its 750 native pixels are far from
  // 1170.
  return floorIsOneOf(sides(bounds).first, {375, 390, 393}) || near(sides(nativeBounds).first, 1170);
}

bool DeviceScreen::isWideScreenPlus() const {
  if (padIdiom || nativeScale <= 1) return false;
  return floorIsOneOf(sides(bounds).first, {414, 428, 430}) || near(sides(nativeBounds).first, 1284);
}

bool DeviceScreen::isTall480() const { return !padIdiom && scale > 1 && std::floor(sides(bounds).second) == 480; }

DeviceScreen DeviceScreen::main() {
  std::lock_guard lock(mainMutex);
  // The copy is made while the lock is held, so a concurrent setMain() cannot leave it half old
  // and half new.
  return mainScreen();
}

void DeviceScreen::setMain(const DeviceScreen& screen) {
  std::lock_guard lock(mainMutex);
  mainScreen() = screen;
}

}  // namespace platform::ui
